// The settings file "xxxx0001", the tracking stores "xxxx0002" and "xxxx0003", and the names of
// the other files the program keeps in its folder.
#pragma once

#include <string>

namespace qv {

constexpr const char* SETTINGS_FILE = "xxxx0001";
constexpr const char* TIMESHEET_FILE = "xxxx0002";
constexpr const char* EXPENSE_FILE = "xxxx0003";
constexpr const char* QUEUE_FILE = "queu.rpt";   // the print queue
constexpr const char* TASK_FILE_SUFFIX = ".act";  // a task file: Extract writes it, Insert reads it
constexpr int SETTINGS_BYTES = 9278;

// The ranges the organization screen lets each constant and rate take; a loaded settings file
// is held to them.
struct setting_range {
    double min, max;
};
constexpr setting_range OPT1_RANGE = {1, 50};
constexpr setting_range OPT2_RANGE = {0.1, 0.9};
constexpr setting_range PEN_RANGE = {0.5, 9};  // pen1 and pen2
constexpr setting_range DISCOUNT_RANGE = {0, 0.999};
constexpr setting_range DELAY_RANGE = {0, 12};  // apdelay and ardelay, in months
constexpr setting_range RATE_RANGE = {0, 9.99};  // burden and markup rates
constexpr setting_range LEASE_RANGE = {0, 99};  // lpay and ldep of a lease month

// The start-up load: what saves stopped by a kill left in the working directory is settled
// (see settle_leftovers), then settings (dest 1, queue 0), reported loaded (so that a screen
// takes its video mode and active colours from them), then the two stores. Returns the failure message, or an empty string when the settings loaded.
std::string startup_load();

void free_timesheets();
void free_expenses();

// Whole-file saves; a failure reports "File opening error." and returns false, leaving the old
// file as it was.
bool save_settings();
bool save_timesheets();
bool save_expenses();

}  // namespace qv
