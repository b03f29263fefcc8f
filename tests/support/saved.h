// The project as a save would write it now, for the tests of the undo history: the bytes of its
// three files, and where two such sets part.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

using saved_files = std::vector<std::pair<std::string, std::string>>;

// The three files under the name "undo", the header's changed mark cleared as every save clears
// it; empty without a project.
saved_files saved_now();

// Empty when the two sets are the same; else the first byte where they part: the file, and in
// the tasks file the record and its offset.
std::string saved_difference(const saved_files& want, const saved_files& got);

}  // namespace qv::test
