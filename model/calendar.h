// Day numbers (1 January 1987 is day 1) and the date text "MM/DD/YY".
#pragma once

namespace qv {

int dton(int day, int month, int year);
int today();
void ntod(char* text, int n);  // text: a buffer of at least 9 bytes
int sdton(const char* text);

}  // namespace qv
