// The notice the terminal host shows instead of the PC screen while the terminal is too small
// for it, in the program's language. Pure: the sizes in, the bytes for the terminal out.
#pragma once

#include <string>

// Clears the terminal and writes the notice that it needs `need_columns` x `need_rows` and has
// `columns` x `rows`, broken at blanks into lines that fit it (a word wider than the terminal is
// cut at its edge, since autowrap is off) and cut to its rows.
std::string tooSmallNotice(int need_columns, int need_rows, int columns, int rows);
