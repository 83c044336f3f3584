// Starting programs and following them, without a shell.
//
// A program is started with fork and exec and an argument vector; its standard
// streams may be sent to files that the caller opened. The started program is
// known by a process handle: a small number that stays valid after the
// program ended (its exit code is kept) until the owner closes it. Closing
// the handle of a running program lets it run on; the layer reaps it later
// so that no zombie stays behind.
//
//   plat::proc::spawn_request r;
//   r.program = "/usr/bin/prog";
//   r.args = plat::proc::split_command_line("-sti \"my file.sti\"");
//   plat::proc::spawn_result s = plat::proc::spawn(r);
//   if (s.error == 0) {
//     while (plat::proc::wait(s.handle, 100) == plat::proc::wait_state::running) {}
//     std::uint32_t code = 0;
//     plat::proc::exit_code(s.handle, code);
//     plat::proc::close_handle(s.handle);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::proc {

using handle_t = std::uint64_t;  // 0 stands for no process

// Exit code reported when the end of a program is known but its code is not.
inline constexpr std::uint32_t kUnknownExitCode = 4294967295u;

struct spawn_request {
  std::string program;             // a path, or a bare name searched along PATH
  std::vector<std::string> args;   // argv[1..]
  std::string working_dir;         // empty: the caller's current folder
  int stdin_fd = -1;               // -1: inherit
  int stdout_fd = -1;
  int stderr_fd = -1;
  // The environment as "NAME=value" entries; empty: the caller's own.
  std::vector<std::string> environment;
  // Start the program as the leader of a new process group, so that it and
  // everything it starts can be ended together (terminate_group).
  bool new_process_group = false;
  // A part of the caller's work: the system ends it (SIGTERM) when the
  // caller ends, however the caller ends (killed, crashed), and it holds the
  // descriptors kept open for parts (keep_open_in_parts). False for a
  // program the user goes on with on their own (a viewer, an editor).
  // The system ties the child to the thread that starts it: parts are
  // started from a thread that lives as long as the program (its main one).
  bool end_with_caller = true;
};

struct [[nodiscard]] spawn_result {
  int error = 0;          // 0 on success, else an errno value
  std::string message;    // the system's text for `error` (empty on success)
  handle_t handle = 0;
  std::int32_t pid = 0;
};

// Starts the program and returns at once. A relative program path is taken
// against the caller's current folder (not the working folder), as the
// system's own program start does; a bare name is searched along PATH.
spawn_result spawn(const spawn_request& request);

// The first executable file `name` in the folders of the list (":"
// separated). Only absolute folders count: an empty or relative entry would
// make the current folder part of the search. Empty when not found or when
// `name` holds a "/".
std::string find_in_path(const std::string& name, std::string_view path_list);

enum class wait_state { ended, running, failed };

// Waits at most `timeout_ms` (0: just looks) for the program to end. Never
// reports a live program as ended: when the system cannot say, the answer
// is `failed` while the process still exists.
wait_state wait(handle_t h, int timeout_ms);

// A descriptor that becomes readable when the program ends, for an event
// loop to wait on (-1 when the system gives none: the caller then asks
// `wait` from time to time, and for an unknown handle). It belongs to the
// layer and is closed with the handle.
int exit_descriptor(handle_t h);

// The exit code once the program has ended: its exit status, 128 plus the
// signal number for a program ended by a signal, or the code given to
// `terminate`. False while it runs or for an unknown handle.
bool exit_code(handle_t h, std::uint32_t& code);

// The signal that ended the program, once it has ended: 0 when it exited
// (whatever its code), while it runs, for an unknown handle and for a
// program ended by `terminate` or `terminate_group` (its end was asked for).
int end_signal(handle_t h);

// Ends the program at once (SIGKILL) and records `code` as its exit code.
// True when the program is ended afterwards (also when it had ended before).
bool terminate(handle_t h, std::uint32_t code);

// Ends the process group led by the program (started with
// new_process_group): SIGTERM to the group, SIGKILL to the group when the
// leader has not ended within `grace_ms` (5 seconds by default), then the
// leader is reaped and `code` recorded as its exit code unless it had ended
// by itself. True when the leader is ended afterwards.
bool terminate_group(handle_t h, std::uint32_t code, int grace_ms = 5000);

// The same for several groups at once: SIGTERM to every group, then one
// wait of at most `grace_ms` for all the leaders, calling `while_waiting`
// (when given) about every 20 ms, then SIGKILL to every group and the
// leaders reaped. True when every leader is ended afterwards.
bool terminate_groups(const std::vector<handle_t>& hs, std::uint32_t code, int grace_ms,
                      const std::function<void()>& while_waiting);

// Makes SIGTERM, SIGINT and SIGHUP end, before the caller ends by them,
// every program it started that still runs (its group, when it leads one):
// SIGTERM, a grace of about three seconds, then SIGKILL. A job that is
// stopped leaves no program of its own behind, also one that was starting
// as the signal came. Called first thing from the main thread, which then
// does that work whichever thread the signal reached.
// The files it was writing beside their names (runtime/file_make.h) are
// removed then too.
void end_children_on_stop_signals();
// Ends the program now as the stop signal SIG would, ignored or not:
// every program it started ended (SIGTERM, the grace, SIGKILL), the stop
// noted, the program ended by SIG. From the main thread, after
// end_children_on_stop_signals; for an end that comes by no signal (the
// window system gone).
[[noreturn]] void stop_as_by_signal(int sig);
// NOTE runs in the stop signal's handler once the programs have ended and
// before the program ends by the signal SIG: it may only make calls that
// are safe in a signal handler. nullptr: nothing is noted.
void note_stop_signals(void (*note)(int sig));

// FD (a lock that says the caller's run is at work) is open, under the
// same number, in every part started from now on, so that the lock stays
// held until the last part of the run has ended, also when the caller ended
// before. The caller's own descriptor stays close-on-exec.
void keep_open_in_parts(int fd);
// Parts started from now on no longer get FD.
void stop_keeping_open(int fd);
// Every part started from now on (a program started with end_with_caller
// and the caller's environment) gets ENTRIES ("NAME=value") in place of
// the caller's values of those names; a program the user goes on with on
// their own keeps the caller's. Empty: the caller's environment again.
void set_parts_environment(const std::vector<std::string>& entries);
// For a program that relays a start (the batch files' command processor):
// every descriptor it was started with beyond the standard streams is kept
// open in the parts it starts, and closed on its own exec otherwise.
void keep_inherited_open_in_parts();

// Forgets the handle. A program that still runs goes on and is reaped later.
void close_handle(handle_t h);

// True while the handle is known (not closed).
bool handle_known(handle_t h);

// The process id behind a handle, 0 when unknown.
std::int32_t pid_of(handle_t h);

// Splits a command-line text into arguments the way the system that wrote
// it splits them: blanks and tabs separate, double quotes group and are
// removed, 2n backslashes before a quote give n backslashes and a grouping
// quote, 2n+1 give n backslashes and a literal quote.
std::vector<std::string> split_command_line(std::string_view text);

// The system's text for an errno value.
std::string error_text(int error);

// Creates a new file for output; fails when it exists already (O_EXCL).
// Returns the descriptor (close-on-exec) or -1 with `error` set.
int create_new_file(const std::string& path, int& error);

// Finds a program as spawn would: a name with "/" as given (relative to the
// current folder), a bare name along PATH. Empty when not found.
std::string find_program(const std::string& program);

}  // namespace plat::proc

namespace plat::proc {

// What a started program writes on its standard output and error, passed
// on to the caller's own standard output as it comes, its last bytes kept:
// a program that could not write its log (its folder full) says why on its
// terminal alone, and the caller reports those words. Give `write_end()` as
// the request's stdout_fd and stderr_fd, call `started()` once the program
// is started (the caller's copy of that end closes), and `text()` after it
// ended.
class output_tail {
 public:
  explicit output_tail(std::size_t keep = 16384);
  ~output_tail();
  output_tail(const output_tail&) = delete;
  output_tail& operator=(const output_tail&) = delete;
  // -1 when no pipe could be made: the program then writes where the
  // caller does.
  int write_end() const { return write_fd_; }
  void started();
  // The last bytes the program wrote, once its output has ended (everything
  // that holds its end closed it) or WAIT_MS have passed.
  std::string text(int wait_ms);

 private:
  struct shared;
  std::shared_ptr<shared> s_;
  int write_fd_ = -1;
};

}  // namespace plat::proc
