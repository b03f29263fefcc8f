// The level window: on the cursor row a scale of blank marks, one for each level the new task
// may take (down to one below the task above), with the chosen level marked.
#include "wbs/level_window.h"

#include <string>

#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "ui/colours.h"

namespace qv {

namespace {
constexpr int SCALE_ATTR = 7;   // light grey on black
constexpr int MARK_ATTR = 112;  // black on light grey

void draw_scale(int b) {
    std::string scale(static_cast<size_t>(b + 1), BLANK_MARK);
    putstra(d.crow + 6, d.namecol + 1, scale.c_str(), SCALE_ATTR);
}
}  // namespace

int getlevel(int& level, int i) {
    if (i == 0) {
        level = 1;
        return K_ENTER;
    }
    const int b = t[i]->level;
    int g = b;
    draw_scale(b);
    opendialog(0, s.pcolor, {0, 50, 8, 30});
    outprompt("Use indentation (arrow keys) to show desired location in WBS hierarchy");
    int key;
    bool done = false;
    do {
        putstra(d.crow + 6, d.namecol + g, " ", MARK_ATTR);
        key = getkey();
        switch (key) {
        case K_LEFT:
        case K_BS:
            if (g > 1) --g;
            break;
        case K_RIGHT:
        case K_SPACE:
            if (g < b + 1) ++g;
            break;
        case K_ENTER:
        case K_ESC:
        case K_F10:
        case K_F2:
            done = true;
            break;
        default:
            break;
        }
        draw_scale(b);
    } while (!done);
    closedialog({0, 50, 8, 30});
    level = g >= 10 ? 9 : g;
    return key;
}


}  // namespace qv
