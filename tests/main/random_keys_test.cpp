// Random keys into the whole program: start-up, the main loop and every command built, the file
// commands confined to the test's working directory (no key types a "/" or a "."), the printer
// a fake spooler and the serial port a device that is not there. After each command of the main
// loop and of every planning screen the invariants must hold; a quit starts the program again. QV_SOAK_SEED picks one seed and
// QV_SOAK_KEYS the number of keys (make soak); without them a short run of a few seeds. Ctrl-Z
// and Ctrl-Y are among the keys, and at every quit and every so many commands undoing
// everything must give the bytes the project had before its first step, redoing everything
// those it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/printer.h"
#include "main/startup.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/invariants.h"
#include "model/project.h"
#include "screen/keys.h"
#include "screen/terminal.h"
#include "screen/video.h"
#include "support/dump.h"
#include "support/fixture.h"
#include "support/saved.h"
#include "support/spooler.h"

namespace qv {
namespace {

// The keys a person may press, with how often: the menus' moves and choices most, then what
// forms and screens take. Letters choose menu words by their first letter and fill names.
struct weighted {
    int key;
    int weight;
};
constexpr weighted special_keys[] = {
    {K_ENTER, 12}, {K_SPACE, 3}, {K_LEFT, 4},   {K_RIGHT, 4},     {K_UP, 4},       {K_DOWN, 4},
    {K_ESC, 5},    {K_F2, 2},    {K_F10, 5},    {K_TAB, 2},       {K_SHIFT_TAB, 1}, {K_PGUP, 2},
    {K_PGDN, 2},   {K_HOME, 2},  {K_END, 2},    {K_INS, 2},       {K_DEL, 2},      {K_BS, 2},
    {K_CTRL_PGUP, 1}, {K_CTRL_PGDN, 1}, {K_CTRL_LEFT, 1}, {K_CTRL_RIGHT, 1}, {K_F1, 1},
    {K_F3, 1},     {K_F4, 1},    {K_F5, 1},     {K_F6, 1},        {K_F7, 1},       {K_F8, 1},
    {K_F9, 1},     {'y', 4},     {'n', 2},      {'-', 1},        {K_CTRL_Z, 3},   {K_CTRL_Y, 2},
};
constexpr int LETTERS_WEIGHT = 40;  // a-z and A-Z together
constexpr int DIGITS_WEIGHT = 10;

struct enough {};  // the run has had its keys
struct broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The terminal of the run: each key drawn at random, the last ones kept for a report.
class RandomTerminal : public Terminal {
public:
    RandomTerminal(unsigned seed, long keys) : rng(seed), left(keys) {
        for (const weighted& w : special_keys) total += w.weight;
        total += LETTERS_WEIGHT + DIGITS_WEIGHT;
    }
    void show(const uint8_t*, int, int, CursorShape) override {}
    int key() override {
        if (left-- <= 0) throw enough{};
        const int k = draw();
        recent.push_back(k);
        if (recent.size() > 60) recent.pop_front();
        return k;
    }
    // Now and then a key waits, so that the redraws that give up for one are run too.
    bool key_waiting() override { return below(10) == 0; }
    bool colour() const override { return true; }

    std::string recent_keys() const {
        std::string out;
        for (int k : recent) out += k > 32 && k < 127 ? std::string(1, static_cast<char>(k)) : "<" + std::to_string(k) + ">";
        return out;
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int draw() {
        int pick = below(total);
        if (pick < LETTERS_WEIGHT) {
            const int letter = below(26);
            return (below(2) ? 'a' : 'A') + letter;
        }
        pick -= LETTERS_WEIGHT;
        if (pick < DIGITS_WEIGHT) return '0' + below(10);
        pick -= DIGITS_WEIGHT;
        for (const weighted& w : special_keys)
            if ((pick -= w.weight) < 0) return w.key;
        return K_ENTER;
    }

    std::mt19937 rng;
    long left;
    int total = 0;
    std::deque<int> recent;
};

std::deque<int> commands_run;
long commands_checked = 0;
int most_tasks = 0;  // the largest project met
long histories_checked = 0;
std::size_t deepest = 0;  // the most steps undone at once

// The project as its next first step will begin: as a history begins, and whenever no step is
// left to undo. Unknown once the history may have dropped its oldest steps.
test::saved_files history_start;
bool start_known = false;
void take_start() {
    history_start = test::saved_now();
    start_known = true;
}

// The header's capacity aside: the WBS screen computes it afresh as it opens, between the last
// command checked and the first step made there.
test::saved_files without_capacity(test::saved_files files) {
    if (!files.empty()) files[0].second.replace(sizeof version - 1 + offsetof(projhdr, maxtasks), 2, 2, '\0');
    return files;
}

// Undoing everything gives the start's bytes, redoing it all again those of now (the steps
// undone before stay undone); empty when so.
std::string undo_and_redo_everything() {
    ++histories_checked;
    const std::size_t steps = undo_count();
    deepest = std::max(deepest, steps);
    const test::saved_files end = test::saved_now();
    for (std::size_t n = 0; n < steps; ++n)
        if (undo(false).description.empty()) return "an undo did nothing";
    std::string where = test::saved_difference(without_capacity(history_start), without_capacity(test::saved_now()));
    if (start_known && !where.empty()) return "undoing everything, the bytes differ from the start's at " + where;
    for (std::size_t n = 0; n < steps; ++n)
        if (redo().description.empty()) return "a redo did nothing";
    where = test::saved_difference(end, test::saved_now());
    return where.empty() ? "" : "redoing everything, the bytes differ from the end's at " + where;
}

constexpr long HISTORY_CHECK_EVERY = 25;  // commands

void check_after(int code) {
    ++commands_checked;
    most_tasks = std::max(most_tasks, static_cast<int>(p.ntasks));
    commands_run.push_back(code);
    if (commands_run.size() > 30) commands_run.pop_front();
    if (undo_count() + redo_count() >= HISTORY_STEPS) start_known = false;
    if (undo_count() == 0) take_start();
    std::string why = check_loaded_invariants();
    if (why.empty() && (code == QUIT || commands_checked % HISTORY_CHECK_EVERY == 0)) why = undo_and_redo_everything();
    if (!why.empty()) throw broken("after command " + std::to_string(code) + ": " + why);
}


class RandomKeys : public test::QvTest, public testing::WithParamInterface<unsigned> {};

TEST_P(RandomKeys, EveryCommandKeepsTheInvariants) {
    const long keys = test::from_environment("QV_SOAK_KEYS", 20000);
    test::FakeSpooler spooler(dir / "spool");
    set_serial_port((dir / "no-serial-port").string());
    RandomTerminal random(GetParam(), keys);
    set_terminal(&random);
    set_after_command(check_after);
    set_history_cleared(take_start);
    commands_run.clear();
    commands_checked = 0;
    most_tasks = 0;
    histories_checked = 0;
    deepest = 0;
    start_known = false;
    int starts = 0;
    std::string failure;
    try {
        for (;;) {
            ++starts;
            quorvanteria([] {});
            freetasks();  // the program has ended: a new start
        }
    } catch (const enough&) {
    } catch (const broken& b) {
        failure = b.what();
    }
    set_after_command(nullptr);
    set_history_cleared(nullptr);
    set_terminal(&term);
    set_serial_port("/dev/ttyS0");
    std::string history;
    for (int code : commands_run) history += " " + std::to_string(code);
    EXPECT_EQ(failure, "") << "seed " << GetParam() << "; the last commands:" << history
                           << "\nthe last keys: " << random.recent_keys() << "\nthe screen:\n"
                           << test::screen_dump();
    std::printf("seed %u: %ld keys, %d starts, %ld commands, the invariants checked after each; "
                "projects of up to %d tasks; the history undone and redone whole %ld times, up to %zu steps\n",
                GetParam(), keys, starts, commands_checked, most_tasks, histories_checked, deepest);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, testing::ValuesIn(test::soak_seeds({11, 12, 13})));

}  // namespace
}  // namespace qv
