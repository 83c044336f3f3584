// A lock held by a running program on a lock file of its own: an exclusive
// flock, which the kernel lets go however the program ends (its end, a
// signal, SIGKILL, a crash), so a stopped holder never leaves a stale lock
// behind, only, at worst, the empty file, which the next taker locks.
//
// The file is made exclusively and opened with O_NOFOLLOW: a link under its
// name is never followed, a folder, a pipe or a device there is not a lock.
// The holder removes the file before it lets go (`release_lock_file`); a
// taker that locked a file the name no longer names (removed by its holder
// in between, or another made in its place) tries again, so two takers
// never hold two files of one name at once.
#pragma once

#include <sys/types.h>

#include <string>

namespace rt {

struct lock_attempt {
  enum class outcome {
    taken,    // FD holds the lock
    held,     // another process holds it; HOLDER is what it wrote into the file
    no_room,  // no file can be made there (a read-only folder, no folder, a name too long): nothing holds it
    unusable  // the name holds what cannot be a lock (WHY)
  };
  outcome what = outcome::unusable;
  int fd = -1;
  std::string holder;
  std::string why;
};

// Takes the lock on the file PATH, made (mode 0666 less the umask, or MODE
// when given) when missing, without waiting. A file that is there already
// holds the lock also when its flock is free but its owner line names a
// process that may still run: one of this host that runs, or one of another
// host (or of another room of process numbers) — a file reached through two
// mounts (two clients of one server, two views of one folder) shares no
// flock between them, only the file. An owner of this host that runs no
// more left it: it is made anew. An existing file that this process may
// only read is locked all the same (a folder that takes no new file still
// holds an earlier lock file).
lock_attempt take_lock_file(const std::string& path, mode_t mode);
lock_attempt take_lock_file(const std::string& path);

// The one way a program of the system takes a lock it holds to its end
// (a writer's lock, a run's lock): take_lock_file, and once taken its file
// put in flight (a stop removes it; the stop held back from the file's
// making to then) and HOLDER written into it.
lock_attempt claim_lock_file(const std::string& path, const std::string& holder);

// Writes TEXT (who holds the lock) into the locked file FD from its start,
// when the file is this user's and has no other name: the words a refused
// taker gives, then the line that names this process on its host (its
// owner). False when it could not.
bool write_lock_holder(int fd, const std::string& text);

// Removes PATH when it still names the file FD locks, then closes FD (which
// lets the lock go). Safe in a signal handler.
void release_lock_file(int fd, const char* path);

// The lock a program of the system holds on a file it writes, from before
// it opens the file to its end, so that two programs never write one file:
// "." + the file's last part + ".writing" in the file's folder, as NAME
// spells the folder (any spelling of one folder leads to one lock file).
// A file is written by replacing its place, never through a link there, so
// the place is what two writers share. LOCK is empty for a name that is no
// file of a writer's own (a device, a pipe or a folder under it, no last
// part); FILE is the file as its folder's one name shows it.
struct writer_lock_place {
  std::string lock;
  std::string file;
  std::string leaf;
};
writer_lock_place writer_lock_of(const std::string& name);

}  // namespace rt
