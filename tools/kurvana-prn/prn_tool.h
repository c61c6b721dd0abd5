// kurvana-prn: a printer byte stream from a file or standard input, read into paper and written
// as one PNG per page that holds dots, with a report of what the stream held.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The whole command: arguments after the program name, the stream read from `in` when no file
// (or "-") is named, the report into `out`, messages into `err`. Returns the exit status: 0 done;
// 1 a stream that cannot be read, is damaged (the pages printed before the damage are still
// written) or holds no bit image, or a PNG that cannot be written; 2 a bad option.
int prnToolMain(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err);
