// Copying, renaming and deleting files (unit `kxsysutils`).
//
// "Read-only" on this system is a file without write permission for its
// owner; the hidden and system attributes have no counterpart. Removing a
// whole folder tree acts only inside the program's own folders (keep,
// temporary, job and log folders, see plat::sys::add_owned_folder) and never
// follows symbolic links.
#pragma once

#include <string>

namespace kxsysutils {

// Outcome codes of CopyFile.
inline constexpr int kCopyOk = 0;
inline constexpr int kCopySourceUnusable = 1;
inline constexpr int kCopyTargetNotCreated = 2;
inline constexpr int kCopyReadFailed = 3;
inline constexpr int kCopyWriteFailed = 4;
inline constexpr int kCopyNoDate = 5;

// Copies through a 64 KiB buffer and carries the modification time over.
// 0 also when Source and Dest name the same file (nothing is done). The copy
// is written to a new file beside Dest (beside the file a link points to)
// and renamed over it when complete, with the mode of the file it replaces:
// a failed copy leaves an existing Dest as it was. A Dest that is a device
// or pipe is written in place and never removed.
int CopyFile(const std::string& Source, const std::string& Dest);
// Renames (or moves within one file system), replacing an existing target
// atomically: a failed rename leaves both files as they were.
bool RenameFile(const std::string& OldName, const std::string& NewName);
// True when the file is gone afterwards, also when it did not exist.
bool ForceDeleteFile(const std::string& FileName);
// Gives an existing file back its owner's write permission.
bool UnprotectFile(const std::string& FileName);
// Removes the folder and everything below it; true also when it did not
// exist. A read-only file stops the removal (what went before stays deleted).
// A folder outside the program's own folders is refused (false).
bool ForceRemoveDirectories(const std::string& Dir);

}  // namespace kxsysutils
