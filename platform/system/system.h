// System figures and folders: memory, processors, the program's own file,
// the user's special folders (after the XDG base-directory rules), and the
// list of folders that belong to the program, the only places where whole
// groups of files may be deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::sys {

// Memory figures in MiB (bytes / 1048576, rounded down) and the load in
// percent. The "page file" is the system's commit limit (physical memory
// and swap); the "virtual" figures are the process's address space.
struct mem_figures {
  std::uint64_t memory_load = 0;
  std::uint64_t total_phys_mb = 0;
  std::uint64_t avail_phys_mb = 0;
  std::uint64_t total_page_file_mb = 0;
  std::uint64_t avail_page_file_mb = 0;
  std::uint64_t total_virtual_mb = 0;
  std::uint64_t avail_virtual_mb = 0;
};

// Fills `m` from the system; false (and `m` zero) when the figures cannot be read.
bool memory_figures(mem_figures& m);

// Resident memory of this process in MiB.
std::uint64_t working_set_mb();

// Number of processors this process may run on (at least 1).
int processor_count();

// Full name of the running program's file; empty when unknown.
std::string program_file();

// The process's current folder; empty when it cannot be read.
std::string current_folder();

// An environment variable, empty when unset.
std::string environment(const std::string& name);

// The user's folders. Each is an absolute path without a trailing "/",
// or empty when it cannot be found.
std::string home_folder();       // HOME, else the password database
std::string documents_folder();  // XDG_DOCUMENTS_DIR (environment or user-dirs.dirs), else HOME
std::string config_folder();     // XDG_CONFIG_HOME, else HOME/.config
std::string temp_folder();       // TMPDIR, else /tmp

// "sysname release version machine" of the running kernel.
std::string os_version();
std::string host_name();
std::string user_name();

// True when this user may make files in `folder`: the system's check for
// the user's rights (read-only file systems and immutable folders refused),
// then an unnamed file made there (O_TMPFILE, catching a full disk). Where
// the file system has no unnamed files, a named probe made and removed
// with SIGTERM, SIGINT and SIGHUP held: a probe a stop could leave between
// its making and its removal would stay behind.
bool folder_writeable(const std::string& folder);

// The mode a plain create of a file gives it, 0666 less the umask: for an
// output written to a private temporary file (created exclusively, mode
// 0600) and renamed into place, which would otherwise stay private. Read
// without changing the umask, so safe while other threads create files.
unsigned plain_file_mode();

// Makes a rename into the file's folder durable (fsync of the folder); false
// when the folder cannot be synced.
bool sync_folder_of(const std::string& file);

// Folders that belong to the program (keep, temporary, job and log folders).
// Bulk deletion is allowed only inside them; the test compares canonical
// paths, so links cannot lead out of them.
void add_owned_folder(const std::string& folder);

// Private folders in shared places. In a folder that others may write to
// (/tmp) another local user could make the program's folder first, or a
// link in its place, and so decide where the program writes and deletes.
//
// The name of the program's folder `name` inside `base`: `name` itself, or
// `name` + "-" + the user's id when `base` exists and is writable by others.
std::string per_user_name(const std::string& base, const std::string& name);
// Why `folder` cannot be a private folder of this user ("" when it can): it
// must be a real folder (not a link), owned by the user and not writable by
// others (its group included). The reason names the folder.
std::string private_folder_problem(const std::string& folder);
// Why someone else could make the name `folder` lead to another folder
// while the program runs ("" when only the user and root can): every folder
// its name is looked up through, down to `folder` itself and through the
// links on the way, must be the user's or root's, and one that others may
// write to must have the sticky bit (then only an entry's owner may move
// it). The reason names the folder (or link) at fault; a part that does not
// exist yet ends the walk.
std::string path_change_problem(const std::string& folder);
// Makes the folders `parts` one below the other under `base` (each with
// mode 0700) and accepts an existing one only when private_folder_problem
// finds nothing. The deepest folder, or "" with the reason in `why`: the
// private_folder_problem of a folder refused, or "cannot create the folder
// <path>: <system's reason>".
std::string make_private_folders(const std::string& base, const std::vector<std::string>& parts, std::string& why);
void clear_owned_folders();
bool inside_owned_folder(const std::string& path);

}  // namespace plat::sys
