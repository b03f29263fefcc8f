// The dialogs of Save, Recall, Directory and Purge, and the save offer.
#include "files/file_commands.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "files/kept_copies.h"
#include "model/project_file.h"
#include "forms/editors.h"
#include "host/host.h"
#include "host/lock.h"
#include "model/globals.h"
#include "model/on_disk.h"
#include "model/history.h"
#include "screen/keys.h"
#include "screen/messages.h"
#include "ui/colours.h"
#include "screen/video.h"

namespace qv {

namespace {
constexpr int NAMEWIDTH = 20; // the capacity of p.fname
constexpr int TEXTWIDTH = 21; // a name to recall, a folder to list
// The longest project name a timesheet or expense entry takes.
constexpr std::size_t TRACKED_NAME = sizeof(tsentry::proj) - 1;

constexpr area DIALOG = {13, 25, 5, 30};
constexpr int TEXT_COL = 27, TEXT_ROOM = 27; // the dialog's text, up to its frame
constexpr area LISTING = {10, 5, 10, 70};

bool leaves(int key) {
    return key == K_F2 || key == K_ESC;
}

// Edits the project's name in place; the typed name stays even when the edit is left with Esc.
// A bounded copy, since a name read from a file may lack its terminator.
int edit_fname() {
    char name[NAMEWIDTH + 1];
    set_text(name, text_of(p.fname));
    int key = inpstr(name, name, 15, 27, NAMEWIDTH, s.icolor);
    std::memcpy(p.fname, name, sizeof name);
    return key;
}

// A y/n question on row 16 with "n" offered.
bool agrees(const char* question) {
    putstr(16, 27, question);
    return agreed(16, 50, s.icolor);
}

bool project_file_exists() {
    return file_exists(project_name(text_of(p.fname)) + ".ppp");
}

// The name dialog of Save and Purge: the project's name, edited again while the question about
// its existing files is answered "n"; false when the name is left with F2 or Esc.
bool name_confirmed(const char* question) {
    putstr(14, 27, "Enter the project name.");
    for (;;) {
        if (leaves(edit_fname())) return false;
        if (!project_file_exists() || agrees(question)) return true;
    }
}

// Writes the files with changed cleared, as they are stored. After a failed save the project
// in memory is not on disk under its name, so it counts as changed and the next guarded command
// offers it again; without a project there is nothing to offer. Files another copy changed since
// this one loaded or saved them are replaced only when the user says so; a project saved is held
// open (its session lock). A project saved under a name that no timesheet or expense entry can
// hold is told so. False when the save failed or was declined.
bool write_project() {
    int16_t was = p.changed;
    p.changed = 0;
    const std::string base = project_name(text_of(p.fname));
    save_result result = save_project_checked(base, false);
    while (result == save_result::changed &&
           overwrite_agreed("Project changed on disk since it was loaded. Overwrite? (y/n):"))
        result = save_project_checked(base, true);
    if (result == save_result::saved) {
        hold_project_session();
        if (base.size() > TRACKED_NAME) pause("Name too long for tracking.");
        return true;
    }
    p.changed = p.ntasks > 0 ? 1 : was;
    if (result == save_result::busy)
        error("File opening error.");
    else if (result == save_result::failed)
        error("File saving error.");
    return false;
}

// A copy kept at a hang-up may hold work the project's own files lack; the load goes on.
void tell_newer_kept_copy(const char* project) {
    const std::string kept = newer_kept_copy(project);
    if (!kept.empty()) message_box(("A kept copy " + kept + " is newer.").c_str(), s.icolor);
}

// The folder typed for the listing ends at its first blank.
std::string listing_pattern(const char* typed) {
    std::string folder(typed);
    std::size_t end = folder.find_first_of(std::string(" ") + BLANK_MARK);
    return folder.substr(0, end) + "*.ppp";
}

void list_projects(const std::string& pattern) {
    constexpr int first_col = 7, step = 14, last_col = 62, first_row = 11, last_row = 18;
    constexpr std::size_t extension = 4; // ".ppp", which every name the pattern finds ends in
    int row = first_row, col = first_col;
    for (const std::string& file : find_files(pattern)) {
        if (row > last_row) break;
        // A name may hold dots of its own ("v1.2"), and one wider than its cell is cut there.
        std::string name = file.substr(0, file.size() - extension).substr(0, step);
        putstr(row, col, name.c_str());
        col += step;
        if (col > last_col) {
            col = first_col;
            ++row;
        }
    }
}
} // namespace

void save() {
    opendialog(1, s.icolor, DIALOG);
    if (name_confirmed("Overwrite file? (y/n):")) write_project();
    closedialog(DIALOG);
}

void restore() {
    opendialog(1, s.icolor, DIALOG);
    putstr(14, 27, "Enter the project name.");
    char name[TEXTWIDTH + 1] = "";
    if (!leaves(inpstr(name, name, 15, 27, TEXTWIDTH, s.icolor))) {
        tell_newer_kept_copy(name);
        putstr(16, 27, "Loading File.");
        load_new(name);
        if (p.ntasks == 0)
            error("File opening error.");
        else if (hold_project_session())
            message_box("Project is open in another session.", s.icolor);
    }
    closedialog(DIALOG);
}

void dir() {
    opendialog(1, s.icolor, DIALOG);
    putstr(14, 27, "Enter drive and path.");
    char folder[TEXTWIDTH + 1] = "";
    bool listed = !leaves(inpstr(folder, folder, 15, 27, TEXTWIDTH, s.icolor));
    closedialog(DIALOG);
    if (listed) {
        opendialog(1, s.icolor, LISTING);
        list_projects(listing_pattern(folder));
    }
    pause("Listing complete");
    if (listed) closedialog(LISTING);
}

// The project in memory loses its files, and with them the history it had.
void purge() {
    opendialog(1, s.icolor, DIALOG);
    if (name_confirmed("Delete file? (y/n):")) {
        if (purge_project() != 0)
            error("File purging error.");
        else
            clear_history();
    }
    closedialog(DIALOG);
}

int purge_project() {
    std::string base = project_name(text_of(p.fname));
    // An empty name names no project; its "files" would be the hidden ".ppp" and so on.
    if (base.empty()) return 1;
    // No other copy saves the project meanwhile.
    const file_lock lock(base, lock_kind::write);
    if (lock.busy()) return 1;
    // An interrupted save of this project is settled first, so that a later save in the folder
    // cannot complete it and bring the purged files back.
    std::vector<std::string> files = project_files(base);
    settle_files(files);
    int failed = 0;
    for (const std::string& file : files)
        if (!delete_file(file)) failed = 1;
    refresh_known_project(base);
    return failed;
}

bool overwrite_agreed(const char* question) {
    clearb(DIALOG.row + 1, DIALOG.col + 1, DIALOG.height - 2, DIALOG.width - 2, s.icolor);
    std::string_view rest = question;
    int row = DIALOG.row + 1;
    for (;;) {
        const bool last = rest.size() <= TEXT_ROOM;
        const std::size_t space = last ? rest.size() : rest.rfind(' ', TEXT_ROOM);
        const std::size_t cut = space == std::string_view::npos ? TEXT_ROOM : space;
        putstr(row, TEXT_COL, std::string(rest.substr(0, cut)).c_str());
        if (last) return agreed(row, TEXT_COL + static_cast<int>(cut) + 1, s.icolor);
        rest.remove_prefix(cut == space ? cut + 1 : cut);
        ++row;
    }
}

bool overwrite_agreed_in_window(const char* question) {
    opendialog(1, s.icolor, DIALOG);
    const bool yes = overwrite_agreed(question);
    closedialog(DIALOG);
    return yes;
}

// A save offered and then abandoned or failed keeps the command from running, so that the work
// it would discard is still there; only "n" gives it up.
bool check_project_status() {
    if (p.changed == 0) return true;
    opendialog(1, s.icolor, DIALOG);
    putstr(14, 27, "Current project not saved!");
    putstr(15, 27, "Save? (y/n): ");
    char answer[2];
    inpyn(answer, "y", 15, 40, s.icolor);
    closedialog(DIALOG);
    if (answer[0] != 'y') return true;

    opendialog(1, s.icolor, DIALOG);
    putstr(14, 27, "Enter file name for save.");
    bool saved = !leaves(edit_fname()) && write_project();
    closedialog(DIALOG);
    return saved;
}

} // namespace qv
