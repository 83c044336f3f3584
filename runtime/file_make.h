// How a program of the system makes, replaces and appends to a file.
//
// An output's name may hold what the user or another program left there: a
// symbolic link (to a file elsewhere, or dangling), a hard link that shares
// its bytes with a name outside, a pipe. Opening such a name for writing
// would write into the other file, create one under the link's target name
// or wait on the pipe. Every writer of both programs and of the
// post-processing programs opens its files here, so that the name ends a
// regular file of its own and whatever the old entry named keeps its bytes:
//
// - `make_file`: a new file under the name; the old entry (a regular file,
//   a link of either kind, a pipe or a socket) is removed first, never
//   followed, and the file is created exclusively (`O_EXCL|O_NOFOLLOW`), so
//   a link planted again in between makes the open fail instead;
// - `make_new_file`: a file that must not exist yet (a probe, a record);
// - `append_file`: the end of an existing file of its own (a log); a link
//   under the name is replaced by a new file, and a file that shares its
//   bytes with another name is first copied to a file of its own;
// - `remove_file`: the entry goes, never what a link names;
// - `make_temp_beside`: the exclusive temporary file a save writes before
//   it is renamed over its name (a rename replaces a link, never follows it).
//
// A device (/dev/null) is opened as it is: it shares nothing and no user
// can plant one.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace rt {

// Opens a new file NAME with FLAGS (the access mode and the likes of
// O_APPEND; O_CREAT, O_EXCL, O_NOFOLLOW and O_CLOEXEC are added) and MODE,
// in place of whatever non-folder entry NAME held. -1 with errno on
// failure: EISDIR for a folder, EEXIST when something took the name again.
int make_file(const std::string& name, int flags, mode_t mode = 0666);

// Opens NAME as a file that must not exist yet: O_CREAT|O_EXCL|O_NOFOLLOW.
int make_new_file(const std::string& name, int flags, mode_t mode = 0666);

// Opens NAME for writing at its end (O_WRONLY|O_APPEND), made with MODE
// when missing. A link or pipe under NAME is replaced by a new file; a
// regular file with other names is first copied to a file of its own.
int append_file(const std::string& name, mode_t mode = 0666);

// Appends all of BYTES on FD (a file append_file opened) or nothing: a
// write that fails part way (a full disk, a file-size limit) is cut back to
// the length the file had, so it is the earlier whole one. Closes FD. 0, or
// the system's reason (an errno value; a write that took nothing with no
// reason is a full device).
int append_whole(int fd, const std::string& bytes);

// Copies the regular file FROM to TO, a new file of its own made by
// make_file (whatever TO held is replaced, never written through) with
// FROM's permissions; false with a partial copy removed on failure, errno
// then the system's reason (of the first step that failed).
bool copy_to_new_file(const std::string& from, const std::string& to);

// The one way a folder is emptied: every regular file of DIR goes but
// those named in KEEP (leaf names, ended by nullptr; KEEP may be nullptr);
// sub-folders, links and what links lead to stay, and DIR itself is never
// followed through a link. Safe in a signal handler (no allocation, no
// lock).
void empty_folder(const char* dir, const char* const* keep = nullptr);

// Removes the entry NAME, a link and not what it names; true when NAME
// holds nothing (or a folder, which is left alone) afterwards.
bool remove_file(const std::string& name);

// Whether NAME is a symbolic link (dangling or not).
bool is_link(const std::string& name);

// An exclusive temporary file beside TARGET, open for writing (mode
// 0600), its name in TMP: "." + TARGET's name + ".dvtmp-" + this process's
// number + "-" + its start (clock ticks after the boot, as the system
// keeps it) + "-" + six letters or digits, in TARGET's folder (a name too
// long for a folder is cut). -1 with errno on failure. The file is in
// flight (below) until it is renamed over its name or removed through
// `commit_temp` or `discard_temp`.
int make_temp_beside(const std::string& target, std::string& tmp);

// The mode a new file gets: 0666 less the process's umask.
mode_t new_file_mode();

// Whether LEAF is a name make_temp_beside made: its maker's number and
// start in PID and START.
bool parse_temp_beside_name(const std::string& leaf, pid_t& pid, unsigned long long& start);
// Whether the name of the temporaries of the leaf name OF_TARGET keeps the
// whole name for any maker's number (a longer one is cut).
bool temp_name_fits(const std::string& of_target);
// For each file (device, inode), whether a process of this user has it
// open: such a file is being written, whatever its name says (all true
// when that cannot be told).
std::vector<bool> held_open(const std::vector<std::pair<dev_t, ino_t>>& files);

// This process's start (clock ticks after the boot, as the system keeps
// it; 0 when it cannot be read): with its number, what names it among all
// the processes that ever ran.
unsigned long long process_start_ticks();
// Whether no process PID that started at START runs: it is gone, has
// ended, or the number is another's now. A process that may be it (its
// start unreadable, or START 0) still runs.
bool process_has_ended(pid_t pid, unsigned long long start);

// Files in flight: the temporaries a program is writing beside the names
// they will replace. A program stopped by a signal removes them on its way
// out (`remove_files_in_flight`), so that a stop leaves no half-made file
// behind, only the files as they were and those it had finished.
//
// Renames TMP over TARGET and takes TMP out of flight: 0, or the errno of a
// failed rename (TMP then stays, in flight, for the caller to discard).
int commit_temp(const std::string& tmp, const std::string& target);
// Removes TMP and takes it out of flight.
void discard_temp(const std::string& tmp);
// Puts NAME in flight, and takes it out: for a temporary made otherwise
// than by make_temp_beside.
void note_in_flight(const std::string& name);
void done_in_flight(const std::string& name);
// Holds SIGTERM, SIGINT and SIGHUP back in the calling thread while it
// lives: a temporary made otherwise than by make_temp_beside is made and
// put in flight under one, so that no stop comes between the two.
class stops_held {
 public:
  stops_held();
  ~stops_held();
  stops_held(const stops_held&) = delete;
  stops_held& operator=(const stops_held&) = delete;

 private:
  unsigned long long old_[16];
};
// Removes every file in flight, however many. Safe in a signal handler: it
// only unlinks names kept in slots made before (blocks of them, chained).
void remove_files_in_flight();
// Makes SIGTERM, SIGINT and SIGHUP (those not ignored) remove the files in
// flight before the program ends by the signal: for a program that starts
// none of its own (a model, a post-processing program). Called on the main
// thread, which then takes every stop: one that reaches another thread is
// passed to it, so that a stop held back there (stops_held) is held back
// for the whole program.
void remove_files_in_flight_on_stop_signals();
// What such a stop does first, before the files in flight go (nullptr:
// nothing): a program that started programs of its own ends them there.
// FIRST runs in the signal handler, with the stop signals held back, and
// may call only what is safe there.
void on_stop_signal_first(void (*first)(int));

// A write past the limit on the size of a file (`ulimit -f`, the lock's
// and the journals' writes as much as an output's) fails with EFBIG, which
// the writer reports naming the file as any write the system refuses,
// instead of SIGXFSZ ending the program where it stands with its files
// half made and its locks held: every program of the system calls it
// first, before it writes anything.
void size_limit_refuses_writes();

}  // namespace rt
