// Key decoding apart from any terminal library: key tables, the key map, typed characters.
#pragma once

#include <map>
#include <span>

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

// Sequences registered with the terminal library get codes from here on, one per table entry.
constexpr int FIRST_OWN_KEY = 0x1000;

// The terminal library's view of the keys, through which the map is built.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The string of a key capability, nullptr when the terminal has none.
    virtual const char* capability(const char* cap) = 0;
    // The library's code for a sequence: positive when bound, 0 when unknown, -1 when it
    // clashes with a longer or shorter bound sequence.
    virtual int defined(const char* seq) = 0;
    virtual void define(const char* seq, int code) = 0;
};

// The library's key codes and what they mean to the program.
class KeyMap {
public:
    // The first meaning given to a library code stays.
    void add(int lib_code, int key) { codes.try_emplace(lib_code, key); }
    // 0 for a code that means nothing to the program.
    int find(int lib_code) const;

private:
    std::map<int, int> codes;
};

// Looks up every named key, then binds each common sequence the library does not know yet to
// its own code.
KeyMap build_keymap(KeySource& source);

// The key code of a typed character (Unicode): Backspace is 8 whether the terminal sends 8 or
// 127; 0 for a character the program cannot take.
int char_key(char32_t ch);

}  // namespace qv
