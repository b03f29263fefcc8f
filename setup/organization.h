// The organization screen: company data, cost and evaluation constants, burden and markup
// rates, the employee, supplier and lease tables.
#pragma once

namespace qv {

// Edits working copies of s and sp on one screen of 30 fields; F10 stores them and rewrites
// the settings file (asking first when another copy changed it since the screen opened), Esc or
// F2 drops every change.
void organization();

}  // namespace qv
