// Loading and saving of the settings and tracking stores as raw record images.
#include "model/stores.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/report.h"

namespace qv {

namespace {
// Each store as this copy last read or wrote its file: what it has changed since is its own.
std::string timesheets_read, expenses_read;

// A store's file as it loads: up to the store's size of its bytes, zeros after them; every
// entry free when the file is missing (there is false then).
template <typename E, std::size_t N> std::array<E, N> file_store(const char* name, bool& there) {
    std::array<E, N> store;
    std::string bytes;
    there = read_file(name, bytes);
    if (!there) {
        for (E& e : store) make_free(e);
        return store;
    }
    std::memset(store.data(), 0, sizeof store);
    std::memcpy(store.data(), bytes.data(), std::min(bytes.size(), sizeof store));
    return store;
}

template <typename E, std::size_t N> void load_store(const char* name, E (&store)[N], std::string& read) {
    bool there;
    const std::array<E, N> file = file_store<E, N>(name, there);
    std::copy(file.begin(), file.end(), store);
    read = image(store);
}

template <typename E> bool same(const E& a, const E& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
template <typename E> bool is_freed(const E& e) {
    E free;
    make_free(free);
    return same(e, free);
}

// Merges the file's entries into the store in memory (see save_timesheets); read becomes the
// file's image. False, changing nothing, when an entry changed on both sides finds no free one.
// A file that is not there holds nothing of another copy's: the program never removes one.
template <typename E, std::size_t N> bool merge(const char* name, E (&store)[N], std::string& read) {
    bool there;
    std::array<E, N> merged = file_store<E, N>(name, there);
    const std::string file(reinterpret_cast<const char*>(merged.data()), sizeof merged);
    if (!there) {
        read = file;
        return true;
    }
    std::vector<std::size_t> moved;  // this copy's entries whose place the file changed too
    for (std::size_t i = 0; i < N; ++i) {
        E was;
        std::memcpy(&was, read.data() + i * sizeof(E), sizeof was);
        if (same(store[i], was)) continue;
        if (same(merged[i], was) || same(merged[i], store[i]))
            merged[i] = store[i];
        else if (!is_freed(store[i]))
            moved.push_back(i);
    }
    std::size_t free = 0;
    for (std::size_t i : moved) {
        while (free < N && !is_freed(merged[free])) ++free;
        if (free == N) return false;
        merged[free] = store[i];
    }
    std::copy(merged.begin(), merged.end(), store);
    read = file;
    return true;
}

template <typename E, std::size_t N> bool save_store(const char* name, E (&store)[N], std::string& read) {
    bool saved = false;
    {
        const file_lock lock(name, lock_kind::write);
        saved = !lock.busy() && merge(name, store, read) && replace_file(name, image(store));
    }
    if (saved)
        read = image(store);
    else
        report_error("File opening error.");
    return saved;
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

std::string settings_image() {
    std::string bytes(image(s));
    bytes.append(image(sp));
    return bytes;
}

bool is_timesheets(const std::string& store) { return store == TIMESHEET_FILE; }
}  // namespace

void make_free(tsentry& e) {
    std::memset(&e, 0, sizeof e);
    e.emp = FREE_ENTRY;
}
void make_free(exentry& e) {
    std::memset(&e, 0, sizeof e);
    e.sup = FREE_ENTRY;
}

void free_timesheets() {
    for (tsentry& e : ts) make_free(e);
}

void free_expenses() {
    for (exentry& e : ex) make_free(e);
}

std::string startup_load() {
    // What a kill left of a save in the working directory goes before anything is read: the
    // project files, the settings and stores, the task files and the print queue.
    std::vector<std::string> written = project_files("*");
    written.insert(written.end(),
                   {SETTINGS_FILE, TIMESHEET_FILE, EXPENSE_FILE, std::string("*") + TASK_FILE_SUFFIX,
                    QUEUE_FILE});
    settle_leftovers(written);
    remove_stale_locks("");
    std::string bytes;
    if (!read_file(SETTINGS_FILE, bytes)) return "Can't find xxxx0001.";
    if (bytes.size() < sizeof s + sizeof sp) return "Error reading xxxx0001.";
    std::memcpy(&s, bytes.data(), sizeof s);
    std::memcpy(&sp, bytes.data() + sizeof s, sizeof sp);
    s.dest = 1;
    s.queue = 0;
    hold_to_ranges();

    report_settings_loaded();

    load_store(TIMESHEET_FILE, ts, timesheets_read);
    load_store(EXPENSE_FILE, ex, expenses_read);
    return "";
}

bool save_timesheets() { return save_store(TIMESHEET_FILE, ts, timesheets_read); }
bool save_expenses() { return save_store(EXPENSE_FILE, ex, expenses_read); }

std::string settings_on_disk() {
    std::string bytes;
    read_file(SETTINGS_FILE, bytes);
    return bytes;
}

namespace {
// Writes the settings under their lock; with `expected`, only while the file still holds it.
save_result write_settings(std::string* expected) {
    save_result result = save_result::failed;
    {
        const file_lock lock(SETTINGS_FILE, lock_kind::write);
        std::string now;
        if (lock.busy())
            result = save_result::busy;
        else if (expected && (now = settings_on_disk()) != *expected)
            result = save_result::changed;
        else if (replace_file(SETTINGS_FILE, settings_image()))
            result = save_result::saved;
        if (result == save_result::changed) *expected = now;
    }
    if (result == save_result::busy || result == save_result::failed) report_error("File opening error.");
    return result;
}
}  // namespace

bool save_settings() { return write_settings(nullptr) == save_result::saved; }

save_result save_settings_unless_changed(std::string& expected) { return write_settings(&expected); }

bool merge_store(const std::string& store) {
    return is_timesheets(store) ? merge(TIMESHEET_FILE, ts, timesheets_read)
                                : merge(EXPENSE_FILE, ex, expenses_read);
}

std::string_view store_as_read(const std::string& store) {
    return is_timesheets(store) ? timesheets_read : expenses_read;
}

bool write_store(const std::string& store) {
    const std::string_view memory = is_timesheets(store) ? image(ts) : image(ex);
    std::string& read = is_timesheets(store) ? timesheets_read : expenses_read;
    std::string bytes;
    const file_lock lock(store, lock_kind::write);
    if (lock.busy()) return false;
    if (!(read_file(store, bytes) && bytes == memory) && !replace_file(store, memory)) return false;
    read = memory;
    return true;
}

void take_as_read(const std::string& store, std::string_view bytes) {
    (is_timesheets(store) ? timesheets_read : expenses_read) = bytes;
}

// The wait for the second is not begun when the first was given up.
tracking_locks::tracking_locks()
    : timesheets_(TIMESHEET_FILE, lock_kind::write),
      expenses_(timesheets_.busy() ? file_lock() : file_lock(EXPENSE_FILE, lock_kind::write)) {}

}  // namespace qv
