// The screen primitives that draw in the settings' colours.
#include "ui/colours.h"

#include <cstring>

#include "model/globals.h"
#include "screen/messages.h"
#include "screen/video.h"

namespace qv {

namespace {
void set_active_colours() {
    if (colour_display()) {
        // The copy starts at scolor and runs for the palette's size, so the active colour fields
        // must stay together in the palette's order.
        std::memcpy(&s.scolor, s.palette, sizeof s.palette);
        return;
    }
    s.scolor = 7;
    s.rcolor = s.icolor = s.pcolor = s.ecolor = 112;
    std::memset(s.lcolor, 7, sizeof s.lcolor);
}
}  // namespace

bool colour_display() { return _display == 0xB800; }

void setvmode() {
    // The display comes first, since set_active_colours picks the palette or the monochrome set by
    // it.
    select_display();
    screen_error = error;
    set_active_colours();
}

void clear() { cls(s.scolor); }

void error(const char* text) {
    if (std::strlen(text) > 28) text = "Error string too long.";
    message_box(text, s.ecolor);
}

void pause(const char* text) {
    if (std::strlen(text) > 28) {
        // This text fits the limit of 28 itself; the overlong pause is dropped.
        error("Pause string too long.");
        return;
    }
    message_box(text, s.icolor);
}

void outprompt(const char* text) { prompt_window(text, s.pcolor); }

}  // namespace qv
