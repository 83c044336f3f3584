// Files a program reads to their end.
//
// A pipe is waited on for ever when nothing writes to it, and a device such
// as /dev/zero never ends: a program that reads a data, options or Command
// file through such a name hangs or fills its memory, so every reader of
// both programs opens its files here (or asks `not_a_file_kind` before it
// opens) and refuses, naming what the name is, anything but a regular file.
//
// A regular file can still be far larger than anything of its kind (a
// sparse file of gigabytes costs its maker no disk): every file is read with
// the bound of its kind, checked by its size before a byte is read and by
// what was read, so a reader never holds more than the bound. A job input
// over its bound is refused naming the file; an options, records or
// settings file over its bound is skipped as one that is not there.
#pragma once

#include <sys/stat.h>

#include <cstdint>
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

// The bounds by kind. A job's details, closure and Command files are text
// a person writes: kilobytes, the statements of the largest model some
// megabytes; the options and records files the orchestrator keeps have the
// details' forms and take their bound. The settings file holds a few keys.
inline constexpr std::int64_t kJobInputBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t kSettingsFileBytes = std::int64_t{1} << 20;
// The files whose text is copied into a job's Command file (its CMFSTART,
// closure and shocks files): six of them and the job's own lines must stay
// within the bound on which the model takes a Command file.
inline constexpr std::int64_t kCommandPartBytes = kJobInputBytes / 8;
// The model keeps each line of its Command file in a field of 512
// characters: the lines of such a part are bounded too, so that six of them
// cost the model at most some hundreds of megabytes.
inline constexpr std::int64_t kCommandPartLines = std::int64_t{1} << 17;
// A text held as a list of its lines costs some tens of bytes a line
// besides its characters: 64 MB of empty lines would take gigabytes. The
// readers that keep every line take at most this many, a line of 16
// characters on average at the byte bound.
inline constexpr std::int64_t kTextLines = std::int64_t{1} << 22;

// Why a file of SIZE bytes is not read under BOUND: "" when it fits, else
// "<size> bytes long, more than the <bound> bytes a file of its kind may
// hold".
std::string over_bound(std::int64_t size, std::int64_t bound);
// The same for the existing NAME (links followed) and for the open FD; ""
// for a name that does not exist.
std::string too_large(const std::string& name, std::int64_t bound);
std::string too_large(int fd, std::int64_t bound);

// Reads FD from where it stands to its end into TEXT, at most BOUND bytes:
// 0, EFBIG when the file holds more (TEXT then empty; nothing beyond the
// bound is read), else the read's errno.
int read_bounded(int fd, std::int64_t bound, std::string& text);
// What a reader says of FD after read_bounded gave EFBIG: too_large's
// words, or "more than the <bound> bytes ..." for a file that grew while
// it was read and shrank again.
std::string over_bound_read(int fd, std::int64_t bound);

// Why TEXT is not taken as a list of lines under BOUND lines (a last line
// without its line end counts): "" when it fits, else "<size> bytes long in
// <n> lines, more than the <bound> lines a file of its kind may hold".
std::string too_many_lines(const std::string& text, std::int64_t bound = kTextLines);

}  // namespace rt
