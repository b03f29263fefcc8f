// Symbolic links made by another user, as a link planted in a folder others may write to.
#pragma once

#include <string>

namespace qv::test {

// Why a test of planted links is skipped when it cannot make one.
constexpr const char* NEEDS_ROOT = "needs root to plant a link as another user";

// The user the links are made as (nobody).
constexpr unsigned OTHER_USER = 65534;

// Makes `link`, naming `target`, as the other user; false when that cannot be done (only root
// can become him, and he must be let into the folder).
bool plant_link(const std::string& target, const std::string& link);

}  // namespace qv::test
