// The project files as this copy knows them, and its session lock on the project in memory.
#include "model/on_disk.h"

#include <utility>

#include "host/host.h"
#include "host/lock.h"
#include "model/project_file.h"

namespace qv {

namespace {
// Both are shared by the functions below: session is the lock taken for known.base, so it is
// released whenever that base changes, and an empty base means no project is known.
project_print known;
file_lock session;
}  // namespace

file_print print_of(const std::string& name, const std::string* bytes) {
    if (!bytes) return {};
    const std::optional<std::int64_t> written = file_written(name);
    return {true, static_cast<std::int64_t>(bytes->size()), written.value_or(0), fingerprint(*bytes)};
}

bool as_printed(const std::string& name, const file_print& print) {
    const std::optional<std::int64_t> written = file_written(name);
    if (written.has_value() != print.there) return false;
    // A missing file that was missing before matches too; the bytes are read only when the time
    // differs, so a file rewritten with the same content still matches.
    if (!written || *written == print.written) return true;
    std::string bytes;
    return read_file(name, bytes) && static_cast<std::int64_t>(bytes.size()) == print.size &&
           fingerprint(bytes) == print.sum;
}

project_print print_now(const std::string& base) {
    const std::vector<std::string> names = project_files(base);
    std::string ppp, ttt;
    const bool has_ppp = read_file(names[0], ppp), has_ttt = read_file(names[2], ttt);
    // A file that could not be read passes nullptr and gets a print with there false.
    return {base, print_of(names[0], has_ppp ? &ppp : nullptr),
            print_of(names[2], has_ttt ? &ttt : nullptr)};
}

bool as_printed(const project_print& print) {
    const std::vector<std::string> names = project_files(print.base);
    return as_printed(names[0], print.ppp) && as_printed(names[2], print.ttt);
}

const project_print& known_project() { return known; }

void remember_project(project_print print) {
    // Compared before known is overwritten; saving again under the same base keeps the lock.
    if (print.base != known.base) session.release();
    known = std::move(print);
}

void forget_project() {
    session.release();
    known = {};
}

void refresh_known_project(const std::string& base) {
    if (!base.empty() && base == known.base) known = print_now(base);
}

bool hold_project_session() {
    if (known.base.empty()) return false;
    // A lock already held is kept; after any other result each call tries again.
    if (session.result() != lock_result::held) session = file_lock(known.base, lock_kind::session);
    return session_elsewhere(known.base);
}

}  // namespace qv
