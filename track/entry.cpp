// The timesheet and expense screens. Both edit their store in place, entry by entry, and write
// the store's file only when left with F10; F2 and Esc keep the changes in memory for a later
// F10 or for posting. An entry holding hours or dollars without an employee or supplier of the
// tables could never be posted: it cannot be left for another entry or with F10, and F2 or Esc
// give it back as it was when the user came to it.
#include "track/entry.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "forms/editors.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "track/pending.h"

namespace qv {

namespace {
constexpr area FRAME = {10, 5, 10, 70};
constexpr int PROJWIDTH = 8;
constexpr int WHO_FIELD = 1;

// Where a number field's help text is shown while a value out of range is refused: a free row
// of the frame, across its width.
constexpr int HELP_ROW = 17, HELP_COL = 7, HELP_ROOM = 66;

// A number on the screen: where it is shown and edited, the editor's width and limits, the
// format of the entry display and the editor's own, the stored units of one typed unit (tenths
// of an hour), and what the field takes. room is the cells up to the next label: a shorter
// value shown after a longer one leaves nothing of it.
struct number_field {
    int row, col, width, room;
    double min, max;
    const char* shown;
    const char* edited;
    int scale;
    const char* help;
};

// A 16-bit number of a packed entry, named by its offset: a pointer to it would be misaligned.
using member = std::size_t;

template <typename E> int16_t get(const E& e, member m) {
    int16_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&e) + m, sizeof v);
    return v;
}

template <typename E> void put(E& e, member m, int16_t v) {
    std::memcpy(reinterpret_cast<char*>(&e) + m, &v, sizeof v);
}

// Hours worked and billed, or dollars charged: the fields after the charge number.
struct amount_field {
    member value;
    int label_col;
    const char* label;
    number_field field;
};

// What tells the two screens apart.
template <typename E> struct layout {
    const char* title;
    const char* who_label;
    std::span<E> store;
    member who;
    int who_count; // the size of the employee or supplier table
    std::string_view (*name)(int who);
    std::span<const amount_field> amounts;
    bool (*save)();
    const char* number_help; // the entry number's field
    const char* who_help;    // the employee or supplier field
    const char* who_missing; // an entry with amounts but nobody to charge them is left
};

constexpr amount_field hours[] = {
    {offsetof(tsentry, worked),
     33,
     "Hours Worked:",
     {15, 47, 4, 5, -99, 99, "%-4.1f", "%-4.1f", 10, "Enter the hours worked (-99 to 99)."}},
    {offsetof(tsentry, billed),
     52,
     "Hours Billed:",
     {15, 66, 4, 8, -99, 99, "%-4.1f", "%-4.1f", 10, "Enter the hours billed (-99 to 99)."}},
};

// Whole dollars, shown with one decimal until the field is edited.
constexpr amount_field charged[] = {
    {offsetof(exentry, amount),
     33,
     "Dollars Charged:",
     {15, 50, 5, 24, -32000, 32000, "%-4.1f", "%-5.0f", 1,
      "Enter the dollars charged (-32000 to 32000)."}},
};

void show_text(int row, int col, int room, std::string_view text) {
    clearb(row, col, 1, room, s.icolor);
    putstr(row, col, std::string(text.substr(0, static_cast<std::size_t>(room))).c_str());
}

void show_number(const number_field& f, int stored) {
    char text[32];
    std::snprintf(text, sizeof text, f.shown, static_cast<double>(stored) / f.scale);
    show_text(f.row, f.col, f.room, text);
}

struct edited {
    int key;
    int16_t value; // what the editor accepted, truncated toward zero into stored units
};

bool abandons(int key) {
    return key == K_ESC || key == K_F2;
}

// Edits a stored number in its field. The cells beyond the editor's width are cleared first, so
// nothing of a longer value stays beside the edited one. A value out of range refused shows
// the field's help text until the field is left.
edited edit_number(const number_field& f, int stored) {
    char text[32];
    std::snprintf(text, sizeof text, f.edited, static_cast<double>(stored) / f.scale);
    if (f.room > f.width) clearb(f.row, f.col + f.width, 1, f.room - f.width, s.icolor);
    bool helped = false;
    int key = inpnum(text, text, f.row, f.col, f.width, s.icolor, f.min, f.max, f.edited, [&] {
        show_text(HELP_ROW, HELP_COL, HELP_ROOM, f.help);
        helped = true;
    });
    if (helped) clearb(HELP_ROW, HELP_COL, 1, HELP_ROOM, s.icolor);
    return {key, static_cast<int16_t>(std::strtod(text, nullptr) * f.scale)};
}

// A field of numbers 0 to count-1: an entry number, an employee or a supplier.
constexpr number_field number_of(int row, int col, int room, std::size_t count, const char* help) {
    return {row, col, 3, room, 0, static_cast<double>(count - 1), "%-3.0f", "%-3.0f", 1, help};
}

template <typename E> class entry_screen {
  public:
    explicit entry_screen(const layout<E>& l)
        : l_(l), number_{number_of(12, 21, 3, l.store.size(), l.number_help)},
          who_{number_of(13, 24, 5, static_cast<std::size_t>(l.who_count), l.who_help)},
          project_(proj_of(l.store[0])), arrived_(l.store[0]) {}

    void run() {
        frame();
        display();
        int key;
        do {
            key = edit(field_);
        } while (!ends(key));
        if (key == K_F10) l_.save();
        closedialog(FRAME);
    }

  private:
    static constexpr number_field chrg_{15, 28, 4, 5, 0, 9999, "%-4.0f", "%-4.0f", 1,
                                        "Enter the charge number of the task (0-9999)."};

    E& entry() { return l_.store[static_cast<std::size_t>(n_)]; }

    // Hours or dollars that nobody of the tables is there to be charged for.
    bool unclaimed() {
        const int who = get(entry(), l_.who);
        const bool known = who >= 0 && who < l_.who_count;
        return !known && std::any_of(l_.amounts.begin(), l_.amounts.end(), [&](const amount_field& a) {
                   return get(entry(), a.value) != 0;
               });
    }

    // False, with the message, when the current entry may not be left: the employee or supplier
    // field is edited next.
    bool may_leave_entry() {
        if (!unclaimed()) return true;
        error(l_.who_missing);
        refused_ = true;
        return false;
    }

    // Moves to the next field for the key; true when the key ends the screen.
    bool ends(int key) {
        const int last = 3 + static_cast<int>(l_.amounts.size());
        const bool end = nextfield(&field_, key, last);
        if (end && !refused_) {
            if (abandons(key)) {
                if (unclaimed()) entry() = arrived_;
                return true;
            }
            if (may_leave_entry()) return true;
        }
        if (refused_) {
            refused_ = false;
            field_ = WHO_FIELD;
        }
        return false;
    }

    void frame() {
        opendialog(1, s.icolor, FRAME);
        putstr(10, 31, l_.title);
        putstr(12, 7, "Entry Number: 0");
        putstr(13, 7, l_.who_label);
        putstr(13, 29, "Name:");
        putstr(15, 7, "Proj:");
        putstr(15, 22, "Chrg:");
        for (const amount_field& a : l_.amounts)
            putstr(15, a.label_col, a.label);
    }

    void show_name() { show_text(13, 35, NAMEWIDTH, l_.name(get(entry(), l_.who))); }

    void display() {
        show_number(who_, get(entry(), l_.who));
        show_name();
        show_text(15, 13, PROJWIDTH, proj_of(entry()));
        show_number(chrg_, entry().chrg);
        for (const amount_field& a : l_.amounts)
            show_number(a.field, get(entry(), a.value));
    }

    // The project offered is the entry's own, or on an entry without one the name last edited
    // or seen.
    int edit_project() {
        if (!proj_of(entry()).empty()) project_ = proj_of(entry());
        char text[PROJWIDTH + 1];
        set_text(text, project_);
        int key = inpstr(text, text, 15, 13, PROJWIDTH, s.icolor);
        fieldcpy(entry().proj, text);
        project_ = proj_of(entry());
        return key;
    }

    // Edits a number of the current entry; the change goes into the store at once.
    int edit_member(const number_field& f, member m) {
        edited e = edit_number(f, get(entry(), m));
        put(entry(), m, e.value);
        return e.key;
    }

    // Edits one field; returns the key that ended it.
    int edit(int field) {
        switch (field) {
        case 0: {
            edited e = edit_number(number_, n_);
            if (e.value == n_ || abandons(e.key)) return e.key;
            if (may_leave_entry()) {
                n_ = e.value;
                arrived_ = entry();
                display();
            } else {
                show_number(number_, n_);
            }
            return e.key;
        }
        case 1: {
            int key = edit_member(who_, l_.who);
            show_name();
            return key;
        }
        case 2:
            return edit_project();
        case 3:
            return edit_member(chrg_, offsetof(E, chrg));
        default: {
            const amount_field& a = l_.amounts[static_cast<std::size_t>(field - 4)];
            return edit_member(a.field, a.value);
        }
        }
    }

    const layout<E>& l_;
    const number_field number_, who_;
    int n_ = 0;
    int field_ = 0;
    bool refused_ = false; // leaving the entry was refused: its employee or supplier field is next
    std::string project_;
    E arrived_; // the current entry as the user came to it
};

template <typename E> void run_screen(const layout<E>& l) {
    entry_screen<E>(l).run();
}
} // namespace

void timesheets() {
    run_screen(layout<tsentry>{"Enter Timesheet", "Employee Number:", ts, offsetof(tsentry, emp),
                               NEMPLOYEES, employee_name, hours, save_timesheets,
                               "Enter the entry number (0-499).",
                               "Enter the number for this employee (0-249).",
                               "Enter the employee number."});
}

void expenses() {
    run_screen(layout<exentry>{"Enter Expenses", "Supplier Number:", ex, offsetof(exentry, sup),
                               NSUPPLIERS, supplier_name, charged, save_expenses,
                               "Enter the entry number (0-99).",
                               "Enter the number for this supplier (0-99).",
                               "Enter the supplier number."});
}

} // namespace qv
