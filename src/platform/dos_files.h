// The DOS file services of the virtual PC: create, open, read, write, commit, close, rename,
// delete, the directory search and the splitting of a typed name. Names are code page 865 bytes
// here and UTF-8 on the disk; like DOS, every service treats names without regard to case, and
// only names DOS can hold (8.3, no blanks, no wildcards) reach the disk. Everything works in the
// process's current directory. The bytes move through the swappable disk of file_system.h.
#pragma once

#include <cstdint>

// The DOS error codes the services report through dosLastError; 0: the last call succeeded.
enum DosError : int16_t {
  DosOk = 0,
  DosFileNotFound = 2,
  DosPathNotFound = 3,  // also a name DOS cannot hold
  DosTooManyFiles = 4,
  DosAccessDenied = 5,  // no permission, a read-only disk, or a directory where a file was meant
  DosBadHandle = 6,
  DosNoMoreFiles = 18,  // the directory search has nothing (more) to report
  DosWriteFault = 29,
  DosReadFault = 30,
  DosFileExists = 80,
};

enum DosAccess : uint8_t { DosReadOnly = 0, DosWriteOnly = 1, DosReadWrite = 2 };

// Directory entry attributes (the search's input and output).
inline constexpr uint8_t kDosAttrReadOnly = 0x01;
inline constexpr uint8_t kDosAttrHidden = 0x02;  // no such files here: dot-files have no DOS name
inline constexpr uint8_t kDosAttrSystem = 0x04;  // no such files here
inline constexpr uint8_t kDosAttrDirectory = 0x10;
inline constexpr uint8_t kDosAttrArchive = 0x20;  // every ordinary file has it

inline constexpr int kDosNameBytes = 13;  // "NAMENAME.EXT" and the terminating zero

// Handles are 5 and up; -1 means the call failed (dosLastError says why).
// Creates the file, or truncates the one that exists under that name in any case, for reading
// and writing; a read-only file is refused.
int16_t dosCreate(const char* name);
// Creates a new file with a name of its own choosing ("KV" and six hex digits, ".TMP") that no
// file has yet, and writes that name into `name`.
int16_t dosCreateTemp(char name[kDosNameBytes]);
int16_t dosOpen(const char* name, DosAccess access);
// Bytes read: fewer than `count` only at the end of the file; -1 on a read error.
int dosRead(int16_t handle, void* buffer, uint16_t count);
// Bytes written: fewer than `count` when the disk is full; -1 on a write error.
int dosWrite(int16_t handle, const void* buffer, uint16_t count);
// Puts the file's bytes on the disk itself, not only in the host's caches.
bool dosCommit(int16_t handle);
bool dosClose(int16_t handle);
// Renames a file; fails with DosFileExists when `to` is another file already.
bool dosRename(const char* from, const char* to);
// Moves `from` over `to` in one step: at every moment `to` is the old file or the new one. An
// existing `to` keeps its spelling on the disk; a read-only one is refused. Not a DOS service of
// old; made for safe saves.
bool dosReplace(const char* from, const char* to);
bool dosDelete(const char* name);
// True when an ordinary file of that name exists, in any case.
bool dosFileExists(const char* name);
DosError dosLastError();

// One match of the directory search.
struct DosFindData {
  char name[kDosNameBytes] = {};  // the name as the disk spells it, in code page 865
  uint8_t attributes = 0;
  uint32_t size = 0;              // bytes
};

// Starts a search of the current directory for `pattern` ("*.FNK"; '?' and '*' as DOS reads them
// in the name and the extension, letters in any case). Ordinary files are found, directories only
// when `attributes` has kDosAttrDirectory; never dot-files, broken links, devices or names DOS
// cannot hold. Matches come in byte order of their names. False when nothing matches.
bool dosFindFirst(const char* pattern, uint8_t attributes, DosFindData* found);
// The next match of the last search; false when there is none.
bool dosFindNext(DosFindData* found);

// A typed name taken apart as DOS programs do it: leading blanks skipped, "d:" the drive, up to
// the last '\' or '/' the directory, after the last dot the extension (with its dot); each part
// cut to its size.
struct DosNameParts {
  char drive[3] = {};  // "C:" or empty
  char dir[66] = {};   // with its trailing separator
  char name[9] = {};
  char ext[5] = {};    // ".TXT" or empty
};
DosNameParts dosSplitName(const char* path);

// The upper-case letter of a code page 865 byte as DOS folds file names: a to z and the letters
// with an upper-case form in the code page (æ, ø, å, ä, ö, ü, é, ç, ñ); other bytes unchanged.
uint8_t dosUpperCase(uint8_t c);
// A name DOS can hold: 1 to 8 characters, optionally a dot and up to 3 more, no blanks, control
// bytes, wildcards or the characters DOS reserves (" + , . / : ; < = > [ \ ] |).
bool dosValidName(const char* name);

// Power-on: closes every open handle and forgets the search. The disk (setFileSystem) stays.
void dosFilesReset();
