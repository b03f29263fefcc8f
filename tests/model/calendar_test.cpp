#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "model/calendar.h"
#include "support/fixture.h"

namespace qv {
namespace {

TEST(Calendar, DayNumbersOfKnownDates) {
    struct Case {
        int day, month, year, n;
    } cases[] = {{1, 1, 1987, 1},   {31, 12, 1987, 365}, {1, 1, 1988, 366}, {29, 2, 1988, 425},
                 {1, 3, 1988, 426}, {31, 12, 1988, 731}, {31, 3, 1987, 90}, {1, 4, 1987, 91},
                 {1, 1, 2000, 4749}, {31, 12, 1986, -1}, {15, 6, 1900, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(dton(c.day, c.month, c.year), c.n) << c.month << "/" << c.day << "/" << c.year;
}

TEST(Calendar, DateTexts) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {{365, "12/31/87"}, {366, "01/01/88"}, {425, "02/29/88"},
                 {731, "12/31/88"}, {732, "01/01/89"}, {4749, "01/01/00"}};
    for (const Case& c : cases) {
        char buf[9] = "";
        ntod(buf, c.n);
        EXPECT_STREQ(buf, c.text) << c.n;
        EXPECT_EQ(sdton(c.text), c.n) << c.text;
    }
}

// Every day from 1987 to the end of 2086 against an independent calendar. The text of each day
// is compared as chrono writes it: a round trip alone would let a day past its month's end
// (02/30/88 for 03/01/88) through, since dton does not look at the day's range.
TEST(Calendar, AgreesWithChronoAndRoundTrips) {
    using namespace std::chrono;
    const sys_days epoch = sys_days(year{1987} / January / 1);
    const int last = dton(31, 12, 2086);
    ASSERT_EQ(last, (sys_days(year{2086} / December / 31) - epoch).count() + 1);
    char buf[9];
    char want[16];
    for (int n = 1; n <= last; ++n) {
        year_month_day ymd(epoch + days(n - 1));
        ASSERT_TRUE(ymd.ok());
        int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
        ASSERT_EQ(dton(dd, m, y), n) << y << "-" << m << "-" << dd;
        std::snprintf(want, sizeof want, "%02d/%02d/%02d", m, dd, y % 100);
        std::memset(buf, 0, sizeof buf);
        ntod(buf, n);
        ASSERT_STREQ(buf, want) << "day " << n;
        ASSERT_EQ(sdton(buf), n) << buf;
    }
}

// Any day number has a date: over 1901 to 2099, where the four-year rule is the Gregorian
// calendar's, chrono's; day 0 is 31 December 1986; the farthest day numbers a file can give
// come back at once with a valid date.
TEST(Calendar, DatesOfAnyDayNumber) {
    using namespace std::chrono;
    const sys_days day_one = sys_days(year{1987} / January / 1);
    const long long first = (sys_days(year{1901} / January / 1) - day_one).count() + 1;
    const long long last = (sys_days(year{2099} / December / 31) - day_one).count() + 1;
    for (long long n = first; n <= last; ++n) {
        const year_month_day want(day_one + days(n - 1));
        const civil_date got = date_of(n);
        ASSERT_EQ(got.year, int(want.year())) << n;
        ASSERT_EQ(got.month, int(unsigned(want.month()))) << n;
        ASSERT_EQ(got.day, int(unsigned(want.day()))) << n;
    }
    const civil_date zero = date_of(0);
    EXPECT_EQ(zero.year * 10000 + zero.month * 100 + zero.day, 19861231);
    for (long long n : {-2147483648LL - 32768, 2147483647LL + 32767}) {
        const civil_date far = date_of(n);
        EXPECT_TRUE(far.month >= 1 && far.month <= 12 && far.day >= 1 && far.day <= 31) << n;
        EXPECT_EQ(far.year < 1987, n < 0) << n;
    }
}

class CalendarMessages : public test::QvTest {};

TEST_F(CalendarMessages, OverlongTextAndNegativeDay) {
    keys({'x'});
    EXPECT_EQ(sdton("01/01/1988"), -1);
    EXPECT_EQ(term.text(1, 1, 20), "Invalid date string.");

    char buf[9] = "keep";
    keys({'x'});
    ntod(buf, -3);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(term.text(1, 1, 13), "Invalid date.");
}

TEST_F(CalendarMessages, TodayThroughTheClock) {
    set_host_today(host_date{1986, 12, 31});
    EXPECT_EQ(today(), -1);
    set_host_today(host_date{1987, 1, 1});
    EXPECT_EQ(today(), 1);
    set_host_today(host_date{1988, 2, 29});
    EXPECT_EQ(today(), 425);
}

}  // namespace
}  // namespace qv
