// Writing a whole file so that a failure never destroys the file that was there: the bytes go to
// a new file in the same (current) directory, are put on the disk, and only then is that file
// moved to the name. A short write, a full disk or a refused move removes the new file again and
// leaves the old one byte for byte as it was.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

enum class SafeWrite : uint8_t {
  Written,    // the file holds exactly the parts
  Failed,     // nothing changed on the disk: no room, no permission, a name DOS cannot hold
  NameTaken,  // only without `replace`: a file of that name exists; nothing changed
};

// Writes `parts` one after another, stopping at the first short write, under `name`; an existing
// file of that name (in any case) is replaced when `replace` is set.
SafeWrite writeFileSafely(const char* name, std::initializer_list<std::span<const uint8_t>> parts, bool replace);
