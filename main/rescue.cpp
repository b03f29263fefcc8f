// Keeping a changed project when the program ends by a signal or a hang-up.
#include "main/rescue.h"

#include <csignal>
#include <cstdio>

#include "files/kept_copies.h"
#include "host/lock.h"
#include "model/globals.h"
#include "model/on_disk.h"
#include "model/project_file.h"

namespace qv {

std::string rescue_project(bool& failed) {
    failed = false;
    if (p.ntasks <= 0 || p.changed == 0) return "";
    // Two copies kept at once take two names: the choice and the save are made under the lock
    // of the project's first kept name, and a lock kept past the wait does not stop the save.
    const file_lock lock(kept_copy_names(text_of(p.fname)).front(), lock_kind::write);
    // An earlier copy may hold work of its own that was never recalled: it is kept too.
    const std::string name = next_kept_copy(text_of(p.fname));
    // The header names the files it is in.
    const projhdr kept = p;
    set_text(p.fname, name);
    p.changed = 0;  // as every project file holds it
    failed = save_project_as(name) != 0;
    p = kept;
    return failed ? "" : name;
}

void keep_unsaved_work(int sig) {
    bool failed = false;
    const std::string name = rescue_project(failed);
    // The program ends by the signal, past the exit's own clearing up: the project's lock file
    // goes now.
    forget_project();
    if (sig != SIGTERM) return;
    if (failed)
        std::fputs("quorvanteria: the changed project could not be written, and was not kept.\n", stderr);
    else if (!name.empty())
        std::fprintf(stderr,
                     "quorvanteria: the changed project was kept as %s.\n"
                     "quorvanteria: File, Recall %s brings it back.\n",
                     name.c_str(), name.c_str());
}

}  // namespace qv
