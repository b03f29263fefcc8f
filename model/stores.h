// The settings file "xxxx0001" and the tracking stores "xxxx0002" and "xxxx0003".
#pragma once

#include <string>

namespace qv {

constexpr const char* SETTINGS_FILE = "xxxx0001";
constexpr const char* TIMESHEET_FILE = "xxxx0002";
constexpr const char* EXPENSE_FILE = "xxxx0003";
constexpr int SETTINGS_BYTES = 9278;

// The start-up load: settings (dest 1, queue 0), the video mode and active colours, then the
// two stores. Returns the failure message, or an empty string when the settings loaded.
std::string startup_load();

void free_timesheets();
void free_expenses();

// Whole-file saves; a failure shows "File opening error." and returns false, leaving the old
// file as it was.
bool save_settings();
bool save_timesheets();
bool save_expenses();

}  // namespace qv
