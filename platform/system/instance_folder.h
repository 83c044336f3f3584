// A folder of the running process's own inside a folder that several
// processes of one user share (the orchestrator's temporary folder, where
// a window and batch jobs of one user may run at once).
//
// Each process works in "<prefix><pid>-XXXXXX" (made fresh, mode 0700) and
// holds an exclusive lock (flock) on the file of the same name + ".lock"
// beside it for as long as it runs. The lock file is made and locked before
// the folder, and goes only after the folder, so:
//   - a lock file that cannot be locked: a running process owns the folder;
//   - a lock file whose lock can be taken: its process ended without
//     tidying up (killed, crashed); the system dropped the lock;
//   - a folder without a lock file: left on purpose by a process that
//     ended keeping its files.
// Only the last two are ever removed, and only by a process that takes the
// lock itself first, so two processes tidying at once never remove a folder
// in use. The lock's descriptor is held by the parts the process starts
// (plat::proc::keep_open_in_parts), so a folder stays owned until the last
// of them has ended, also when the process was killed before them.
#pragma once

#include <string>

namespace plat::sys {

// Makes and takes this process's folder under `parent` (a real folder of
// the user that others cannot write to), or gives the one it holds there
// already; a folder held under another parent is removed first. "" with
// the reason in `why` when none can be made.
std::string take_instance_folder(const std::string& parent, const std::string& prefix, std::string& why);
// The folder this process holds, "" when none.
std::string instance_folder();
// Ends the hold. With `remove` the folder goes with everything in it, and so
// does every other folder of `prefix` under the parent that no running
// process owns; without, the folder and its files stay (until a later
// process removes the unowned ones).
void release_instance_folder(bool remove);
// Removes the folders of `prefix` under `parent` (and their lock files) that
// no running process owns; how many. Nothing that is a link, nor a name
// that is not of the instance folders' form, nor anything of another user.
int remove_unowned_instance_folders(const std::string& parent, const std::string& prefix);

}  // namespace plat::sys
