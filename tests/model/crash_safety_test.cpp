// Saves that survive kill -9: a child process saves two versions of a file in turn, in a loop,
// and is killed with SIGKILL at random moments; after every kill the file is wholly the old or
// wholly the new version, and the project triple loads as one of its two versions, never mixed.
// 1000 kills in all: 400 across the triple of a 1499-task project, 150 each for the settings
// file, the two tracking stores and a task file. QV_KILLS scales them (QV_KILLS=1000 gives
// 1000 for each kind).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/range.h"

namespace qv {
namespace {

using test::file_bytes;

// One kind of file the program rewrites: its versions put in memory, the program's own save
// of them, and what a load of the files on disk gives.
struct saver {
    const char* name;
    int kills;
    std::vector<std::string> files;
    void (*make)(bool new_version);
    void (*save)(test::ScriptTerminal& term);
};

// The project: 1499 tasks, every record of the two versions different, the view too.
void make_project(bool new_version) {
    test::open_project(test::sample_outline(MAXTASKS - 1));
    set_text(p.fname, "big");
    p.changed = 0;
    p.maxtasks = MAXTASKS;
    const char tag = new_version ? 'B' : 'A';
    for (int i = 0; i < p.ntasks; ++i) set_text(t[i]->name, std::string(1, tag) + std::to_string(i));
    d.crow = new_version ? 5 : 2;
}

void make_settings(bool new_version) {
    set_text(s.company, new_version ? "The new company" : "The old company");
    for (employee& e : sp.employees) e.rate = static_cast<int16_t>(new_version ? 1234 : 950);
}

template <typename E, std::size_t N> void fill(E (&store)[N], bool new_version) {
    for (std::size_t i = 0; i < N; ++i) {
        std::memset(&store[i], new_version ? 0x5a : 0, sizeof store[i]);
        store[i].chrg = static_cast<int16_t>(new_version ? i : 0);
    }
}
void make_timesheets(bool new_version) { fill(ts, new_version); }
void make_expenses(bool new_version) { fill(ex, new_version); }

// A task file of 300 tasks, extracted from one of two projects.
void make_task_project(bool new_version) {
    test::open_project(test::sample_outline(300));
    for (int i = 1; i < p.ntasks; ++i)
        set_text(t[i]->name, std::string(new_version ? "new " : "old ") + std::to_string(i));
    d.flag1 = 1;
    d.flag2 = static_cast<int16_t>(p.ntasks - 1);
}

void save_project_files(test::ScriptTerminal&) { save_project(); }
void save_settings_file(test::ScriptTerminal&) { save_settings(); }
void save_timesheet_file(test::ScriptTerminal&) { save_timesheets(); }
void save_expense_file(test::ScriptTerminal&) { save_expenses(); }
// Extract asks for the file's name and whether to replace the file there.
void extract_task_file(test::ScriptTerminal& term) {
    term.script.clear();
    term.type("tasks");
    term.keys({K_ENTER, 'y', K_ENTER});
    extract();
}

const saver savers[] = {
    {"project", 400, project_files("big"), make_project, save_project_files},
    {"settings", 150, {SETTINGS_FILE}, make_settings, save_settings_file},
    {"timesheets", 150, {TIMESHEET_FILE}, make_timesheets, save_timesheet_file},
    {"expenses", 150, {EXPENSE_FILE}, make_expenses, save_expense_file},
    {"task_file", 150, {"tasks.act"}, make_task_project, extract_task_file},
};

class KilledSave : public test::QvTest, public testing::WithParamInterface<saver> {
protected:
    // The bytes of each file after a save of one version, as the parent saves it.
    std::vector<std::string> saved(bool new_version) {
        GetParam().make(new_version);
        GetParam().save(term);
        std::vector<std::string> bytes;
        for (const std::string& f : GetParam().files) bytes.push_back(file_bytes(f));
        return bytes;
    }

    std::vector<std::string> files_now() {
        std::vector<std::string> bytes;
        for (const std::string& f : GetParam().files) bytes.push_back(file_bytes(f));
        return bytes;
    }

    // What the files on disk are: "old", "new", or what is wrong with them. Each file is one
    // version whole; then the project is loaded, as the program would load it, which settles an
    // interrupted save, and must be one version in all its files and records.
    std::string on_disk() {
        const std::vector<std::string> now = files_now();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != old_files[i] && now[i] != new_files[i])
                return GetParam().files[i] + " is neither version";
        if (std::string(GetParam().name) == "project") {
            freetasks();
            load_new("big");
            if (p.ntasks != MAXTASKS) return "the project did not load";
            const std::string first = text_of(t[1]->name).substr(0, 1) == "A" ? "A" : "B";
            for (int i = 0; i < p.ntasks; ++i)
                if (text_of(t[i]->name) != first + std::to_string(i)) return "a mixed project";
        }
        const std::vector<std::string> settled = files_now();
        if (settled == old_files) return "old";
        if (settled == new_files) return "new";
        return "files of both versions";
    }

    std::vector<std::string> old_files, new_files;
};

// A save stopped part way leaves its temporary files ("~" at the end of their names) until the
// next load or save settles them.
bool save_was_interrupted() {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().back() == '~') return true;
    return false;
}

void PrintTo(const saver& kind, std::ostream* out) { *out << kind.name; }

// The time the child takes for one round of both versions, made and saved, so that the kills
// fall anywhere in a save or between two.
long microseconds_of(const std::function<void()>& round) {
    const auto start = std::chrono::steady_clock::now();
    round();
    const auto took = std::chrono::steady_clock::now() - start;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
}

TEST_P(KilledSave, EveryKillLeavesTheOldOrTheNewVersion) {
    const saver& kind = GetParam();
    new_files = saved(true);
    old_files = saved(false);
    const long round = microseconds_of([&] {
        for (bool version : {true, false}) {
            kind.make(version);
            kind.save(term);
        }
    });
    ASSERT_EQ(on_disk(), "old");

    const long kills = kind.kills * test::from_environment("QV_KILLS", 150) / 150;
    std::mt19937 random(20261222u + static_cast<unsigned>(kind.kills));
    std::uniform_int_distribution<long> moment_us(0, round + 200);
    int counts[2] = {0, 0}, in_a_save = 0;
    for (long kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Told after its first save, so that the moments fall in the saves of a child that
            // runs at its pace, not in its start.
            for (int round = 0;; ++round)
                for (bool version : {true, false}) {
                    kind.make(version);
                    kind.save(term);
                    if (round == 0 && version && ::write(ready[1], "r", 1) != 1) ::_exit(1);
                }
        }
        ::close(ready[1]);
        char r;
        ASSERT_EQ(::read(ready[0], &r, 1), 1);
        ::close(ready[0]);
        const timespec pause{0, moment_us(random) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        in_a_save += save_was_interrupted();
        const std::string got = on_disk();
        ASSERT_TRUE(got == "old" || got == "new") << kind.name << ", kill " << kill << ": " << got;
        ++counts[got == "new"];
    }
    RecordProperty("kills", static_cast<int>(kills));
    std::printf("%s: %ld kills, %d in the middle of a save; %d found the old version, %d the "
                "new, 0 damaged or mixed\n",
                kind.name, kills, in_a_save, counts[0], counts[1]);
    EXPECT_GT(in_a_save, 0) << "no kill came in the middle of a save";
    EXPECT_GT(counts[0], 0) << "no kill left the old version";
    EXPECT_GT(counts[1], 0) << "no kill left the new version";
}

INSTANTIATE_TEST_SUITE_P(Files, KilledSave, testing::ValuesIn(savers),
                         [](const testing::TestParamInfo<saver>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
