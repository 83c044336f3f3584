// Operating-system services of the solver: sleeping, starting programs and
// asking whether they have ended, the program's path and the current folder,
// file and folder existence, environment variables, memory and processor
// counts, and the operating system's caption.
//
// No command ever goes through a shell: a command line is split into words
// (double quotes group words) and the program is started by fork and exec,
// the child asking the system for SIGTERM when its caller ends (and going at
// once when the caller has already gone); files and folders are handled with
// std::filesystem.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"

namespace kxjobs {

// kxsleep: sleeps whole seconds: the milliseconds / 1000 rounded (halves
// away from zero), at least 1. Goes through rt::clocks().sleep_ms, so tests
// can make it return at once.
void kxsleep(std::int32_t waitmilliseconds);

// kxlaunchjob: starts the command line `filename` and does not wait for it.
// Returns 0 when the program started, -1 when it could not be started.
// `processhandle` gets the process id (0 on failure), `threadhandle` 0.
// A `workdir` that is not blank is the program's current folder (a folder
// that cannot be entered means the program does not start); `visibility`
// has no effect.
[[nodiscard]] std::int32_t kxlaunchjob(std::string_view filename, std::string_view workdir, std::int32_t visibility,
                                       std::int64_t& threadhandle, std::int64_t& processhandle);
// The same with the program and its words kept apart (`args`, the program
// first; never joined into a line). A `outputfile` that is not blank gets
// the program's standard output and errors: it is made anew (mode 0600, not
// through a link) before the program enters `workdir`, so a relative name
// is taken from the caller's current folder. A relative program name is
// looked up on PATH, or taken from `workdir` when it holds a "/".
// `keep_fd` (not -1) stays open in the program (a lock it holds while it
// runs); no other descriptor of the caller's beside the standard streams
// reaches it, and every signal takes its default action in it
// (runtime/child_start.h). A program that cannot be started leaves the
// system's reason (an errno value) in `why` when given; a table of
// started programs that is full (16) refuses the start with EAGAIN.
// With an `owner`, the program's id goes to that record (while every
// signal is held, before the start returns) and not to the table below:
// the owner's stop ends and reaps it, and no table full refuses it.
[[nodiscard]] std::int32_t kxlaunchjob(const std::vector<std::string>& args, std::string_view workdir,
                                       std::string_view outputfile, std::int64_t& threadhandle,
                                       std::int64_t& processhandle, int keep_fd = -1, int* why = nullptr,
                                       std::atomic<std::int64_t>* owner = nullptr);

// Every program started here without an owner is in a table until it is
// reaped: through kxisjobdone or reap_started (waitpid without waiting,
// EINTR retried; its result, the status in `status`; any child of this
// process may be reaped so), which take it out of the table as they reap
// it.
[[nodiscard]] std::int64_t reap_started(std::int64_t pid, int& status);
// Ends every program of the table: SIGTERM, about three seconds, SIGKILL,
// each reaped. Safe in a signal handler (the stop of a master).
void end_started_programs();

// kxisjobdone: 1 when the process started by kxlaunchjob has ended (its exit
// code in `exitcode`), 0 while it runs (after waiting up to `waitms`), -1
// when the handle names no child of this process.
[[nodiscard]] std::int32_t kxisjobdone(std::int64_t threadhandle, std::int64_t processhandle, std::int32_t waitms,
                                       std::int32_t& exitcode, rt::text_ref errmes);

// The system's words for an errno value ("No space left on device"), as a
// message names the reason of a failed start or copy.
std::string system_reason(int error);

// winexecwait: kept for callers; does nothing.
void winexecwait(std::string_view filename, std::string_view workdir, std::int32_t visibility);

// kxgetprogrampathname: full path of the running program, blank when unknown.
void kxgetprogrampathname(rt::text_ref thisprogrampathname, bool& fullnamefoundok, bool& relativenamefoundok);
// kxgetcurrentdirectory: the current folder, blank when unknown.
void kxgetcurrentdirectory(rt::text_ref currentdirectoryname, bool& foundok);

// kxfileexists: a file (not a folder) of that name exists; trailing blanks
// of the name are ignored. `knowresult` is always true.
void kxfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists, rt::text_ref errmes);
// kxdirexists: a folder of that name exists.
void kxdirexists(std::string_view thisdir, bool& knowresult, bool& direxists, rt::text_ref errmes);

// kxgetenvwin32: an environment variable's value; blank value: length 1 and
// found; unset or longer than the field: "?", length 1, not found.
void kxgetenvwin32(std::string_view envtoget, rt::text_ref envvalue, std::int32_t& lenenvvalue, bool& foundok);

// Memory status: total and available physical memory and swap, in bytes.
struct t_memorystatus {
  std::uint32_t dwlength = 0;
  std::uint32_t dwmemoryload = 0;  // percent of physical memory in use
  std::uint64_t dwtotalphys = 0;
  std::uint64_t dwavailphys = 0;
  std::uint64_t dwtotalpagefile = 0;
  std::uint64_t dwavailpagefile = 0;
  std::uint64_t dwtotalvirtual = 0;
  std::uint64_t dwavailvirtual = 0;
};
void mem_stat(t_memorystatus& mem);
void kxgetphysicalram(std::int64_t& physicalramreported);
[[nodiscard]] std::int32_t getnumlogicalproc();

// kxosversionwmic: the operating system's caption (128 characters), from
// /etc/os-release and uname; "Unknwon/ Error retrieving info" when neither
// can be read.
rt::ftext<128> kxosversionwmic();

// ic_filename: kept for callers; does nothing.
void ic_filename(std::string_view fname);

// Where the caption is read from (tests point it at a fixture).
inline std::string os_release_file = "/etc/os-release";

}  // namespace kxjobs

// Splits a command line into words: blanks separate words, double quotes
// group a run of characters (blanks included) into one word and are dropped.
std::vector<std::string> kxsplitcommand(std::string_view line);

// kxsyst: runs the command line (split into words, no shell) and waits for
// it. Returns the program's exit status, or -1 when it could not be started.
// `errmes` is not touched.
std::int32_t kxsyst(std::string_view thissystemcommand, rt::text_ref errmes);

// kxcpfl: copies `infile` to `outfile`, a new file of its own in place of
// whatever the name held (never written through a link). On failure
// `errmes` gets "E-Could not copy file" (blank `errmes` only), and `why`
// (when given) the system's reason, an errno value (0 after a copy).
void kxcpfl(std::string_view infile, std::string_view outfile, rt::text_ref errmes, int* why = nullptr);

// kxmkdir: makes the folder (and missing parents). On failure `errmes` gets
// "E-Could not make folder" (blank `errmes` only).
void kxmkdir(std::string_view directoryname, rt::text_ref errmes);

// kxgetenv: the value of an environment variable without trailing blanks,
// cut to the field less two characters; `lenv` its length, -1 when unset or
// blank.
void kxgetenv(std::string_view envtoget, rt::text_ref env, std::int32_t& lenv, rt::text_ref errmes);

// getkxdir: the install folder of the run, cached on first use: KXDIR when
// set and not blank, otherwise the empty value (length 1, a blank).
void getkxdir(rt::text_ref env, std::int32_t& lenv, rt::text_ref errmes);

// kxthreadnum: 0 (per-thread work arrays always use the main thread's).
[[nodiscard]] std::int32_t kxthreadnum();
