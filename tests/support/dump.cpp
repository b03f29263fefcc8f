// Screen dumps: the glyphs of the cells in UTF-8 and the runs of their attributes.
#include "support/dump.h"

#include <cstdio>

#include "screen/cp437.h"
#include "screen/video.h"

namespace qv::test {

namespace {

// Cells are pairs of character and attribute, so attributes sit at the odd offsets. A run ends at
// a change of attribute or at the row's end.
std::string attribute_runs(const uint8_t* row) {
    // This blank and the one that opens each run together make the two-space indent.
    std::string out = " ";
    char run[16];
    for (int c = 0; c < COLS;) {
        int n = 1;
        while (c + n < COLS && row[(c + n) * 2 + 1] == row[c * 2 + 1]) ++n;
        std::snprintf(run, sizeof run, " %02x*%d", row[c * 2 + 1], n);
        out += run;
        c += n;
    }
    return out;
}
}  // namespace

std::string utf8(std::string_view cp437) { return cp437_to_utf8(cp437); }

std::string screen_dump(const uint8_t* cells, bool attributes) {
    std::string out;
    for (int r = 0; r < ROWS; ++r) {
        const uint8_t* row = cells + r * COLS * 2;
        // Blank cells at the right are kept, so each row gives COLS glyphs.
        for (int c = 0; c < COLS; ++c) append_utf8(out, cp437_to_unicode(row[c * 2]));
        out += '\n';
        if (attributes) out += attribute_runs(row) + '\n';
    }
    return out;
}

// Reads the live buffer, which may differ from a terminal's last shown copy.
std::string screen_dump(bool attributes) { return screen_dump(video, attributes); }

}  // namespace qv::test
