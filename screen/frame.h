// Frames for a terminal: the bytes that bring it from the last frame sent to the next, built
// from sequences looked up at start or, for the cursor's places and the attributes, on first
// use. Building a frame touches no terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screen/cell_style.h"
#include "screen/terminal.h"
#include "screen/video.h"

namespace qv {

class TerminalDescription;

// How the terminal shows one PC attribute.
struct attr_codes {
    std::string full;        // sets it whatever was in force before
    std::string fg, bg;      // set its foreground or its background colour alone
    uint8_t style = 0;       // bold 1, blink 2, reverse 4; a change of style takes full
    int fg_colour = -1;      // terminal colours, -1 without colours
    int bg_colour = -1;
};

// Codes made on first use and kept: of a terminal's 2000 cursor addresses and 256 attributes a
// session uses few, and making them all at start was most of the start-up's work. The table is
// kept in blocks, each made when one of its codes is first asked for: a table of every index,
// written through at start, was a fifth of the pages the start-up touched, and a code is found
// in two steps of indexing, as a frame asks for one at every cell. An entry that is made empty
// is made again at each use.
inline bool unmade(const std::string& code) { return code.empty(); }
inline bool unmade(const attr_codes& codes) { return codes.full.empty(); }

template <typename Code> class lazy_table {
public:
    lazy_table() = default;
    lazy_table(int count, std::function<Code(int index)> make)
        : make_(std::move(make)), blocks_((static_cast<std::size_t>(count) + BLOCK - 1) / BLOCK) {}

    const Code& operator[](std::size_t i) const {
        std::unique_ptr<block>& b = blocks_[i / BLOCK];
        if (!b) b = std::make_unique<block>();
        Code& code = (*b)[i % BLOCK];
        if (unmade(code)) code = make_(static_cast<int>(i));
        return code;
    }
    bool empty() const { return blocks_.empty(); }  // the terminal lacks the capability

private:
    static constexpr std::size_t BLOCK = 64;
    using block = std::array<Code, BLOCK>;
    std::function<Code(int)> make_;
    mutable std::vector<std::unique_ptr<block>> blocks_;
};

// The sequences of one parameterised capability, by index.
using lazy_codes = lazy_table<std::string>;

constexpr int SHAPE_UNKNOWN = 0;  // frame_state::shape before the terminal has been told one

struct frame_codes {
    lazy_codes cup;  // ROWS x COLS, row after row: the cursor to a cell
    lazy_codes hpa;  // COLS: to a column of the cursor's row; empty if it lacks that
    std::string cr;                // to column 0 of the cursor's row
    // 0 to COLS: erases that many cells in the colours in force; empty when the terminal would
    // erase in its own colours instead (no background colour erase).
    lazy_codes ech;
    std::string clear;             // plain colours, blank screen, cursor home
    // Delete and insert the cursor's line (the lines below move up or down); empty when the
    // terminal lacks either, and then lines are never moved.
    std::string delete_line, insert_line;
    lazy_table<attr_codes> attrs;         // 256: each PC attribute
    std::array<std::string, 256> glyphs;  // each code page 437 byte in UTF-8
    // From a shape in force (SHAPE_UNKNOWN, then 1 + CursorShape) to a CursorShape.
    std::string shapes[4][3];
    bool last_cell = true;         // false: writing the bottom-right cell would scroll the screen
};

// The codes of a terminal type, colours as the scheme shows them.
frame_codes make_frame_codes(const TerminalDescription& term, ColourScheme scheme);

// What the terminal shows, as far as the frames sent to it tell.
struct frame_state {
    uint8_t cells[VIDEO_BYTES] = {};
    bool known = false;      // false: the screen is unknown and the next frame draws it whole
    int attr = -1;           // the attribute in force, -1 unknown
    int row = -1, col = -1;  // the terminal's cursor, -1 unknown
    int shape = SHAPE_UNKNOWN;
    uint32_t unknown_rows = 0;  // bit r: row r was blanked by a line move and must be drawn
};

// Appends to out the bytes that show the buffer with the cursor at (row, col) in the shape, and
// brings the state up to date. Appends nothing when the terminal shows all that already.
void build_frame(const frame_codes& codes, frame_state& state, const uint8_t* cells, int row,
                 int col, CursorShape shape, std::string& out);

}  // namespace qv
