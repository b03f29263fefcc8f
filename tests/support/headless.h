// The headless terminal: keys from a script, the last shown buffer kept for inspection.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/terminal.h"
#include "screen/video.h"

namespace qv::test {

// Thrown when the program waits for a key and the script has none left, so that a test never
// hangs and can look at a dialog that is still open.
struct script_exhausted : std::runtime_error {
    script_exhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptTerminal : public Terminal {
public:
    void show(const uint8_t* cells, int row, int col, CursorShape shape) override;
    int key() override;
    bool key_waiting() override { return !script.empty(); }
    bool colour() const override { return colour_mode; }

    void keys(std::initializer_list<int> codes) { script.insert(script.end(), codes); }
    void type(std::string_view text);
    // The characters of a row of the last shown screen, as code page 437 bytes.
    std::string text(int row, int col = 0, int width = COLS) const;

    std::deque<int> script;
    bool colour_mode = true;
    uint8_t shown[VIDEO_BYTES] = {};
    int shown_row = 0, shown_col = 0;
    CursorShape shown_shape = CursorShape::Underline;
    int shows = 0;
};

// The characters of a row of the live video buffer as code page 437 bytes.
std::string row_bytes(int row, int col = 0, int width = COLS);
int cell_char(int row, int col);
int cell_attr(int row, int col);

}  // namespace qv::test
