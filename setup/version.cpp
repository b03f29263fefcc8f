// The version screen: the version text in its box, and below it whom to write to.
#include "setup/version.h"

#include "ui/colours.h"
#include "model/globals.h"
#include "screen/video.h"

namespace qv {

namespace {

struct line {
    int row, col;
    const char* text;
};

constexpr line contact[] = {
    {10, 21, "We welcome comments, suggestions, etc."},
    {11, 21, "Please be as specific as possible, and be"},
    {12, 21, "sure to include your address.  Write to:"},
    {13, 25, "Quorvanteria, a project planner"},
    {14, 21, "Its manual: man quorvanteria"},
    {15, 33, "Faults: the project's issue tracker"},
    {17, 25, "***** Any key to continue *****"},
};

}  // namespace

void disp_version() {
    clear();
    curoff();
    box(1, s.pcolor, 2, 10, 7, 60);
    putstr(5, 32, version);
    clearb(9, 10, 10, 60, s.pcolor);
    box(1, s.pcolor, 9, 10, 10, 60);
    for (const line& l : contact) putstr(l.row, l.col, l.text);
    getkey();
}

}  // namespace qv
