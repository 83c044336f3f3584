// Files a program reads to their end.
//
// A pipe is waited on for ever when nothing writes to it, and a device such
// as /dev/zero never ends: a program that reads a data, options or Command
// file through such a name hangs or fills its memory, so every reader of
// both programs opens its files here (or asks `not_a_file_kind` before it
// opens) and refuses, naming what the name is, anything but a regular file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace rt {

// What a file of mode MODE is when it is not a regular file: "a folder",
// "a pipe", "a socket" or "a device"; empty for a regular file.
std::string file_kind_of(mode_t mode);

// What the existing NAME (links followed) is when it is not a regular file;
// empty for a regular file and for a name that does not exist.
std::string not_a_file_kind(const std::string& name);

// Opens NAME as open(2) does with FLAGS and MODE, without waiting on a
// pipe. What it opened that is not a regular file is closed again: -1 with
// errno EINVAL (EISDIR for a folder) and, when KIND is given, what the name
// is. A failed open gives -1 with the system's errno and an empty KIND.
int open_regular(const std::string& name, int flags, std::string* kind = nullptr, mode_t mode = 0666);

}  // namespace rt
