// What the batch tools share: their command lines (long options with the value attached or as
// the next argument, whole numbers in a range), reading their input file, a file's name without
// folder and extension, and the step from main()'s arguments to a tool's testable entry and back
// to the standard streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A tool's entry: the arguments after the program name, standard input, and the texts for
// standard output and standard error; returns the exit status.
using ToolMain = int (*)(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err);

// Runs `tool` on main()'s arguments and writes its texts out, standard output first.
int runTool(ToolMain tool, int argc, char** argv);

// One argument: a long option with its value attached ("--dpi=300") split at the '='.
struct ToolArg {
  std::string name;
  std::string value;
  bool has_value = false;
};
ToolArg splitArg(const std::string& arg);

// The value of an option that takes one: attached, or else the next argument (`*i` moves past
// it). False when there is none.
bool takeValue(const std::vector<std::string>& args, std::size_t* i, ToolArg* arg);

// `text` as a whole number from `low` to `high` (strtol's syntax); false for an empty text,
// anything after the number, or a number out of range.
bool wholeNumber(const std::string& text, long low, long high, int* value);

// Up to `limit` bytes of `file` (fewer at its end) into `bytes`. False, with the system's reason
// in `why`, on a read error.
bool readUpTo(std::FILE* file, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why);

// The same for the file at `path`; `error` then reads "PATH: cannot open: REASON" or
// "PATH: cannot read: REASON".
bool readFileUpTo(const std::string& path, std::size_t limit, std::vector<uint8_t>* bytes, std::string* error);

// "dir/NAME.EXT" as "NAME" (a name that starts with its only dot keeps it).
std::string fileStem(const std::string& path);
