// The copies of a changed project kept when the program had to end without asking (main/rescue):
// NAME.sav, then NAME.sa1 to NAME.sa9, each a project of its own that Recall loads by that name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The ten names a project's copies are kept under, ".sav" first, then ".sa1" to ".sa9". Each
// fits the project's file name field, so that Recall takes it and the copy's header can name
// it: the name is cut so that folder, name and suffix make at most 20 characters ("noname"
// for a project without a name); a folder that leaves no room for a name is not used, and the
// copies are kept in the working directory.
std::vector<std::string> kept_copy_names(std::string_view project);

// The name the next copy of a project takes: the first of its names with no file on disk, and
// when all ten are taken, the one written longest ago.
std::string next_kept_copy(std::string_view project);

// The newest kept copy of a project when it was written after the project's own files (or the
// project has none); empty otherwise.
std::string newer_kept_copy(std::string_view project);

}  // namespace qv
