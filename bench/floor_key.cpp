// The floor of a key on a terminal, for the *_pty benchmarks: raw keyboard, then for each read()
// of a key one write() of 90 bytes back, about what a cursor step of a screen sends. What a key
// costs a program beyond this is its own.
#include <termios.h>
#include <unistd.h>

int main() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    char frame[90];
    for (char& c : frame) c = 'x';
    frame[0] = '\r';
    char keys[64];
    while (read(STDIN_FILENO, keys, sizeof keys) > 0)
        if (write(STDOUT_FILENO, frame, sizeof frame) < 0) return 1;
    return 0;
}
