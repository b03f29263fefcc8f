// Key decoding apart from any terminal: the key table of a terminal and the decoding of the bytes
// it sends into the program's key codes.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// A key a terminal description names (a terminfo capability) and the key code it gives.
struct named_key {
    const char* cap;
    int code;
};

// A byte sequence common terminals send for a key, whether or not their description has it.
struct sequence_key {
    const char* seq;
    int code;
};

std::span<const named_key> terminfo_keys();
std::span<const sequence_key> common_sequences();

// The byte sequences of one terminal and the key codes they stand for.
class KeyTable {
public:
    KeyTable() = default;
    // Sequences and their codes; of a sequence given twice the first code stays.
    explicit KeyTable(std::vector<std::pair<std::string_view, int>> bindings);
    // The code of exactly this sequence, 0 when it has none.
    int find(std::string_view seq) const;
    // Whether some sequence of the table is longer than bytes and starts with them.
    bool begins_longer(std::string_view bytes) const;

private:
    struct binding {
        std::string seq;
        int code;
    };
    std::vector<binding> sorted;  // by sequence
};

// The string of a key capability in a terminal description, nullptr when it has none.
using capability_lookup = std::function<const char*(const char* cap)>;

// The terminal's own key capabilities first, then every common sequence not taken by them.
// Capabilities that a key could not send (empty, or printable text) are left out.
KeyTable build_keytable(const capability_lookup& capability);

// One key decoded from the front of the input: its code and the bytes it took. used 0: the input
// may be the start of a longer key and more bytes should be waited for; code 0 with used above 0:
// bytes that mean nothing to the program, to be dropped.
struct decoded_key {
    int code;
    std::size_t used;
};

// complete: no more bytes are coming soon (the escape delay has passed), so a lone Esc is the Esc
// key and a cut sequence is taken as what it is. Typed text arrives as UTF-8.
decoded_key decode_key(const KeyTable& table, std::string_view input, bool complete);

// The key code of a typed character (Unicode): Backspace is 8 whether the terminal sends 8 or
// 127; 0 for a character the program cannot take.
int char_key(char32_t ch);

}  // namespace qv
