// The organization and colour screens beside another copy of the program that saves the
// settings while the screen is open: F10 asks before replacing that copy's settings.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "setup/display.h"
#include "setup/organization.h"
#include "support/copies.h"
#include "support/fixture.h"

namespace qv {
namespace {

// Runs `meanwhile` when the screen first waits for a key, then plays its script.
class Meanwhile : public test::ScriptTerminal {
public:
    int key() override {
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return ScriptTerminal::key();
    }
    std::function<void()> meanwhile;
};

// Another copy saves the settings under another company name.
void saved_elsewhere() {
    test::other_copy other([](test::other_copy&) {
        set_text(s.company, "Their company");
        return save_settings() ? 0 : 1;
    });
    ASSERT_EQ(other.result(), 0);
}

class SharedSettings : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        set_terminal(&screen);
    }
    Meanwhile screen;
};

// Each screen left at once with F10: the question in its window; its default and n leave the
// other copy's settings in the file, y writes this copy's.
TEST_F(SharedSettings, F10AsksBeforeReplacingAnotherCopysSettings) {
    struct Case {
        const char* what;
        void (*run)();
        std::initializer_list<int> answer;
        bool overwrites;
    } cases[] = {
        {"organization, the default", organization, {K_ENTER}, false},
        {"organization, n", organization, {'n', K_ENTER}, false},
        {"organization, y", organization, {'y', K_ENTER}, true},
        {"colours, the default", display, {K_ENTER}, false},
        {"colours, y", display, {'y', K_ENTER}, true},
    };
    const std::string ours = test::file_bytes(SETTINGS_FILE);
    for (const Case& c : cases) {
        test::write_bytes(SETTINGS_FILE, ours);
        screen.script.clear();
        screen.keys({K_F10});
        screen.keys(c.answer);
        screen.meanwhile = saved_elsewhere;
        c.run();
        EXPECT_TRUE(screen.script.empty()) << c.what;
        EXPECT_EQ(screen.text(14, 27, 24), "Settings changed on disk") << c.what;
        EXPECT_EQ(screen.text(15, 27, 24), "since the screen opened.") << c.what;
        EXPECT_EQ(screen.text(16, 27, 17), "Overwrite? (y/n):") << c.what;
        EXPECT_EQ(test::file_bytes(SETTINGS_FILE) == ours, c.overwrites) << c.what;
        EXPECT_EQ(text_of(s.company), "Your Company Name") << c.what << ": memory keeps this copy's";
    }
}

// Without another copy's save, F10 writes at once, asking nothing.
TEST_F(SharedSettings, F10WithoutAnotherCopysSaveAsksNothing) {
    set_text(s.company, "Ours");
    screen.keys({K_F10});
    organization();
    EXPECT_TRUE(screen.script.empty());
    EXPECT_NE(test::file_bytes(SETTINGS_FILE).find("Ours"), std::string::npos);
}

}  // namespace
}  // namespace qv
