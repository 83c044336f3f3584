// How a new file takes its name at the end of a set (runtime/file_set.h),
// on every file system where a plain rename works.
//
// Where the system exchanges names (`renameat2` with RENAME_EXCHANGE) the
// earlier file ends under the temporary's name, and a name that holds
// nothing is taken with RENAME_NOREPLACE. Many file systems take no such
// flag (FUSE mounts, network clients: the call answers EINVAL, ENOSYS or
// EOPNOTSUPP); there
//
// - a name that holds nothing is taken by a hard link of the temporary
//   under it, the temporary's name removed after, so that a file made under
//   the name in between is never replaced (the link fails EEXIST);
// - the earlier file under a name is first kept under a hard link of its
//   own beside it (`aside_name`, named in the set's record before it is
//   made), and the new file renamed over the name: until the set is whole
//   the earlier file is there to give back, and a kill finds it named;
// - on a file system with no hard links either, the earlier file is renamed
//   aside first, then the new one under the name.
//
// Whatever way a name was taken, `give_name_back` puts back what it held
// and `drop_earlier` removes the earlier file once the whole set holds.
#pragma once

#include <sys/types.h>

#include <string>

namespace rt {

enum class name_taken {
  nothing_there,  // by a rename to a name that held nothing
  linked,         // by a hard link to a name that held nothing (the temporary's name may remain)
  exchanged,      // the earlier file under the temporary's name
  kept_aside,     // the earlier file under a hard link of its own, ASIDE
  moved_aside,    // the earlier file renamed to ASIDE
  replaced        // renamed over the earlier file, which is gone (no ASIDE given)
};

// The name the earlier file under the name TMP stands for is kept under
// while a set is put in place: TMP's own name with its temporary's mark
// changed, beside it, carrying the same maker's marks.
std::string aside_name(const std::string& tmp);

// Gives TARGET the file TMP, keeping what TARGET held (a regular file, a
// link) to give back; ASIDE is where the earlier file goes when names
// cannot be exchanged; with none (a set of one file, whose one rename is
// whole or not done) the earlier file is renamed over. 0 with HOW, or the errno of what failed (TARGET
// then holds what it held, TMP the new file): EISDIR for a folder under
// TARGET, EEXIST for an entry that took a name held for the set.
int take_name(const std::string& tmp, const std::string& target, const std::string& aside, name_taken& how);

// Puts back under TARGET what it held before take_name did HOW.
void give_name_back(const std::string& tmp, const std::string& target, const std::string& aside, name_taken how);

// Once every file of the set has its name: removes what still holds the
// earlier file (or a second name of the new one).
void drop_earlier(const std::string& tmp, const std::string& aside, name_taken how);

// After a kill, once the files of a record are in place: the earlier file
// a record kept under ASIDE for TARGET goes (a regular file of this user
// only, under a name of aside_name's form for TARGET: "." + its name +
// ".dvwas-" + anything, beside it); when TARGET holds nothing (the new file was lost with its
// temporary) the earlier file is given its name back instead. True when
// ASIDE was there and was dealt with.
bool finish_aside(const std::string& aside, const std::string& target);

// Whether the leaf name ASIDE is of the form aside_name gives for the leaf
// name TARGET: "." + TARGET (cut as a temporary's name is, when long) +
// ".dvwas-" + the maker's marks.
bool is_aside_of(const std::string& aside, const std::string& target);

// The same by leaf names in the folder DFD, for the record of the user
// OWNER: the earlier file under ASIDE (the owner's regular file only)
// given back TARGET's name (GIVE_BACK: the set undone; a TARGET that still
// holds that file keeps it, and ASIDE, a second name, goes), or removed
// (the set whole). 0 when done or when ASIDE holds nothing; else the
// errno: EEXIST when TARGET holds another file, EPERM when ASIDE is no
// file of OWNER's, EINVAL when ASIDE is of no aside's form for TARGET;
// ASIDE then stays.
int finish_aside_at(int dfd, const std::string& aside, const std::string& target, uid_t owner, bool give_back);

// Whether a set's files can be put in place in FOLDER at all: a temporary
// made there and renamed to a name of its own (where a plain rename
// works, a set's end does), then removed. "" when they can, or when no file can be made there at all
// (TAKES_NO_FILE; the make of an output says why); else the system's
// reason, as words ("Function not implemented", "Operation not
// permitted"). For a run's start, so that a folder whose files cannot take
// their names is refused before the work, not after it.
std::string outputs_cannot_be_placed_in(const std::string& folder, bool& takes_no_file);

}  // namespace rt
