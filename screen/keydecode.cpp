// The key tables of the terminal, and the decoding of what the terminal sends.
#include "screen/keydecode.h"

#include <algorithm>
#include <cstring>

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

constexpr unsigned char ESC = 0x1b;

bool control_byte(unsigned char b) { return b < 0x20 || b == 0x7f; }

// A capability a key could send: an escape sequence, or one control character.
bool usable(const char* seq) {
    if (!seq || !*seq) return false;
    const auto first = static_cast<unsigned char>(seq[0]);
    return first == ESC || (seq[1] == '\0' && control_byte(first));
}

constexpr std::size_t CUT = static_cast<std::size_t>(-1);
constexpr std::size_t LONGEST = 16;  // no key sends more bytes than this

// The length of the control sequence at the front of the input (Esc [ parameters final, the
// console's Esc [ [ letter, or Esc O letter); 0 when the input does not start one, CUT when it
// starts one that has not arrived whole.
std::size_t control_sequence_length(std::string_view in) {
    if (in.size() < 2) return CUT;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    if (in[1] == 'O') return in.size() < 3 ? CUT : at(2) >= 0x40 && at(2) <= 0x7e ? 3 : 0;
    if (in[1] != '[') return 0;
    std::size_t i = 2;
    if (i < in.size() && in[i] == '[') return in.size() < 4 ? CUT : 4;
    while (i < in.size() && at(i) >= 0x30 && at(i) <= 0x3f) ++i;
    while (i < in.size() && at(i) >= 0x20 && at(i) <= 0x2f) ++i;
    if (i == in.size()) return CUT;
    return at(i) >= 0x40 && at(i) <= 0x7e ? i + 1 : 0;
}

// The longest sequence of the table at the front of the input; an unknown control sequence is
// dropped whole, so that its bytes are never read as Esc and text.
decoded_key decode_escape(const KeyTable& table, std::string_view in, bool complete) {
    if (!complete && table.begins_longer(in)) return {0, 0};
    decoded_key best{0, 0};
    for (std::size_t n = 1; n <= in.size() && n <= LONGEST; ++n)
        if (int code = table.find(in.substr(0, n))) best = {code, n};
    if (best.used) return best;
    std::size_t n = control_sequence_length(in);
    if (n == CUT && !complete) return {0, 0};
    if (n != CUT && n != 0) return {0, n};
    return {K_ESC, 1};
}

// One character typed as UTF-8; a malformed byte is dropped alone.
decoded_key decode_utf8(std::string_view in, bool complete) {
    const auto lead = static_cast<unsigned char>(in[0]);
    const std::size_t len = lead >= 0xf5   ? 0
                            : lead >= 0xf0 ? 4
                            : lead >= 0xe0 ? 3
                            : lead >= 0xc2 ? 2
                                           : 0;
    if (len == 0) return {0, 1};
    char32_t ch = lead & (0x7f >> len);
    for (std::size_t i = 1; i < len; ++i) {
        if (i == in.size()) return complete ? decoded_key{0, i} : decoded_key{0, 0};
        const auto b = static_cast<unsigned char>(in[i]);
        if ((b & 0xc0) != 0x80) return {0, 1};
        ch = ch << 6 | (b & 0x3f);
    }
    return {char_key(ch), len};
}

}  // namespace

std::span<const named_key> terminfo_keys() { return named; }
std::span<const sequence_key> common_sequences() { return sequences; }

int KeyTable::find(std::string_view seq) const {
    auto at = std::lower_bound(sorted.begin(), sorted.end(), seq,
                               [](const binding& b, std::string_view s) { return b.seq < s; });
    return at != sorted.end() && at->seq == seq ? at->code : 0;
}

// The sequences that start with bytes follow one another in the sorted table, from where bytes
// would stand.
bool KeyTable::begins_longer(std::string_view bytes) const {
    auto at = std::upper_bound(sorted.begin(), sorted.end(), bytes,
                               [](std::string_view s, const binding& b) { return s < b.seq; });
    return at != sorted.end() && at->seq.size() > bytes.size() && at->seq.starts_with(bytes);
}

KeyTable::KeyTable(std::vector<std::pair<std::string_view, int>> bindings) {
    std::stable_sort(bindings.begin(), bindings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.reserve(bindings.size());
    for (const auto& [seq, code] : bindings)
        if (sorted.empty() || sorted.back().seq != seq) sorted.push_back({std::string(seq), code});
}

KeyTable build_keytable(const capability_lookup& capability) {
    std::vector<std::pair<std::string_view, int>> bindings;
    bindings.reserve(std::size(named) + std::size(sequences));
    for (const named_key& k : named)
        if (const char* seq = capability(k.cap); usable(seq)) bindings.emplace_back(seq, k.code);
    for (const sequence_key& k : sequences) bindings.emplace_back(k.seq, k.code);
    return KeyTable(std::move(bindings));
}

decoded_key decode_key(const KeyTable& table, std::string_view input, bool complete) {
    if (input.empty()) return {0, 0};
    const auto first = static_cast<unsigned char>(input[0]);
    if (first == ESC) return decode_escape(table, input, complete);
    if (control_byte(first)) {
        int code = table.find(input.substr(0, 1));
        return {code ? code : char_key(first), 1};
    }
    if (first < 0x80) return {char_key(first), 1};
    return decode_utf8(input, complete);
}

int char_key(char32_t ch) {
    if (ch == 127) return K_BS;
    if (ch == 0) return 0;
    int b = unicode_to_cp437(ch);
    return b > 0 ? b : 0;
}

}  // namespace qv
