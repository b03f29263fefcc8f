// The outline view on the headless screen: the frame of each planning screen, the row texts
// and colours, and the marker column.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

using test::cell_attr;
using test::cell_char;
using test::row_bytes;

// Draws single outline rows on the headless screen and compares their characters and attributes
// with fixed expectations. A row takes two steps: gentask turns a task into a rowtext of column
// texts, and puttask puts that on an outline row; planscreen draws the lines and headings around
// the rows. The tests share a table of separator columns and the global project, so a project must
// be open before a task is drawn.
struct Frame {
    int screen;
    std::vector<int> separators;
};

// Column k's text starts one cell after separator k and must end before the next separator: 7 and
// 38 leave 30 cells for the name. EmptyRowShowsOnlySeparators indexes the table by COST_SCREEN, so
// that entry's position must equal its screen number.
const Frame frames[] = {
    {WBS_SCREEN, {0, 5, 7, 38, 59, 64}},
    {COST_SCREEN, {0, 5, 7, 38, 54, 65, 67, 69}},
    {DEP_SCREEN, {0, 5, 7, 38, 59, 64}},
    {RISK_SCREEN, {0, 5, 7, 38, 59, 63, 67, 71}},
    {SKD_SCREEN, {0, 5, 7, 38}},
};

class OutlineView : public test::QvTest {
protected:
    void draw(int screen, int task, int row) {
        rowtext text;
        gentask(screen, task, text);
        puttask(row, text);
    }
    // Takes an outline row and adds the 6 screen rows above the outline; row_bytes, cell_char and
    // cell_attr take the screen row itself.
    std::string cell_text(int row, int col, int width) { return row_bytes(row + 6, col, width); }
};

TEST_F(OutlineView, FrameSeparatorsAndHeadingsOfEachScreen) {
    for (const Frame& f : frames) {
        const colset& c = colsets[f.screen];
        // Row 3 is filled before planscreen runs; in the other order the fill would wipe out the
        // 209s expected at the separators.
        movecur(3, 0);
        fillrow(205, s.scolor, COLS);
        planscreen(c.ncols, c.headings, c.widths);
        for (int col = 0; col < COLS; ++col) {
            bool sep = std::find(f.separators.begin(), f.separators.end(), col) != f.separators.end();
            EXPECT_EQ(cell_char(3, col), sep ? 209 : 205) << "screen " << f.screen << " col " << col;
            EXPECT_EQ(cell_char(5, col), sep ? 197 : 196) << "screen " << f.screen << " col " << col;
            EXPECT_EQ(cell_char(23, col), sep ? 193 : 196) << "screen " << f.screen << " col " << col;
            if (sep) {
                for (int r : {4, 6, 14, 22}) EXPECT_EQ(cell_char(r, col), 179) << "screen " << f.screen << " row " << r;
            }
            EXPECT_EQ(cell_attr(14, col), s.scolor);
        }
        for (int k = 0; k < c.ncols; ++k) {
            std::string heading = c.headings[k];
            EXPECT_EQ(row_bytes(4, f.separators[k] + 1, static_cast<int>(heading.size())), heading)
                << "screen " << f.screen;
        }
        EXPECT_EQ(row_bytes(10, 1, 4), "    ") << "rows 6-22 blank between separators";
    }
}

TEST_F(OutlineView, ColumnTextsOfEachScreen) {
    test::open_project({{1, 'L', "Design"}, {2, 'S', "Board"}});
    task& k = *t[2];
    set_text(k.cat, "hardware");
    k.cost = 12345;
    k.price = 20000;
    k.bcat = 3;
    k.mcat = 5;
    // Slot n shows at column 65 + n, so slots 1 and 7 give " X     X". Charge number 0 marks a
    // slot as used just as 1 does.
    k.dep[1].predchrg = 1;
    k.dep[7].predchrg = 0;
    k.nrisk = 7;
    k.trisk = 60;
    k.srisk = 99;
    k.crisk = 55;
    // As 16 unsigned bits -2 is 65534, of which the 4-cell column shows 6553.
    k.chrg = -2;  // shown unsigned
    struct Case {
        int screen, col;
        std::string text;
    } cases[] = {
        {WBS_SCREEN, 1, "2   "},      {WBS_SCREEN, 6, "S"},
        {WBS_SCREEN, 8, "  Board "}, {WBS_SCREEN, 39, "0.0. "},
        {WBS_SCREEN, 60, "6553\xb3"},  // the fifth digit runs under the next separator
        {WBS_SCREEN, 65, "hardware       "},
        {COST_SCREEN, 39, "hardware "}, {COST_SCREEN, 55, "12345     "},
        {COST_SCREEN, 66, "3"},       {COST_SCREEN, 68, "5"},
        {COST_SCREEN, 70, "20000     "}, {DEP_SCREEN, 39, "0.0."},
        {DEP_SCREEN, 65, " X     X"}, {RISK_SCREEN, 60, "7  "},
        {RISK_SCREEN, 64, "60 "},     {RISK_SCREEN, 68, "99 "},
        {RISK_SCREEN, 72, "55 "},     {SKD_SCREEN, 39, std::string(40, ' ')},
    };
    for (const Case& c : cases) {
        draw(c.screen, 2, 4);
        EXPECT_EQ(cell_text(4, c.col, static_cast<int>(c.text.size())), c.text) << "screen " << c.screen << " col " << c.col;
    }
}

// A file may fill a text field to its last byte without a terminator and hold numbers wider
// than their columns; no column text reaches past its width, on any screen.
TEST_F(OutlineView, EveryTextIsCutToItsColumn) {
    test::open_project({{9, 'L', "x"}});
    task& k = *t[1];
    std::memset(k.name, 'N', sizeof k.name);
    std::memset(k.wbs, 'W', sizeof k.wbs);
    std::memset(k.cat, 'C', sizeof k.cat);
    k.chrg = -1;  // 65535
    // INT32_MIN prints as -2147483648, 11 characters for a column of 10 cells.
    k.cost = INT32_MIN;
    k.price = INT32_MIN;
    k.bcat = 255;
    k.mcat = 200;
    k.nrisk = k.trisk = k.srisk = k.crisk = 255;
    for (int screen : {WBS_SCREEN, COST_SCREEN, DEP_SCREEN, RISK_SCREEN, SKD_SCREEN}) {
        rowtext text;
        gentask(screen, 1, text);
        for (int c = 0; c < text.ncols; ++c)
            EXPECT_LE(std::strlen(text.texts[c]), static_cast<std::size_t>(text.widths[c]))
                << "screen " << screen << " column " << c;
    }
    // Screen row 7 directly follows row 6 in video memory, so a last column running past column 79
    // would overwrite these letters.
    std::memset(video + 7 * 160, 'z', 160);
    draw(WBS_SCREEN, 1, 0);
    EXPECT_EQ(cell_text(0, 65, 15), std::string(15, 'C'));
    EXPECT_EQ(row_bytes(7), std::string(COLS, 'z')) << "the category stops at the frame";
    EXPECT_EQ(cell_text(0, 8, 30), std::string(9, ' ') + std::string(21, 'N'));
    EXPECT_EQ(cell_text(0, 39, 21), std::string(20, 'W') + "\xb3");
    draw(COST_SCREEN, 1, 0);
    EXPECT_EQ(cell_text(0, 55, 11), "-214748364\xb3");
    EXPECT_EQ(cell_text(0, 66, 4), "2\xb3" "2\xb3");
    EXPECT_EQ(cell_text(0, 70, 10), "-214748364");
    EXPECT_EQ(row_bytes(7), std::string(COLS, 'z'));
}

TEST_F(OutlineView, TextsInTheLevelColourSeparatorsInTheFrameColour) {
    test::open_project({{1}, {2}, {3, 'L', "Deep"}});
    // Task i has level i here, so i serves as task, outline row and colour index. Column 8 + i
    // holds the first letter of the name, after i cells of indent.
    for (int i = 0; i <= 3; ++i) {
        draw(WBS_SCREEN, i, i);
        EXPECT_EQ(cell_attr(i + 6, 1), s.lcolor[i]) << i;
        EXPECT_EQ(cell_attr(i + 6, 8 + i), s.lcolor[i]) << i;
        EXPECT_EQ(cell_attr(i + 6, 5), s.scolor) << i;
        EXPECT_EQ(cell_attr(i + 6, 50), s.scolor) << "cells past a text stay blank in scolor";
    }
    EXPECT_EQ(cell_text(3, 8, 7), "   Deep");
}

TEST_F(OutlineView, LeadingBlanksOfANameStopAtTheLastLevelColour) {
    // The name text opens with 9 cells of indent and 3 blanks of its own. A colour index taken
    // straight from those 12 blanks would pass 9, the last level colour.
    test::open_project({{9, 'L', "   Spaced"}});
    draw(WBS_SCREEN, 1, 0);
    EXPECT_EQ(cell_attr(6, 1), s.lcolor[9]);
}

TEST_F(OutlineView, EmptyRowShowsOnlySeparators) {
    test::open_project({{1}});
    // Gives the empty row something to erase: the task's texts, and the separator at column 59,
    // which the cost screen does not have.
    draw(WBS_SCREEN, 1, 2);
    rowtext empty;
    gentask(COST_SCREEN, -1, empty);
    // The sign marks the row as empty, while the size still gives the 8 columns whose separators
    // are drawn.
    EXPECT_EQ(empty.ncols, -8);
    puttask(2, empty);
    std::string line = row_bytes(8);
    std::string want(COLS, ' ');
    for (int col : frames[COST_SCREEN].separators) want[col] = '\xb3';
    EXPECT_EQ(line, want);
}

TEST_F(OutlineView, RowPastTheOutlineIsRefused) {
    test::open_project({{1}});
    // Outline rows run from 0 to 16, so row 17 would land on screen row 23, the bottom line of the
    // frame.
    std::memset(video + 23 * 160, 'z', 160);
    rowtext text;
    gentask(WBS_SCREEN, 1, text);
    keys({K_ESC});
    puttask(17, text);
    EXPECT_EQ(term.text(1, 1, 23), "Invalid row in puttask.");
    EXPECT_EQ(row_bytes(23), std::string(COLS, 'z'));
}

TEST_F(OutlineView, FlaggedRangeShowsTheLightShadeOnEveryScreen) {
    test::open_project({{1}, {1}, {1}, {1}});
    d.flag1 = 2;
    d.flag2 = 3;
    for (const Frame& f : frames)
        for (int i = 0; i <= 4; ++i) {
            draw(f.screen, i, 0);
            int want = i >= 2 && i <= 3 ? 176 : (i == 0 ? 'P' : 'L');
            EXPECT_EQ(cell_char(6, 6), want) << "screen " << f.screen << " task " << i;
        }
}

class ScheduleMarker : public OutlineView {
protected:
    // Task 3 starts on day 4. Candidates for its predecessor: task 1, a labor task of 10 days
    // from day 0; task 2, a standard product delivered on day 6; task 4, a standard product
    // with a child.
    void SetUp() override {
        OutlineView::SetUp();
        // With task 0 this makes six tasks, so index 6 is the first one past the table. The last
        // task, at level 2, is the child of task 4.
        test::open_project({{1}, {1, 'S'}, {1}, {1, 'S'}, {2}});
        t[1]->sdate = 0;
        t[1]->dur = 10;
        t[2]->sdate = 6;
        t[3]->sdate = 4;
    }
    int marker(int screen) {
        draw(screen, 3, 0);
        return cell_char(6, 6);
    }
};

TEST_F(ScheduleMarker, OnlyTheScheduleScreenShowsAnEarlyStart) {
    t[3]->dep[0] = {1, 1, 9, 50};  // needs day 5: half of task 1's 10 days
    for (const Frame& f : frames) EXPECT_EQ(marker(f.screen), f.screen == SKD_SCREEN ? 175 : 'L') << f.screen;
    // Both colours come from the last frame drawn, so the schedule screen has to stay last in
    // frames.
    EXPECT_EQ(cell_attr(6, 6), s.ecolor);
    EXPECT_EQ(cell_attr(6, 1), s.lcolor[1]);
}

TEST_F(ScheduleMarker, WhichLinksCount) {
    struct Case {
        int slot;
        int16_t pred;
        uint8_t dpct;
        int mark;
        const char* why;
    } cases[] = {
        {0, 1, 40, 'L', "40% of 10 days is day 4: not early"},
        {4, 1, 50, 175, "the fifth slot counts"},
        {5, 1, 100, 'L', "the sixth to eighth slots never count"},
        {7, 1, 100, 'L', "the sixth to eighth slots never count"},
        {0, 0, 100, 'L', "a link to task 0 is skipped"},
        {0, 2, 1, 175, "a standard-product leaf predecessor: its delivery day 6"},
        {0, 4, 100, 'L', "a standard-product predecessor with children is skipped"},
        {0, 6, 100, 'L', "a cached index past the last task is stale and skipped"},
    };
    for (const Case& c : cases) {
        // Empties the slots, so that a link from an earlier case cannot decide this one.
        for (linkslot& l : t[3]->dep) l = {-1, -1, 9, 100};
        // The charge number stays 1 while the index varies, which shows that the cached index
        // picks the predecessor. With index 2, delivery on day 6 is later than the start on day 4;
        // 1% of task 1's 10 days would not be.
        t[3]->dep[c.slot] = {1, c.pred, 9, c.dpct};
        EXPECT_EQ(marker(SKD_SCREEN), c.mark) << c.why;
    }
}

TEST_F(ScheduleMarker, FlaggedRangeOverridesTheEarlyStart) {
    // The link needs day 10 against a start on day 4, so without the range the marker would be 175
    // in s.ecolor.
    t[3]->dep[0] = {1, 1, 9, 100};
    d.flag1 = d.flag2 = 3;
    EXPECT_EQ(marker(SKD_SCREEN), 176);
    EXPECT_EQ(cell_attr(6, 6), s.lcolor[1]);
}

TEST_F(OutlineView, GanttColumnComesFromTheGanttView) {
    test::open_project({{1}});
    // The 41 bytes hold 39 cells of text, the separator and the terminator, which leaves column 79
    // blank.
    set_gantt_text([](char* buf, int i) { std::snprintf(buf, 41, "%-39d\xb3", i * 11); });
    draw(SKD_SCREEN, 1, 0);
    set_gantt_text(nullptr);
    EXPECT_EQ(row_bytes(6, 39, 41), std::string("11") + std::string(37, ' ') + "\xb3 ");
    draw(SKD_SCREEN, 1, 0);
    EXPECT_EQ(row_bytes(6, 39, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace qv
