// The program's globals as they are before start-up, for the tests and the fuzz targets (which
// build without the test framework).
#pragma once

namespace qv::test {

// Resets every global of the program to its state before start-up.
void reset_globals();

}  // namespace qv::test
