// What every export writes of the records the same way: entered text in UTF-8, markup escaped,
// ISO dates of task days, and the outline as other planners number it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace qv {

// The entered part of a text field: up to the first blank mark, trailing spaces cut; a field
// never entered is empty. entered_text gives it in UTF-8.
std::string_view entered_part(std::string_view cp437);
std::string entered_text(std::string_view cp437);
template <std::size_t N> std::string entered(const char (&field)[N]) {
    return entered_text(text_of(field));
}

// Appends text as it may stand in XML or HTML, in an element or a quoted attribute: the five
// markup characters as entities.
void append_escaped(std::string& out, std::string_view text);

// "YYYY-MM-DD" of the day `day` counts from the project start p.start; iso_day of a day
// number.
std::string iso_date(int day);
std::string iso_day(long long number);

// A text field's entered part as a column of a plain-text table: cut to width characters and
// padded with spaces to them in code page 437, so that they count characters, then in UTF-8.
std::string text_column(std::string_view cp437, std::size_t width);

// A task's duration as the exports give it: the days from its start to its end. A task's own
// dur can be less: the project's is its optimum and a parent's its own estimate, while their
// dates stretch over their sub-tasks.
int span_days(const task& k);

// Each task's depth below task 0 as its parents make it (a level gap does not count) and its
// outline number from it: 1-based and dot-separated (1, 1.1, 1.2, 2), "0" for task 0.
struct outline_place {
    int depth;
    std::string number;
};
std::vector<outline_place> outline_places();

// The mean hours of a resource slot, (low + 4 x exp + high) / 6, never below 0.
long long mean_hours(const resslot& r);

}  // namespace qv
