// Loading and saving of the settings and tracking stores as raw record images.
#include "model/stores.h"

#include <cstring>

#include "host/host.h"
#include "model/globals.h"
#include "model/colours.h"
#include "screen/video.h"

namespace qv {

namespace {
// Reads up to size bytes of a store file into its records; false when the file is missing.
bool load_store(const char* name, void* records, std::size_t size) {
    std::string bytes;
    if (!read_file(name, bytes)) return false;
    std::memset(records, 0, size);
    std::memcpy(records, bytes.data(), bytes.size() < size ? bytes.size() : size);
    return true;
}

bool save_image(const char* name, std::string_view bytes) {
    if (replace_file(name, bytes)) return true;
    error("File opening error.");
    return false;
}
}  // namespace

void free_timesheets() {
    for (tsentry& e : ts) {
        std::memset(&e, 0, sizeof e);
        e.emp = FREE_ENTRY;
    }
}

void free_expenses() {
    for (exentry& e : ex) {
        std::memset(&e, 0, sizeof e);
        e.sup = FREE_ENTRY;
    }
}

std::string startup_load() {
    std::string bytes;
    if (!read_file(SETTINGS_FILE, bytes)) return "Can't find xxxx0001.";
    if (bytes.size() < sizeof s + sizeof sp) return "Error reading xxxx0001.";
    std::memcpy(&s, bytes.data(), sizeof s);
    std::memcpy(&sp, bytes.data() + sizeof s, sizeof sp);
    s.dest = 1;
    s.queue = 0;

    setvmode();

    if (!load_store(TIMESHEET_FILE, ts, sizeof ts)) free_timesheets();
    if (!load_store(EXPENSE_FILE, ex, sizeof ex)) free_expenses();
    return "";
}

bool save_settings() {
    std::string bytes(image(s));
    bytes.append(image(sp));
    return save_image(SETTINGS_FILE, bytes);
}

bool save_timesheets() { return save_image(TIMESHEET_FILE, image(ts)); }
bool save_expenses() { return save_image(EXPENSE_FILE, image(ex)); }

}  // namespace qv
