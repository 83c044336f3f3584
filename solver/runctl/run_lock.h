// The lock of a run's name in its folder: two runs of one Command file (or
// of one stored-input file) in one folder would make, remove and cut each
// other's files, so the second is refused before it opens any of them.
//
// A run holds, for as long as it lives, the lock file "." + the file's name
// without its suffix + ".lock" beside the Command or stored-input file it
// was started with (runtime/lock_file.h: an flock, let go by the system
// however the run ends), taken at start-up before the log opens, and that
// of the Command file its stored input or the terminal names before the
// Command file is read. Runs of other names (the orchestrator's parts in
// one working folder) run side by side; a servant, in a folder of its own
// that its master locks for it, takes none. A folder that takes no new file
// holds no other run's files and is not locked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "solver/base/fixed_text.h"

namespace run_lock {

struct held {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  std::string path;
  std::string holder;  // what the file says of this run
  pid_t owner = 0;     // the process that took it (a forked child leaves it be)
};

struct State {
  std::vector<held> locks;
  // A run ends by returning from main: its locks go with their files.
  ~State();
};
inline State state;

// Claims the name of FILE (KIND: "Command file", "stored-input file") in its
// folder for this run. Another run holding it stops this one (15500) with
// the holder's process and file; so does a lock file that cannot be a lock
// (a link, a folder), naming it. A name this run holds already is kept.
void claim(std::string_view file, std::string_view kind, rt::text_ref errmes);

// At start-up, once the command line is read: the name of the Command or
// stored-input file it gives ("-cmf", "-sti"), unless the run is a servant.
void claim_command_line(rt::text_ref errmes);

// Lets every lock go, each file removed first (the end of the run; tests).
void release_all();

}  // namespace run_lock
