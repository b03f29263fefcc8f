// Key codes returned by getkey: characters as themselves, extended keys as negative scan codes.
#pragma once

namespace qv {

// No code may be 0: the key table's find returns 0 for a sequence it lacks, and take_key drops a
// code of 0 as bytes without meaning.
constexpr int K_BS = 8;
constexpr int K_TAB = 9;
constexpr int K_ENTER = 13;
constexpr int K_CTRL_Y = 25;
constexpr int K_CTRL_Z = 26;
constexpr int K_ESC = 27;
constexpr int K_SPACE = 32;
// Negative, so that an extended key cannot collide with a character: Left is -75 while the letter
// K arrives as 75.
constexpr int K_SHIFT_TAB = -15;
constexpr int K_F1 = -59;
constexpr int K_F2 = -60;
constexpr int K_F3 = -61;
constexpr int K_F4 = -62;
constexpr int K_F5 = -63;
constexpr int K_F6 = -64;
constexpr int K_F7 = -65;
constexpr int K_F8 = -66;
constexpr int K_F9 = -67;
constexpr int K_F10 = -68;
constexpr int K_HOME = -71;
constexpr int K_UP = -72;
constexpr int K_PGUP = -73;
constexpr int K_LEFT = -75;
constexpr int K_RIGHT = -77;
constexpr int K_END = -79;
constexpr int K_DOWN = -80;
constexpr int K_PGDN = -81;
constexpr int K_INS = -82;
constexpr int K_DEL = -83;
constexpr int K_CTRL_LEFT = -115;
constexpr int K_CTRL_RIGHT = -116;
constexpr int K_CTRL_PGDN = -118;
constexpr int K_CTRL_PGUP = -132;

}  // namespace qv
