// The display-colour screen: the fifteen colour attributes with their samples.
#pragma once

namespace qv {

// Edits a working copy of the active colours; F10 puts them in use, keeps them in the palette
// for colour mode and rewrites the settings file (asking first when another copy changed it since
// the screen opened). The screen is cleared afterwards.
void display();

}  // namespace qv
