// The message box in the top-left corner and the help text of the prompt window.
#include "screen/messages.h"

#include <cstring>

#include "screen/video.h"

namespace qv {

void message_box(const char* text, int attr) {
    constexpr int width = 28;
    const int len = static_cast<int>(std::strlen(text));
    // A text of 40 characters gives 42 columns, one of 10 gives 30.
    const area box = {0, 0, 4, (len > width ? len : width) + 2};
    curoff();
    opendialog(0, attr, box);
    putstr(1, 1, text);
    putstr(2, 1, " ** Any key to continue. **");
    getkey();
    closedialog(box);
}

void prompt_window(const char* text, int attr) {
    constexpr int width = 27;
    constexpr int max_rows = 6;
    clearb(1, 51, 6, 28, attr);
    int len = static_cast<int>(std::strlen(text));
    int start = 0;
    int row = 1;
    char line[width + 1];
    while (start < len && row <= max_rows) {
        int end = start + width < len ? start + width : len;
        int next = end;
        if (end < len) {
            // Starts one past a full line, so that a word that just fits stays whole: with a space
            // at text[27] the first line takes 0 to 26 and the next starts at 28.
            int cut = end;
            while (cut > start && text[cut] != ' ') --cut;
            // Without a space after start the word is split at 27 characters, so start still moves
            // on.
            if (cut > start) {
                end = cut;
                next = cut + 1;
            }
        }
        std::memcpy(line, text + start, static_cast<size_t>(end - start));
        line[end - start] = '\0';
        putstr(row++, 51, line);
        start = next;
    }
    // Here row - 1 rows hold text; a sixth leaves no room for the reminder.
    if (row - 1 <= 5) putstr(row, 51, "F10-Accept Screen, ESC-Abort");
}

}  // namespace qv
