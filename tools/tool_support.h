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

#include "platform/machine.h"

// A tool's entry: the arguments after the program name, standard input, and the texts for
// standard output and standard error; returns the exit status.
using ToolMain = int (*)(const std::vector<std::string>& args, std::FILE* in, std::string* out, std::string* err);

// Runs `tool` on main()'s arguments and writes its texts out, standard output first. Standard
// output that cannot be written (a full disk, a closed pipe), also when that shows only at its
// flush or close, is told on standard error as "NAME: standard output: cannot write: REASON" and
// makes the exit status 1.
int runTool(ToolMain tool, const char* name, int argc, char** argv);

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

// The extension of the file name in `path`, lower case, with its dot (".png"); "" without one.
std::string lowerExtension(const std::string& path);

// Writes `bytes` to `path` (created or truncated; a FIFO or a device is written as it is). ""
// when every byte went out and the close reported nothing, else the system's reason.
std::string writeOutputFile(const std::string& path, const std::string& bytes);

// True when `path` exists and is not a regular file (a device, a FIFO, a socket): a tool writes
// there only the one output it was given and never files beside it.
bool isSpecialFile(const std::string& path);

// The screen as an indexed PNG file's bytes (platform/graphics/png_io.h); empty when it cannot be
// encoded.
std::string pngBytes(const GraphicsScreen& screen);
