// The manual against the program: every help text that sends the user to the manual, read off
// the screen as the program shows it (each code of the field catalogue, each field of the
// organization screen, the colour screen), finds its section among the manual's headings; and
// the manual's worked example of the cost model gives the program's figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/form_engine.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "screen/keys.h"
#include "screen/terminal.h"
#include "setup/display.h"
#include "setup/organization.h"
#include "support/fixture.h"

namespace qv {
namespace {

std::filesystem::path manual_path() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "MANUAL.md";
}

// The manual's headings, without their leading #s.
std::set<std::string> headings() {
    std::ifstream in(manual_path());
    std::set<std::string> found;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '#') continue;
        std::size_t text = line.find_first_not_of('#');
        if (text != std::string::npos && line[text] == ' ') found.insert(line.substr(text + 1));
    }
    return found;
}

// The text of the prompt window (rows 1-6, columns 51-78) as one line, single spaced.
std::string prompt_text(const test::ScriptTerminal& term) {
    std::string all;
    for (int r = 1; r <= 6; ++r) all += term.text(r, 51, 28) + " ";
    std::string joined;
    for (char c : all)
        if (c != ' ' || (!joined.empty() && joined.back() != ' ')) joined += c;
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return joined;
}

bool sends_to_manual(const std::string& help) { return help.find("manual") != std::string::npos; }

// Records, each time a key is read, where the cursor stands and what the prompt window says.
class PromptTracer : public test::ScriptTerminal {
public:
    int key() override {
        seen.push_back({{shown_row, shown_col}, prompt_text(*this)});
        return ScriptTerminal::key();
    }
    std::vector<std::pair<std::pair<int, int>, std::string>> seen;
};

class Manual : public test::QvTest {};

TEST_F(Manual, EveryHelpTextThatNamesTheManualFindsItsSection) {
    const std::set<std::string> sections = headings();
    ASSERT_FALSE(sections.empty()) << "no headings read from " << manual_path();

    // The catalogue, code by code (the category, whose help depends on the parent, aside).
    const std::map<int, std::string> by_code = {
        {36, "Risk ratings"},   {40, "Risk ratings"}, {41, "Risk ratings"},
        {42, "Risk ratings"},   {43, "Risk ratings"}, {113, "Estimate types"},
        {118, "Lease table"},   {120, "Lease table"},
    };
    std::set<int> named;
    for (int code = 0; code < 200; ++code) {
        if (code == 5) continue;
        SCOPED_TRACE("code " + std::to_string(code));
        term.script.clear();
        char dest[64] = {};
        try {
            inpfield(code, dest, "", 20, 10, s.icolor, 1);
            continue;  // no editor: nothing shown, no key read
        } catch (const test::script_exhausted&) {
        }
        const std::string help = prompt_text(term);
        if (!sends_to_manual(help)) continue;
        named.insert(code);
        auto section = by_code.find(code);
        ASSERT_NE(section, by_code.end()) << "no section named for: " << help;
        EXPECT_TRUE(sections.count(section->second)) << "no heading \"" << section->second << "\"";
    }
    for (const auto& [code, section] : by_code) EXPECT_TRUE(named.count(code)) << "code " << code << " no longer names the manual";

    // The organization screen, field by field by where each one stands; the lease month set to
    // 1 first, so that its two fields are edited too.
    const std::map<std::pair<int, int>, std::string> by_field = {
        {{6, 21}, "Optimum constants"}, {{7, 21}, "Optimum constants"},
        {{8, 21}, "Penalty constants"}, {{9, 21}, "Penalty constants"},
        {{10, 16}, "Discount rate"},    {{9, 58}, "Payment delays"},
        {{10, 58}, "Payment delays"},   {{22, 34}, "Lease table"},
        {{22, 69}, "Lease table"},
    };
    PromptTracer tracer;
    set_terminal(&tracer);
    tracer.keys({K_UP, '1'});
    for (int i = 0; i < 31; ++i) tracer.keys({K_TAB});
    tracer.keys({K_ESC});
    organization();
    std::set<std::pair<int, int>> fields;
    for (const auto& [at, help] : tracer.seen) {
        if (!sends_to_manual(help)) continue;
        fields.insert(at);
        auto section = by_field.find(at);
        ASSERT_NE(section, by_field.end()) << "no section named for the field at " << at.first << "," << at.second << ": " << help;
        EXPECT_TRUE(sections.count(section->second)) << "no heading \"" << section->second << "\"";
    }
    for (const auto& [at, section] : by_field)
        EXPECT_TRUE(fields.count(at)) << "the field at " << at.first << "," << at.second << " no longer names the manual";

    // The colour screen has one help text for all its fields.
    tracer.script.clear();
    EXPECT_THROW(display(), test::script_exhausted);
    EXPECT_TRUE(sends_to_manual(prompt_text(tracer))) << prompt_text(tracer);
    EXPECT_TRUE(sections.count("Colour table"));
    set_terminal(&term);
}

// The worked example under "Optimum constants" and "Penalty constants": Code and test, 300, 400
// and 600 hours, with the delivered constants 3.0, 0.5, 1.5 and 1.5 and a direct cost of 21000;
// and Cabling, 40, 60 and 100 hours.
TEST_F(Manual, WorkedExampleOfTheCostModel) {
    sp.opt1 = 3.0;
    sp.opt2 = 0.5;
    sp.pen1 = 1.5;
    sp.pen2 = 1.5;
    task k{};
    k.res[0] = {3, 300, 400, 600};
    p.hpw = 40;
    p.esttype = 'o';
    EXPECT_EQ(optimum(k), 21);
    struct Case {
        int dur;
        double penalty;
        long crashed;
    } cases[] = {{21, 1.0, 21000}, {20, 2.7974, 58745}, {18, 3.6404, 76448}, {15, 5.7425, 120593}, {10, 10.0, 210000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dur);
        k.dur = static_cast<int16_t>(c.dur);
        EXPECT_NEAR(calcpen(k), c.penalty, 0.00005);
        EXPECT_EQ(static_cast<long>(21000 * calcpen(k)), c.crashed);
    }
    p.esttype = 'f';
    const std::pair<int, int> risks[] = {{21, 50}, {20, 58}, {18, 76}, {15, 93}, {10, 99}, {25, 16}, {28, 4}, {35, 1}};
    for (auto [dur, risk] : risks) {
        k.dur = static_cast<int16_t>(dur);
        EXPECT_EQ(pofs(k), risk) << dur << " days";
    }
    p.hpw = 20;
    EXPECT_EQ(optimum(k), 42);
    p.hpw = 40;
    k.res[0] = {4, 40, 60, 100};
    EXPECT_EQ(optimum(k), 7);
}

}  // namespace
}  // namespace qv
