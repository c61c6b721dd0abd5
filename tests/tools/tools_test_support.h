// Helpers of the batch tool tests: function and option files built with the program's own
// writers, the tools run as commands, and the PNGs they write read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "expr/expr.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "platform/graphics/png_io.h"

namespace tools_test {

using test_files::Bytes;

struct Fn {
  char letter = 'f';
  const char* text = "";
  std::function<void(FunctionDef&)> adjust;
};

// A function file of the built-in set-up (as `setup` changes it) with these functions shown and
// `main` the main function.
inline Bytes functionFile(std::initializer_list<Fn> functions, char main = 'f',
                          const std::function<void(StandardSetup&)>& setup = {}) {
  standardSetup = StandardSetup{};
  applyBuiltInSetup();
  if (setup) setup(standardSetup);
  functionTable = FunctionTable{};
  resetAllFunctions();
  for (const Fn& fn : functions) {
    FunctionDef& f = functionTable.functions[fn.letter - 'a'];
    std::strncpy(f.text, fn.text, kFunctionTextBytes - 1);
    functionTable.shown[fn.letter - 'a'] = 1;
    if (fn.adjust) fn.adjust(f);
  }
  standardSetup.mainFunction = static_cast<int16_t>(main - 'a');
  Bytes image(kFunctionFileSize);
  functionFileImage(std::span<uint8_t, kFunctionFileSize>(image.data(), image.size()));
  functionTable = FunctionTable{};
  standardSetup = StandardSetup{};
  return image;
}

inline Bytes optionFile(const std::function<void(StandardSetup&)>& setup) {
  standardSetup = StandardSetup{};
  applyBuiltInSetup();
  setup(standardSetup);
  Bytes image(kOptionFileSize);
  optionFileImage(std::span<uint8_t, kOptionFileSize>(image.data(), image.size()));
  standardSetup = StandardSetup{};
  return image;
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A tool's main function with these arguments; standard input from `stdin_bytes` when given.
inline ToolRun runTool(int (*tool)(const std::vector<std::string>&, std::FILE*, std::string*, std::string*),
                   const std::vector<std::string>& args, const Bytes* stdin_bytes = nullptr) {
  ToolRun r;
  std::FILE* in = nullptr;
  if (stdin_bytes != nullptr) {
    in = std::tmpfile();
    std::fwrite(stdin_bytes->data(), 1, stdin_bytes->size(), in);
    std::rewind(in);
  }
  r.status = tool(args, in, &r.out, &r.err);
  if (in != nullptr) std::fclose(in);
  return r;
}

inline GraphicsScreen readPng(const std::string& path) {
  GraphicsScreen s;
  EXPECT_EQ(readGraphicsPng(path.c_str(), &s), 0) << path;
  return s;
}

}  // namespace tools_test
