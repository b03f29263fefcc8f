// The screen primitives that draw in the settings' colours: the display mode with its active
// colours, the cleared screen, the error and pause boxes and the prompt window's help text.
#pragma once

namespace qv {

// Chooses the display from the terminal and copies the palette (or the monochrome set) into
// the active colours.
void setvmode();
// Whether the display shows the palette; a monochrome one shows the fixed monochrome set.
bool colour_display();
void clear();
void error(const char* text);
void pause(const char* text);
void outprompt(const char* text);

}  // namespace qv
