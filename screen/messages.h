// The message box in the top-left corner and the prompt window's help text, in the colours
// handed to them.
#pragma once

namespace qv {

// Shows text with " ** Any key to continue. **" below it and waits for a key, in a box of 30
// columns, wider for a longer text.
void message_box(const char* text, int attr);
// Fills the prompt window (rows 1-6, columns 51-78) with text wrapped at words, and the
// accept/abort reminder below it when it fits.
void prompt_window(const char* text, int attr);

}  // namespace qv
