// Files for the dialog tests: each test works in a fresh temporary directory of its own, and a disk
// that fails on purpose stands in for a read-only directory or a full disk.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

// Makes a new temporary directory the current one, and goes back and removes it at the end.
class TempDirectory {
 public:
  TempDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kurvana-dialogs-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The names in the current directory, as the disk spells them.
inline std::set<std::string> directoryNames() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

// The real disk, except that creating a file is refused (a read-only directory) or that writing
// stops after `write_budget` bytes in all (a full disk).
class FaultyDisk : public FileSystem {
 public:
  enum class Fault { ReadOnlyDirectory, DiskFull };
  explicit FaultyDisk(Fault fault, long write_budget = 0) : fault_(fault), budget_(write_budget) {
    setFileSystem(this);
  }
  ~FaultyDisk() override { setFileSystem(nullptr); }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  int openFile(const std::string& path, int flags) override {
    if (fault_ == Fault::ReadOnlyDirectory && (flags & O_CREAT) != 0) {
      errno = EROFS;
      return -1;
    }
    return FileSystem::openFile(path, flags);
  }
  long writeFile(int fd, const void* buffer, std::size_t count) override {
    if (fault_ != Fault::DiskFull) return FileSystem::writeFile(fd, buffer, count);
    const long n = static_cast<long>(count) < budget_ ? static_cast<long>(count) : budget_;
    if (n <= 0 && count > 0) {
      errno = ENOSPC;
      return -1;
    }
    const long written = FileSystem::writeFile(fd, buffer, static_cast<std::size_t>(n));
    if (written > 0) budget_ -= written;
    return written;
  }

 private:
  Fault fault_;
  long budget_;
};
