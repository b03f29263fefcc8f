// Message boxes: error, pause and the prompt window's help text.
#pragma once

namespace qv {

void error(const char* text);
void pause(const char* text);
void outprompt(const char* text);

}  // namespace qv
