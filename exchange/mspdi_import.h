// Microsoft Project XML (MSPDI) read into the project in memory: the plans other planners save,
// and our own export, come in with their tasks, levels, dates, links and work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/plan_builder.h"

namespace qv {

// The largest file an import reads.
constexpr std::size_t MSPDI_MOST_BYTES = std::size_t{64} << 20;

// Reads a file whole into bytes, but none larger than MSPDI_MOST_BYTES: a regular file that
// is larger is refused before it is read, anything else once it has given more. Returns ""
// when the bytes are read, else why not.
std::string read_import_file(const std::string& file, std::string& bytes);

// Replaces the project in memory by the one an MSPDI document describes (UTF-8, or UTF-16 with
// its byte order mark or declaration); a document with neither Title nor Name calls its
// project `fallback_title`. A document type declaration is refused, so that no entity is ever
// expanded or fetched. Each approximation is told to warn, one line each. Returns "" when the
// project stands (unsaved, without a file name), else why not, and then no project is left in
// memory.
std::string import_mspdi(std::string_view document, const std::string& fallback_title,
                         const warn_fn& warn);

}  // namespace qv
