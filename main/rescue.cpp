// Keeping a changed project when the program ends by a signal or a hang-up.
#include "main/rescue.h"

#include <csignal>
#include <cstdio>

#include "model/globals.h"
#include "model/project_file.h"

namespace qv {

namespace {
constexpr std::size_t KEPT_NAME = 16;  // what Recall's field holds with ".sav" behind it
}  // namespace

std::string rescue_name() {
    const std::string typed = project_name(text_of(p.fname));
    const std::size_t slash = typed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    std::string name = typed.substr(folder.size(), KEPT_NAME);
    if (name.empty()) name = "noname";
    return folder + name + ".sav";
}

std::string rescue_project(bool& failed) {
    failed = false;
    if (p.ntasks <= 0 || p.changed == 0) return "";
    const std::string name = rescue_name();
    // The header names the files it is in, where the name fits the field.
    const projhdr kept = p;
    const std::size_t slash = name.rfind('/');
    set_text(p.fname, name.size() < sizeof p.fname ? name : name.substr(slash + 1));
    p.changed = 0;  // as every project file holds it
    failed = save_project_as(name) != 0;
    p = kept;
    return failed ? "" : name;
}

void keep_unsaved_work(int sig) {
    bool failed = false;
    const std::string name = rescue_project(failed);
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
