// The three files of a project (".ppp" version and header, ".ddd" view state, ".ttt" tasks):
// writing the project in memory and loading another in its place.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/on_disk.h"

namespace qv {

// A typed project name without what pads its field (trailing spaces and blank marks) and
// without anything behind a terminator: the name the files carry.
std::string project_name(std::string_view typed);

// The project's files in the order they are saved; the first names the save's intent record.
std::vector<std::string> project_files(const std::string& base);

// Writes the project in memory under p.fname; 0 when all three files were written, else 1
// (also when there is no project or no name, or when another copy changed the files since this
// copy loaded or saved them: see save_project_checked). Changes nothing in memory.
int save_project();
// The same under a base name, holding the project's lock: unless base is the project this copy
// last loaded or saved and its files changed on disk since (another copy saved them), when
// nothing is written. overwrite accepts the files as the last answer "changed" found them.
save_result save_project_checked(const std::string& base, bool overwrite);
// The same under another base name (the header is written as it is in memory).
int save_project_as(const std::string& base);

// Files by name, each with the bytes it is to hold.
using file_images = std::vector<std::pair<std::string, std::string>>;
// What a save of the project in memory under a base name writes, in the order of
// project_files; empty when that save would write nothing.
file_images project_images(const std::string& base);
// Writes the images of a save together, all or nothing, under the project's lock; 0 when they
// were written, else 1.
int save_images(const file_images& files);

// Discards the project in memory, then loads the named one, holding its lock for reading; an
// empty name only discards. Success shows as p.ntasks above 0, and the files are known as loaded
// (model/on_disk.h). Damage inside a file is reported here; a missing file, or one another copy
// kept locked, is left to the caller. The undo history begins again with what the load left.
void load_new(std::string_view name);

} // namespace qv
