// A terminal for the benchmarks: shows nothing, never has type-ahead, and answers key reads
// from a script it repeats.
#pragma once

#include <cstddef>
#include <vector>

#include "screen/terminal.h"

namespace qv::bench {

class NullTerminal : public Terminal {
public:
    void show(const uint8_t*, int, int, CursorShape) override {}
    int key() override {
        if (script.empty()) return 13;
        int k = script[next];
        next = (next + 1) % script.size();
        return k;
    }
    bool key_waiting() override { return false; }
    bool colour() const override { return true; }

    std::vector<int> script;
    std::size_t next = 0;
};

}  // namespace qv::bench
