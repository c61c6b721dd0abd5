// The batch tools' shared command-line pieces.
#include "tools/tool_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

int runTool(ToolMain tool, int argc, char** argv) {
  // Skips the program name, so `argc` must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  const int status = tool(args, stdin, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushed before the messages go out, so that the report comes first when both streams lead to
  // the same place.
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}

ToolArg splitArg(const std::string& arg) {
  ToolArg a;
  a.name = arg;
  // Splits at the first '=' only, so a value may hold more of them. "--dpi=" counts as having a
  // value, an empty one.
  if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
    a.value = arg.substr(eq + 1);
    a.name.resize(eq);
    a.has_value = true;
  }
  return a;
}

bool takeValue(const std::vector<std::string>& args, std::size_t* i, ToolArg* arg) {
  if (arg->has_value) return true;
  if (*i + 1 >= args.size()) return false;
  // Taken as it stands, even if it begins with a dash.
  arg->value = args[++*i];
  arg->has_value = true;
  return true;
}

bool wholeNumber(const std::string& text, long low, long high, int* value) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // A number too large for long comes back from strtol as the nearest limit and fails the range
  // test. `low` and `high` must fit an int for the cast below; on failure `*value` keeps its old
  // content.
  if (text.empty() || *end != '\0' || n < low || n > high) return false;
  *value = static_cast<int>(n);
  return true;
}

bool readUpTo(std::FILE* file, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  uint8_t block[65536];
  while (bytes->size() < limit) {
    const std::size_t want = std::min(sizeof block, limit - bytes->size());
    const std::size_t got = std::fread(block, 1, want, file);
    bytes->insert(bytes->end(), block, block + got);
    // A short read means the end or an error; ferror tells them apart after the loop.
    if (got < want) break;
  }
  if (bytes->size() < limit && std::ferror(file)) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

bool readFileUpTo(const std::string& path, std::size_t limit, std::vector<uint8_t>* bytes, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::string why;
  // The reason is stored in `why` before fclose, which may change errno.
  const bool ok = readUpTo(file, limit, bytes, &why);
  std::fclose(file);
  if (!ok) *error = path + ": cannot read: " + why;
  return ok;
}

std::string fileStem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes: "a.b.prn" gives "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
