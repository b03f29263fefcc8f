// The outline view shared by the five planning screens: the frame, the column texts of a task
// for each screen, and the drawing of one outline row.
#pragma once

namespace qv {

// Screen numbers of the planning screens.
constexpr int WBS_SCREEN = 0;
constexpr int COST_SCREEN = 1;
constexpr int DEP_SCREEN = 2;
constexpr int RISK_SCREEN = 3;
constexpr int SKD_SCREEN = 4;

// The "T" column, where the range marker shows: its screen column and its index among a row's
// column texts.
constexpr int MARK_COL = 6;
constexpr int MARK_TEXT = 1;
constexpr int MAXCOLS = 8;
constexpr int COLTEXT = 48;   // room for the widest column text and its terminator
constexpr int GANTT_WIDTH = 40;

// One screen's columns, as its frame and its rows use them.
struct colset {
    int ncols;
    const char* headings[MAXCOLS];
    int widths[MAXCOLS];
};
// Indexed by screen number. The schedule screen draws its own heading over the Gantt column.
extern const colset colsets[5];

// The texts of one outline row; ncols is minus the column count for an empty row.
struct rowtext {
    int ncols;
    int widths[MAXCOLS];
    char texts[MAXCOLS][COLTEXT];
};

// Blanks rows 4-23 and draws the headings, the lines of rows 5 and 23 and the separators.
void planscreen(int ncols, const char* const headings[], const int widths[]);
// The column texts of a task (or of an empty row for -1) on the given screen.
void gentask(int screen, int task, rowtext& row);
// Draws outline row `row` (0-16) on screen line row + 6.
void puttask(int row, const rowtext& text);
// The marker cell of outline row `row` alone, in the colour puttask gives it: the dependency
// mark in the error colour, any other in the row's level colour.
void putmark(int row, const rowtext& text);
// gentask and puttask for the task the row map shows on outline row `row`.
void drawrow(int screen, int row);
// "View: " and the view level on the status line, row 24, column 71.
void putview();
// Writes ch in the colour of the frame at the column separators of a screen line.
void putseparators(int line, int ncols, const int widths[], int ch);

// The Gantt view supplies the 40-character bar text of a task (buf holds at least 41 bytes).
// Until it does, the schedule screen's Gantt column stays blank.
using gantt_text_fn = void (*)(char* buf, int i);
void set_gantt_text(gantt_text_fn fn);

// 1 when task i starts before one of the predecessors in its first five link slots allows.
int startsearly(int i);

// The cursor bar over the name column of outline row r: the level colour, or its reverse.
void normcursor(int r);
void revcursor(int r);

}  // namespace qv
