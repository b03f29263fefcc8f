// Text, dates and outline numbers for the exports.
#include "exchange/fields.h"

#include <cstdio>

#include "model/calendar.h"
#include "model/globals.h"
#include "model/outline.h"
#include "screen/cp437.h"

namespace qv {

// Turns record fields into the text the exports write. Entered text is cut and padded while still
// in code page 437, one byte a character, and converted to UTF-8 last, so that column widths hold.
// Task days are offsets, which iso_date adds to p.start before the calendar conversion. Outline
// numbers are built in one pass over the parents.
std::string_view entered_part(std::string_view cp437) {
    std::string_view text = cp437.substr(0, cp437.find(BLANK_MARK));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string entered_text(std::string_view cp437) { return cp437_to_utf8(entered_part(cp437)); }

void append_escaped(std::string& out, std::string_view text) {
    // Each pass copies the run before the next markup character, writes its entity and drops both
    // from the view, so an entity's own ampersand is not escaped again.
    for (size_t at; (at = text.find_first_of("&<>\"'")) != std::string_view::npos;) {
        out += text.substr(0, at);
        switch (text[at]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += "&apos;"; break;
        }
        text.remove_prefix(at + 1);
    }
    out += text;
}

std::string iso_date(int day) { return iso_day(static_cast<long long>(p.start) + day); }

std::string iso_day(long long number) {
    const civil_date date = date_of(number);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string text_column(std::string_view cp437, std::size_t width) {
    std::string text(entered_part(cp437).substr(0, width));
    text.resize(width, ' ');
    return cp437_to_utf8(text);
}

int span_days(const task& k) { return k.edate - k.sdate; }

std::vector<outline_place> outline_places() {
    const int n = p.ntasks > 0 ? p.ntasks : 0;
    std::vector<outline_place> places(static_cast<size_t>(n));
    if (n == 0) return places;
    const std::vector<int16_t> parent = findparents();
    places[0] = {0, "0"};
    std::vector<int> last_child(static_cast<size_t>(n), 0);  // children numbered so far
    for (int i = 1; i < n; ++i) {
        // A parent must stand before its children in the table, since its place is read here
        // already filled. With task 1 under task 0, and tasks 2 and 3 under task 1, the numbers
        // are 1, 1.1 and 1.2.
        const int up = parent[i];
        const outline_place& above = places[up];
        const std::string number = std::to_string(++last_child[up]);
        places[i] = {above.depth + 1, up == 0 ? number : above.number + "." + number};
    }
    return places;
}

long long mean_hours(const resslot& r) {
    // The division drops the fraction: 1, 2 and 4 give 13 / 6 = 2.
    const long long mean = (static_cast<long long>(r.low) + 4LL * r.exp + r.high) / 6;
    return mean > 0 ? mean : 0;
}

}  // namespace qv
