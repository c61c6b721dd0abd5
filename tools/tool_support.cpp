// The batch tools' shared command-line pieces.
#include "tools/tool_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/png_io.h"

// Carries a batch tool from its command line to its exit status, with helpers for parsing options,
// reading input and writing results. A tool only fills two strings; they reach the real streams
// after it returns, so its text is held in memory until then. errno is cleared first so that a
// failed write can't report a stale reason, and flush and close run even after an earlier failure.
// Standard output is closed here, so nothing may print to it afterwards. A nonzero status from the
// tool outlives a write failure.
int runTool(ToolMain tool, const char* name, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  std::string err;
  int status = tool(args, stdin, &out, &err);
  errno = 0;
  bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  written = std::fflush(stdout) == 0 && written;
  written = std::fclose(stdout) == 0 && written;
  if (!written) {
    err += std::string(name) + ": standard output: cannot write: " + std::strerror(errno != 0 ? errno : EIO) + "\n";
    if (status == 0) status = 1;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}

ToolArg splitArg(const std::string& arg) {
  ToolArg a;
  a.name = arg;
  // Only the first '=' splits: "--out=a=b" gives "--out" and "a=b". "--out=" counts as having a
  // value, an empty one, while "-o=x" or a file named "a=b" stays whole.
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
  // Leaves `*i` on the value itself, so the caller's own loop step moves past it. The next
  // argument is taken even when it starts with "--".
  arg->value = args[++*i];
  arg->has_value = true;
  return true;
}

bool wholeNumber(const std::string& text, long low, long high, int* value) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // `low` and `high` must fit an int, since the result is narrowed after this check.
  if (text.empty() || *end != '\0' || n < low || n > high) return false;
  *value = static_cast<int>(n);
  return true;
}

bool readUpTo(std::FILE* file, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  uint8_t block[65536];
  while (bytes->size() < limit) {
    // With a limit of 100000 the reads ask for 65536, then 34464 bytes.
    const std::size_t want = std::min(sizeof block, limit - bytes->size());
    const std::size_t got = std::fread(block, 1, want, file);
    bytes->insert(bytes->end(), block, block + got);
    // A short read means end of file or an error; ferror tells them apart below.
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
  const bool ok = readUpTo(file, limit, bytes, &why);
  std::fclose(file);
  if (!ok) *error = path + ": cannot read: " + why;
  return ok;
}

std::string fileStem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes: "a.tar.gz" becomes "a.tar".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string lowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string ext = name.substr(dot);
  // tolower is undefined for negative values, which a plain char above 127 can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string writeOutputFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as EIO, as retrying could loop forever.
    if (n <= 0) {
      // Saved before close, which may overwrite errno.
      const int e = n < 0 ? errno : EIO;
      ::close(fd);
      return std::strerror(e);
    }
    sent += static_cast<std::size_t>(n);
  }
  // Some file systems (NFS, quotas) report a failed write only at the close.
  if (::close(fd) != 0 && errno != EINTR) return std::strerror(errno);
  return "";
}

bool isSpecialFile(const std::string& path) {
  struct stat st = {};
  // stat follows symbolic links, so a link to a device counts as special; a directory does too.
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string pngBytes(const GraphicsScreen& screen) {
  // The PNG writer takes a path: an anonymous file in memory stands for it.
  const int fd = ::memfd_create("kurvana-png", MFD_CLOEXEC);
  if (fd < 0) return "";
  std::string bytes;
  // Opening this path reaches the memory file through its descriptor, which must stay open until
  // the bytes are read back.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (writeGraphicsPng(screen, path.c_str()) == 0) {
    char block[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}
