// Run records: file-id entries, their comparison, tuned nonzero memory.
#include "gui/engine/runrec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/engine/jobmodel.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace runeng {

namespace {

// 100-ns ticks between 1601-01-01 and 1970-01-01 (UTC).
constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;

std::string Int32Text(std::uint32_t half) { return std::to_string(static_cast<std::int32_t>(half)); }

// Two 32-bit integers separated by the first blank, which must not be the
// first character; false otherwise.
bool TwoHalves(const std::string& Text, std::int32_t& Low, std::int32_t& High) {
  const std::size_t b = Text.find(' ');
  if (b == std::string::npos || b == 0) return false;
  return rtl::TryStrToInt(Text.substr(0, b), Low) && rtl::TryStrToInt(Text.substr(b + 1), High);
}

TFileTime TicksToFileTime(std::int64_t ticks) {
  const auto u = static_cast<std::uint64_t>(ticks);
  return {static_cast<std::uint32_t>(u & 0xFFFFFFFFu), static_cast<std::uint32_t>(u >> 32)};
}
std::int64_t FileTimeToTicks(const TFileTime& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

std::string LowerShortName(const std::string& Name) {
  const std::size_t s = Name.find_last_of("/\\");
  return rtl::LowerCase(s == std::string::npos ? Name : Name.substr(s + 1));
}

std::string LowerFirst(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace

void SetUpKeepRunInfo(const std::string& KeepFolder, dravol::TKeepRunInfo& Info) {
  Info.RunIniFileNames = {kxsysutils::MakeFullFileName(KeepFolder, "base.ini"),
                          kxsysutils::MakeFullFileName(KeepFolder, "rbase.ini"),
                          kxsysutils::MakeFullFileName(KeepFolder, "pol.ini")};
}

std::string RunIniFileName(const dravol::TKeepRunInfo& Info, int SimType) {
  return SimType >= 1 && SimType <= 3 ? Info.RunIniFileNames[static_cast<std::size_t>(SimType - 1)] : "";
}

// ---- Time and size strings --------------------------------------------------------------

std::string ZTFileTimeToFileTimeString(const TFileTime& T) {
  return Int32Text(T.dwLowDateTime) + " " + Int32Text(T.dwHighDateTime);
}

TFileTime ZTFileTimeStringToFileTime(const std::string& Text) {
  std::int32_t lo = 0, hi = 0;
  if (!TwoHalves(Text, lo, hi)) return {};
  return {static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)};
}

std::string ZTFileSizeToFileSizeString(const TFileSize32& S) {
  return std::to_string(S.Low) + " " + std::to_string(S.High);
}

TFileSize32 ZTFileSizeStringToFileSize(const std::string& Text) {
  TFileSize32 s;
  if (!TwoHalves(Text, s.Low, s.High)) ZTImpossibleFileSize(s);
  return s;
}

void ZTImpossibleFileSize(TFileSize32& S) { S.Low = S.High = -1; }

std::string ZTSystemTimeToString() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t ticks = kTicksTo1970 + static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
  return ZTFileTimeToFileTimeString(TicksToFileTime(ticks));
}

double GetDateTimeFromFileTimeString(const std::string& Text) {
  const std::int64_t ticks = FileTimeToTicks(ZTFileTimeStringToFileTime(Text));
  const std::int64_t rel = ticks - kTicksTo1970;
  std::int64_t secs = rel / 10000000, rest = rel % 10000000;
  if (rest < 0) {
    --secs;
    rest += 10000000;
  }
  const time_t t = static_cast<time_t>(secs);
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  rtl::TDateTime d = 0, tod = 0;
  if (!rtl::TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d)) return 0;
  if (!rtl::TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(rest / 10000),
                          tod))
    return 0;
  return d >= 0 ? d + tod : d - tod;
}

std::int32_t GetFileSizeFromFileSizeString(const std::string& Text) {
  const TFileSize32 s = ZTFileSizeStringToFileSize(Text);
  return s.High != 0 ? -1 : s.Low;
}

// ---- File-id entries --------------------------------------------------------------------

bool GetAbsoluteFileIdAndSize(const std::string& FileName, std::string& TimeStr, std::string& SizeStr,
                              TFileTime& Time, TFileSize32& Size) {
  struct stat st {};
  const bool found = !FileName.empty() && ::stat(FileName.c_str(), &st) == 0;
  if (found) {
    Time = TicksToFileTime(kTicksTo1970 + static_cast<std::int64_t>(st.st_mtim.tv_sec) * 10000000 +
                           st.st_mtim.tv_nsec / 100);
    const auto n = static_cast<std::uint64_t>(st.st_size);
    Size.Low = static_cast<std::int32_t>(static_cast<std::uint32_t>(n & 0xFFFFFFFFu));
    Size.High = static_cast<std::int32_t>(static_cast<std::uint32_t>(n >> 32));
  } else {
    Time = {};
    ZTImpossibleFileSize(Size);
  }
  TimeStr = ZTFileTimeToFileTimeString(Time);
  SizeStr = ZTFileSizeToFileSizeString(Size);
  return found;
}

std::string FileIdOnIni(const std::string& FileName) {
  std::string t, s;
  TFileTime ft;
  TFileSize32 sz;
  GetAbsoluteFileIdAndSize(FileName, t, s, ft, sz);
  return t + " " + s + " " + FileName;
}

std::string ExtractFileNameFromIDPlusName(const std::string& Entry) {
  std::size_t p = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t b = Entry.find(' ', p);
    if (b == std::string::npos) return "xx.xx";
    p = b + 1;
  }
  return Entry.substr(p);
}

void ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(const std::string& Entry, std::string& TimeStr,
                                                    std::string& SizeStr, TFileTime& Time, TFileSize32& Size) {
  std::string words[4];
  std::size_t p = 0;
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) {
    const std::size_t b = Entry.find(' ', p);
    if (b == std::string::npos || b == p) {
      ok = false;
    } else {
      words[i] = Entry.substr(p, b - p);
      p = b + 1;
    }
  }
  if (ok) {
    TimeStr = words[0] + " " + words[1];
    SizeStr = words[2] + " " + words[3];
  } else {
    TFileSize32 none;
    TimeStr = ZTFileTimeToFileTimeString({});
    SizeStr = ZTFileSizeToFileSizeString(none);
  }
  Time = ZTFileTimeStringToFileTime(TimeStr);
  Size = ZTFileSizeStringToFileSize(SizeStr);
}

bool ZTSetFileTimeForAFile(const std::string& FileName, const TFileTime& Time) {
  const std::int64_t rel = FileTimeToTicks(Time) - kTicksTo1970;
  std::int64_t secs = rel / 10000000, rest = rel % 10000000;
  if (rest < 0) {
    --secs;
    rest += 10000000;
  }
  timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = static_cast<time_t>(secs);
  ts[1].tv_nsec = static_cast<long>(rest * 100);
  return ::utimensat(AT_FDCWD, FileName.c_str(), ts, 0) == 0;
}

bool ChangeAbsoluteTimeOnFile(const std::string& FileName, const std::vector<std::string>& Entries) {
  const std::string mine = LowerShortName(FileName);
  for (const std::string& e : Entries) {
    if (LowerShortName(ExtractFileNameFromIDPlusName(e)) != mine) continue;
    std::string t, s;
    TFileTime ft;
    TFileSize32 sz;
    ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(e, t, s, ft, sz);
    return ZTSetFileTimeForAFile(FileName, ft);
  }
  return false;
}

std::string ZTReplaceDir1(const std::string& Entry, const std::string& NewDir) {
  // The folder begins at a drive letter (entries made on Windows) or at the
  // root; the name keeps only its short name under the new folder.
  std::size_t start = std::string::npos;
  const std::size_t colon = Entry.find(':');
  if (colon != std::string::npos && colon > 0) {
    start = colon - 1;
  } else {
    const std::string name = ExtractFileNameFromIDPlusName(Entry);
    if (name != "xx.xx" && !name.empty() && name[0] == '/') start = Entry.size() - name.size();
  }
  if (start == std::string::npos) return Entry;
  const std::string path = Entry.substr(start);
  const std::size_t s = path.find_last_of("/\\");
  return Entry.substr(0, start) + kxsysutils::MakeFullFileName(NewDir, s == std::string::npos ? path : path.substr(s + 1));
}

std::string ChangeTimeDateSizeRecordNewFile(const std::string& Line, const std::string& NewFileName) {
  const std::size_t eq = Line.find('=');
  if (eq == std::string::npos) return Line;
  const std::string name = ExtractFileNameFromIDPlusName(Line.substr(eq + 1));
  const std::size_t at = name.empty() ? std::string::npos : Line.find(name);
  if (at == std::string::npos) return Line;
  return Line.substr(0, at) + NewFileName;
}

void CopyIntValueFromRptFile(const std::string& RptFile, const std::string& Key, const std::string& Section,
                             bool AlsoOther, kxinifiles::IMemIniFile& Ini, kxinifiles::IMemIniFile* OtherIni,
                             std::int32_t& Value) {
  bool found = false;
  kxutil::GetIntValueFromRptFile(RptFile, "Result", Key, found, Value);
  if (!found) return;
  Ini.WriteInteger(Section, Key, Value);
  if (AlsoOther && OtherIni) OtherIni->WriteInteger(Section, Key, Value);
}

// ---- Comparing a file with its entry ------------------------------------------------------

bool CheckNameAndFileId3(const std::string& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  std::string D;
  if (Explain) {
    if (IsBotJob) {
      D = BotJobForYearDesc(R, YearNo);
    } else if (YearNo == 0) {
      D = simdet::SimTypeName(SimType);
    } else if (YearNo == R.NumYear + 1) {
      D = "spreadsheet job for the " + simdet::SimTypeName(SimType);
    } else if (YearNo >= 1 && YearNo <= R.NumYear) {
      D = SimForYearDesc(R, SimType, YearNo, false, true);
    }
  }
  const std::string nl = "\r\n";
  if (CheckName) {
    const std::string recorded = ExtractFileNameFromIDPlusName(RecordedEntry);
    if (recorded.empty() || !rtl::SameText(recorded, CurrentFile)) {
      if (Explain)
        Msg = "The name of " + LowerFirst(What) + nl + "    has changed. Now it is: " + CurrentFile + nl +
              "    but when you last ran the " + D + " it was: " + recorded;
      return false;
    }
  }
  if (!CheckId) return true;
  std::string rt, rs, ct, cs;
  TFileTime rtime, ctime;
  TFileSize32 rsize, csize;
  ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(RecordedEntry, rt, rs, rtime, rsize);
  GetAbsoluteFileIdAndSize(CurrentFile, ct, cs, ctime, csize);
  const bool exists = kxsysutils::FileExists(CurrentFile);
  const std::string rtext = kxutil::KXDateTimeAsString(GetDateTimeFromFileTimeString(rt));
  const std::string ctext = kxutil::KXDateTimeAsString(GetDateTimeFromFileTimeString(ct));
  if (rtext != ctext) {
    if (Explain) {
      const std::string tail = "    the file " + FileWord + " when you last ran the " + D + nl + "    was created on " +
                               rtext + ".";
      if (ctime.dwLowDateTime == 0 || ctime.dwHighDateTime == 0) {
        Msg = exists ? What + ": " + CurrentFile + " exists yet" + nl +
                           "   this program cannot identify when it was created. The" + nl + "    file " + FileWord +
                           " when you last ran the " + D + nl + "    was created on " + rtext + "."
                     : What + ": " + CurrentFile + " no longer exists while" + nl + tail;
      } else {
        Msg = What + ": " + CurrentFile + " is different since" + nl + "    the current file was created on " + ctext +
              " but" + nl + tail;
      }
    }
    return false;
  }
  if (rsize.Low != csize.Low || rsize.High != csize.High) {
    if (Explain) {
      const std::string had = std::to_string(GetFileSizeFromFileSizeString(rs));
      const std::string tail =
          "    the version " + FileWord + " when you last ran the " + D + nl + "    had size " + had + " bytes.";
      if (csize.Low == -1 || csize.High == -1) {
        Msg = exists ? What + ": " + CurrentFile + " exists yet" + nl +
                           "   this program cannot identify when it was created. The" + nl + "    version " +
                           FileWord + " when you last ran the " + D + nl + "    had size " + had + " bytes."
                     : What + ": " + CurrentFile + " no longer exists while" + nl + tail;
      } else {
        Msg = What + ": " + CurrentFile + " is different since" + nl + "    the current version has size " +
              std::to_string(GetFileSizeFromFileSizeString(cs)) + " bytes but" + nl + tail;
      }
    }
    return false;
  }
  return true;
}

bool CheckNameAndFileId2(const std::string& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg) {
  return CheckNameAndFileId3(What, SimType, YearNo, false, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord,
                             true, Msg);
}

bool CheckNameAndFileId(const std::string& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg) {
  return CheckNameAndFileId2(What, SimType, 0, CheckName, CheckId, CurrentFile, RecordedEntry, FileWord, Msg);
}

// ---- Tuned nonzero memory -----------------------------------------------------------------

void ChangeMMNZ(int Period, int SimType, const simdet::TSimRecord& R, bool& Changed, std::int32_t& MMNZ,
                std::int32_t& MMNZ1, std::int32_t& MMNZ2) {
  Changed = false;
  MMNZ = MMNZ1 = MMNZ2 = -1;
  if (!dravol::state.ManageMMNZ || (SimType == 1 && Period == 1)) return;
  int earlierType = SimType, earlierPeriod = Period - 1;
  if (SimType != 1 && Period == engine.PolStartYearNo) {
    earlierType = 1;
    earlierPeriod = Period;
  }
  if (earlierPeriod < 1) return;
  const std::string file = RunIniFileName(dravol::state.KeepRunInfo, earlierType);
  if (file.empty() || !kxsysutils::FileExists(file)) return;
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(file, ini)) return;
  // The writer names a period's section by its description, which is the
  // data year for annual models and also tells quarters and months apart.
  const std::string sec = R.StringDescForPeriod[earlierPeriod];
  const std::int32_t renewals = ini->ReadInteger(sec, "NUMNWALNZ", -1);
  const bool wasTuned = ini->ReadBool(sec, "Changed MMNZ", false);
  if (renewals <= 0 && !wasTuned) return;
  std::int32_t minnz[3] = {ini->ReadInteger(sec, "MINNZ", -1), ini->ReadInteger(sec, "MINNZ1", -1),
                           ini->ReadInteger(sec, "MINNZ2", -1)};
  std::int32_t used[3] = {ini->ReadInteger(sec, "MMNZUSE", -1), ini->ReadInteger(sec, "MMNZ1USE", -1),
                          ini->ReadInteger(sec, "MMNZ2USE", -1)};
  bool allAbove = true;
  for (int i = 0; i < 3; ++i) {
    allAbove = allAbove && minnz[i] > 0 && used[i] > 0;
    if (used[i] < minnz[i]) used[i] = TruncToInt32(minnz[i] * 1.05);
  }
  if (renewals <= 0 && !(wasTuned && allAbove)) return;
  std::int32_t out[3];
  for (int i = 0; i < 3; ++i) out[i] = std::min(used[i], TruncToInt32(minnz[i] * 1.1));
  // Tuned values are only of use when all three are real capacities: a
  // missing minimum would otherwise ask the solver to start with -1.
  if (out[0] <= 0 || out[1] <= 0 || out[2] <= 0) return;
  Changed = true;
  MMNZ = out[0];
  MMNZ1 = out[1];
  MMNZ2 = out[2];
}

}  // namespace runeng
