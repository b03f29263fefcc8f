// Key scripts for the setup screens, written as they are typed: texts, keys and fields emptied
// and typed anew.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/keys.h"
#include "support/headless.h"

namespace qv::test {

struct keystep {
    keystep(int key) : keys{key} {}
    keystep(const char* text) {
        for (char c : std::string_view(text)) keys.push_back(static_cast<unsigned char>(c));
    }
    keystep(std::vector<int> k) : keys(std::move(k)) {}
    std::vector<int> keys;
};

// Del on each of a field's cells empties it (blank marks fill in from the right), then the text.
inline keystep retyped(int cells, const char* text) {
    keystep s(text);
    s.keys.insert(s.keys.begin(), static_cast<std::size_t>(cells), K_DEL);
    return s;
}

inline keystep repeated(int times, int key) {
    return std::vector<int>(static_cast<std::size_t>(times), key);
}

inline void queue(ScriptTerminal& term, const std::vector<keystep>& steps) {
    term.script.clear();
    for (const keystep& s : steps) term.script.insert(term.script.end(), s.keys.begin(), s.keys.end());
}

}  // namespace qv::test
