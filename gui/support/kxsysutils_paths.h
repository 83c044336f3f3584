// Paths and file-system tests (unit `kxsysutils`).
//
// Paths are POSIX paths: "/" separates folders, a path is absolute when it
// begins with "/", file names are case-sensitive and there are no drives
// (every drive counts as ready). The long-path prefix "\\?\" has no meaning
// here but is still recognised as text, so stored names that carry it are
// read the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxsysutils {

bool IsLFNPath(const std::string& Path);
// 5 for a name with the long-path prefix, else 1.
std::int32_t LFNPathStartPos(const std::string& Path);
std::string ExcludeLFNPathPrefix(const std::string& Path);
// With the prefix removed: false when the path begins with "/"; true
// otherwise, also for an empty path.
bool IsRelativePath(const std::string& Path);

// Joins the parts with exactly one Delim between neighbours; each part loses
// its leading delimiters and the text built so far is trimmed at each step.
// The first part keeps one leading "/", so that an absolute path stays
// absolute. An empty part adds only the delimiter after the text before it.
std::string JoinPath(const std::vector<std::string>& Parts, char Delim = '/');
std::string JoinPath(const std::string& Part1, const std::string& Part2, char Delim = '/');
// Dir with one trailing "/" (trimmed) followed by FileName without its leading "/".
std::string MakeFullFileName(const std::string& Dir, const std::string& FileName);
std::string MakeFullFileName(const std::vector<std::string>& Parts);
// The folder part of a name without its trailing "/".
std::string ExtractFilePathNoSlash(const std::string& FileName);
bool FileNameIsDotDir(const std::string& Name);

// FileName made absolute against Dir ("." and ".." resolved); Dir is created
// when missing; when it cannot be, against the current folder. The process's
// current folder is never changed.
std::string ExpandRelativePath(const std::string& Dir, const std::string& FileName);
// An absolute name stays; a relative name with a folder part is expanded
// against Dir; a bare name is joined to Dir.
std::string MakeFullPathName(const std::string& Dir, const std::string& FileName);
// Path lies in Root (both with one trailing "/"; compared exactly, as file
// names are case-sensitive). An empty Root is a root of every path.
bool PathStartsWith(const std::string& Path, const std::string& Root);
// Moves Path from OldRoot to NewRoot; a relative path is placed under NewRoot.
std::string FixPathStart(const std::string& Path, const std::string& OldRoot, const std::string& NewRoot);
// A shortened form for display: whole folder names become "...".
std::string MinimizeFileName(const std::string& FileName, std::int32_t MaxLen);

// Drive forwarders: no path names a drive on this system.
std::int32_t DriveCharNo(char Letter);
char GetDriveLetter(const std::string& Path);
bool DriveNotUnAvailable(char Letter);

// A file (not a folder) of that name exists; a name with wildcards exists
// when some non-folder entry matches it. FollowLink: a symbolic link counts
// by its target.
bool FileExists(const std::string& FileName, bool FollowLink = true);
bool FileExistsWC(const std::string& FileName);
bool DirectoryExists(const std::string& Dir, bool FollowLink = true);
bool DirectoryExistsWC(const std::string& Dir);
bool DirectoryWriteable(const std::string& Dir, bool FollowLink = true);
// Name itself when it exists, else the first folder of DirList (separated by
// ":" as PATH is, or ";") that holds it; a name found in the current folder
// is made absolute. Empty when not found.
std::string FileSearch(const std::string& Name, const std::string& DirList);
// Creates the folder that is to hold the file, with its parents.
bool ForceFileDirectories(const std::string& FileName);
// Creates a folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& Dir);
// Once set, ForceDirectories no longer makes FOLDER, nor a folder inside
// it, when FOLDER is gone: the keep folder is made at the start only, and
// one taken away under the program is not made anew at its name by a
// later save into it (which would hold none of the earlier records).
void NeverRemakeFolder(const std::string& Folder);

}  // namespace kxsysutils
