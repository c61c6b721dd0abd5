// A fresh, empty temporary directory that is the process's current directory for one test, and
// the helpers the file tests share: whole files as bytes, the directory's names, a disk that fails
// on purpose.
#pragma once

#include <gtest/gtest.h>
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

#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace test_files {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

class TempDir {
 public:
  TempDir() {
    old_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "kurvana-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
    fs::current_path(dir_);
    dosFilesReset();
    setFileSystem(nullptr);
  }
  ~TempDir() {
    dosFilesReset();
    setFileSystem(nullptr);
    fs::current_path(old_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path old_;
  fs::path dir_;
};

inline Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in the current directory, as the disk spells them (UTF-8).
inline std::set<std::string> dirNames() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

// The real disk with faults to order: writes that stop after a budget of bytes (then fail with
// `write_errno`, ENOSPC for a full disk), and refused syncs, renames, creates and reads.
class FailingDisk : public FileSystem {
 public:
  long write_budget = -1;  // bytes still allowed; -1: no limit
  int write_errno = ENOSPC;
  bool fail_sync = false;
  bool fail_rename = false;
  bool fail_create = false;  // creating a new file: EACCES, as in a read-only directory
  long read_budget = -1;     // bytes still readable before EIO; -1: no limit

  FailingDisk() { setFileSystem(this); }
  ~FailingDisk() override { setFileSystem(nullptr); }

  int openFile(const std::string& path, int flags) override {
    if (fail_create && (flags & O_CREAT) != 0) {
      errno = EACCES;
      return -1;
    }
    return FileSystem::openFile(path, flags);
  }
  long writeFile(int fd, const void* buffer, std::size_t count) override {
    if (write_budget >= 0 && count > static_cast<std::size_t>(write_budget)) {
      if (write_budget == 0) {
        errno = write_errno;
        return -1;
      }
      count = static_cast<std::size_t>(write_budget);
    }
    const long n = FileSystem::writeFile(fd, buffer, count);
    if (write_budget >= 0 && n > 0) write_budget -= n;
    return n;
  }
  long readFile(int fd, void* buffer, std::size_t count) override {
    if (read_budget >= 0 && count > static_cast<std::size_t>(read_budget)) {
      if (read_budget == 0) {
        errno = EIO;
        return -1;
      }
      count = static_cast<std::size_t>(read_budget);
    }
    const long n = FileSystem::readFile(fd, buffer, count);
    if (read_budget >= 0 && n > 0) read_budget -= n;
    return n;
  }
  int syncFile(int fd) override {
    if (fail_sync) {
      errno = EIO;
      return -1;
    }
    return FileSystem::syncFile(fd);
  }
  int renameFile(const std::string& from, const std::string& to, bool replace) override {
    if (fail_rename) {
      errno = EXDEV;
      return -1;
    }
    return FileSystem::renameFile(from, to, replace);
  }
};

}  // namespace test_files
