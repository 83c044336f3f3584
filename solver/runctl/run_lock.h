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
//
// An output has one writer too. Before a run opens a file to write it
// (`claim_output`), it takes the lock "." + the file's name + ".writing"
// beside it, in the file's folder, held to the run's end: a run of any
// Command file, in this folder or another, that would write the same file
// by any spelling of its name (the folder's, which the system resolves)
// finds it held and stops before it opens the file, naming the holder. A
// file is written by replacing its name's entry, never through a link
// under the name, so the entry is what two runs would share. A device or
// a pipe under the name is no file of a run's and is not locked.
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
  bool output = false; // an output's lock (else the lock of a run's name)
  // A temporary name's: the empty file made under it, while it is there.
  std::string made;
  dev_t made_dev = 0;
  ino_t made_ino = 0;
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

// Claims the output NAME (a file the run is about to open for writing) for
// this run. Another run holding it stops this one (15500) with the
// holder's process and Command file and the file; so does a lock file that
// cannot be a lock. A name this run holds already is kept.
void claim_output(std::string_view name, rt::text_ref errmes);

// The same for a temporary name (kxtmn2) the run has just made its own by
// making an empty file under it exclusively: false, and nothing taken,
// when another run still holds the name's lock (it made and removed such a
// file and still runs), so that the caller takes another name. The empty
// file is the run's work file too: it goes with the lock (when the run
// takes its file away, and at the run's end) unless the run has put a file
// of its own there, and with the files in flight at a stop.
bool claim_temporary_name(std::string_view name);

// Lets this run's lock of the output NAME go, when it holds one: the run
// has taken the file away and writes it no more.
void let_output_go(std::string_view name);

// Lets every lock go, each file removed first (the end of the run; tests).
void release_all();

}  // namespace run_lock
