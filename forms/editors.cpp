// The field editors: the line editor, the number, duration, date and yes/no editors built on it,
// field navigation and the small text utilities of the forms and reports.
#include "forms/editors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "model/records.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {

constexpr int MAXWIDTH = 80;

constexpr int ending_keys[] = {K_TAB,  K_ENTER, K_ESC, K_SHIFT_TAB, K_F1,   K_F2,  K_F10,
                               K_HOME, K_END,   K_UP,  K_DOWN,      K_PGUP, K_PGDN};

bool ends_edit(int key) { return std::find(std::begin(ending_keys), std::end(ending_keys), key) != std::end(ending_keys); }

bool typeable(int key) { return key >= 32 && key <= 125; }

// The initial text of a field, cut to its width, kept apart from dest so that a refused entry
// reopens on it even when dest and src are one buffer.
struct initial {
    char text[MAXWIDTH + 1];
    initial(const char* src, int width) {
        std::size_t n = std::min(std::strlen(src), static_cast<std::size_t>(width));
        std::memcpy(text, src, n);
        text[n] = '\0';
    }
};

// The line being edited: width cells padded with spaces, and where it sits on screen.
class line {
public:
    line(const char* src, int row, int col, int width) : row_(row), col_(col), width_(width) {
        std::size_t n = std::min(std::strlen(src), static_cast<std::size_t>(width));
        std::memset(buf_, ' ', static_cast<std::size_t>(width));
        std::memcpy(buf_, src, n);
        buf_[width] = '\0';
    }

    void draw(int attr) const {
        movecur(row_, col_);
        fillrow(' ', attr, width_);
        putstr(row_, col_, buf_);
    }

    // Removes the character at p; the vacated last cell gets the blank mark.
    void remove(int p) {
        std::memmove(buf_ + p, buf_ + p + 1, static_cast<std::size_t>(width_ - 1 - p));
        buf_[width_ - 1] = BLANK_MARK;
        redraw_from(p);
    }

    void blank_last() {
        buf_[width_ - 1] = BLANK_MARK;
        redraw_from(width_ - 1);
    }

    bool last_is_blank() const { return buf_[width_ - 1] == BLANK_MARK; }

    void enter(int p, int ch, bool insert) {
        if (insert) std::memmove(buf_ + p + 1, buf_ + p, static_cast<std::size_t>(width_ - 1 - p));
        buf_[p] = static_cast<char>(ch);
        redraw_from(p);
    }

    void place(int p) const { movecur(row_, col_ + p); }
    const char* text() const { return buf_; }

private:
    void redraw_from(int p) const {
        movecur(row_, col_ + p);
        for (int i = p; i < width_; ++i) writec(static_cast<unsigned char>(buf_[i]));
    }

    char buf_[MAXWIDTH + 1];
    int row_, col_, width_;
};

// The value of a text as the standard decimal conversion reads it: leading blanks skipped, a
// sign, digits with an optional point and exponent; 0 when no number starts the text. Parsed
// apart from the C locale so that a decimal comma in the user's locale changes nothing. A
// number a double cannot hold, too large or too small (1e-400, which the C conversion reads as
// 0), reads as infinite: outside every field's range, it is refused rather than taken as 0.
double decimal_value(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    if (!(std::isdigit(static_cast<unsigned char>(*text)) || (*text == '.' && std::isdigit(static_cast<unsigned char>(text[1])))))
        return 0;
    double value = 0;
    if (std::from_chars(text, text + std::strlen(text), value).ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

struct unit {
    char letter;
    double factor;
};

constexpr unit day_units[] = {{'w', 7}, {'m', 30}, {'q', 90}};
constexpr unit hour_units[] = {{'d', 8}, {'w', 40}, {'m', 160}};

// The factor of the unit letter right after the leading digits of the text, 1 for none.
double unit_factor(const char* text, std::span<const unit> units) {
    const char* c = text;
    while (std::isdigit(static_cast<unsigned char>(*c))) ++c;
    int letter = std::tolower(static_cast<unsigned char>(*c));
    for (const unit& u : units)
        if (u.letter == letter) return u.factor;
    return 1;
}

bool abandons(int key) { return key == K_ESC || key == K_F2; }

// The numeric editors: edit until the value, times its unit, lies in [min, max]; then dest
// holds the value printed with format. Esc and F2 leave a value out of range too, with dest
// holding the initial text. redraw shows the outcome of every attempt.
int numeric(char* dest, const char* src, int row, int col, int width, int attr, double min, double max,
            const char* format, std::span<const unit> units, bool redraw, const std::function<void()>& refused) {
    width = std::clamp(width, 1, MAXWIDTH);
    initial first(src, width);
    for (;;) {
        int key = inpstr(dest, first.text, row, col, width, attr);
        double value = decimal_value(dest) * unit_factor(dest, units);
        if (!(min <= value && value <= max)) {
            if (redraw) putstr(row, col, first.text);
            if (abandons(key)) {
                std::memcpy(dest, first.text, std::strlen(first.text) + 1);
                return key;
            }
            if (refused) refused();
            continue;
        }
        std::snprintf(dest, static_cast<std::size_t>(width) + 1, format, value);
        if (redraw) putstr(row, col, dest);
        curoff();
        return key;
    }
}

bool in(char c, char lo, char hi) { return c >= lo && c <= hi; }

// The rules of a date "MM/DD/YY" by position; the separators are not looked at. Every
// two-digit year is one the calendar reads (00-86 as 2000-2086), so a project started since
// 2000 keeps a start date that can be typed and left as it stands.
bool valid_date(const char* d) {
    bool month = (d[0] == '0' && in(d[1], '1', '9')) || (d[0] == '1' && in(d[1], '0', '2'));
    bool day = (d[3] == '0' && in(d[4], '1', '9')) || (in(d[3], '1', '2') && in(d[4], '0', '9')) ||
               (d[3] == '3' && in(d[4], '0', '1'));
    bool year = in(d[6], '0', '9') && in(d[7], '0', '9');
    return month && day && year;
}

}  // namespace

int inpstr(char* dest, const char* src, int row, int col, int width, int attr) {
    width = std::clamp(width, 1, MAXWIDTH);
    line buf(src, row, col, width);
    bool insert = false;
    int p = 0;
    smallcur();
    buf.draw(revattr(attr));
    buf.place(p);
    int key;
    while (!ends_edit(key = getkey())) {
        if (key == K_INS) {
            insert = !insert;
            insert ? curon() : smallcur();
        } else if (key == K_DEL) {
            buf.remove(p);
        } else if (key == K_BS) {
            if (p == width - 1 && !buf.last_is_blank()) {
                buf.blank_last();
            } else {
                if (p > 0) --p;
                buf.remove(p);
            }
        } else if (key == K_RIGHT) {
            if (p <= width - 2) ++p;
        } else if (key == K_LEFT) {
            if (p > 0) --p;
        } else if (typeable(key)) {
            buf.enter(p, key, insert);
            if (p < width - 1) ++p;
        }
        buf.place(p);
    }
    std::memcpy(dest, buf.text(), static_cast<std::size_t>(width) + 1);
    buf.draw(attr);
    curoff();
    return key;
}

int inpnum(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format,
           const std::function<void()>& refused) {
    return numeric(dest, src, row, col, width, attr, min, max, format, {}, false, refused);
}

int inpdays(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format) {
    return numeric(dest, src, row, col, width, attr, min, max, format, day_units, true, {});
}

int inphours(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format) {
    return numeric(dest, src, row, col, width, attr, min, max, format, hour_units, true, {});
}

int inpdate(char* dest, const char* src, int row, int col, int attr) {
    initial first(src, 8);
    for (;;) {
        int key = inpstr(dest, first.text, row, col, 8, attr);
        if (dest[0] == ' ') dest[0] = '0';
        if (dest[3] == ' ') dest[3] = '0';
        if (valid_date(dest)) return key;
    }
}

int inpyn(char* dest, const char* src, int row, int col, int attr) {
    initial first(src, 1);
    for (;;) {
        int key = inpstr(dest, first.text, row, col, 1, attr);
        if (in(dest[0], 'A', 'Z')) dest[0] = static_cast<char>(dest[0] - 'A' + 'a');
        if (dest[0] == 'y' || dest[0] == 'n' || dest[0] == BLANK_MARK) return key;
    }
}

bool agreed(int row, int col, int attr) {
    char answer[2];
    inpyn(answer, "n", row, col, attr);
    return answer[0] != 'n';
}

int nextfield(int* field, int key, int last) {
    switch (key) {
    case K_TAB:
    case K_ENTER:
    case K_DOWN:
        *field = *field >= last ? 0 : *field + 1;
        return 0;
    case K_SHIFT_TAB:
    case K_UP:
        *field = *field <= 0 ? last : *field - 1;
        return 0;
    case K_HOME:
        *field = 0;
        return 0;
    case K_END:
        *field = last;
        return 0;
    case K_F10:
    case K_F2:
    case K_ESC:
        return 1;
    default:
        return 0;
    }
}

}  // namespace qv
