// The names of a project's kept copies, the one the next copy takes and the newest of them.
#include "files/kept_copies.h"

#include <cstdint>
#include <optional>

#include "host/host.h"
#include "model/project_file.h"

namespace qv {

namespace {
constexpr std::size_t FIELD = 20;  // p.fname's capacity, within Recall's field of 21
constexpr std::size_t SUFFIX = 4;  // ".sav", ".sa1" ... ".sa9"

// When a project was written: the time of its newest file; nothing when it has none.
std::optional<std::int64_t> written(const std::string& base) {
    std::optional<std::int64_t> newest;
    for (const std::string& file : project_files(base)) {
        std::optional<std::int64_t> at = file_written(file);
        if (at && (!newest || *at > *newest)) newest = at;
    }
    return newest;
}

// The project's name cut to leave room for a suffix, in its folder where the folder leaves
// room for a name.
std::string kept_base(std::string_view project) {
    const std::string typed = project_name(project);
    const std::size_t slash = typed.rfind('/');
    std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    const std::string own = typed.substr(folder.size());
    if (folder.size() + SUFFIX >= FIELD) folder.clear();
    const std::size_t room = FIELD - SUFFIX - folder.size();
    std::string name = project_name(std::string_view(own).substr(0, room));
    if (name.empty()) name = std::string("noname").substr(0, room);
    return folder + name;
}
}  // namespace

std::vector<std::string> kept_copy_names(std::string_view project) {
    const std::string base = kept_base(project);
    std::vector<std::string> names{base + ".sav"};
    for (char n = '1'; n <= '9'; ++n) names.push_back(base + ".sa" + n);
    return names;
}

std::string next_kept_copy(std::string_view project) {
    std::string oldest;
    std::int64_t oldest_at = 0;
    for (const std::string& name : kept_copy_names(project)) {
        const std::optional<std::int64_t> at = written(name);
        if (!at) return name;
        if (oldest.empty() || *at < oldest_at) {
            oldest = name;
            oldest_at = *at;
        }
    }
    return oldest;
}

std::string newer_kept_copy(std::string_view project) {
    const std::string own = project_name(project);
    if (own.empty()) return "";  // a Recall of no name loads nothing
    std::string newest;
    std::int64_t newest_at = 0;
    for (const std::string& name : kept_copy_names(own)) {
        const std::optional<std::int64_t> at = written(name);
        if (at && (newest.empty() || *at > newest_at)) {
            newest = name;
            newest_at = *at;
        }
    }
    const std::optional<std::int64_t> own_at = written(own);
    return own_at && *own_at >= newest_at ? "" : newest;
}

}  // namespace qv
