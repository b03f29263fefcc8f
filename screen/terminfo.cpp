// The terminfo layer of ncursesw: the only place its headers are included, since they define a
// macro for every capability name.
#include "screen/terminfo.h"

#include <unistd.h>

#include <cstring>

#include <term.h>

namespace qv {

namespace {
TERMINAL* record(void* p) { return static_cast<TERMINAL*>(p); }
}  // namespace

std::unique_ptr<TerminalDescription> TerminalDescription::load(const char* name) {
    std::unique_ptr<TerminalDescription> d(new TerminalDescription);
    // Taken before anything can fail, so that the destructor puts the earlier record back even
    // when load returns nullptr.
    d->previous = set_curterm(nullptr);
    int err = 0;
    // Given a place for err, setupterm returns on failure instead of ending the program.
    if (!name || !*name || setupterm(name, STDOUT_FILENO, &err) != 0) return nullptr;  // 0: found
    d->description = cur_term;
    return d;
}

TerminalDescription::~TerminalDescription() {
    if (description) del_curterm(record(description));
    set_curterm(record(previous));
}

const char* TerminalDescription::str(const char* cap) const {
    // tigetstr reads whichever record is in force, so this one is selected before each lookup.
    set_curterm(record(description));
    const char* s = tigetstr(cap);
    // tigetstr gives -1 for a name that is no string capability and null for one the type lacks;
    // both become nullptr.
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

int TerminalDescription::num(const char* cap) const {
    set_curterm(record(description));
    int n = tigetnum(cap);
    return n < 0 ? -1 : n;
}

bool TerminalDescription::flag(const char* cap) const {
    set_curterm(record(description));
    return tigetflag(cap) > 0;
}

std::string TerminalDescription::with(const char* cap, int p1, int p2, int p3, int p4, int p5,
                                      int p6, int p7, int p8, int p9) const {
    const char* s = str(cap);
    return s ? with_parameters(s, p1, p2, p3, p4, p5, p6, p7, p8, p9) : "";
}

std::string with_parameters(const char* s, int p1, int p2, int p3, int p4, int p5, int p6, int p7,
                            int p8, int p9) {
    // tiparm returns a buffer that its next call may overwrite, so the result is copied into a
    // string at once.
    return without_padding(tiparm(s, p1, p2, p3, p4, p5, p6, p7, p8, p9));
}

std::string TerminalDescription::plain(const char* cap) const { return without_padding(str(cap)); }

std::string without_padding(const char* s) {
    std::string out;
    for (; s && *s; ++s) {
        // From a$<5>b comes ab: s jumps to the closing bracket and the loop steps past it. A delay
        // that is never closed stays as text.
        const char* end = s[0] == '$' && s[1] == '<' ? std::strchr(s, '>') : nullptr;
        if (end)
            s = end;
        else
            out += *s;
    }
    return out;
}

}  // namespace qv
