// Day numbers (1 January 1987 is day 1) and the date text "MM/DD/YY".
#pragma once

namespace qv {

int dton(int day, int month, int year);
int today();
void ntod(char* text, int n);  // text: a buffer of at least 9 bytes
int sdton(const char* text);

struct civil_date {
    int year, month, day;
};
// The date of any day number by the calendar's rule: day 0 is 31 December 1986, and the years
// before 1987 and after 2086 keep the same four-year rule, so a day number from a file never
// leaves it without a date.
civil_date date_of(long long n);

}  // namespace qv
