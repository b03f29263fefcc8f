// The key table and the decoding of what terminals send: against a description that is only a
// table, and against the terminfo entries of the four terminal types the program is run in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "screen/keydecode.h"
#include "screen/keys.h"
#include "screen/terminfo.h"

namespace qv {
namespace {

std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b)
            out += "ESC ";
        else if (c < 0x20 || c >= 0x7f)
            out += "\\x" + std::to_string(c) + " ";
        else
            out += static_cast<char>(c);
    }
    return out;
}

// A terminal description given as a table of capabilities.
KeyTable table_of(const std::map<std::string, std::string>& caps) {
    return build_keytable([&caps](const char* cap) -> const char* {
        auto it = caps.find(cap);
        return it == caps.end() ? nullptr : it->second.c_str();
    });
}

int code_of(const KeyTable& table, std::string_view bytes) {
    decoded_key k = decode_key(table, bytes, true);
    return k.used == bytes.size() ? k.code : -9999;
}

TEST(KeyTable, TheTerminalsOwnKeysComeFirstAndCommonFormsFillTheGaps) {
    // A console-like description: its own F1, Shift-Tab as Esc Tab, Home as Esc [ 1 ~, and a
    // capability naming the form another terminal uses for End as its Ins.
    KeyTable table = table_of({{"kf1", "\x1b[[A"},
                               {"kcbt", "\x1b\t"},
                               {"khome", "\x1b[1~"},
                               {"kich1", "\x1b[4~"},
                               {"kbs", "\x08"},
                               {"kdch1", "x"},   // printable text is no key
                               {"kend", ""}});
    struct Case {
        const char* bytes;
        int code;
    } cases[] = {
        {"\x1b[[A", K_F1},        {"\x1b\t", K_SHIFT_TAB},  {"\x1b[1~", K_HOME},
        {"\x1b[4~", K_INS},       {"\x08", K_BS},           {"x", 'x'},
        {"\x1b[Z", K_SHIFT_TAB},  {"\x1b[1;5D", K_CTRL_LEFT}, {"\x1b[1;5C", K_CTRL_RIGHT},
        {"\x1b[5;5~", K_CTRL_PGUP}, {"\x1b[6;5~", K_CTRL_PGDN}, {"\x1bOd", K_CTRL_LEFT},
        {"\x1bOc", K_CTRL_RIGHT}, {"\x1b[5^", K_CTRL_PGUP}, {"\x1b[6^", K_CTRL_PGDN},
        {"\x1bOP", K_F1},         {"\x1b[F", K_END},        {"\x1b[3~", K_DEL},
    };
    for (const Case& c : cases) EXPECT_EQ(code_of(table, c.bytes), c.code) << printable(c.bytes);
}

TEST(KeyTable, EveryCommonSequenceOnceAndEveryKeyReachable) {
    std::set<std::string> seen;
    std::set<int> keys;
    for (const sequence_key& k : common_sequences()) {
        EXPECT_TRUE(seen.insert(k.seq).second) << "twice: " << printable(k.seq);
        keys.insert(k.code);
    }
    for (const named_key& k : terminfo_keys()) keys.insert(k.code);
    for (int key : {K_BS, K_SHIFT_TAB, K_F1, K_F2, K_F9, K_F10, K_HOME, K_UP, K_PGUP, K_LEFT, K_RIGHT,
                    K_END, K_DOWN, K_PGDN, K_INS, K_DEL, K_CTRL_LEFT, K_CTRL_RIGHT, K_CTRL_PGDN,
                    K_CTRL_PGUP})
        EXPECT_TRUE(keys.count(key)) << key;
}

// How the bytes that have arrived are taken: a key and the bytes it used, a wait for more
// (used 0), or bytes dropped (code 0).
TEST(DecodeKey, WhatTheBytesThatHaveArrivedMake) {
    const KeyTable table = table_of({});
    struct Case {
        const char* bytes;
        bool complete;  // the escape delay has passed
        int code;
        size_t used;
    } cases[] = {
        {"\x1b", false, 0, 0},               // Esc or the start of a key: wait
        {"\x1b", true, K_ESC, 1},            // nothing followed: Esc
        {"\x1b[", false, 0, 0},
        {"\x1b[", true, K_ESC, 1},           // a cut sequence after the wait: Esc, then text
        {"\x1b[1;5", false, 0, 0},
        {"\x1b[A", false, K_UP, 3},
        {"\x1b[Ax", false, K_UP, 3},         // type-ahead: one key at a time
        {"\x1bOB\x1bOB", false, K_DOWN, 3},
        {"\x1b\x1b[A", true, K_ESC, 1},      // Esc typed before a key
        {"\x1b" "0", false, K_F10, 2},       // Esc and a digit: the F-keys
        {"\x1b" "1", false, K_F1, 2},
        {"\x1bx", true, K_ESC, 1},           // Esc and a letter: Esc, then the letter
        {"\x1b[99~", false, 0, 5},           // an unknown sequence is dropped whole
        {"\x1b[3;5~z", false, 0, 6},
        {"\x1bOx", false, 0, 3},
        {"\x1b[[Z", false, 0, 4},
        {"\r", false, K_ENTER, 1},
        {"\t", false, K_TAB, 1},
        {"\x7f", false, K_BS, 1},
        {"\x08", false, K_BS, 1},
        {"az", false, 'a', 1},
        {"\xc3\xa9", false, 130, 2},         // é in UTF-8
        {"\xc3", false, 0, 0},               // its first byte alone: wait
        {"\xc3", true, 0, 1},
        {"\xe2\x96\x91", false, 176, 3},     // ░
        {"\xe2\x82\xac", false, 0, 3},       // € has no code page 437 byte
        {"\xf0\x9f\x98\x80", false, 0, 4},
        {"\xa9", false, 0, 1},               // a stray continuation byte
        {"\xc3" "a", false, 0, 1},           // a broken sequence: its first byte goes
        {"\xff", false, 0, 1},
    };
    for (const Case& c : cases) {
        decoded_key k = decode_key(table, c.bytes, c.complete);
        EXPECT_EQ(k.code, c.code) << printable(c.bytes) << (c.complete ? " after the wait" : "");
        EXPECT_EQ(k.used, c.used) << printable(c.bytes) << (c.complete ? " after the wait" : "");
    }
}

// What each of the four terminal types sends for the keys the program uses (cursor keys in the
// application mode the program turns on), through the key table built from its terminfo entry.
TEST(DecodeKey, TheKeysOfEachTerminalType) {
    struct Case {
        const char* key;
        int code;
        // The bytes of xterm-256color, tmux-256color, screen-256color, linux.
        const char* sent[4];
    } cases[] = {
        {"Up", K_UP, {"\x1bOA", "\x1bOA", "\x1bOA", "\x1b[A"}},
        {"Down", K_DOWN, {"\x1bOB", "\x1bOB", "\x1bOB", "\x1b[B"}},
        {"Right", K_RIGHT, {"\x1bOC", "\x1bOC", "\x1bOC", "\x1b[C"}},
        {"Left", K_LEFT, {"\x1bOD", "\x1bOD", "\x1bOD", "\x1b[D"}},
        {"Ctrl-Left", K_CTRL_LEFT, {"\x1b[1;5D", "\x1b[1;5D", "\x1b[1;5D", "\x1b[1;5D"}},
        {"Ctrl-Right", K_CTRL_RIGHT, {"\x1b[1;5C", "\x1b[1;5C", "\x1b[1;5C", "\x1b[1;5C"}},
        {"Home", K_HOME, {"\x1bOH", "\x1b[1~", "\x1b[1~", "\x1b[1~"}},
        {"End", K_END, {"\x1bOF", "\x1b[4~", "\x1b[4~", "\x1b[4~"}},
        {"PgUp", K_PGUP, {"\x1b[5~", "\x1b[5~", "\x1b[5~", "\x1b[5~"}},
        {"PgDn", K_PGDN, {"\x1b[6~", "\x1b[6~", "\x1b[6~", "\x1b[6~"}},
        {"Ctrl-PgUp", K_CTRL_PGUP, {"\x1b[5;5~", "\x1b[5;5~", "\x1b[5;5~", "\x1b[5;5~"}},
        {"Ctrl-PgDn", K_CTRL_PGDN, {"\x1b[6;5~", "\x1b[6;5~", "\x1b[6;5~", "\x1b[6;5~"}},
        {"Ins", K_INS, {"\x1b[2~", "\x1b[2~", "\x1b[2~", "\x1b[2~"}},
        {"Del", K_DEL, {"\x1b[3~", "\x1b[3~", "\x1b[3~", "\x1b[3~"}},
        {"Tab", K_TAB, {"\t", "\t", "\t", "\t"}},
        {"Shift-Tab", K_SHIFT_TAB, {"\x1b[Z", "\x1b[Z", "\x1b[Z", "\x1b\t"}},
        {"Enter", K_ENTER, {"\r", "\r", "\r", "\r"}},
        {"Backspace", K_BS, {"\x7f", "\x7f", "\x7f", "\x7f"}},
        {"Esc", K_ESC, {"\x1b", "\x1b", "\x1b", "\x1b"}},
        {"F1", K_F1, {"\x1bOP", "\x1bOP", "\x1bOP", "\x1b[[A"}},
        {"F2", K_F2, {"\x1bOQ", "\x1bOQ", "\x1bOQ", "\x1b[[B"}},
        {"F9", K_F9, {"\x1b[20~", "\x1b[20~", "\x1b[20~", "\x1b[20~"}},
        {"F10", K_F10, {"\x1b[21~", "\x1b[21~", "\x1b[21~", "\x1b[21~"}},
        {"Esc 9", K_F9, {"\x1b" "9", "\x1b" "9", "\x1b" "9", "\x1b" "9"}},
        {"Esc 0", K_F10, {"\x1b" "0", "\x1b" "0", "\x1b" "0", "\x1b" "0"}},
        {"Esc 2", K_F2, {"\x1b" "2", "\x1b" "2", "\x1b" "2", "\x1b" "2"}},
        {"é", 130, {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9", "\xc3\xa9"}},
    };
    const char* types[] = {"xterm-256color", "tmux-256color", "screen-256color", "linux"};
    for (int t = 0; t < 4; ++t) {
        std::unique_ptr<TerminalDescription> term = TerminalDescription::load(types[t]);
        ASSERT_NE(term, nullptr) << types[t] << " is missing from the terminfo database";
        KeyTable table = build_keytable([&term](const char* cap) { return term->str(cap); });
        for (const Case& c : cases) {
            std::string_view bytes = c.sent[t];
            // As it arrives: whole and at once, the lone Esc only once the wait is over.
            decoded_key k = decode_key(table, bytes, false);
            if (k.used == 0) k = decode_key(table, bytes, true);
            EXPECT_EQ(k.code, c.code) << types[t] << " " << c.key << ": " << printable(bytes);
            EXPECT_EQ(k.used, bytes.size()) << types[t] << " " << c.key << ": " << printable(bytes);
        }
    }
}

TEST(DecodeKey, TypedCharacters) {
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
