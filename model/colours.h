// The screen primitives that draw in the settings' colours: the display mode with its active
// colours, the cleared screen, the error and pause boxes and the prompt window's help text.
#pragma once

#include <functional>

namespace qv {

// Chooses the display from the terminal and copies the palette (or the monochrome set) into
// the active colours.
void setvmode();
// Whether the display shows the palette; a monochrome one shows the fixed monochrome set.
bool colour_display();
void clear();
void error(const char* text);
// Where error() sends its text instead of the message box: the command-line modes, which have
// no screen, pass it to standard error. nullptr gives the box back.
void set_error_output(std::function<void(const char* text)> write);
void pause(const char* text);
void outprompt(const char* text);

}  // namespace qv
