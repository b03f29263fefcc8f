/*
 * Stands in for screen and keyboard: show copies the whole buffer, so text inspects that picture
 * even after the program draws on, while row_bytes and the cell functions read the live buffer.
 */
#include "support/headless.h"

#include <cstring>

namespace qv::test {

void ScriptTerminal::show(const uint8_t* cells, int row, int col, CursorShape shape) {
    std::memcpy(shown, cells, VIDEO_BYTES);
    shown_row = row;
    shown_col = col;
    shown_shape = shape;
    ++shows;
}

int ScriptTerminal::key() {
    if (script.empty()) throw script_exhausted();
    int k = script.front();
    script.pop_front();
    return k;
}

void ScriptTerminal::type(std::string_view text) {
    // The cast keeps characters from 128 up positive instead of sign-extending them.
    for (char c : text) script.push_back(static_cast<uint8_t>(c));
}

std::string ScriptTerminal::text(int row, int col, int width) const {
    std::string out;
    // A width past the right edge is cut at COLS.
    for (int c = col; c < col + width && c < COLS; ++c) out += static_cast<char>(shown[row * COLS * 2 + c * 2]);
    return out;
}

std::string row_bytes(int row, int col, int width) {
    std::string out;
    for (int c = col; c < col + width && c < COLS; ++c) out += static_cast<char>(cell_char(row, c));
    return out;
}

int cell_char(int row, int col) { return video[row * COLS * 2 + col * 2]; }
int cell_attr(int row, int col) { return video[row * COLS * 2 + col * 2 + 1]; }

}  // namespace qv::test
