// Calendar arithmetic over the years 1987 to 2086.
#include "model/calendar.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "model/colours.h"

namespace qv {

namespace {
constexpr int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool leap(int year) { return (year - 1985) % 4 == 3; }
int year_days(int year) { return leap(year) ? 366 : 365; }
int days_in(int month, int year) { return month == 2 && leap(year) ? 29 : month_days[month - 1]; }

// The number in up to two characters at pos, as atoi would read them.
int two_digits(const char* text, std::size_t len, std::size_t pos) {
    char buf[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 2 && pos + i < len; ++i) buf[i] = text[pos + i];
    int v = 0;
    std::sscanf(buf, "%d", &v);
    return v;
}
}  // namespace

int dton(int day, int month, int year) {
    if (year < 1987) return -1;
    int n = (year - 1987) * 365 + (year - 1985) / 4;
    for (int m = 1; m < month && m <= 12; ++m) n += days_in(m, year);
    return n + day;
}

int today() {
    host_date now = host_today();
    return dton(now.day, now.month, now.year);
}

void ntod(char* text, int n) {
    if (n < 0) {
        error("Invalid date.");
        return;
    }
    int year = 1987;
    int month = 1;
    int day = n;
    if (n == 0) {
        year = 1986, month = 12, day = 31;
    } else {
        while (day > year_days(year)) day -= year_days(year++);
        while (day > days_in(month, year)) day -= days_in(month++, year);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", unsigned(month) % 100, unsigned(day) % 100, unsigned(year) % 100);
    std::memcpy(text, buf, 9);
    text[8] = '\0';
}

int sdton(const char* text) {
    std::size_t len = std::strlen(text);
    if (len > 8) {
        error("Invalid date string.");
        return -1;
    }
    int month = two_digits(text, len, 0);
    int day = two_digits(text, len, 3);
    int year = 1900 + two_digits(text, len, 6);
    if (year < 1987) year += 100;
    return dton(day, month, year);
}

}  // namespace qv
