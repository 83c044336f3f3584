// How both programs start a program of their own: fork and exec with an
// argument vector, never a shell. The orchestrator's child processes
// (platform/process) and the model's (its servants, the programs of
// kxjobs) go through this one start, so a child starts the same however
// its caller was started:
//   - every signal takes its default action in the child, whatever the
//     caller handles or ignores (a caller started with SIGTERM ignored
//     would otherwise hand that on through the exec, and its children
//     would outlive the stop their caller's end asks for);
//   - only the standard streams and the descriptors named for it reach the
//     child; every other descriptor closes, close-on-exec or not;
//   - every signal is held in the starting thread from before the fork
//     until the caller's table holds the child (`child_table::add`), and no
//     longer: the child's steps before its exec may block (its output a
//     pipe nobody reads) and the caller hears a stop meanwhile, which ends
//     the child from the table. A stop signal's handler on another thread
//     waits for the table (`child_starts_under_way`), so a stop meanwhile
//     ends the child too;
//   - a plan of more kept descriptors than kKeptDescriptors is refused
//     (EINVAL, nothing started), never cut.
//
//   rt::child_plan p;
//   p.exe = "/usr/bin/prog"; p.argv = argv; p.folder = "work";
//   int error = 0;
//   const pid_t pid = rt::start_child(p, table, error);  // -1: error says why
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace rt {

// The most descriptors a plan may keep open beside the standard streams.
inline constexpr std::size_t kKeptDescriptors = 16;

// What the child does between its fork and its exec, prepared by the
// caller (nothing here allocates after the fork).
struct child_plan {
  const char* exe = nullptr;       // the program's file, as execve takes it
  char* const* argv = nullptr;     // the program first, ended by nullptr
  char* const* envp = nullptr;     // nullptr: the caller's environment
  const char* folder = nullptr;    // the child's current folder; nullptr: the caller's
  int fds[3] = {-1, -1, -1};       // the child's standard streams; -1: the caller's own
  // Made anew (mode 0600, never through a link) before the child enters
  // `folder`, and the child's standard output and errors; nullptr: none.
  const char* output = nullptr;
  int kept[kKeptDescriptors] = {};  // stay open in the child under their numbers
  std::size_t kept_count = 0;
  bool new_group = false;       // the child leads a process group of its own
  // The system ends the child (SIGTERM) when the thread that started it
  // ends, however the caller ends; a caller gone before the request took
  // hold is seen, and the child goes at once.
  bool end_with_caller = true;
};

// The caller's table of its started children: `add` runs with every signal
// held, as soon as the child has its id; `remove` (may be nullptr) when the
// child could not exec, after it has been reaped, with every signal held
// again. Both may run only what is
// safe in a signal handler's sight (atomics, no lock a handler takes).
struct child_table {
  void (*add)(pid_t pid, void* ctx) = nullptr;
  void (*remove)(pid_t pid, void* ctx) = nullptr;
  void* ctx = nullptr;
};

// Starts the plan; the child's id, or -1 with `error` the system's reason
// (of the fork, or of the child's step that failed before its exec).
pid_t start_child(const child_plan& plan, const child_table& table, int& error);

// How many starts are between their fork and their child's place in the
// table: a stop signal's handler waits for 0 before it ends the children.
int child_starts_under_way();
// Waits (at most about two seconds) until no start is under way; safe in
// a signal handler.
void wait_for_child_starts();

}  // namespace rt
