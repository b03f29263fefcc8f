// The form engine: the panels of every form type, the field loop the forms share, and the
// field catalogue each form field is edited through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/records.h"

namespace qv {

// Draws the prompt window and, for types 0-4, 6 and 8-11, the form window with its title,
// labels and the current values of task n (forms 3 and 4 first show the cost window).
void background(int type, int n);
// Runs the form of that type on task n: F10 stores the edits, Esc or F2 drops them.
void update(int type, int n);

// Shows the help text of catalogue code `code` and edits the field at (row, col) in attr,
// starting from src; the entry goes to dest, which holds the field's width plus one.
// task is the number of the task being edited (the category field finds its parent from it).
// Returns the key that ended the edit; for a code without an editor, the key of the last edit.
int inpfield(int code, char* dest, const char* src, int row, int col, int attr, int task);

// The quantity a standard product's cost is divided by; 0 (only a damaged file holds one)
// counts as 1.
inline int units(const task& k) { return k.qty ? k.qty : 1; }

// The working copies a form edits, and what it knows of the task when it opens.
struct formstate {
    int n;      // task number
    task k;     // copy of the task record
    projhdr h;  // copy of p
    bool leaf;  // the task has no sub-tasks, for the forms that ask
    // The risk form's technical likelihood factors HM, SM, HC and SC: the task keeps only their
    // average, so they live while the form is open.
    int factor[4] = {};
};

// How a field's value moves between the working copy and the editor's text; a date is a day
// number edited as its text "MM/DD/YY".
enum class valuekind { text, number, letter, date };
struct fieldvalue {
    valuekind kind;
    std::span<char> (*text)(formstate&);       // text: the copy's field, edited in place
    const char* format;                        // number: "%u", "%d" or a "%f" format
    long (*get)(const formstate&, int slot);   // number: the value; letter: the character
    void (*set)(formstate&, int slot, long v); // called only with a changed value
};

constexpr fieldvalue textvalue(std::span<char> (*field)(formstate&)) {
    return {valuekind::text, field, nullptr, nullptr, nullptr};
}
constexpr fieldvalue numbervalue(const char* format, long (*get)(const formstate&, int),
                                 void (*set)(formstate&, int, long)) {
    return {valuekind::number, nullptr, format, get, set};
}
constexpr fieldvalue lettervalue(long (*get)(const formstate&, int), void (*set)(formstate&, int, long)) {
    return {valuekind::letter, nullptr, nullptr, get, set};
}
constexpr fieldvalue datevalue(long (*get)(const formstate&, int), void (*set)(formstate&, int, long)) {
    return {valuekind::date, nullptr, nullptr, get, set};
}

// A number field the catalogue has no code for: the form names its help text and editor.
struct plainfield {
    const char* help;
    int width;
    double min, max;
    const char* format;
};
constexpr int NO_CODE = 0;

// When a field's recomputation runs.
enum class when { changed, every_edit };

// One row of a form's field table.
struct formfield {
    int number;  // its place in the table
    int code;    // catalogue code
    int row, col;
    const fieldvalue* value;
    bool (*editable)(const formstate&) = nullptr;                 // nullptr: always
    void (*recompute)(formstate&, const formfield&) = nullptr;    // nullptr: nothing depends on it
    when runs = when::changed;
    int slot = 0;  // the resource or link slot of a repeated row
    const plainfield* plain = nullptr;  // with code NO_CODE: edited by inpnum as it says
    bool admits_start = false;  // a number field that may be left holding a value out of range
};

// True when every field stands at the place its number names, so a table reads as numbered.
constexpr bool numbered(std::span<const formfield> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].number != static_cast<int>(i)) return false;
    return true;
}

// A form: its fields (the last one closes the round), and what happens around the field loop.
struct formdef {
    std::span<const formfield> fields;
    void (*opened)(formstate&);                       // before the first field; nullptr: nothing
    bool (*keep_open)(const formstate&, int& field);  // F10 sent back to a field; nullptr: never
    void (*store)(const formstate&);                  // what F10 stores
};

// The field loop on task n: fresh working copies, the fields walked with nextfield, the store
// on F10, and the screen areas under the form restored.
void runform(int type, int n, const formdef& form);

// What the forms share: F10 storing the whole task copy, a byte field's low 8 bits, and a
// recomputed value redrawn at (row, col) in a numeric field format ("%u", "%d" or a "%f"
// format), blanks after it up to `cells` so that a shorter value leaves no old digit behind.
void store_task_copy(const formstate& f);
inline uint8_t low8(long v) { return static_cast<uint8_t>(v); }
void putvalue(int row, int col, const char* format, long v, int cells = 0);

// A link whose predecessor is no longer in the table keeps its charge number: the link form
// shows that number in place of a task number, and "(deleted)" in place of the short name.
bool names_deleted_task(const linkslot& l);
// The number a link's field shows: its predecessor's task number (-1 for a free slot), or the
// charge number of a deleted one.
long link_number(const linkslot& l);
// What a link shows beside its number: the predecessor's short name, "(deleted)", or for a free
// slot nothing. out holds a short name (11 characters).
void link_name(char* out, const linkslot& l);

}  // namespace qv
