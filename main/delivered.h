// Where the settings file delivered with the program lies, for a user who starts it in a
// folder without one.
#pragma once

#include <string>

namespace qv {

// The delivered xxxx0001 for the program that runs: beside it in a build tree, else in the data
// folder of the installation it runs from.
std::string delivered_settings();

}  // namespace qv
