// A seeded random run of the WBS screen: its commands, the range operations, navigation, Ctrl-Z
// and Ctrl-Y, and Save and Recall between visits, with the invariants and the drawn rows checked
// after every command, and the undo history against the project's bytes at each step: every
// undo and redo gives back the bytes of its moment, and at the end undoing everything gives the
// bytes before the first step, redoing everything those of the end. QV_SOAK_SEED picks one seed
// and QV_SOAK_COMMANDS the number of commands (make soak); without them a short run of a few
// seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_commands.h"
#include "host/host.h"
#include "menu/menu.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/invariants.h"
#include "model/project.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/dump.h"
#include "support/fixture.h"
#include "support/saved.h"
#include "wbs/navigation.h"
#include "wbs/outline_check.h"
#include "wbs/outline_view.h"
#include "wbs/wbs_screen.h"

namespace qv {
namespace {

// What the commands are given to type: the keys of one command, queued before it runs.
struct driver {
    test::ScriptTerminal& term;
    std::mt19937 rng;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return below(100) < percent; }
    template <std::size_t N> int one_of(const int (&choices)[N]) { return choices[below(N)]; }
    template <std::size_t N> const char* one_of(const char* const (&choices)[N]) {
        return choices[below(N)];
    }
    void keys(std::initializer_list<int> codes) { term.keys(codes); }
    void type(const std::string& text) { term.type(text); }
    // Keys for the messages a refused command shows; what a command leaves unread is dropped.
    void answers() { keys({K_ENTER, K_ENTER}); }
};

// Page Down twice as often: past the end it shows the last task even below the view level.
constexpr int cursor_keys[] = {K_UP,   K_DOWN, K_PGUP,      K_PGDN,     K_PGDN,
                               K_HOME, K_END,  K_CTRL_PGUP, K_CTRL_PGDN};
constexpr const char* categories[] = {"hardware", "code", "misc"};  // one fits under each parent
constexpr const char* task_files[] = {"a", "b", "none"};

// A task form: a name typed, left untouched or typed and erased; then what the category field
// may still ask; Esc after it all ends the entry of further tasks.
void task_forms(driver& x) {
    for (int forms = 1 + x.below(3); forms > 0; --forms) {
        if (x.chance(70)) {
            x.type("T" + std::to_string(x.below(1000)));
        } else if (x.chance(50)) {
            x.type("Gone");
            x.keys({K_BS, K_BS, K_BS, K_BS});
        }
        x.keys({K_F10});
        x.type(x.one_of(categories));
        x.keys({K_F10});
    }
    x.keys({K_ESC, K_ESC, K_ESC, K_ESC});
}

int add(driver& x) {
    const int code = x.one_of({K_INS, 1105, 1106});
    if (cursor_task() != 0) {
        for (int k = x.below(4); k > 0; --k) x.keys({x.chance(50) ? K_LEFT : K_RIGHT});
        x.keys({x.chance(90) ? K_ENTER : K_ESC});
    }
    task_forms(x);
    return code;
}

int modify(driver& x) {
    if (x.chance(60)) x.type("M" + std::to_string(x.below(100)));
    x.keys({x.chance(80) ? K_F10 : K_ESC});
    x.type(x.one_of(categories));
    x.keys({K_F10, K_ESC, K_ESC});
    return 1100;
}

int go_to(driver& x) {
    if (x.chance(90)) {
        char number[8];
        std::snprintf(number, sizeof number, "%-4d", x.below(p.ntasks));
        x.type(number);
        x.keys({K_ENTER});
    } else {
        x.keys({K_ESC});
    }
    return 1102;
}

int shift_range(driver& x) {
    for (int k = 1 + x.below(4); k > 0; --k) x.keys({x.chance(50) ? K_LEFT : K_RIGHT});
    x.keys({x.chance(80) ? K_ESC : K_F10});
    return 1120;
}

int delete_range(driver& x) {
    x.keys({x.chance(80) ? 'y' : 'n', K_ENTER});
    x.answers();
    return 1110;
}

int extract_range(driver& x) {
    x.type(x.one_of(task_files));
    x.keys({K_ENTER, 'y', K_ENTER});
    return 1112;
}

int insert_file(driver& x) {
    x.type(x.one_of(task_files));
    x.keys({K_ENTER});
    x.answers();
    return 1111;
}

// A command without dialogs; a refusal reads one key.
template <int Code> int plain(driver& x) {
    x.answers();
    return Code;
}

// The view commands skip their redraw while a key waits, so none is queued for them. Decrease
// comes most often, so that the outline is also seen at its upper levels, with tasks hidden.
int view(driver& x) {
    const int roll = x.below(100);
    return roll < 55 ? 1115 : roll < 95 ? 1114 : 1116;
}
int cursor_key(driver& x) { return x.one_of(cursor_keys); }
int undo_key(driver&) { return UNDO; }
int redo_key(driver&) { return REDO; }
int window(driver& x) {
    x.answers();
    return x.one_of({1117, 1118, 1119});
}

// A command of the screen: its keys queued, then the code or key that runs it.
struct command {
    const char* name;
    int weight;
    int (*prepare)(driver&);
};

constexpr command commands[] = {
    {"cursor key", 30, cursor_key},
    {"view", 6, view},
    {"window", 5, window},
    {"goto", 6, go_to},
    {"modify", 3, modify},
    {"delete", 5, plain<K_DEL>},
    {"add", 10, add},
    {"flag", 8, plain<1107>},
    {"unflag", 2, plain<1113>},
    {"move", 3, plain<1108>},
    {"copy", 3, plain<1109>},
    {"range delete", 3, delete_range},
    {"shift", 4, shift_range},
    {"extract", 2, extract_range},
    {"insert", 2, insert_file},
    {"undo", 6, undo_key},
    {"redo", 3, redo_key},
};
constexpr int LEAVE_WEIGHT = 3;  // leaving the screen, a file command, coming back

// The main menu's part between two visits of the WBS screen: Save, or Recall after the save
// offer, or nothing.
void file_command(driver& x) {
    const int which = x.below(3);
    if (which == 0) {
        x.type(x.chance(80) ? "soak2" : "soak1");
        x.keys({K_ENTER, 'y', K_ENTER});
        x.answers();
        save();
    } else if (which == 1) {
        if (x.chance(50)) {
            x.keys({'n', K_ENTER});
        } else {
            x.keys({'y', K_ENTER});
            x.type("soak2");
            x.keys({K_ENTER});
        }
        x.answers();
        check_project_status();
        x.term.script.clear();
        x.type(x.chance(10) ? "nofil" : x.chance(50) ? "soak1" : "soak2");
        x.keys({K_ENTER});
        x.answers();
        restore();
    }
}

// Entering the screen; without a project the project form opens, and a name may be left out.
bool enter(driver& x) {
    if (p.ntasks == 0) {
        if (x.chance(70)) x.type("Rnd");
        x.keys({x.chance(80) ? K_F10 : K_ESC});
    }
    return enterwbs();
}

// The first project: a deep outline with categories the task form accepts, charges posted on
// some leaves and rolled up, links between tasks; saved, so that Recall finds it.
void first_project(driver& x) {
    test::open_project(test::sample_outline(40));
    const char* by_level[] = {"system", "software", "code", "unit testing", "misc"};
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        set_text(k.cat, by_level[k.level]);
        const bool leaf = i + 1 == p.ntasks || t[i + 1]->level <= k.level;
        if (leaf && x.chance(25)) {
            k.dcharged = 10 * (1 + x.below(50));
            k.hbilled = 1 + x.below(80);
        }
        if (x.chance(20)) {
            const int pred = 1 + x.below(p.ntasks - 1);
            k.dep[0] = {t[pred]->chrg, static_cast<int16_t>(pred), 9, 100};
        }
    }
    // Half the runs with memory for only 40 more tasks at each visit, so that the commands
    // meet the capacity.
    const long room = x.chance(50) ? 40 : MAXTASKS;
    set_host_free_memory(75000 + room * static_cast<long>(sizeof(task)));
    setmaxtasks();
    rollup();
    set_text(p.fname, "soak1");
    ASSERT_EQ(save_project(), 0);
}

// ---- The history as the run expects it ----------------------------------------------------

using test::saved_files;
using test::saved_now;

// The project's saved bytes at each boundary between the history's steps: marks[i] as the
// command of step i began, the last as the history was last used.
struct expected_history {
    std::vector<saved_files> marks{saved_files{}};
    std::size_t done = 0;
    long steps = 0, undone = 0, redone = 0, deepest = 0;  // for the run's summary
};

bool history_cleared = false;
saved_files cleared_with;  // the project as its history last began
void note_cleared() {
    history_cleared = true;
    cleared_with = saved_now();
}

std::string compared(const saved_files& want, const char* when) {
    const std::string where = test::saved_difference(want, saved_now());
    return where.empty() ? "" : std::string(when) + ", the bytes differ at " + where;
}

const std::string& tasks_of(const saved_files& files) {
    static const std::string none;
    return files.empty() ? none : files[2].second;
}

// Runs a command and follows the history through it: a step it made, or what an undo or a redo
// must have given back. What is broken, or empty.
std::string tracked(expected_history& h, int code, const std::function<void()>& call) {
    saved_files before = saved_now();
    history_cleared = false;
    call();
    if (history_cleared) {
        h.marks = {cleared_with};
        h.done = 0;
        before = cleared_with;
    }
    std::string broken;
    if (code == UNDO) {
        // On the screen a project's making is not undone: it would leave none.
        const bool back = h.done > 0 && !h.marks[h.done - 1].empty();
        if (back) h.marks[h.done--] = before, ++h.undone;
        broken = compared(back ? h.marks[h.done] : before, "after Ctrl-Z");
    } else if (code == REDO) {
        const bool forth = h.done + 1 < h.marks.size();
        if (forth) h.marks[h.done++] = before, ++h.redone;
        broken = compared(forth ? h.marks[h.done] : before, "after Ctrl-Y");
    } else if (undo_count() == h.done + 1 && redo_count() == 0) {
        h.marks.resize(h.done + 1);
        h.marks[h.done++] = before;
        h.marks.push_back(saved_now());
        ++h.steps;
        h.deepest = std::max(h.deepest, static_cast<long>(h.done));
    } else if (tasks_of(before) != tasks_of(saved_now())) {
        broken = "the task records changed without a step of the history";
    }
    if (broken.empty() && (undo_count() != h.done || redo_count() != h.marks.size() - 1 - h.done))
        broken = "the history holds " + std::to_string(undo_count()) + " steps to undo and " +
                 std::to_string(redo_count()) + " to redo, not " + std::to_string(h.done) + " and " +
                 std::to_string(h.marks.size() - 1 - h.done);
    return broken;
}

// Undoing everything gives the bytes before the first step, each undo those of its moment;
// redoing everything then gives the end's bytes.
std::string undo_and_redo_everything(expected_history& h) {
    h.marks[h.done] = saved_now();
    while (h.done > 0) {
        if (undo(false).description.empty()) return "an undo did nothing";
        if (std::string b = compared(h.marks[--h.done], "undoing everything"); !b.empty()) return b;
    }
    while (h.done + 1 < h.marks.size()) {
        if (redo().description.empty()) return "a redo did nothing";
        if (std::string b = compared(h.marks[++h.done], "redoing everything"); !b.empty()) return b;
    }
    return "";
}

// Empty when the status line shows the view level.
std::string view_shown() {
    char text[16];
    std::snprintf(text, sizeof text, "View: %-2.0f", static_cast<double>(d.view));
    const std::string shown = test::row_bytes(24, 71, 8);
    return shown == text ? "" : "the status line shows \"" + shown + "\", not \"" + text + "\"";
}

// The queued keys, for the report of a failure: characters as themselves, key codes in brackets.
std::string keys_of(const test::ScriptTerminal& term) {
    std::string out;
    for (int k : term.script)
        out += k >= 32 && k < 127 ? std::string(1, static_cast<char>(k)) : "<" + std::to_string(k) + ">";
    return out;
}

std::string history(const std::deque<std::string>& done) {
    std::ostringstream out;
    for (const std::string& step : done) out << "\n  " << step;
    return out.str();
}

class RandomOperations : public test::QvTest, public testing::WithParamInterface<unsigned> {
protected:
    // Runs count commands from seed, up to the first broken invariant, which it reports.
    void run(unsigned seed, long count) {
        driver x{term, std::mt19937(seed)};
        first_project(x);
        set_history_cleared(note_cleared);
        clear_history();  // the project as first_project left it begins the history
        expected_history h{{cleared_with}};
        bool inside = enter(x);
        int total = LEAVE_WEIGHT;
        for (const command& c : commands) total += c.weight;
        std::deque<std::string> done;
        for (long step = 0; step < count; ++step) {
            term.script.clear();
            int pick = x.below(total);
            const command* chosen = nullptr;
            for (const command& c : commands)
                if (!chosen && (pick -= c.weight) < 0) chosen = &c;
            std::string name = !inside ? "enter" : chosen ? chosen->name : "leave and come back";
            std::string broken;
            try {
                if (!inside) {
                    done.push_back(std::to_string(step) + " " + name);
                    broken = tracked(h, 0, [&] { inside = enter(x); });
                } else if (chosen) {
                    const int code = chosen->prepare(x);
                    name += " " + std::to_string(code);
                    done.push_back(std::to_string(step) + " " + name + " " + keys_of(term));
                    broken = tracked(h, code, [code] { wbscommand(code); });
                } else {
                    done.push_back(std::to_string(step) + " " + name);
                    x.answers();  // the check's messages when it cannot fill a gap
                    broken = tracked(h, 0, [] { leaveplan(WBS_SCREEN); });
                    if (broken.empty()) broken = check_invariants();
                    if (broken.empty()) {
                        term.script.clear();
                        broken = tracked(h, 0, [&] { file_command(x); });
                        done.back() += " p.ntasks " + std::to_string(p.ntasks);
                        term.script.clear();
                    }
                    if (broken.empty()) broken = tracked(h, 0, [&] { inside = enter(x); });
                }
            } catch (const test::script_exhausted&) {
                broken = "the command waited for a key beyond its script";
            }
            if (broken.empty() && p.ntasks > 0) broken = check_invariants();
            if (broken.empty() && inside) broken = test::stale_rows(WBS_SCREEN);
            if (broken.empty() && inside) broken = view_shown();
            if (done.size() > 40) done.pop_front();
            if (broken.empty() && step + 1 == count) broken = undo_and_redo_everything(h);
            if (!broken.empty()) {
                ADD_FAILURE() << "seed " << seed << ", command " << step << " (" << name
                              << "): " << broken << "\nthe last commands:" << history(done)
                              << "\nthe screen:\n" << test::screen_dump(true);
                break;
            }
        }
        set_history_cleared(nullptr);
        std::printf("seed %u: %ld steps of the history, %ld undone and %ld redone one by one, up to %ld deep\n",
                    seed, h.steps, h.undone, h.redone, h.deepest);
    }
};


TEST_P(RandomOperations, EveryCommandKeepsTheInvariantsAndTheScreen) {
    run(GetParam(), test::from_environment("QV_SOAK_COMMANDS", 2500));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOperations, testing::ValuesIn(test::soak_seeds({1, 2, 3})));

}  // namespace
}  // namespace qv
