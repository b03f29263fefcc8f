// The key tables and the key map, against a terminal library that is only a table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "screen/keydecode.h"
#include "screen/keys.h"

namespace qv {
namespace {

// A terminal description (capability strings) and the library's bindings (sequence to code).
class FakeLibrary : public KeySource {
public:
    std::map<std::string, std::string> caps;
    std::map<std::string, int> bound;
    std::map<std::string, int> registered;

    const char* capability(const char* cap) override {
        auto it = caps.find(cap);
        return it == caps.end() ? nullptr : it->second.c_str();
    }
    int defined(const char* seq) override {
        std::string s = seq;
        if (bound.count(s)) return bound[s];
        for (const auto& [other, code] : bound)
            if (other.starts_with(s) || s.starts_with(other)) return -1;
        return 0;
    }
    void define(const char* seq, int code) override {
        bound[seq] = code;
        registered[seq] = code;
    }
};

// A linux-console-like description: its own F1, Shift-Tab as Esc Tab, no Ctrl keys.
FakeLibrary console() {
    FakeLibrary lib;
    struct Cap {
        const char *name, *seq;
        int code;
    } caps[] = {{"kcuu1", "\x1b[A", 0403}, {"kf1", "\x1b[[A", 0411}, {"kcbt", "\x1b\t", 0541},
                {"khome", "\x1b[1~", 0406}, {"kbs", "\x7f", 0407},  {"kLFT5", "\x1b[1;5D", 0x21b}};
    for (const Cap& c : caps) {
        lib.caps[c.name] = c.seq;
        lib.bound[c.seq] = c.code;
    }
    return lib;
}

int own_code_of(const char* seq) {
    int own = FIRST_OWN_KEY;
    for (const sequence_key& k : common_sequences()) {
        if (std::string(k.seq) == seq) return own;
        ++own;
    }
    return 0;
}

TEST(KeyMap, TheTerminalsOwnKeysKeepTheirCodes) {
    FakeLibrary lib = console();
    KeyMap map = build_keymap(lib);
    struct Case {
        int lib_code, key;
    } cases[] = {{0403, K_UP}, {0411, K_F1}, {0541, K_SHIFT_TAB}, {0406, K_HOME}, {0407, K_BS},
                 {0x21b, K_CTRL_LEFT}, {0777, 0}};
    for (const Case& c : cases) EXPECT_EQ(map.find(c.lib_code), c.key) << c.lib_code;
    EXPECT_FALSE(lib.registered.count("\x1b[A")) << "a bound sequence is not registered again";
    EXPECT_FALSE(lib.registered.count("\x1b[1;5D"));
}

TEST(KeyMap, CommonSequencesTheTerminalLacksAreRegistered) {
    FakeLibrary lib = console();
    KeyMap map = build_keymap(lib);
    struct Case {
        const char* seq;
        int key;
    } cases[] = {
        {"\x1b[Z", K_SHIFT_TAB}, {"\x1b[1;5C", K_CTRL_RIGHT}, {"\x1b[5;5~", K_CTRL_PGUP},
        {"\x1b[6;5~", K_CTRL_PGDN}, {"\x1bOd", K_CTRL_LEFT},  {"\x1b[6^", K_CTRL_PGDN},
        {"\x1bOA", K_UP},          {"\x1b[H", K_HOME},        {"\x1b[F", K_END},
        {"\x1b[4~", K_END},        {"\x1bOP", K_F1},          {"\x1b" "0", K_F10},
        {"\x1b" "1", K_F1},        {"\x1b" "9", K_F9},
    };
    for (const Case& c : cases) {
        int own = own_code_of(c.seq);
        ASSERT_GE(own, FIRST_OWN_KEY) << "not in the table: " << c.seq + 1;
        EXPECT_EQ(lib.registered[c.seq], own) << c.seq + 1;
        EXPECT_EQ(map.find(own), c.key) << c.seq + 1;
    }
}

TEST(KeyMap, ASequenceBoundToAnotherKeyOfTheTerminalTakesItsMeaning) {
    FakeLibrary lib = console();
    lib.bound["\x1b[4~"] = 0550;  // e.g. Select in an old description
    lib.bound["\x1b[2"] = 0600;   // clashes with Ins and Ctrl-PgUp's longer forms
    KeyMap map = build_keymap(lib);
    EXPECT_EQ(map.find(0550), K_END);
    EXPECT_FALSE(lib.registered.count("\x1b[4~"));
    EXPECT_FALSE(lib.registered.count("\x1b[2~")) << "a clashing sequence is left alone";
    EXPECT_EQ(map.find(0600), 0);
}

TEST(KeyMap, EverySequenceOnceAndEveryKeyReachable) {
    std::set<std::string> seen;
    std::set<int> keys;
    for (const sequence_key& k : common_sequences()) {
        EXPECT_TRUE(seen.insert(k.seq).second) << "twice: " << k.seq + 1;
        keys.insert(k.code);
    }
    for (const named_key& k : terminfo_keys()) keys.insert(k.code);
    for (int key : {K_BS, K_SHIFT_TAB, K_F1, K_F2, K_F10, K_HOME, K_UP, K_PGUP, K_LEFT, K_RIGHT,
                    K_END, K_DOWN, K_PGDN, K_INS, K_DEL, K_CTRL_LEFT, K_CTRL_RIGHT, K_CTRL_PGDN,
                    K_CTRL_PGUP})
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST(KeyMap, TypedCharacters) {
    struct Case {
        char32_t ch;
        int key;
    } cases[] = {{U'a', 97},     {U' ', 32},     {U'~', 126},     {127, K_BS},  {8, K_BS},
                 {13, K_ENTER},  {9, K_TAB},     {27, K_ESC},     {0, 0},       {U'é', 130},
                 {U'ü', 129},    {U'░', 176},    {U'ß', 225},     {U'\u00a0', 255},
                 {U'€', 0},      {U'☺', 0},      {U'\U0001F600', 0}};
    for (const Case& c : cases) EXPECT_EQ(char_key(c.ch), c.key) << static_cast<unsigned>(c.ch);
}

}  // namespace
}  // namespace qv
