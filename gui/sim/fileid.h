// File-id entries: the run records (gui/engine/runrec.h) and the archives
// identify each file they name by its name, last-write time and size.
//
// A file-id entry is five fields separated by single blanks: the file time
// (100-ns ticks since 1601 UTC, from the last-write time) as its low and
// high 32-bit halves, then the size as its low and high halves, each a
// signed 32-bit decimal, then the name (the rest of the text, blanks and
// all). A missing file is "0 0 -1 -1 name".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/kxutil.h"

namespace runeng {

using kxutil::TFileTime;

// A file size as two signed 32-bit halves, low first.
struct TFileSize32 {
  std::int32_t Low = -1;
  std::int32_t High = -1;
};

std::string ZTFileTimeToFileTimeString(const TFileTime& T);
// The impossible time (both halves 0) when the text is not two 32-bit integers.
TFileTime ZTFileTimeStringToFileTime(const std::string& Text);
std::string ZTFileSizeToFileSizeString(const TFileSize32& S);
TFileSize32 ZTFileSizeStringToFileSize(const std::string& Text);
void ZTImpossibleFileSize(TFileSize32& S);
// The current UTC time as a file time string.
std::string ZTSystemTimeToString();
// The file time as a local date-time; 0 when it cannot be converted.
double GetDateTimeFromFileTimeString(const std::string& Text);
// -1 when the high half is not 0, else the low half.
std::int32_t GetFileSizeFromFileSizeString(const std::string& Text);
// The same of the halves themselves.
double DateTimeFromFileTime(const TFileTime& Time);
std::int32_t SizeFromFileSize(const TFileSize32& S);

// The file's time and size; false (with the impossible ones) when it is not found.
bool GetAbsoluteFileIdAndSize(const std::string& FileName, std::string& TimeStr, std::string& SizeStr,
                              TFileTime& Time, TFileSize32& Size);
std::string FileIdOnIni(const std::string& FileName);
// The file's time and size as GetAbsoluteFileIdAndSize gives them, without
// their words.
bool FileIdNow(const std::string& FileName, TFileTime& Time, TFileSize32& Size);

// While one lives, each file's time and size are read from the disk once
// (and each answer of `Remembered` worked out once): for a walk over all
// the jobs of a simulation, which changes none of the files it compares and
// names the model's files for every job. Only the outermost one counts.
class TFileIdMemo {
 public:
  TFileIdMemo();
  ~TFileIdMemo();
  TFileIdMemo(const TFileIdMemo&) = delete;
  TFileIdMemo& operator=(const TFileIdMemo&) = delete;
  // The answer of Work for that key, from the first time it was asked while
  // a memo lives; without one, Work's answer now.
  static bool Remembered(const std::string& Key, bool (*Work)());
  // The same for a list worked out from its key (the files a file names).
  static std::vector<std::string> RememberedList(const std::string& Key,
                                                 std::vector<std::string> (*Work)(const std::string&));
  // The same for a list that Work may fail to make (a file that cannot be
  // read): Work's answer, and the list it made, from the first time.
  static bool RememberedList(const std::string& Key, std::vector<std::string>& List,
                             bool (*Work)(const std::string&, std::vector<std::string>&));

 private:
  bool FOuter = false;
};
// ::open of the file (Flags without O_CREAT); while a memo lives, through
// the descriptor of its folder that the memo keeps.
int OpenInWalk(const std::string& FileName, int Flags);
// kxsysutils::FileExists, answered from the memo's look at the file while
// one lives and the file is there.
bool FileExistsInWalk(const std::string& FileName);
// The name part of an entry; "xx.xx" when it has fewer than four blanks.
std::string ExtractFileNameFromIDPlusName(const std::string& Entry);
// The entry's time and size read in place: the values
// ExtractAbsoluteFileIdAndSizeFromFileIDPlusName gives, without its words.
void EntryTimeAndSize(const std::string& Entry, TFileTime& Time, TFileSize32& Size);
void ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(const std::string& Entry, std::string& TimeStr,
                                                    std::string& SizeStr, TFileTime& Time, TFileSize32& Size);

// Sets only the last-write time, to the 100 ns.
bool ZTSetFileTimeForAFile(const std::string& FileName, const TFileTime& Time);
// Gives the file the time of the first entry whose short name matches its
// own (ignoring case); false when none matches or the time cannot be set.
bool ChangeAbsoluteTimeOnFile(const std::string& FileName, const std::vector<std::string>& Entries);
// The entry with the folder of its (absolute) name replaced by NewDir; an
// entry whose name has no folder from the root or a drive is unchanged.
std::string ZTReplaceDir1(const std::string& Entry, const std::string& NewDir);
// An ini line "key=entry" with the entry's name replaced by NewFileName.
std::string ChangeTimeDateSizeRecordNewFile(const std::string& Line, const std::string& NewFileName);

}  // namespace runeng
