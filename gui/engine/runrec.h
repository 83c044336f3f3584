// Run records: one ini file per sim type in the keep folder ("base.ini",
// "rbase.ini", "pol.ini") remembering, for every finished job, the files it
// used and made, each identified by name, last-write time and size. This
// unit owns the file-id entry and its helpers, the writer of a job's entries
// and the comparison of a file with its entry; and the choice of tuned
// nonzero-memory values that a sim learns from its predecessor's record.
//
// A file-id entry is five fields separated by single blanks: the file time
// (100-ns ticks since 1601 UTC, from the last-write time) as its low and
// high 32-bit halves, then the size as its low and high halves, each a
// signed 32-bit decimal, then the name (the rest of the text, blanks and
// all). A missing file is "0 0 -1 -1 name".
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "gui/state/dravol.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"

namespace runeng {

using kxutil::TFileTime;

// A file size as two signed 32-bit halves, low first.
struct TFileSize32 {
  std::int32_t Low = -1;
  std::int32_t High = -1;
};

// The names of the run records (gui/state/dravol.h).
using dravol::RunIniFileName;
using dravol::SetUpKeepRunInfo;
// Whether the run record of that name exists. While the settings-file cache
// holds it as loaded, it is the record the checks read and counts as there
// (a walk over the periods asks this some times for every job).
bool RunRecordExists(const std::string& Name);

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

// The file's time and size; false (with the impossible ones) when it is not found.
bool GetAbsoluteFileIdAndSize(const std::string& FileName, std::string& TimeStr, std::string& SizeStr,
                              TFileTime& Time, TFileSize32& Size);
std::string FileIdOnIni(const std::string& FileName);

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

// Copies an integer of section "Result" of a report file into the record
// (and into the other record too when AlsoOther); nothing when it is absent.
void CopyIntValueFromRptFile(const std::string& RptFile, const std::string& Key, const std::string& Section,
                             bool AlsoOther, kxinifiles::IMemIniFile& Ini, kxinifiles::IMemIniFile* OtherIni,
                             std::int32_t& Value);

// A text made only when it is asked for: a reference to a callable that
// gives it. It does not own the callable, so pass the lambda straight to the
// call that takes the maker; never keep a maker beyond that call.
class TTextMaker {
 public:
  template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<std::string, const F&>>>
  TTextMaker(const F& Make)  // NOLINT(google-explicit-constructor): a lambda passes as a maker
      : FMake(&Make), FCall([](const void* M) -> std::string { return (*static_cast<const F*>(M))(); }) {}
  std::string operator()() const { return FCall(FMake); }

 private:
  const void* FMake;
  std::string (*FCall)(const void*);
};

// True when CurrentFile is as RecordedEntry says; else Msg explains (with
// Explain). The forms with a maker build What only when there is a difference.
bool CheckNameAndFileId3(const TTextMaker& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg);
bool CheckNameAndFileId2(const TTextMaker& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg);
bool CheckNameAndFileId(const TTextMaker& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg);
bool CheckNameAndFileId3(const std::string& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg);
bool CheckNameAndFileId2(const std::string& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg);
bool CheckNameAndFileId(const std::string& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg);

// Records a finished sim ("sim"), BOT job ("bot") or spreadsheet job (its
// job name, YearNo = NumYear + 1) in the run record of its sim type. True
// when the record was written. In policy-to-base mode the entries go to the
// record OtherIniName too, computed from OtherSimRec as Base, with the
// job's outputs copied to their Base names. A record that cannot be
// written is reported; WHY, when given, receives the report (the file and
// the system's reason) so that a batch job can end with it.
bool StoreOneYearRunIni(int SimType, int YearNo, const std::string& JobName, const kestypes::TSLMethod& SLMethod,
                        const kestypes::TAutoAccMethod& AutoAccMethod, bool PolToBase,
                        const simdet::TSimRecord* OtherSimRec, const std::string& OtherIniName,
                        std::string* Why = nullptr);

// Whether the sim of the period and sim type starts with tuned nonzero
// capacities, and which; learnt from the earlier sim's run record.
void ChangeMMNZ(int Period, int SimType, const simdet::TSimRecord& R, bool& Changed, std::int32_t& MMNZ,
                std::int32_t& MMNZ1, std::int32_t& MMNZ2);

}  // namespace runeng
