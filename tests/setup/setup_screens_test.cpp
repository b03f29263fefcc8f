// The Setup commands from the main loop's dispatcher, and what the organization and colour
// screens leave in the settings file: only the edited bytes change on F10, nothing on Esc or
// F2, and a save that fails leaves the old file while the new settings apply for the run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "main/startup.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "setup/display.h"
#include "setup/organization.h"
#include "setup/setup_script.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::queue;
using test::repeated;
using test::retyped;
using test::keystep;

// The screen texts are read from term's copy of the last show call, so a check sees what reached
// the terminal and not later writes to the live video buffer.
class SetupScreens : public test::QvTest {
  protected:
    std::string shown(int row, int col, int width) const { return term.text(row, col, width); }
};

// From the organization screen's first field Up passes to the employee number.
const keystep to_employee = std::vector<int>{K_UP, K_UP, K_UP};

TEST_F(SetupScreens, TheSetupCommandsOpenTheirScreens) {
    struct Case {
        int code;
        int row, col;
        const char* text;
    } cases[] = {
        {1037, 1, 51, "Enter your company name."},
        {1038, 12, 6, "screen:"},
        {1039, 5, 32, "Quorvanteria 1.0"},
    };
    // No case gets any keys, so each dispatch leaves by exception and the next one starts again
    // from the dispatcher.
    for (const Case& c : cases) {
        term.script.clear();
        // The screen's first wait for a key finds the script empty and throws. The exception
        // carries control out of dispatch, while the last picture shown stays in term for the
        // check below.
        EXPECT_THROW(dispatch(c.code), test::script_exhausted) << c.code;
        EXPECT_EQ(shown(c.row, c.col, static_cast<int>(std::strlen(c.text))), c.text) << c.code;
    }
}

// A run of bytes of the settings file: s from offset 0, sp from 330.
struct patch {
    // Counted from the start of the file: the employee patch lands at 330 + 138 + 5 * 23 + 21 =
    // 604, where 0.29 is expected as 29 hundredths, low byte first (1d 00).
    int offset;
    // A run that holds a zero byte needs an explicit length: std::string("Acme", 5) keeps the
    // terminator that the plain literal would lose.
    std::string bytes;
};

// Each case lays its patches over the delivered bytes and compares the result with the whole saved
// file, so a stray write anywhere fails. The error colour typed as 71 is 47 hex and is expected at
// 290 and 305. The monochrome run covers 286 to 300 only, so there byte 305 must stay as
// delivered.
TEST_F(SetupScreens, F10RewritesTheWholeFileChangingOnlyWhatWasEdited) {
    // The cells behind the new name's terminator keep the old name's letters.
    const std::string acme("Acme", 5);
    struct Case {
        const char* what;
        bool monochrome;
        void (*screen)();
        std::vector<keystep> script;
        std::vector<patch> patches;
    } cases[] = {
        {"company name", false, organization, {retyped(40, "Acme"), K_F10}, {{0, acme}}},
        {"employee 5 at 0.29",
         false,
         organization,
         {to_employee, "5", K_TAB, K_TAB, retyped(5, "0.29"), K_F10},
         {{330 + 138 + 5 * 23 + 21, std::string("\x1d\x00", 2)}}},
        {"error colour and its palette entry",
         false,
         display,
         {repeated(4, K_TAB), retyped(3, "71"), K_F10},
         {{290, "\x47"}, {305, "\x47"}}},
        // The colours in use on monochrome are written, the palette keeps the colour set.
        {"organization on monochrome",
         true,
         organization,
         {K_F10},
         {{286, std::string("\x07\x70\x70\x70\x70\x07\x07\x07\x07\x07\x07\x07\x07\x07\x07")}}},
    };
    const std::string delivered = file_bytes("xxxx0001");
    // The patch offsets are meaningful only for a file of this length, so another size ends the
    // test at once.
    ASSERT_EQ(delivered.size(), 9278u);
    for (const Case& c : cases) {
        // The case before has rewritten the file and changed the globals, so both are put back
        // before loading.
        test::write_bytes("xxxx0001", delivered);
        test::reset_globals();
        // The mode is in place before the load and the screen, so both run under it.
        term.colour_mode = !c.monochrome;
        ASSERT_EQ(startup_load(), "");
        queue(term, c.script);
        c.screen();
        // An empty script shows that the screen took all the keys. That it returned at all shows
        // it asked for no more, since a further wait would have thrown.
        EXPECT_TRUE(term.script.empty()) << c.what;

        std::string expected = delivered;
        // Each patch replaces as many bytes as it brings, so expected keeps its length and later
        // offsets stay valid.
        for (const patch& x : c.patches)
            expected.replace(static_cast<std::size_t>(x.offset), x.bytes.size(), x.bytes);
        const std::string written = file_bytes("xxxx0001");
        EXPECT_EQ(written.size(), 9278u) << c.what;
        // The size check above does not stop the test, hence the bound on both lengths. The first
        // differing byte ends it, and the message names that offset.
        for (std::size_t i = 0; i < expected.size() && i < written.size(); ++i)
            ASSERT_EQ(written[i], expected[i]) << c.what << ": byte " << i;
        // s gives the first 330 bytes and sp the remaining 8948, so memory and file must agree
        // after the save too.
        EXPECT_EQ(std::string(image(s)).append(image(sp)), written)
            << c.what << ": the file holds s and sp";
    }
}

// Nothing is reloaded between the cases: each one relies on the one before having left s, sp and
// the file as they were, which is just what is checked.
TEST_F(SetupScreens, EscAndF2StoreNothing) {
    struct Case {
        const char* what;
        void (*screen)();
        std::vector<keystep> script;
    } cases[] = {
        {"organization, name changed, Esc", organization, {retyped(40, "Acme"), K_ESC}},
        {"organization, name changed, F2", organization, {retyped(40, "Acme"), K_F2}},
        {"organization, employee 5 changed, Esc",
         organization,
         {to_employee, "5", K_TAB, "Bob", K_TAB, retyped(5, "9.50"), K_ESC}},
        {"colours, error colour changed, Esc",
         display,
         {repeated(4, K_TAB), retyped(3, "71"), K_ESC}},
        {"colours, screen colour changed, F2", display, {retyped(3, "1"), K_F2}},
    };
    const std::string delivered = file_bytes("xxxx0001");
    for (const Case& c : cases) {
        const sysinfo s0 = s;
        const syspar sp0 = sp;
        queue(term, c.script);
        c.screen();
        EXPECT_TRUE(term.script.empty()) << c.what;
        // Comparing raw memory also catches letters left behind a name's terminator, which a
        // comparison of texts would miss.
        EXPECT_EQ(std::memcmp(&s0, &s, sizeof s), 0) << c.what;
        EXPECT_EQ(std::memcmp(&sp0, &sp, sizeof sp), 0) << c.what;
        EXPECT_EQ(file_bytes("xxxx0001"), delivered) << c.what;
    }
}

TEST_F(SetupScreens, AFailedSaveKeepsTheOldFileAndTheNewSettingsForTheRun) {
    struct Case {
        const char* what;
        void (*screen)();
        std::vector<keystep> script;
        // Tells from the settings in memory whether the edit took effect; the lambdas capture
        // nothing, so they convert to plain function pointers.
        bool (*applied)();
    } cases[] = {
        {"organization",
         organization,
         {retyped(40, "Acme"), K_F10},
         [] { return text_of(s.company) == "Acme"; }},
        {"colours",
         display,
         {repeated(4, K_TAB), retyped(3, "71"), K_F10},
         [] { return s.ecolor == 71; }},
    };
    const std::string delivered = file_bytes("xxxx0001");
    for (const Case& c : cases) {
        // The fault has to be on before the screen runs, because F10 saves from inside it.
        set_replace_fault(true);
        queue(term, c.script);
        // F10 is the last key in the script, so the wait behind the error message throws and
        // leaves the message on the shown screen.
        EXPECT_THROW(c.screen(), test::script_exhausted)
            << c.what << ": the message waits for a key";
        EXPECT_EQ(shown(1, 1, 19), "File opening error.") << c.what;
        EXPECT_EQ(file_bytes("xxxx0001"), delivered) << c.what;
        EXPECT_TRUE(c.applied()) << c.what;
        set_replace_fault(false);
        // The failed save left the edit in memory; without a reset and a load from the untouched
        // file the next case would start with it.
        test::reset_globals();
        ASSERT_EQ(startup_load(), "");
    }
}

} // namespace
} // namespace qv
