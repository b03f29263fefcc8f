// The File menu's dialogs and the save offer, driven by key scripts.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/file_commands.h"
#include "model/project_file.h"
#include "host/host.h"
#include "model/globals.h"
#include "model/project.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "support/planted.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::script_exhausted;
using test::write_bytes;

// Queues keystrokes, runs one of the File commands (save, restore, purge, dir) or the save offer
// check_project_status, and then looks at three things: the screen last shown, the project header
// p in memory, and the files in the working folder. The keys must be queued before the call, since
// a dialog that wants a key from an empty script throws script_exhausted. Tests use that on
// purpose to stop at a question or a message, and an empty script after a normal return shows that
// the command asked for exactly the keys given. File sizes are counted in task records to tell
// which project was written.
constexpr std::size_t REC = sizeof(task);

// Holds the readers of the screen and the builder of a project that the tests below share. The
// screen last shown is read here, while test::cell_char reads the screen as it stands now; the two
// differ once a window has closed.
class FileCommands : public test::QvTest {
  protected:
    // A changed project of n tasks below the root, named name.
    void project(int n, const char* name) {
        // The root counts as a task, so p.ntasks becomes n + 1: project(2, ...) gives 3. Any
        // project already in memory is replaced, but files on disk stay.
        test::open_project(test::sample_outline(n));
        set_text(p.fname, name);
        // Marks the work as unsaved; without it check_project_status would ask nothing.
        p.changed = 1;
    }
    std::string shown(int row, int col, int width) const { return term.text(row, col, width); }
    // The width is fixed at 28, so the messages expected below are filled with blanks to that
    // length.
    std::string message() const { return term.text(1, 1, 28); }
    // A byte of a cell of the last shown screen: 0 its character, 1 its attribute.
    int shown_cell(int row, int col, int part = 0) const {
        // A row is 80 cells of two bytes: row 13, column 25 has its character at 13 * 160 + 50 =
        // 2130 and its attribute at 2131.
        return term.shown[row * 160 + col * 2 + part];
    }
    static bool saved(const std::string& base) {
        // True only when all three files exist. A false result therefore means that at least one
        // is missing, not that all are gone.
        return fs::exists(base + ".ppp") && fs::exists(base + ".ddd") && fs::exists(base + ".ttt");
    }
    static std::string padded(const std::string& name) {
        // The name must have at most 20 characters; with a longer one the unsigned subtraction
        // wraps round and the string constructor throws.
        return name + std::string(20 - name.size(), ' ');
    }
};

TEST_F(FileCommands, SaveWritesUnderTheTypedName) {
    project(2, "");
    type("alpha");
    keys({K_ENTER});
    save();
    EXPECT_EQ(shown(14, 27, 23), "Enter the project name.");
    EXPECT_EQ(shown_cell(13, 25), 201) << "double-line box";
    EXPECT_EQ(shown_cell(13, 25, 1), s.icolor);
    // A name that went through the dialog's field comes back filled with blanks to 20, unlike one
    // put in the header by set_text.
    EXPECT_EQ(text_of(p.fname), padded("alpha"));
    // The plus makes a temporary value, so the macro binds its reference to that and not to the
    // header's field.
    EXPECT_EQ(+p.changed, 0);
    ASSERT_TRUE(saved("alpha"));
    // The file holds one record more than p.ntasks: two tasks and the root make 3, and the file
    // has 4.
    EXPECT_EQ(file_bytes("alpha.ttt").size(), 4 * REC);
    EXPECT_EQ(file_bytes("alpha.ppp")[16], 0) << "changed is stored as 0";
    EXPECT_EQ(test::cell_char(13, 25), 0) << "the screen under the window is back";
}

// Saves a project of one task as alpha, then tries to save a project of three under the same name.
// The size of alpha.ttt tells which one is on disk: 3 records for the old project, 5 for the new.
TEST_F(FileCommands, OverwriteQuestion) {
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool overwrites;
    } cases[] = {
        {"n", {'n', K_ENTER}, false},
        {"the default", {K_ENTER}, false},
        {"y", {'y', K_ENTER}, true},
        {"a cleared answer", {K_DEL, K_ENTER}, true},
    };
    for (const Case& c : cases) {
        project(1, "alpha");
        ASSERT_EQ(save_project(), 0);
        project(3, "beta");
        type("alpha");
        keys({K_ENTER});
        term.keys(c.answer);
        // A refusal goes back to the name field, so one more key is needed to leave the dialog.
        if (!c.overwrites) keys({K_ESC});
        save();
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(file_bytes("alpha.ttt").size(), (c.overwrites ? 5 : 3) * REC) << c.what;
        EXPECT_EQ(text_of(p.fname), padded("alpha")) << c.what << ": the typed name stays";
        EXPECT_EQ(+p.changed, c.overwrites ? 0 : 1) << c.what;
    }
    // Reads the screen left by the last case, in which the question was asked and answered with a
    // cleared field.
    EXPECT_EQ(shown(16, 27, 22), "Overwrite file? (y/n):");
}

// Leaving with Esc writes no file, yet the header already has the typed name in place of "old",
// and the work still counts as unsaved.
TEST_F(FileCommands, EscLeavesTheFilesAndKeepsTheName) {
    project(2, "old");
    type("new");
    keys({K_ESC});
    save();
    EXPECT_EQ(text_of(p.fname), padded("new"));
    EXPECT_FALSE(fs::exists("new.ppp"));
    EXPECT_EQ(+p.changed, 1);
}

TEST_F(FileCommands, FailedSaveIsReportedAndLeavesTheProjectUnsaved) {
    for (int16_t changed : {int16_t(1), int16_t(0)}) {
        project(2, "alpha");
        p.changed = changed; // 0: unchanged since a save under another name
        set_replace_fault(true);
        // One key for the name and one for the error message. The overwrite question doesn't come
        // up, because alpha.ppp never gets written.
        keys({K_ENTER, K_ENTER});
        save();
        set_replace_fault(false);
        EXPECT_EQ(message(), "File saving error.          ") << changed;
        // A failed save sets the mark even when it was 0 before, so the second round is the one
        // that shows it being set and not merely kept.
        EXPECT_EQ(+p.changed, 1) << changed << ": the work is offered for saving again";
        EXPECT_FALSE(fs::exists("alpha.ppp")) << changed;
    }
}

// In a working folder open to all, "plan.ppp" is a link another user planted to a file of the
// user's: Save says "File saving error." and Recall "File opening error.", and the file stays.
TEST_F(FileCommands, APlantedLinkIsNeitherSavedOverNorRecalled) {
    if (::geteuid() != 0) GTEST_SKIP() << test::NEEDS_ROOT;
    fs::create_directory("home");
    write_bytes("home/important.txt", "important");
    // Everybody may create files in the folder, and the sticky bit keeps users from removing each
    // other's, as in a shared temporary folder.
    fs::permissions(".", fs::perms(01777));
    ASSERT_TRUE(test::plant_link((dir / "home/important.txt").string(), "plan.ppp"));
    project(2, "plan");
    keys({K_ENTER, 'y', K_ENTER, K_ENTER});  // the name, yes to "Overwrite file?", the message
    save();
    EXPECT_EQ(message(), "File saving error.          ");
    type("plan");
    keys({K_ENTER, K_ENTER});
    restore();
    EXPECT_EQ(message(), "File opening error.         ");
    // Recall gives up the project in memory before it opens the files, so a failed one leaves no
    // tasks.
    EXPECT_EQ(+p.ntasks, 0);
    EXPECT_EQ(file_bytes("home/important.txt"), "important");
    // The link must be neither replaced by a new file nor written through, and the missing
    // plan.ddd shows that the save left no partial set behind.
    EXPECT_TRUE(fs::is_symlink("plan.ppp"));
    EXPECT_FALSE(fs::exists("plan.ddd"));
}

// No project is built first. The failure is reported as usual, but changed stays 0, whereas a
// failed save of a real project sets it to 1.
TEST_F(FileCommands, SaveWithoutProject) {
    keys({K_ENTER, K_ENTER});
    save();
    EXPECT_EQ(message(), "File saving error.          ");
    EXPECT_EQ(+p.changed, 0) << "nothing to offer afterwards";
}

TEST_F(FileCommands, LongNameLeavesTheOtherHeaderFields) {
    project(2, "");
    projhdr before = p;
    // Twenty characters fill the name field to its last place, so one character too many written
    // by the dialog would land in a neighbouring field.
    type("abcdefghijklmnopqrst");
    keys({K_ENTER, K_ENTER}); // the name, and the notice that tracking cannot use it
    save();
    EXPECT_EQ(text_of(p.fname), "abcdefghijklmnopqrst");
    EXPECT_EQ(std::memcmp(p.manager, before.manager, sizeof p.manager), 0);
    // Compares everything from start to the end of the header. The whole header can't be compared,
    // since the save changes the name and turns changed from 1 to 0.
    EXPECT_EQ(std::memcmp(&p.start, &before.start, sizeof p - offsetof(projhdr, start)), 0);
    EXPECT_TRUE(saved("abcdefghijklmnopqrst"));
}

// A project saved under a name longer than a timesheet or expense entry holds is told so, once
// for each save, by Save and by the save offer alike.
TEST_F(FileCommands, ANameTooLongForTrackingIsToldOnceASave) {
    // The limit lies between 8 and 9 characters: "abcdefgh" is saved silently, "abcdefghi" with
    // the notice.
    struct Case {
        const char* name;
        bool told;
    } cases[] = {{"office", false}, {"abcdefgh", false}, {"abcdefghi", true}, {"officemove2027", true}};
    // The save offer takes one key more than Save, the first Enter accepting its default answer of
    // yes.
    struct Way {
        const char* what;
        std::vector<int> keys; // up to the save
        void (*run)();
    } ways[] = {
        {"Save", {K_ENTER}, [] { save(); }},
        {"the save offer", {K_ENTER, K_ENTER}, [] { check_project_status(); }},
    };
    for (const Way& w : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + " " + c.name);
            project(2, c.name);
            // Assigning replaces whatever an earlier round left in the script, where keys would
            // add to it.
            term.script.assign(w.keys.begin(), w.keys.end());
            if (c.told) {
                // No key is queued for the notice, so the run stops there with the notice on the
                // screen and the files already written.
                EXPECT_THROW(w.run(), script_exhausted);
                EXPECT_EQ(message(), "Name too long for tracking. ");
                EXPECT_TRUE(saved(c.name)) << "after the save";
                // Without this the second run would find the files of the first and ask about
                // overwriting, which would use up a key.
                for (const char* ext : {".ppp", ".ddd", ".ttt"})
                    fs::remove(std::string(c.name) + ext);
                project(2, c.name);
                term.script.assign(w.keys.begin(), w.keys.end());
                term.keys({K_ENTER});
            }
            EXPECT_NO_THROW(w.run()) << "one key for the notice, none without it";
            EXPECT_TRUE(term.script.empty());
            EXPECT_TRUE(saved(c.name));
            EXPECT_EQ(+p.changed, 0);
        }
    }
}

TEST_F(FileCommands, NoOfferForAnUnchangedProject) {
    project(2, "alpha");
    p.changed = 0;
    EXPECT_TRUE(check_project_status()); // asks nothing: an empty script would throw
    EXPECT_FALSE(fs::exists("alpha.ppp"));
}

// "n" gives the work up and lets the command go on; a save begun and left keeps the command
// from running.
TEST_F(FileCommands, SaveOfferAnswers) {
    // saves tells whether the files get written, goes_on what check_project_status returns. They
    // differ for "n", where nothing is saved but the command may run.
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool saves;
        bool goes_on;
    } cases[] = {
        {"n", {'n', K_ENTER}, false, true},
        {"a cleared answer", {K_DEL, K_ENTER}, false, true},
        {"Esc at the name", {'y', K_ENTER, K_ESC}, false, false},
        {"F2 at the name", {K_ENTER, K_F2}, false, false},
        {"y and a name", {'y', K_ENTER, K_ENTER}, true, true},
        {"the default and a name", {K_ENTER, K_ENTER}, true, true},
    };
    for (const Case& c : cases) {
        // Removes what an earlier case saved, so that the overwrite question doesn't take keys
        // meant for the offer.
        fs::remove("alpha.ppp");
        project(2, "alpha");
        term.keys(c.answer);
        EXPECT_EQ(check_project_status(), c.goes_on) << c.what;
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(fs::exists("alpha.ppp"), c.saves) << c.what;
        // Answering "n" doesn't clear the mark: the project stays in memory, still unsaved.
        EXPECT_EQ(+p.changed, c.saves ? 0 : 1) << c.what;
        EXPECT_EQ(+p.ntasks, 3) << c.what;
    }
}

TEST_F(FileCommands, SaveOfferTexts) {
    project(2, "alpha");
    // With no keys the run stops at the first question. The next call starts over, and its one
    // Enter brings it to the name field.
    EXPECT_THROW(check_project_status(), script_exhausted);
    EXPECT_EQ(shown(14, 27, 26), "Current project not saved!");
    EXPECT_EQ(shown(15, 27, 14), "Save? (y/n): y");
    keys({K_ENTER});
    EXPECT_THROW(check_project_status(), script_exhausted);
    EXPECT_EQ(shown(14, 27, 25), "Enter file name for save.");
    EXPECT_EQ(shown(15, 27, 20), padded("alpha"));
}

TEST_F(FileCommands, FailedOfferedSaveStaysUnsaved) {
    project(2, "alpha");
    set_replace_fault(true);
    // The keys are for the offer's default yes, the name and the error message.
    keys({K_ENTER, K_ENTER, K_ENTER});
    EXPECT_FALSE(check_project_status()) << "the command that asked must not go on";
    EXPECT_EQ(message(), "File saving error.          ");
    EXPECT_EQ(+p.changed, 1);
}

TEST_F(FileCommands, RecallLoadsUnderTheHeaderName) {
    project(3, "alpha");
    ASSERT_EQ(save_project(), 0);
    // Only the file names change; the header inside gamma.ppp still says alpha.
    for (const char* ext : {".ppp", ".ddd", ".ttt"})
        fs::rename(std::string("alpha") + ext, std::string("gamma") + ext);
    // Empties the memory, so the 4 tasks found afterwards can only have come from the files.
    freetasks();
    type("gamma");
    keys({K_ENTER});
    restore();
    EXPECT_EQ(shown(14, 27, 23), "Enter the project name.");
    EXPECT_EQ(+p.ntasks, 4);
    // The name comes from the loaded header and replaces the typed gamma; it also lacks the blanks
    // a typed name would have.
    EXPECT_EQ(text_of(p.fname), "alpha");
}

TEST_F(FileCommands, RecallOfAMissingName) {
    project(3, "alpha");
    type("nothere");
    keys({K_ENTER, K_ENTER});
    restore();
    EXPECT_EQ(message(), "File opening error.         ");
    EXPECT_EQ(shown(16, 27, 13), "Loading File.");
    EXPECT_EQ(+p.ntasks, 0) << "the project in memory is gone";
}

TEST_F(FileCommands, RecallMessagesComeBeforeFileOpeningError) {
    project(1, "alpha");
    ASSERT_EQ(save_project(), 0);
    std::string bytes = file_bytes("alpha.ppp");
    // Spoils the first byte, which belongs to what the version check reads.
    bytes[0] = 'X';
    write_bytes("alpha.ppp", bytes);
    type("alpha");
    keys({K_ENTER});
    EXPECT_THROW(restore(), script_exhausted);
    EXPECT_EQ(message(), "Invalid Version.            ");
    type("alpha");
    // The second Enter answers "Invalid Version.", so this run gets one message further and stops
    // at the general error.
    keys({K_ENTER, K_ENTER});
    EXPECT_THROW(restore(), script_exhausted);
    EXPECT_EQ(message(), "File opening error.         ");
}

TEST_F(FileCommands, RecallEscKeepsTheProject) {
    project(3, "alpha");
    type("beta");
    keys({K_ESC});
    restore();
    // Esc leaves before anything is given up, unlike a recall that fails: three tasks and the root
    // are still there.
    EXPECT_EQ(+p.ntasks, 4);
}

// A copy kept at a hang-up that is newer than the project's own files is told of before the
// load, which goes on.
TEST_F(FileCommands, RecallTellsOfANewerKeptCopyFirst) {
    project(3, "alpha");
    ASSERT_EQ(save_project(), 0);
    // All times are set as seconds after this moment, which keeps them in the past and in a known
    // order however fast the test runs.
    const fs::file_time_type day_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    auto written_at = [&](const std::string& base, int at) {
        for (const char* ext : {".ppp", ".ddd", ".ttt"}) {
            // Kept copies are made as empty files, since only their times matter here. The files
            // of alpha exist already and keep their contents.
            if (!fs::exists(base + ext)) write_bytes(base + ext, "");
            fs::last_write_time(base + ext, day_ago + std::chrono::seconds(at));
        }
    };
    // The project stands at second 10, so a copy at 5 is older and copies at 15, 20 and 30 are
    // newer.
    written_at("alpha", 10);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> copies;
        std::string told;  // the kept copy named, "" for no message
    } cases[] = {
        {"no copy", {}, ""},
        {"an older copy", {{"alpha.sav", 5}}, ""},
        {"a newer copy", {{"alpha.sav", 20}}, "alpha.sav"},
        {"the newest of several", {{"alpha.sav", 20}, {"alpha.sa1", 30}, {"alpha.sa2", 15}}, "alpha.sa1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* copy : {"alpha.sav", "alpha.sa1", "alpha.sa2"})
            for (const char* ext : {".ppp", ".ddd", ".ttt"}) fs::remove(std::string(copy) + ext);
        for (const auto& [copy, at] : c.copies) written_at(copy, at);
        type("alpha");
        keys({K_ENTER});
        if (!c.told.empty()) keys({'k'});
        restore();
        EXPECT_TRUE(term.script.empty()) << "a key for the message, and one only then";
        const std::string message = "A kept copy " + c.told + " is newer.";
        if (c.told.empty()) {
            // With no copy to name, only the first 12 characters, "A kept copy ", can be compared.
            EXPECT_NE(shown(1, 1, 12), message.substr(0, 12));
        } else {
            // The text for alpha.sav has 31 characters, more than the 28 that message() reads.
            EXPECT_EQ(shown(1, 1, static_cast<int>(message.size())), message);
            EXPECT_EQ(shown(2, 1, 27), " ** Any key to continue. **");
            EXPECT_EQ(shown(16, 27, 13), std::string(13, ' ')) << "told before the load";
        }
        EXPECT_EQ(+p.ntasks, 4) << "the load goes on";
        EXPECT_EQ(text_of(p.fname), "alpha");
    }
}

// Compares the listing window with the folder itself. Both helpers write each name followed by a
// comma, so their results can be compared whole and the commas counted as names.
class Directory : public FileCommands {
  protected:
    static void touch(const std::string& name) { write_bytes(name, ""); }
    // The names in the listing window, row by row, each cell read as 14 columns.
    std::string listing() const {
        std::string all;
        // Eight rows of four cells, at columns 7, 21, 35 and 49, make the 32 places of the window.
        for (int r = 11; r <= 18; ++r)
            for (int c = 7; c < 63; c += 14) {
                std::string cell = shown(r, c, 14);
                // For a cell of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so
                // the whole cell is erased and then skipped.
                cell.erase(cell.find_last_not_of(' ') + 1);
                if (!cell.empty()) all += cell + ",";
            }
        return all;
    }
    // What the listing should show: the project files in the order the directory itself
    // returns its entries, each name without ".ppp" and cut to its cell.
    static std::string directory_order(std::size_t at_most) {
        // The order of readdir isn't specified, so the expected names are read from the folder at
        // run time instead of being written in the tests.
        std::string all;
        std::size_t count = 0;
        DIR* dir = ::opendir(".");
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name[0] == '.' || name.size() <= 4 || !name.ends_with(".ppp")) continue;
            // The extension goes first, then the rest is cut to 14: "plan.2024.final.ppp" becomes
            // "plan.2024.fina".
            if (count++ < at_most) all += name.substr(0, std::min<std::size_t>(name.size() - 4, 14)) + ",";
        }
        ::closedir(dir);
        return all;
    }
};

TEST_F(Directory, ListsFourToARowInDirectoryOrder) {
    for (const char* name : {"one.ppp", "two.ppp", "three.ppp", "four.ppp", "five.ppp", "a.b.ppp",
                             "six.ttt", "seven.ddd"})
        touch(name);
    const std::string expect = directory_order(32);
    keys({K_ENTER});
    // The qv:: is needed because the fixture's own member dir hides the function. The one Enter
    // accepts the empty folder name, and the run stops at the closing message with the window
    // still up.
    EXPECT_THROW(qv::dir(), script_exhausted);
    EXPECT_EQ(message(), "Listing complete            ");
    EXPECT_EQ(shown_cell(1, 1, 1), s.icolor) << "a notice, not an error";
    EXPECT_EQ(listing(), expect);
    // Of the eight files made, six end in .ppp; the .ttt and .ddd files must not be listed.
    EXPECT_EQ(std::count(expect.begin(), expect.end(), ','), 6);
    EXPECT_NE(expect.find("a.b,"), std::string::npos) << "only the extension is cut off";
    EXPECT_EQ(shown(12, 7, 14).find_first_not_of(' '), 0u) << "the fifth name opens row 12";
    EXPECT_EQ(shown_cell(10, 5), 201) << "the listing window";
}

TEST_F(Directory, AtMostThirtyTwoNames) {
    for (int i = 0; i < 40; ++i)
        touch("p" + std::to_string(i) + ".ppp");
    keys({K_ENTER});
    EXPECT_THROW(qv::dir(), script_exhausted);
    std::string names = listing();
    EXPECT_EQ(std::count(names.begin(), names.end(), ','), 32);
    EXPECT_EQ(names, directory_order(32)) << "the first 32 found";
}

// Names with dots of their own and names wider than a cell: each stays in its 14 columns, and
// the name listed is the one Recall takes.
TEST_F(Directory, EachNameStaysInItsCellAndCanBeRecalled) {
    for (const char* name : {"v1.2", "plan.2024.final", "abcdefghijklmnopqrst", "x", "y.z", "m"}) {
        project(1, name);
        ASSERT_EQ(save_project(), 0) << name;
    }
    keys({K_ENTER});
    EXPECT_THROW(qv::dir(), script_exhausted);
    EXPECT_EQ(listing(), directory_order(32));
    // The fourth cell covers columns 49 to 62, so an uncut long name would show from column 63 on.
    for (int r = 11; r <= 18; ++r)
        EXPECT_EQ(shown(r, 63, 11), std::string(11, ' ')) << "nothing runs past the fourth cell on row " << r;

    // Empties the memory, so the 2 tasks checked below prove that v1.2 was loaded and its ".2" not
    // taken for an extension.
    freetasks();
    type("v1.2");
    keys({K_ENTER});
    restore();
    EXPECT_EQ(+p.ntasks, 2);
    EXPECT_EQ(text_of(p.fname), "v1.2");
}

TEST_F(Directory, ListsATypedFolderUpToItsFirstBlank) {
    fs::create_directory("old");
    touch("old/archive.ppp");
    touch("here.ppp");
    // The entry is cut at the blank and becomes "old/", so here.ppp in the working folder must not
    // appear.
    type("old/ x");
    keys({K_ENTER});
    EXPECT_THROW(qv::dir(), script_exhausted);
    EXPECT_EQ(listing(), "archive,");
}

TEST_F(Directory, EmptyListingAndEsc) {
    keys({K_ENTER});
    EXPECT_THROW(qv::dir(), script_exhausted);
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(message(), "Listing complete            ");

    // The first run ended by an exception with its window still drawn. Clearing the screen makes
    // the cells checked below show only what the second run draws.
    std::memset(video, 0, sizeof video);
    touch("here.ppp");
    // Esc leaves the folder field without a listing, but the closing message still comes and takes
    // the Enter.
    keys({K_ESC, K_ENTER});
    qv::dir();
    EXPECT_EQ(message(), "Listing complete            ");
    EXPECT_EQ(test::cell_char(10, 5), 0) << "no listing window after Esc";
    EXPECT_EQ(test::cell_char(11, 7), 0);
}

// The first Enter accepts the name. A refusal goes back to the name field and needs Esc, while a
// cleared answer counts as yes, as it does for overwriting.
TEST_F(FileCommands, PurgeDeletesTheThreeFiles) {
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool deletes;
    } cases[] = {
        {"y", {'y', K_ENTER}, true},
        {"a cleared answer", {K_DEL, K_ENTER}, true},
        {"n", {'n', K_ENTER, K_ESC}, false},
        {"the default", {K_ENTER, K_ESC}, false},
    };
    for (const Case& c : cases) {
        project(2, "alpha");
        ASSERT_EQ(save_project(), 0);
        keys({K_ENTER});
        term.keys(c.answer);
        purge();
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(saved("alpha"), !c.deletes) << c.what;
        // Checked by itself because saved() is already false when just one of the files is gone.
        EXPECT_EQ(fs::exists("alpha.ddd"), !c.deletes) << c.what;
        EXPECT_EQ(+p.ntasks, 3) << "the project in memory stays";
    }
    EXPECT_EQ(shown(16, 27, 19), "Delete file? (y/n):");
}

TEST_F(FileCommands, PurgeWithMissingFiles) {
    project(2, "alpha");
    ASSERT_EQ(save_project(), 0);
    fs::remove("alpha.ddd");
    // The keys are for the name, the answer and its Enter, and the error message. A missing .ddd
    // is reported, yet the other two files are still deleted.
    keys({K_ENTER, 'y', K_ENTER, K_ENTER});
    purge();
    EXPECT_EQ(message(), "File purging error.         ");
    EXPECT_FALSE(fs::exists("alpha.ppp"));
    EXPECT_FALSE(fs::exists("alpha.ttt"));

    // The purge left the project in memory, so saving it again makes a full set of files.
    ASSERT_EQ(save_project(), 0);
    fs::remove("alpha.ppp");
    keys({K_ENTER, K_ENTER}); // no question without a ".ppp"
    purge();
    EXPECT_EQ(message(), "File purging error.         ");
    // The .ttt file goes even when the .ppp is missing and no question was asked.
    EXPECT_FALSE(fs::exists("alpha.ttt"));
}

TEST_F(FileCommands, PurgeOfAnEmptyNameDeletesNothing) {
    project(1, "");
    // With an empty name the extension alone would be the file name, so this is the file a purge
    // could hit.
    write_bytes(".ppp", "x");
    // Called directly, without the dialog; the 1 reports the failure.
    EXPECT_EQ(purge_project(), 1);
    EXPECT_TRUE(fs::exists(".ppp"));
}

} // namespace
} // namespace qv
