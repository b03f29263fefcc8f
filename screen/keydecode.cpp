// The key tables of the terminal backends and the map built from them.
#include "screen/keydecode.h"

#include "screen/cp437.h"
#include "screen/keys.h"

namespace qv {

namespace {
constexpr named_key named[] = {
    {"kbs", K_BS},           {"kcbt", K_SHIFT_TAB},    {"kent", K_ENTER},
    {"kf1", K_F1},           {"kf2", K_F2},            {"kf3", K_F3},
    {"kf4", K_F4},           {"kf5", K_F5},            {"kf6", K_F6},
    {"kf7", K_F7},           {"kf8", K_F8},            {"kf9", K_F9},
    {"kf10", K_F10},         {"khome", K_HOME},        {"kcuu1", K_UP},
    {"kpp", K_PGUP},         {"kcub1", K_LEFT},        {"kcuf1", K_RIGHT},
    {"kend", K_END},         {"kcud1", K_DOWN},        {"knp", K_PGDN},
    {"kich1", K_INS},        {"kdch1", K_DEL},         {"kLFT5", K_CTRL_LEFT},
    {"kRIT5", K_CTRL_RIGHT}, {"kNXT5", K_CTRL_PGDN},   {"kPRV5", K_CTRL_PGUP},
    // The corner keys of the keypad.
    {"ka1", K_HOME},         {"ka3", K_PGUP},          {"kc1", K_END},
    {"kc3", K_PGDN},
};

constexpr sequence_key sequences[] = {
    // Cursor keys in normal and application mode.
    {"\x1b[A", K_UP}, {"\x1b[B", K_DOWN}, {"\x1b[C", K_RIGHT}, {"\x1b[D", K_LEFT},
    {"\x1bOA", K_UP}, {"\x1bOB", K_DOWN}, {"\x1bOC", K_RIGHT}, {"\x1bOD", K_LEFT},
    // Home and End as xterm, the VT220 family and rxvt send them.
    {"\x1b[H", K_HOME}, {"\x1b[F", K_END}, {"\x1bOH", K_HOME}, {"\x1bOF", K_END},
    {"\x1b[1~", K_HOME}, {"\x1b[4~", K_END}, {"\x1b[7~", K_HOME}, {"\x1b[8~", K_END},
    {"\x1b[2~", K_INS}, {"\x1b[3~", K_DEL}, {"\x1b[5~", K_PGUP}, {"\x1b[6~", K_PGDN},
    {"\x1b[Z", K_SHIFT_TAB},
    // Function keys: xterm, the VT220 family and the Linux console.
    {"\x1bOP", K_F1}, {"\x1bOQ", K_F2}, {"\x1bOR", K_F3}, {"\x1bOS", K_F4},
    {"\x1b[11~", K_F1}, {"\x1b[12~", K_F2}, {"\x1b[13~", K_F3}, {"\x1b[14~", K_F4},
    {"\x1b[[A", K_F1}, {"\x1b[[B", K_F2}, {"\x1b[[C", K_F3}, {"\x1b[[D", K_F4},
    {"\x1b[[E", K_F5}, {"\x1b[15~", K_F5}, {"\x1b[17~", K_F6}, {"\x1b[18~", K_F7},
    {"\x1b[19~", K_F8}, {"\x1b[20~", K_F9}, {"\x1b[21~", K_F10},
    // Ctrl with the arrows and the page keys: xterm, then rxvt.
    {"\x1b[1;5D", K_CTRL_LEFT}, {"\x1b[1;5C", K_CTRL_RIGHT},
    {"\x1b[5;5~", K_CTRL_PGUP}, {"\x1b[6;5~", K_CTRL_PGDN},
    {"\x1bOd", K_CTRL_LEFT}, {"\x1bOc", K_CTRL_RIGHT},
    {"\x1b[5^", K_CTRL_PGUP}, {"\x1b[6^", K_CTRL_PGDN},
    // Esc and a digit at once stand for F1-F10, for terminals that keep those keys.
    {"\x1b" "1", K_F1}, {"\x1b" "2", K_F2}, {"\x1b" "3", K_F3}, {"\x1b" "4", K_F4},
    {"\x1b" "5", K_F5}, {"\x1b" "6", K_F6}, {"\x1b" "7", K_F7}, {"\x1b" "8", K_F8},
    {"\x1b" "9", K_F9}, {"\x1b" "0", K_F10},
};
}  // namespace

std::span<const named_key> terminfo_keys() { return named; }
std::span<const sequence_key> common_sequences() { return sequences; }

int KeyMap::find(int lib_code) const {
    auto it = codes.find(lib_code);
    return it == codes.end() ? 0 : it->second;
}

KeyMap build_keymap(KeySource& source) {
    KeyMap map;
    for (const named_key& k : named) {
        const char* seq = source.capability(k.cap);
        int code = seq && *seq ? source.defined(seq) : 0;
        if (code > 0) map.add(code, k.code);
    }
    int own = FIRST_OWN_KEY;
    for (const sequence_key& k : sequences) {
        int code = source.defined(k.seq);
        if (code == 0) {
            code = own;
            source.define(k.seq, code);
        }
        if (code > 0) map.add(code, k.code);
        ++own;
    }
    return map;
}

int char_key(char32_t ch) {
    if (ch == 127) return K_BS;
    if (ch == 0) return 0;
    int b = unicode_to_cp437(ch);
    return b > 0 ? b : 0;
}

}  // namespace qv
