// Saving and loading a project as the raw images of p, d and the task records.
#include "model/project_file.h"

#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/lock.h"
#include "model/globals.h"
#include "model/on_disk.h"
#include "model/history.h"
#include "model/project.h"
#include "model/report.h"

namespace qv {

std::vector<std::string> project_files(const std::string& base) {
    return {base + ".ppp", base + ".ddd", base + ".ttt"};
}

namespace {
constexpr std::size_t VERSION_LEN = sizeof version - 1;

// Copies a block from a file image the way a short read fills a record: what is there.
// True when the whole block was there.
bool read_block(const std::string& bytes, std::size_t at, void* record, std::size_t size) {
    std::size_t have = bytes.size() > at ? bytes.size() - at : 0;
    std::memcpy(record, bytes.data() + (have ? at : 0), have < size ? have : size);
    return have >= size;
}

// The task records of slots 0 to p.ntasks. A spare record lost to "Out of memory." is written
// as an empty one; a missing task fails the file.
bool task_image(std::string& bytes) {
    static const task empty{};
    for (int i = 0; i <= p.ntasks; ++i) {
        if (t[i])
            bytes.append(image(*t[i]));
        else if (i == p.ntasks)
            bytes.append(image(empty));
        else
            return false;
    }
    return true;
}

// Reads the task records into freshly allocated slots 0 to n (the last one the spare).
// Returns false after reporting why.
bool read_tasks(const std::string& bytes, int n) {
    for (int i = 0; i <= n; ++i) {
        t[i] = newtask();
        if (!t[i]) {
            freetasks();
            report_error("Insufficient memory.");
            return false;
        }
    }
    if (bytes.size() < static_cast<std::size_t>(n) * sizeof(task)) {
        freetasks();
        report_error("File read error.");
        return false;
    }
    for (int i = 0; i < n; ++i)
        std::memcpy(t[i], bytes.data() + i * sizeof(task), sizeof(task));
    return true;
}


// A failure after the header was read: p keeps what it read, but no project is open, and the
// capacity is the one computed for none (the header's may be anything).
void no_project(const char* message) {
    p.ntasks = 0;
    setmaxtasks();
    if (message) report_error(message);
}
} // namespace

std::string project_name(std::string_view typed) {
    std::string name(typed.substr(0, typed.find('\0')));
    while (!name.empty() && (name.back() == ' ' || name.back() == BLANK_MARK))
        name.pop_back();
    return name;
}

int save_project() {
    return save_project_checked(project_name(text_of(p.fname)), false) == save_result::saved ? 0 : 1;
}

int save_project_as(const std::string& base) { return save_images(project_images(base)); }

namespace {
// What a copy expects of the files it is about to replace: as it last loaded or saved them, or
// as it last found them changed and was told to overwrite.
project_print overwritten;
}  // namespace

save_result save_project_checked(const std::string& base, bool overwrite) {
    const file_images files = project_images(base);
    if (files.empty()) return save_result::failed;
    const file_lock lock(base, lock_kind::write);
    if (lock.busy()) return save_result::busy;
    const project_print& expected = overwrite && overwritten.base == base ? overwritten : known_project();
    if (base == known_project().base && !as_printed(expected)) {
        overwritten = print_now(base);
        return save_result::changed;
    }
    if (save_images(files) != 0) return save_result::failed;
    remember_project({base, print_of(files[0].first, &files[0].second),
                      print_of(files[2].first, &files[2].second)});
    return save_result::saved;
}

file_images project_images(const std::string& base) {
    // A save under an empty name could never be recalled: an empty name only discards.
    if (p.ntasks <= 0 || base.empty()) return {};
    std::string head(version, VERSION_LEN);
    head.append(image(p));
    std::string tasks;
    if (!task_image(tasks)) return {};
    std::vector<std::string> names = project_files(base);
    return {{names[0], head}, {names[1], std::string(image(d))}, {names[2], tasks}};
}

int save_images(const file_images& files) {
    if (files.empty()) return 1;
    // Under the project's lock, so that no other copy saves or reads it meanwhile; the files are
    // those of project_files(base), base.ppp first.
    const std::string& first = files.front().first;
    const std::string base = first.substr(0, first.size() - project_files("").front().size());
    const file_lock lock(base, lock_kind::write);
    if (lock.busy()) return 1;
    // The three files are replaced together, all or nothing, so they never disagree.
    std::vector<std::pair<std::string, std::string_view>> views(files.begin(), files.end());
    return replace_files(views) ? 0 : 1;
}

namespace {
void load(std::string_view name) {
    freetasks();
    set_text(p.fname, " ");
    std::string base = project_name(name);
    if (base.empty()) return;
    // No other copy saves the project while it is read.
    const file_lock lock(base, lock_kind::read);
    if (lock.busy()) return;

    // A save stopped part way is first finished or undone, and what it left removed.
    settle_files(project_files(base));
    std::string bytes;
    if (!read_file(base + ".ppp", bytes)) return;
    const file_print ppp = print_of(base + ".ppp", &bytes);
    if (bytes.compare(0, VERSION_LEN, version) != 0) {
        report_error("Invalid Version.");
        return;
    }
    if (!read_block(bytes, VERSION_LEN, &p, sizeof p)) return no_project("File read error.");
    int n = p.ntasks;
    if (n < 1 || n > MAXTASKS) return no_project("File read error.");

    if (!read_file(base + ".ddd", bytes)) return no_project(nullptr);
    if (!read_block(bytes, 0, &d, sizeof d)) return no_project("File read error.");

    if (!read_file(base + ".ttt", bytes)) return no_project(nullptr);
    const file_print ttt = print_of(base + ".ttt", &bytes);
    p.ntasks = 0;
    if (!read_tasks(bytes, n)) return no_project(nullptr);
    p.ntasks = static_cast<int16_t>(n);
    repair_project();
    remember_project({base, ppp, ttt});
}
} // namespace

void load_new(std::string_view name) {
    load(name);
    // Whatever the load left in memory, the project or none, its history begins here.
    clear_history();
}

} // namespace qv
