// The host's disk beneath the DOS file services: POSIX calls on UTF-8 names in the current
// directory. The DOS rules (names, case, handles, the search) live in dos_files.h; this seam only
// moves bytes, so tests swap it for one that fails on purpose (a write that stops after N bytes, a
// refused rename, a read error) and the DOS services above keep their rules either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of the current directory as the disk has it.
struct DiskEntry {
  enum class Kind : uint8_t { Regular, Directory, Other };
  std::string name;          // UTF-8 bytes as stored; "." and ".." are never listed
  Kind kind = Kind::Other;   // of what a link points to; broken links are never listed
  bool read_only = false;    // no write permission for the owner
  uint64_t size = 0;         // bytes, for regular files
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each call is the POSIX call of the same meaning: a result below 0 is a failure and errno says
  // why. Paths are relative to the process's current directory. The calls never retry: a short
  // read or write is returned as it is, and EINTR as a failure.
  virtual int openFile(const std::string& path, int flags);  // open(2); created files get 0666 & ~umask
  virtual long readFile(int fd, void* buffer, std::size_t count);
  virtual long writeFile(int fd, const void* buffer, std::size_t count);
  virtual int syncFile(int fd);  // fsync(2): the bytes are on the disk when it returns 0
  virtual int closeFile(int fd);
  // rename(2); with `replace` false it fails with EEXIST instead of replacing `to`.
  virtual int renameFile(const std::string& from, const std::string& to, bool replace);
  virtual int removeFile(const std::string& path);  // unlink(2)
  // The entries of the current directory, in no particular order; false when it cannot be read.
  virtual bool listDirectory(std::vector<DiskEntry>* entries);
};

// Installs the disk the DOS services use (not owned); nullptr gives back the real one.
void setFileSystem(FileSystem* file_system);
FileSystem& fileSystem();
