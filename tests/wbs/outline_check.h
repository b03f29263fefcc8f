// For the WBS tests: whether the outline rows on screen are the ones the row map names, drawn
// as they would be drawn now.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "model/globals.h"
#include "screen/video.h"
#include "wbs/outline_view.h"

namespace qv::test {

// Whether a cell of row r's bar may carry the attribute shown: a row the cursor has left keeps
// the bar in its level colour, where a row drawn afresh colours only its texts.
inline bool left_bar(int r, int col, uint8_t attr) {
    if (r == d.crow || d.row[r] < 0 || col < d.namecol || col >= d.namecol + d.namewidth)
        return false;
    return attr == s.lcolor[t[d.row[r]]->level % 10];
}

// Empty when every outline row shows what drawing it again would show: its texts and colours,
// the cursor bar on the cursor row, in both windows of a split. Otherwise the first cell that
// differs. The screen is left as it was.
inline std::string stale_rows(int screen) {
    static uint8_t shown[VIDEO_BYTES];
    std::memcpy(shown, video, sizeof shown);
    const int cursor = _cursor;
    const bool split = d.wtop != 0 || d.wbot != 16;
    for (int r = 0; r <= 16; ++r)
        if (!split || r != 8) drawrow(screen, r);
    revcursor(d.crow);
    std::string broken;
    for (int r = 0; r <= 16 && broken.empty(); ++r) {
        if (split && r == 8) continue;
        for (int col = 0; col < COLS; ++col) {
            const int at = ((r + 6) * COLS + col) * 2;
            const bool same_attr = shown[at + 1] == video[at + 1] || left_bar(r, col, shown[at + 1]);
            if (shown[at] == video[at] && same_attr) continue;
            char text[96];
            std::snprintf(text, sizeof text, "row %d (task %d) column %d shows %02x/%02x, not %02x/%02x",
                          r, d.row[r], col, shown[at], shown[at + 1], video[at], video[at + 1]);
            broken = text;
            break;
        }
    }
    std::memcpy(video, shown, sizeof shown);
    _cursor = cursor;
    return broken;
}

}  // namespace qv::test
