// The program's start, main loop and end, driven headless by key scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/project_file.h"
#include "host/host.h"
#include "model/globals.h"
#include "main/startup.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

using test::file_bytes;
using test::script_exhausted;
using test::write_bytes;

// Runs the whole program on scripted keys and checks what the fake terminal shows, what run()
// returns and what stays in memory and on disk. A script that runs out throws script_exhausted, so
// an expected throw proves that the program was still waiting for a key, while a returned number
// proves that it ended. Tests of single commands call dispatch() directly on a project set up in
// memory. The save tests store a project with its changed mark, reset the globals and recall it by
// keys, as a new session would.
constexpr const char* MAIN_WORDS = "Plan  Track  File  Report  Setup  Quit";

class Startup : public test::QvTest {
  protected:
    // Runs the program; the terminal hand-back leaves a mark on standard output, so that the
    // order of the two shows.
    int run() {
        // The callback counts the hand-backs as well as printing the mark, so a test can tell one
        // call from none or several. The flush puts the mark ahead of whatever the program writes
        // later, whichever way that text goes out.
        return quorvanteria([this] {
            ++given_back;
            std::fputs("[terminal given back]\n", stdout);
            std::fflush(stdout);
        });
    }
    // The screen is 80 cells of two bytes in a row, the character first and its colour second.
    // Part 0 reads the character and part 1 the colour: (24, 25, 1) is byte 24 * 160 + 50 + 1 =
    // 3891.
    int shown_cell(int row, int col, int part = 0) const {
        return term.shown[row * 160 + col * 2 + part];
    }
    std::string shown(int row, int col, int width) const { return term.text(row, col, width); }
    // 38 is the exact length of MAIN_WORDS; with another width the two strings could not be equal.
    bool main_menu_shown() const { return shown(0, 0, 38) == MAIN_WORDS; }
    bool confirm_shown() const { return shown(12, 21, 20) == "Confirm exit? (y/n):"; }

    // Loops that expect one hand-back per case set this to 0 before each run, since it lives as
    // long as the test.
    int given_back = 0;
};

// With no keys scripted the program stops at its first wait, so the start screen is still up when
// the checks read it.
TEST_F(Startup, StartScreen) {
    EXPECT_THROW(run(), script_exhausted);
    EXPECT_EQ(shown(5, 28, 16), "Quorvanteria 1.0");
    EXPECT_EQ(shown(24, 25, 31), "***** Any Key to Continue *****");
    EXPECT_EQ(shown_cell(24, 25, 1), s.icolor);
    struct Corner {
        int row, col, ch;
    } corners[] = {{2, 10, 201}, {2, 69, 187}, {7, 10, 200}, {7, 69, 188}};
    // The four cells are the corners of a double-line box over rows 2 to 7 and columns 10 to 69;
    // 186 below is its left side, one row under the top corner.
    for (const Corner& c : corners) {
        EXPECT_EQ(shown_cell(c.row, c.col), c.ch) << c.row << "," << c.col;
        EXPECT_EQ(shown_cell(c.row, c.col, 1), s.pcolor) << c.row << "," << c.col;
    }
    EXPECT_EQ(shown_cell(3, 10), 186);
    EXPECT_EQ(shown_cell(0, 0, 1), s.scolor);
    EXPECT_EQ(term.shown_shape, CursorShape::Hidden);
}

TEST_F(Startup, AnyKeyLeadsToTheMainMenuWithoutProject) {
    keys({'x'});
    EXPECT_THROW(run(), script_exhausted);
    EXPECT_TRUE(main_menu_shown());
    EXPECT_EQ(shown(2, 0, 16), "Plan a project. ");
    // ASSERT leaves the test at the first wrong column, which keeps a missing line from reporting
    // up to 160 failures.
    for (int c = 0; c < 80; ++c) {
        ASSERT_EQ(shown_cell(3, c), 205) << c;
        ASSERT_EQ(shown_cell(3, c, 1), s.scolor) << c;
    }
    EXPECT_EQ(shown(24, 25, 31), std::string(31, ' ')) << "the start screen is cleared";
    // The unary plus makes a temporary value, promoted to int if the field is narrower, so gtest
    // prints a number and does not bind a reference to the field itself.
    EXPECT_EQ(+p.ntasks, 0);
    EXPECT_EQ(d.view, 99);
    EXPECT_EQ(text_of(p.fname), " ");
    EXPECT_EQ(+p.maxtasks, 1499);
    // The exception leaves run() before the normal end, so the terminal has not been handed back.
    EXPECT_EQ(given_back, 0);
}

TEST_F(Startup, QuitInTheFirstMenuEndsAtOnce) {
    keys({K_ENTER, 'q'});
    EXPECT_EQ(run(), 0); // a confirmation would have run out of keys
    EXPECT_EQ(test::row_bytes(0), std::string(80, ' ')) << "the screen is cleared at the end";
}

TEST_F(Startup, SettingsFileMissingOrShort) {
    // Read before the loop, because the loop deletes the file and writes cut copies of it.
    std::string good = file_bytes("xxxx0001");
    struct Case {
        const char* what;
        bool present;
        std::size_t size;
        const char* message;
        const char* err;  // its start: only a missing file is to be copied in
    } cases[] = {
        {"missing", false, 0, "Can't find xxxx0001.        ",
         "quorvanteria: the settings file xxxx0001 is not in this folder.\n"
         "The delivered one is /"},
        {"short", true, 9277, "Error reading xxxx0001.     ", ""},
        {"empty", true, 0, "Error reading xxxx0001.     ", ""},
    };
    for (const Case& c : cases) {
        test::reset_globals();
        // Removing it first covers the missing case; the others then write the first c.size bytes
        // of the good copy, which for size 0 is an empty file.
        std::filesystem::remove("xxxx0001");
        if (c.present) write_bytes("xxxx0001", good.substr(0, c.size));
        given_back = 0;
        keys({K_ENTER});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(), 1) << c.what;
        // Comparing the whole output also shows that the program prints nothing else there.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[terminal given back]\n") << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        // An empty expectation needs its own branch: comparing a prefix of length 0 would accept
        // whatever text was printed. The other branch compares the start alone, since the rest of
        // the path depends on the machine.
        if (*c.err == '\0')
            EXPECT_EQ(err, "") << c.what;
        else
            EXPECT_EQ(err.substr(0, std::strlen(c.err)), c.err) << c.what;
        // The messages are padded to 28 columns, so the comparison also covers the blanks after
        // the text.
        EXPECT_EQ(shown(1, 1, 28), c.message) << c.what;
        // The low three bits of a colour byte are the foreground and bits 4 to 6 the background;
        // shifting the first by 4 lines them up. 0x77 gives 0x70 on both sides and would be
        // invisible, 0x07 gives 0x00 against 0x70.
        EXPECT_NE(shown_cell(1, 1, 1) & 0x70, (shown_cell(1, 1, 1) & 0x07) << 4)
            << "readable: " << c.what;
        EXPECT_FALSE(main_menu_shown()) << c.what;
        EXPECT_EQ(given_back, 1) << c.what;
    }
}

// The limit is tested on both sides: 31 December 1986 is refused and 1 January 1987 starts.
TEST_F(Startup, SystemDateBefore1987) {
    struct Case {
        host_date date;
        bool starts;
    } cases[] = {{{1986, 12, 31}, false},
                 {{1986, 1, 1}, false},
                 {{1987, 1, 1}, true},
                 {{2024, 2, 29}, true}};
    for (const Case& c : cases) {
        set_host_today(c.date);
        given_back = 0;
        keys({K_ENTER});
        testing::internal::CaptureStdout();
        if (c.starts) {
            EXPECT_THROW(run(), script_exhausted) << c.date.year;
            EXPECT_TRUE(main_menu_shown()) << c.date.year;
            // Fetching the text also ends the capture, which both branches must do, as gtest
            // allows one capture of standard output at a time.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            continue;
        }
        EXPECT_EQ(run(), 1) << c.date.year;
        EXPECT_EQ(shown(1, 1, 19), "DOS date not valid.");
        EXPECT_EQ(shown(5, 28, 16), "Quorvanteria 1.0") << "over the start box";
        // The mark comes first: the advice is printed after the terminal is given back, so it
        // lands on the user's ordinary screen.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[terminal given back]\n"
                                                          "Use the DOS 'date' command to set\n"
                                                          "your system date to today's date.\n");
        EXPECT_EQ(hw.shape, CursorShape::Underline);
        // row_bytes() already finds blanks where shown() still holds the last picture, so the two
        // read different copies of the screen.
        EXPECT_EQ(test::row_bytes(5, 28, 16), std::string(16, ' ')) << "the screen is cleared";
        EXPECT_EQ(given_back, 1);
    }
}

// Directory, left with Esc, is a command that changes nothing; after it Quit asks.
constexpr std::initializer_list<int> START_AND_COMMAND = {K_ENTER, 'F', 'D', K_ESC, K_ENTER};

TEST_F(Startup, QuitAfterACommandAsks) {
    keys(START_AND_COMMAND);
    keys({'q', 'q'}); // File's Quit goes back to the top menu, whose Quit ends
    EXPECT_THROW(run(), script_exhausted);
    ASSERT_TRUE(confirm_shown());
    EXPECT_EQ(shown_cell(12, 47), 'n') << "the default answer";
    EXPECT_EQ(shown_cell(10, 20), 201);
    EXPECT_EQ(shown_cell(14, 59), 188);
    EXPECT_EQ(shown_cell(10, 20, 1), s.icolor);
    // The box covers rows 10 to 14, so the menu in row 0 stays readable.
    EXPECT_TRUE(main_menu_shown()) << "over the main menu";
}

TEST_F(Startup, ConfirmationAnswers) {
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool ends;
    } cases[] = {
        {"y", {'y', K_ENTER}, true},
        {"Y", {'Y', K_ENTER}, true},
        {"a cleared answer", {K_DEL, K_ENTER}, true},
        {"n", {'n', K_ENTER}, false},
        {"the default", {K_ENTER}, false},
    };
    // An answer that ends the program needs no more keys. After one that does not, a second Quit
    // answered with y is queued, or run() would throw instead of returning 0.
    for (const Case& c : cases) {
        test::reset_globals();
        keys(START_AND_COMMAND);
        keys({'q', 'q'});
        term.keys(c.answer);
        // Back in the top menu, Quit asks again.
        if (!c.ends) keys({'q', 'y', K_ENTER});
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_TRUE(confirm_shown()) << c.what;
    }
}

TEST_F(Startup, SaveOfferRunsBeforeTheMarkedCommands) {
    test::open_project(test::sample_outline(2));
    set_text(p.fname, "alpha");
    for (int code : {1000, 1012, 1014, 1016, 1017, 1018, 1019, 1020, 1021, 1023, 1024, 1025, 1026,
                     1028, 1029, 1032}) {
        // Set again for each code, so that no case depends on what the one before left in the
        // mark.
        p.changed = 1;
        EXPECT_THROW(dispatch(code), script_exhausted) << code;
        EXPECT_EQ(shown(14, 27, 26), "Current project not saved!") << code;
        // Wiping the picture makes the next code draw its own offer; otherwise the text left by
        // the last one would pass.
        std::memset(term.shown, 0, sizeof term.shown);
    }
}

// Both prompts start at row 14, column 27, where the offer would stand, so finding them there also
// rules the offer out.
TEST_F(Startup, SaveAndDirectoryDoNotOffer) {
    test::open_project(test::sample_outline(2));
    p.changed = 1;
    EXPECT_THROW(dispatch(1013), script_exhausted);
    EXPECT_EQ(shown(14, 27, 23), "Enter the project name.");
    EXPECT_THROW(dispatch(1015), script_exhausted);
    EXPECT_EQ(shown(14, 27, 21), "Enter drive and path.");
    // With no keys scripted, a code that waited for input would throw and fail the test.
    for (int code : {-1, 0, 999, 1030, 1040, 1042, 1100})
        dispatch(code); // nothing to run
    EXPECT_EQ(+p.changed, 1);
}

TEST_F(Startup, UnmarkedCommandsDoNotOffer) {
    // Together with the marked codes above this covers 1000 to 1041 except 1030 and 1040, which
    // have nothing to run.
    for (int code : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1013,
                     1015, 1022, 1027, 1031, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1041}) {
        // Opened anew each time, since a command may alter the project before it returns or runs
        // out of keys.
        test::open_project(test::sample_outline(2));
        p.changed = 1;
        std::memset(term.shown, 0, sizeof term.shown);
        try {
            dispatch(code); // the command itself may wait for keys
        } catch (const script_exhausted&) {
        }
        EXPECT_NE(shown(14, 27, 26), "Current project not saved!") << code;
    }
}

// Start-up gives the outline's schedule column its Gantt bars, so that the schedule screen and
// the Gantt report draw them; Plan, Schedule opens the screen.
TEST_F(Startup, TheScheduleScreenAndItsBarsFromTheStart) {
    set_gantt_text(nullptr);
    keys({K_ENTER});
    EXPECT_THROW(run(), script_exhausted);
    test::open_project({{1}});
    t[1]->sdate = 0;
    t[1]->edate = 14;
    rowtext row;
    gentask(SKD_SCREEN, 1, row);
    // Eleven bytes are read to show that the bar stops after ten cells.
    EXPECT_EQ(std::string(row.texts[3], 11), std::string(10, '\xdf') + " ") << "days 0-14";
    EXPECT_THROW(dispatch(1005), script_exhausted);
    EXPECT_EQ(shown(24, 0, 12), "Scale: Weeks");
    EXPECT_EQ(shown(7, 39, 10), std::string(10, '\xdf'));
}

TEST_F(Startup, QuitOffersToSaveARecalledChangedProject) {
    test::open_project(test::sample_outline(2));
    set_text(p.fname, "demo");
    p.changed = 1; // stored as it is, so the recalled project counts as changed
    ASSERT_EQ(save_project(), 0);
    std::string saved = file_bytes("demo.ttt");
    // After the reset the project can come back only through the recall from disk.
    test::reset_globals();
    keys({K_ENTER, 'F', 'R'});
    type("demo");
    // The first q leaves the File menu and the second is Quit; y confirms the exit and n declines
    // the offer to save.
    keys({K_ENTER, 'q', 'q', 'y', K_ENTER, 'n', K_ENTER});
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(shown(14, 27, 26), "Current project not saved!");
    EXPECT_EQ(+p.ntasks, 3) << "the recalled project";
    EXPECT_EQ(file_bytes("demo.ttt"), saved) << "n ends without saving";
}

// A project recalled with its changed mark, as the start of a session with unsaved work.
class UnsavedWork : public Startup {
  protected:
    void SetUp() override {
        Startup::SetUp();
        test::open_project(test::sample_outline(2));
        set_text(p.fname, "demo");
        p.changed = 1; // stored as it is, so the recalled project counts as changed
        ASSERT_EQ(save_project(), 0);
        saved = file_bytes("demo.ttt");
        test::reset_globals();
    }
    // Queues keys without running anything. They end just as the save offer appears, so the caller
    // adds the answer and then calls run().
    void recall_and_quit() {
        keys({K_ENTER, 'F', 'R'});
        type("demo");
        keys({K_ENTER, 'q', 'q', 'y', K_ENTER});
    }
    std::string saved;
};

// When the save offered at the exit fails or is left at its name, the program goes on with
// the work in memory; "n" at the next exit ends it without saving.
TEST_F(UnsavedWork, QuitGoesOnlyAfterTheOfferedSave) {
    // Every case runs twice: first the script stops after the offer, to show that the program goes
    // on, then a second exit answered with n ends it. In the failing case the three Enters take
    // the offer, the stored name and the step after the failure.
    struct Case {
        const char* what;
        bool fault;
        std::initializer_list<int> offer;
    } cases[] = {
        {"a failed save", true, {K_ENTER, K_ENTER, K_ENTER}},
        {"Esc at the name", false, {K_ENTER, K_ESC}},
        {"F2 at the name", false, {'y', K_ENTER, K_F2}},
    };
    for (const Case& c : cases) {
        test::reset_globals();
        recall_and_quit();
        term.keys(c.offer);
        set_replace_fault(c.fault);
        EXPECT_THROW(run(), script_exhausted) << c.what << ": the program must still run";
        // Cleared at once, so that the fault cannot reach a later save.
        set_replace_fault(false);
        EXPECT_TRUE(main_menu_shown()) << c.what;
        EXPECT_EQ(+p.ntasks, 3) << c.what;
        EXPECT_EQ(+p.changed, 1) << c.what;

        test::reset_globals();
        recall_and_quit();
        term.keys(c.offer);
        // One q is enough here, as the program is already back in the top menu.
        keys({'q', 'y', K_ENTER, 'n', K_ENTER});
        set_replace_fault(c.fault);
        EXPECT_EQ(run(), 0) << c.what;
        set_replace_fault(false);
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(file_bytes("demo.ttt"), saved) << c.what;
    }
}

// A directory the program may not write in: the save fails with its message, and the program
// and its work stay. Root may write anywhere, so the program runs as another user.
TEST_F(UnsavedWork, QuitWithAReadOnlyDirectory) {
    recall_and_quit();
    keys({K_ENTER, K_ENTER, K_ENTER});
    ASSERT_EQ(::chmod(".", 0555), 0);
    // The program runs in a child so that giving up root there leaves the test process its rights.
    // The keys queued above are copied with the rest of memory.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        try {
            run();
            ::_exit(1); // the program ended
        } catch (const script_exhausted&) {
            // Checked in the child, because its changes to the globals do not reach the parent.
            // _exit keeps the child from going on into the remaining tests.
            bool kept = p.ntasks == 3 && p.changed == 1 && main_menu_shown();
            ::_exit(kept ? 0 : 2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Restored before the child's result is judged, so a failed check cannot leave the directory
    // read-only.
    ASSERT_EQ(::chmod(".", 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the program ended; 2: the work was not kept";
    EXPECT_EQ(file_bytes("demo.ttt"), saved);
}

// Recall after a failed or abandoned offer does not run, so the project is not discarded;
// after "n" it runs and discards it.
TEST_F(UnsavedWork, RecallGoesOnlyAfterTheOfferedSaveOrNo) {
    struct Case {
        const char* what;
        bool fault;
        std::initializer_list<int> offer;
        bool recalls;
    } cases[] = {
        {"a failed save", true, {K_ENTER, K_ENTER, K_ENTER}, false},
        {"Esc at the name", false, {K_ENTER, K_ESC}, false},
        {"n", false, {'n', K_ENTER}, true},
    };
    for (const Case& c : cases) {
        test::open_project(test::sample_outline(2));
        set_text(p.fname, "demo");
        p.changed = 1;
        term.keys(c.offer);
        if (c.recalls) {
            // No project of this name is stored, so a recall that runs leaves 0 tasks, and one
            // that is held back leaves the 3 in memory.
            type("nothere");
            keys({K_ENTER, K_ENTER});
        }
        set_replace_fault(c.fault);
        // dispatch() tells by its result whether the command ran.
        EXPECT_EQ(dispatch(1014), c.recalls) << c.what;
        set_replace_fault(false);
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(+p.ntasks, c.recalls ? 0 : 3) << c.what;
        EXPECT_EQ(+p.changed, 1) << c.what;
        EXPECT_EQ(file_bytes("demo.ttt"), saved) << c.what;
    }
}

} // namespace
} // namespace qv
