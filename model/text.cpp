// Small text utilities of the forms and reports: storing an edited field, short names, grouped
// dollar amounts and the blank line buffer.
#include "model/text.h"

#include <cstring>

#include "model/records.h"

namespace qv {

// Cleans, abbreviates and groups text into buffers the caller owns. Only fieldcpy is told the
// buffer's size; shorten needs up to 11 bytes, clear_string 80, and dollars the source length plus
// its commas and terminator.
void fieldcpy(char* dst, std::size_t dstsize, const char* src) {
    if (dstsize == 0) return;
    std::size_t n = 0;
    while (n + 1 < dstsize && src[n] != '\0' && src[n] != BLANK_MARK) {
        dst[n] = src[n];
        ++n;
    }
    while (n > 0 && dst[n - 1] == ' ') --n;
    dst[n] = '\0';
}

void shorten(const char* src, char* dst) {
    constexpr std::size_t SHORT = 10;
    std::size_t n = 0;
    if (*src != '\0') dst[n++] = *src++;
    for (; *src != '\0' && n < SHORT; ++src) {
        unsigned char last = static_cast<unsigned char>(dst[n - 1]);
        unsigned char c = static_cast<unsigned char>(*src);
        bool vowel = c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
        // Compares with the last character kept, not the last one read: in "Implementation" the
        // second t goes because the a between was dropped, giving "Implmntn".
        bool dropped = (last != ' ' && vowel) || (c == last && c >= 'A');
        if (!dropped) dst[n++] = static_cast<char>(c);
    }
    dst[n] = '\0';
}

void dollars(const char* src, char* dst) {
    if (src[0] == '-') {
        std::strcpy(dst, src);
        return;
    }
    std::size_t len = std::strcspn(src, " ");
    std::size_t n = 0;
    for (std::size_t i = 0; i < len; ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" gets one at i = 1
        // and i = 4, giving "1,234,567".
        if (i > 0 && (len - i) % 3 == 0) dst[n++] = ',';
        dst[n++] = src[i];
    }
    dst[n] = '\0';
}

void clear_string(char* buf) {
    std::memset(buf, ' ', 79);
    buf[79] = '\0';
}

}  // namespace qv
