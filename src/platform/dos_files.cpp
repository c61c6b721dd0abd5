// DOS file semantics over the host's disk: the handle table, names in code page 865 matched
// without regard to case against the UTF-8 names on the disk, the directory search with its
// snapshot of matches, and the name splitting of typed names.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp865.h"
#include "platform/file_system.h"

namespace {

constexpr int kFirstHandle = 5;   // 0 to 4 are the standard devices on DOS
constexpr int kHandleCount = 20;  // as many as a DOS with FILES=20 gives a program

struct DosFiles {
  int fds[kHandleCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  DosError last_error = DosOk;
  std::vector<DosFindData> matches;  // the last search's results
  std::size_t next_match = 0;
  uint32_t temp_counter = 0;
};

DosFiles g_dos;

bool fail(DosError error) {
  g_dos.last_error = error;
  return false;
}

int16_t failHandle(DosError error) {
  g_dos.last_error = error;
  return -1;
}

int failCount(DosError error) {
  g_dos.last_error = error;
  return -1;
}

DosError fromErrno(int error, DosError otherwise) {
  switch (error) {
    case ENOENT: return DosFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: return DosPathNotFound;
    case EMFILE: case ENFILE: return DosTooManyFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return DosAccessDenied;
    case EBADF: return DosBadHandle;
    case EEXIST: case ENOTEMPTY: return DosFileExists;
    default: return otherwise;
  }
}

bool reservedInName(uint8_t c) {
  return c <= 0x20 || c == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr;
}

// The name without a trailing dot: "KURV." and "KURV" are one name on DOS.
std::string_view canonical(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

bool sameName(std::string_view a, std::string_view b) {
  a = canonical(a);
  b = canonical(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (dosUpperCase(static_cast<uint8_t>(a[i])) != dosUpperCase(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

std::string diskName(std::string_view dos_name) { return cp865::toUtf8(canonical(dos_name)); }

// The DOS name of a disk entry; nullopt when DOS could not hold it (long, with blanks, not in the
// code page, a dot-file), so that no service can reach it under a cut-down name.
std::optional<std::string> dosNameOf(const std::string& disk_name) {
  std::optional<std::string> name = cp865::fromUtf8(disk_name);
  if (!name || !dosValidName(name->c_str())) return std::nullopt;
  return name;
}

// The entry that `dos_name` names, in any case; an entry spelt exactly so wins over the others.
std::optional<DiskEntry> findEntry(std::string_view dos_name) {
  std::vector<DiskEntry> entries;
  if (!fileSystem().listDirectory(&entries)) return std::nullopt;
  const std::string exact = diskName(dos_name);
  std::optional<DiskEntry> found;
  for (DiskEntry& e : entries) {
    if (e.name == exact) return std::move(e);
    if (found && found->name < e.name) continue;  // of several spellings the first in byte order
    const std::optional<std::string> name = dosNameOf(e.name);
    if (name && sameName(*name, dos_name)) found = std::move(e);
  }
  return found;
}

int* slotOf(int16_t handle) {
  const int i = handle - kFirstHandle;
  if (i < 0 || i >= kHandleCount || g_dos.fds[i] < 0) return nullptr;
  return &g_dos.fds[i];
}

int16_t openInSlot(const std::string& path, int flags) {
  int i = 0;
  while (i < kHandleCount && g_dos.fds[i] >= 0) ++i;
  if (i == kHandleCount) return failHandle(DosTooManyFiles);
  const int fd = fileSystem().openFile(path, flags);
  if (fd < 0) return failHandle(fromErrno(errno, DosAccessDenied));
  g_dos.fds[i] = fd;
  g_dos.last_error = DosOk;
  return static_cast<int16_t>(kFirstHandle + i);
}

// A name as the 11 characters of a DOS directory entry: 8 of the name and 3 of the extension,
// padded with blanks; in a pattern '*' fills the rest of its part with '?'.
void toEntryForm(std::string_view name, char out[11]) {
  std::memset(out, ' ', 11);
  const std::size_t dot = name.find('.');
  const std::string_view parts[2] = {name.substr(0, dot),
                                     dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1)};
  const int widths[2] = {8, 3};
  char* field = out;
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < widths[p] && i < static_cast<int>(parts[p].size()); ++i) {
      if (parts[p][i] == '*') {
        std::fill(field + i, field + widths[p], '?');
        break;
      }
      field[i] = parts[p][i];
    }
    field += widths[p];
  }
}

bool matches(const char pattern[11], const char name[11]) {
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] == '?') continue;
    if (dosUpperCase(static_cast<uint8_t>(pattern[i])) != dosUpperCase(static_cast<uint8_t>(name[i]))) return false;
  }
  return true;
}

bool nextMatch(DosFindData* found) {
  if (g_dos.next_match >= g_dos.matches.size()) return fail(DosNoMoreFiles);
  *found = g_dos.matches[g_dos.next_match++];
  g_dos.last_error = DosOk;
  return true;
}

void copyCut(char* to, std::size_t size, std::string_view from) {
  const std::size_t n = std::min(from.size(), size - 1);
  if (n > 0) std::memcpy(to, from.data(), n);  // an empty view may have no data at all
  to[n] = '\0';
}

}  // namespace

uint8_t dosUpperCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x87: return 0x80;  // ç Ç
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0x9B: return 0x9D;  // ø Ø
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return c;
  }
}

bool dosValidName(const char* name) {
  if (name == nullptr) return false;
  const std::string_view n = canonical(name);
  const std::size_t dot = n.find('.');
  const std::size_t base = std::min(dot, n.size());
  if (base == 0 || base > 8) return false;
  if (dot != std::string_view::npos && n.size() - dot - 1 > 3) return false;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (i != dot && reservedInName(static_cast<uint8_t>(n[i]))) return false;
  return true;
}

int16_t dosCreate(const char* name) {
  if (!dosValidName(name)) return failHandle(DosPathNotFound);
  const std::optional<DiskEntry> entry = findEntry(name);
  // A read-only file is not truncated, as on DOS, even where the host would let its owner do it.
  if (entry && (entry->kind != DiskEntry::Kind::Regular || entry->read_only)) return failHandle(DosAccessDenied);
  return openInSlot(entry ? entry->name : diskName(name), O_RDWR | O_CREAT | O_TRUNC);
}

int16_t dosCreateTemp(char name[kDosNameBytes]) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const uint32_t n = (static_cast<uint32_t>(::getpid()) * 2654435761u + g_dos.temp_counter++) & 0xFFFFFF;
    char candidate[kDosNameBytes];
    std::snprintf(candidate, sizeof candidate, "KV%06X.TMP", static_cast<unsigned>(n));
    if (findEntry(candidate)) continue;
    const int16_t handle = openInSlot(candidate, O_RDWR | O_CREAT | O_EXCL);
    if (handle >= 0) {
      std::memcpy(name, candidate, kDosNameBytes);
      return handle;
    }
    if (g_dos.last_error != DosFileExists) return -1;
  }
  return failHandle(DosAccessDenied);
}

int16_t dosOpen(const char* name, DosAccess access) {
  if (!dosValidName(name)) return failHandle(DosPathNotFound);
  const std::optional<DiskEntry> entry = findEntry(name);
  if (!entry) return failHandle(DosFileNotFound);
  if (entry->kind != DiskEntry::Kind::Regular) return failHandle(DosAccessDenied);
  const int flags = access == DosWriteOnly ? O_WRONLY : access == DosReadWrite ? O_RDWR : O_RDONLY;
  return openInSlot(entry->name, flags);
}

int dosRead(int16_t handle, void* buffer, uint16_t count) {
  int* fd = slotOf(handle);
  if (fd == nullptr) return failCount(DosBadHandle);
  auto* to = static_cast<uint8_t*>(buffer);
  int done = 0;
  while (done < count) {
    const long n = fileSystem().readFile(*fd, to + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failCount(DosReadFault);
    if (n == 0) break;  // the end of the file
    done += static_cast<int>(n);
  }
  g_dos.last_error = DosOk;
  return done;
}

int dosWrite(int16_t handle, const void* buffer, uint16_t count) {
  int* fd = slotOf(handle);
  if (fd == nullptr) return failCount(DosBadHandle);
  const auto* from = static_cast<const uint8_t*>(buffer);
  int done = 0;
  while (done < count) {
    const long n = fileSystem().writeFile(*fd, from + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;  // full: a short count
    if (n < 0) return failCount(DosWriteFault);
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  g_dos.last_error = DosOk;
  return done;
}

bool dosCommit(int16_t handle) {
  int* fd = slotOf(handle);
  if (fd == nullptr) return fail(DosBadHandle);
  if (fileSystem().syncFile(*fd) != 0) return fail(DosWriteFault);
  g_dos.last_error = DosOk;
  return true;
}

bool dosClose(int16_t handle) {
  int* fd = slotOf(handle);
  if (fd == nullptr) return fail(DosBadHandle);
  const int result = fileSystem().closeFile(*fd);
  *fd = -1;  // the handle is free even when the close reports an error, as close(2) leaves it
  if (result != 0) return fail(DosWriteFault);
  g_dos.last_error = DosOk;
  return true;
}

namespace {

bool renameEntry(const char* from, const char* to, bool replace) {
  if (!dosValidName(from) || !dosValidName(to)) return fail(DosPathNotFound);
  const std::optional<DiskEntry> source = findEntry(from);
  if (!source) return fail(DosFileNotFound);
  if (source->kind != DiskEntry::Kind::Regular) return fail(DosAccessDenied);
  std::string target = diskName(to);
  if (const std::optional<DiskEntry> existing = findEntry(to); existing && existing->name != source->name) {
    if (!replace) return fail(DosFileExists);
    if (existing->kind != DiskEntry::Kind::Regular || existing->read_only) return fail(DosAccessDenied);
    target = existing->name;
  }
  // A rename that changes only the case of the name replaces nothing but itself.
  const bool over = replace || sameName(from, to);
  if (fileSystem().renameFile(source->name, target, over) != 0) return fail(fromErrno(errno, DosAccessDenied));
  g_dos.last_error = DosOk;
  return true;
}

}  // namespace

bool dosRename(const char* from, const char* to) { return renameEntry(from, to, false); }
bool dosReplace(const char* from, const char* to) { return renameEntry(from, to, true); }

bool dosDelete(const char* name) {
  if (!dosValidName(name)) return fail(DosPathNotFound);
  const std::optional<DiskEntry> entry = findEntry(name);
  if (!entry) return fail(DosFileNotFound);
  if (entry->kind != DiskEntry::Kind::Regular) return fail(DosAccessDenied);
  if (fileSystem().removeFile(entry->name) != 0) return fail(fromErrno(errno, DosAccessDenied));
  g_dos.last_error = DosOk;
  return true;
}

bool dosFileExists(const char* name) {
  if (!dosValidName(name)) return fail(DosPathNotFound);
  const std::optional<DiskEntry> entry = findEntry(name);
  if (!entry || entry->kind != DiskEntry::Kind::Regular) return fail(DosFileNotFound);
  g_dos.last_error = DosOk;
  return true;
}

DosError dosLastError() { return g_dos.last_error; }

bool dosFindFirst(const char* pattern, uint8_t attributes, DosFindData* found) {
  g_dos.matches.clear();
  g_dos.next_match = 0;
  if (pattern == nullptr || std::strpbrk(pattern, "/\\:") != nullptr) return fail(DosPathNotFound);
  std::vector<DiskEntry> entries;
  if (!fileSystem().listDirectory(&entries)) return fail(DosPathNotFound);
  char wanted[11];
  toEntryForm(pattern, wanted);
  for (const DiskEntry& e : entries) {
    const bool dir = e.kind == DiskEntry::Kind::Directory;
    if (e.kind == DiskEntry::Kind::Other || (dir && (attributes & kDosAttrDirectory) == 0)) continue;
    const std::optional<std::string> name = dosNameOf(e.name);
    if (!name) continue;
    char have[11];
    toEntryForm(canonical(*name), have);
    if (!matches(wanted, have)) continue;
    DosFindData d;
    copyCut(d.name, sizeof d.name, canonical(*name));
    d.attributes = dir ? kDosAttrDirectory : static_cast<uint8_t>(kDosAttrArchive | (e.read_only ? kDosAttrReadOnly : 0));
    d.size = dir ? 0 : static_cast<uint32_t>(std::min<uint64_t>(e.size, UINT32_MAX));
    g_dos.matches.push_back(d);
  }
  std::sort(g_dos.matches.begin(), g_dos.matches.end(),
            [](const DosFindData& a, const DosFindData& b) { return std::strcmp(a.name, b.name) < 0; });
  if (g_dos.matches.empty()) return fail(DosFileNotFound);
  return nextMatch(found);
}

bool dosFindNext(DosFindData* found) { return nextMatch(found); }

DosNameParts dosSplitName(const char* path) {
  DosNameParts parts;
  std::string_view p = path != nullptr ? path : "";
  while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
  if (p.size() >= 2 && p[1] == ':') {
    copyCut(parts.drive, sizeof parts.drive, p.substr(0, 2));
    p.remove_prefix(2);
  }
  const std::size_t sep = p.find_last_of("\\/");
  std::string_view dir = sep == std::string_view::npos ? std::string_view{} : p.substr(0, sep + 1);
  std::string_view rest = sep == std::string_view::npos ? p : p.substr(sep + 1);
  if (rest == "." || rest == "..") {  // a directory, not a name
    dir = p;
    rest = {};
  }
  copyCut(parts.dir, sizeof parts.dir, dir);
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    copyCut(parts.ext, sizeof parts.ext, rest.substr(dot));
    rest = rest.substr(0, dot);
  }
  copyCut(parts.name, sizeof parts.name, rest);
  return parts;
}

void dosFilesReset() {
  for (int& fd : g_dos.fds) {
    if (fd >= 0) fileSystem().closeFile(fd);
    fd = -1;
  }
  g_dos.last_error = DosOk;
  g_dos.matches.clear();
  g_dos.next_match = 0;
}
