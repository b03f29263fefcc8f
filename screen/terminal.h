// How the video buffer reaches a person and keys come back: the Terminal interface.
#pragma once

#include <cstdint>

namespace qv {

enum class CursorShape { Hidden, Underline, Block };

class Terminal {
public:
    virtual ~Terminal() = default;
    // Brings the 4000-byte buffer (character, attribute per cell) and the cursor to the person.
    virtual void show(const uint8_t* cells, int cursor_row, int cursor_col, CursorShape) = 0;
    virtual int key() = 0;          // waits for one key; returns the program's key code
    virtual bool key_waiting() = 0; // type-ahead test
    // Whether a whole key already read from the input waits to be taken: a test that costs no
    // system call. Keys typed ahead then act without the screens between them being drawn.
    virtual bool key_held() { return false; }
    virtual bool colour() const = 0; // false: behave as on a monochrome adapter (video mode 7)
};

// The terminal in use; the program's start-up or a test sets it.
void set_terminal(Terminal* term);

}  // namespace qv
