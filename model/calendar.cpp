// Calendar arithmetic: day numbers counted from 1 January 1987 and the date texts of them.
#include "model/calendar.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "model/report.h"

namespace qv {

namespace {
constexpr int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int CYCLE_DAYS = 4 * 365 + 1;  // 1987 to 1990, 1988 the leap year

// Adding 4 keeps the remainder from going negative before 1985: 1984 gives -1, then 3, a leap
// year. Centuries get no exception.
bool leap(long long year) { return ((year - 1985) % 4 + 4) % 4 == 3; }
int year_days(long long year) { return leap(year) ? 366 : 365; }
int days_in(int month, long long year) {
    return month == 2 && leap(year) ? 29 : month_days[month - 1];
}

// The number in up to two characters at pos, as atoi would read them.
int two_digits(const char* text, std::size_t len, std::size_t pos) {
    // The zeroed third byte ends the string. Text without a number, or a position past the end,
    // leaves 0.
    char buf[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 2 && pos + i < len; ++i) buf[i] = text[pos + i];
    int v = 0;
    std::sscanf(buf, "%d", &v);
    return v;
}
}  // namespace

int dton(int day, int month, int year) {
    if (year < 1987) return -1;
    // The second term counts the leap days of earlier years: 0 for 1988, 1 for 1989. So 1 March
    // 1988 is 365 + 0 + 31 + 29 + 1 = 426.
    int n = (year - 1987) * 365 + (year - 1985) / 4;
    for (int m = 1; m < month && m <= 12; ++m) n += days_in(m, year);
    return n + day;
}

int today() {
    host_date now = host_today();
    return dton(now.day, now.month, now.year);
}

civil_date date_of(long long n) {
    long long k = n - 1;  // days after 1 January 1987
    // Rounds down for negative k as well, so the remainder is always 0 to 1460. Day 0 has k = -1,
    // giving cycle -1 and remainder 1460, the last day of 1986.
    long long cycle = k >= 0 ? k / CYCLE_DAYS : -((-k + CYCLE_DAYS - 1) / CYCLE_DAYS);
    k -= cycle * CYCLE_DAYS;
    long long year = 1987 + 4 * cycle;
    while (k >= year_days(year)) k -= year_days(year++);
    int month = 1;
    while (k >= days_in(month, year)) k -= days_in(month++, year);
    return {static_cast<int>(year), month, static_cast<int>(k) + 1};
}

void ntod(char* text, int n) {
    // A negative number leaves the caller's buffer untouched.
    if (n < 0) {
        report_error("Invalid date.");
        return;
    }
    civil_date date = date_of(n);
    char buf[16];
    // Each part is reduced to two digits, so the text is always 8 characters and its terminator
    // the ninth byte.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", unsigned(date.month) % 100,
                  unsigned(date.day) % 100, unsigned(date.year) % 100);
    std::memcpy(text, buf, 9);
    text[8] = '\0';
}

int sdton(const char* text) {
    std::size_t len = std::strlen(text);
    if (len > 8) {
        report_error("Invalid date string.");
        return -1;
    }
    int month = two_digits(text, len, 0);
    int day = two_digits(text, len, 3);
    int year = 1900 + two_digits(text, len, 6);
    // Two-digit years cover 1987 to 2086: 87 stays 1987, 86 becomes 2086, and a missing year reads
    // as 2000.
    if (year < 1987) year += 100;
    return dton(day, month, year);
}

}  // namespace qv
