// Loading and saving of the settings and tracking stores as raw record images.
#include "model/stores.h"

#include <cstring>

#include "host/host.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/report.h"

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

// A value outside its range comes to the nearest limit, one that is not a number to the lower.
double within(double v, setting_range r) {
    if (!(v >= r.min)) return r.min;
    return v > r.max ? r.max : v;
}

// A settings file is written by the organization screen, which keeps every constant and rate
// in its range; one that is not (a damaged or foreign file) would reach the cost model's
// conversions to integers out of their range.
void hold_to_ranges() {
    sp.opt1 = within(sp.opt1, OPT1_RANGE);
    sp.opt2 = within(sp.opt2, OPT2_RANGE);
    sp.pen1 = within(sp.pen1, PEN_RANGE);
    sp.pen2 = within(sp.pen2, PEN_RANGE);
    sp.discount = within(sp.discount, DISCOUNT_RANGE);
    sp.apdelay = static_cast<uint8_t>(within(sp.apdelay, DELAY_RANGE));
    sp.ardelay = static_cast<uint8_t>(within(sp.ardelay, DELAY_RANGE));
    for (int k = 0; k < 6; ++k) {
        sp.burden[k] = within(sp.burden[k], RATE_RANGE);
        sp.markup[k] = within(sp.markup[k], RATE_RANGE);
    }
    for (leaseentry& e : sp.leasetab) {
        e.lpay = static_cast<float>(within(e.lpay, LEASE_RANGE));
        e.ldep = static_cast<float>(within(e.ldep, LEASE_RANGE));
    }
}

bool save_image(const char* name, std::string_view bytes) {
    if (replace_file(name, bytes)) return true;
    report_error("File opening error.");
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
    // What a kill left of a save in the working directory goes before anything is read: the
    // project files, the settings and stores, the task files and the print queue.
    std::vector<std::string> written = project_files("*");
    written.insert(written.end(),
                   {SETTINGS_FILE, TIMESHEET_FILE, EXPENSE_FILE, std::string("*") + TASK_FILE_SUFFIX,
                    QUEUE_FILE});
    settle_leftovers(written);
    std::string bytes;
    if (!read_file(SETTINGS_FILE, bytes)) return "Can't find xxxx0001.";
    if (bytes.size() < sizeof s + sizeof sp) return "Error reading xxxx0001.";
    std::memcpy(&s, bytes.data(), sizeof s);
    std::memcpy(&sp, bytes.data() + sizeof s, sizeof sp);
    s.dest = 1;
    s.queue = 0;
    hold_to_ranges();

    report_settings_loaded();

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
