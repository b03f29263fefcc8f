// Appending to the files that grow a line at a time: the disk report and the print queue.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Appends bytes to a file, creating it when it is missing. All or nothing: a write that stops
// part way is cut back off, so the file keeps exactly what it held. False when the file could
// not be opened or the bytes not written.
bool append_file(const std::string& name, std::string_view bytes);

}  // namespace qv
