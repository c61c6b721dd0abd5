// The real disk: each call a one-line forward to the system call, except the no-replace rename,
// which falls back to a check-then-rename on file systems without renameat2.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int FileSystem::openFile(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); }
long FileSystem::readFile(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
long FileSystem::writeFile(int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }
int FileSystem::syncFile(int fd) { return ::fsync(fd); }
int FileSystem::closeFile(int fd) { return ::close(fd); }
int FileSystem::removeFile(const std::string& path) { return ::unlink(path.c_str()); }

int FileSystem::renameFile(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str());
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (the browser's) has the fallback only
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // The file system cannot refuse atomically; the program is the only writer of its directory
  // that cares, so a check just before the rename is enough.
  struct stat st = {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

bool FileSystem::listDirectory(std::vector<DiskEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return false;
  while (const dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    struct stat st = {};
    if (::stat(d->d_name, &st) != 0) continue;  // a broken link or an entry gone meanwhile
    DiskEntry e;
    e.name = d->d_name;
    e.kind = S_ISREG(st.st_mode) ? DiskEntry::Kind::Regular
             : S_ISDIR(st.st_mode) ? DiskEntry::Kind::Directory
                                   : DiskEntry::Kind::Other;
    e.read_only = (st.st_mode & S_IWUSR) == 0;
    e.size = static_cast<uint64_t>(st.st_size);
    entries->push_back(std::move(e));
  }
  ::closedir(dir);
  return true;
}

namespace {
FileSystem g_real_disk;
FileSystem* g_file_system = &g_real_disk;
}  // namespace

void setFileSystem(FileSystem* file_system) { g_file_system = file_system != nullptr ? file_system : &g_real_disk; }
FileSystem& fileSystem() { return *g_file_system; }
