/*
 * Builds, copies, checks and completes the simulation record. SetSimRecordDefault fills in the
 * model's files, the user files derived from them and the sample table, while
 * CalcDataYearForPeriod turns the start date and period lengths into the years that FilePattern
 * puts into names. A table cell holds a name stem; the cell functions add the suffix, bring back
 * the written case and resolve the path. The year arrays are derived, so CalcDataYearForPeriod has
 * to run again after a change to StartDataYear, StartDataQuarterOrMonth, TimeUnit or
 * LengthPeriods. Files are numbered from 1 and table rows from -1, and TRange throws outside its
 * bounds.
 */
#include "gui/state/simrec.h"

#include <algorithm>

#include <filesystem>

#include "gui/forms/workarea.h"
#include "gui/support/caseresolve.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

char SimTypeLetter(int SimType) {
  if (SimType < 1 || SimType > 3) throw std::out_of_range("Range check error: sim type " + std::to_string(SimType));
  return kSimTypeLetters[SimType - 1];
}

std::string SimTypeName(int SimType) {
  static const char* names[] = {"Base", "Rerun", "Policy"};
  if (SimType < 1 || SimType > 3) throw std::out_of_range("Range check error: sim type " + std::to_string(SimType));
  return names[SimType - 1];
}

std::string SimPattern(const TSimRecord& R, int SimType) { return R.SimName[SimType] + SimTypeLetter(SimType); }

// With SimName[3] "PL1" and 1998 as the year of period 1, type 3 gives "PL1P1998". kNoPeriod
// (-100) lies below the array's first index, so it has to be tested before the lookup.
std::string FilePattern(const TSimRecord& R, int Period, int SimType) {
  return SimPattern(R, SimType) + (Period == kNoPeriod ? std::string("YYYY") : std::to_string(R.DataYearForPeriod[Period]));
}

// Drops spaces only; tabs and other white space stay and still make two names differ.
std::string NoBlanksLower(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return rtl::LowerCase(r);
}

TOutputTypes NoOutputsWanted() { return TOutputTypes{}; }

void AllOutputsWanted(TOutputTypes& O) {
  O.sl4 = O.slc = O.har = O.wrt = O.sol = O.cmf = O.ss = O.dev = O.seq = O.log = O.bot = O.rsl = true;
}

std::string ColumnSuffix(int Col) {
  static const char* s[] = {".CLS", ".BSH", ".CLS", ".PSH"};
  if (Col < 1 || Col > 4) throw std::out_of_range("Range check error: column " + std::to_string(Col));
  return s[Col - 1];
}

// Columns 1 and 2 belong to the Base sim and 3 and 4 to the Policy sim; no column maps to type 2.
int ColumnSimType(int Col) {
  if (Col < 1 || Col > 4) throw std::out_of_range("Range check error: column " + std::to_string(Col));
  return Col <= 2 ? 1 : 3;
}

namespace {

void ClearRecord(TSimRecord& R) {
  R.NumYear = 0;
  R.StartYear = 0;
  R.TimeUnit.clear();
  R.StartDataQuarterOrMonth = 0;
  R.StartDataYear = 0;
  R.SimName.fill("");
  R.NumKESfiles = 0;
  // Leaves null pointers, so code that dereferences an entry needs it allocated again first.
  for (int i = 1; i <= kMaxFiles; ++i) R.KesFileDetails[i].reset();
  R.NumUserFiles = 0;
  R.UserFileDetails.fill(TUserFileRec{});
  TRange<std::string, 1, 4> empty4;
  R.CMFbits.fill(empty4);
  R.CMFStartSuffixes.fill("");
  R.CMFbitsFileName.fill(empty4);
  R.PerformSim.fill(false);
  R.OrgSimDir.clear();
  R.SimDir.clear();
  TRange<bool, 1, 4> false4;
  R.CMFbitsExist.fill(false4);
  R.CMFbitsRecordFile.clear();
  R.CMFbitsLineNo.fill(TRange<std::int32_t, 1, 4>{});
  R.IsVoskDyn = false;
  R.LengthPeriods.fill(0);
  R.DataYearForPeriod.fill(0);
  R.StringDescForPeriod.fill("");
  R.QuarterorMonthForPeriod.fill(0);
  R.TrueDataYearForPeriod.fill(0);
  R.DravolinFileNames = TDravolinFileNames{};
  R.UseAlternativeSLMethodInYear.fill(false);
  R.AlternativeSLMethodInUse = false;
  R.ChangedMMNZ.fill(false4);
  TRange<std::int32_t, 1, 4> zero4;
  R.StartWithMMNZ.fill(zero4);
  R.StartWithMMNZ1.fill(zero4);
  R.StartWithMMNZ2.fill(zero4);
}

bool KeyCharOk(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

// Allocates all 50 file entries, so later code can fill one without testing for null. Both this
// and the naming settings must follow ClearRecord, which resets them.
void InitialiseSimRec(TSimRecord& R) {
  ClearRecord(R);
  for (int i = 1; i <= kMaxFiles; ++i) R.KesFileDetails[i] = std::make_unique<TKESFileRec>();
  R.DravolinFileNames.LongFileNames = true;
  R.DravolinFileNames.SeparatorString = "-";
  R.DravolinFileNames.IncludeSimTypeCh = true;
  R.DravolinFileNames.TwoYearsForOutputFileNames = true;
}

// The record can be used again afterwards, but its file entries are null: SetSimRecordDefault
// allocates the 14 it needs, CopySimRecord all of the target's.
void FreeSimRec(TSimRecord& R) {
  for (int i = 1; i <= kMaxFiles; ++i) R.KesFileDetails[i].reset();
  ClearRecord(R);
}

// A leading "(" marks a system file, and its type then comes from GetSystemSuffix while Typ is
// ignored: "(Display)" passed with "DIS" is stored as "dis". KesLabellingInfo is left as it was.
void SetKESfileDetails(TKESFileRec& K, const std::string& Name, const std::string& Typ, bool IsInput,
                       bool IsUpdated) {
  K.KESLogName = Name;
  K.IsInput = IsInput;
  K.IsUpdated = IsUpdated;
  K.IsSystem = !Name.empty() && Name[0] == '(';
  K.KesFileType = K.IsSystem ? GetSystemSuffix(Name) : Typ;
}

std::string GetSystemSuffix(const std::string& Name) {
  if (Name == "(Equations)") return "eq4";
  if (Name == "(Display)") return "dis";
  if (Name == "(Solution)") return "sl4";
  // Other names give the three characters after the first, so "(Summary)" would give "Sum". An
  // empty Name throws here; SetKESfileDetails calls this only for names that start with "(".
  return Name.substr(1, 3);
}

// Derives a user file from a model file. The key is the first three characters of the name, so
// similar names get equal keys and the caller has to tell them apart before
// ValidateUserFileDetails accepts them.
void GetDefaultUserFileRec(int FileNo, const TKESFileRec& K, TUserFileRec& U) {
  U.LogicalName = K.KESLogName;
  U.KeyName = K.KESLogName.substr(0, 3);
  U.FilTyp = (!K.KesFileType.empty() && (K.KesFileType[0] == 'H' || K.KesFileType[0] == 'h')) ? "HAR" : "TXT";
  U.IsInput = K.IsInput;
  U.IsUpdated = K.IsUpdated;
  U.LabellingInfo = K.KesLabellingInfo;
  // An output gets role 0, an updated input 1 and another input 3. Role 2, lagged input, is not
  // derived here because the model file does not tell it.
  U.KesFilePurpose = !K.IsInput ? 0 : (K.IsUpdated ? 1 : 3);
  if (U.KesFilePurpose != 2) U.LagFile = 0;
  // The first element is the file's own number, which means the input is not tied to another file;
  // 1, 2, 3 are the values ValidateUserFileDetails expects in the rest.
  U.InputUsage = {FileNo, 1, 2, 3};
}

namespace {

// The sample entries of a fresh record's four periods; null where it has
// none.
const char* SampleCMFBit(int Row, int Col) {
  static const char* const runs[4] = {"run98", "run99", "run00", "run01"};
  if (Row < 1 || Row > 4) return nullptr;
  if (Col == 1 || Col == 2) return runs[Row - 1];
  if (Col == 3) return "devmca";
  if (Col == 4 && Row <= 2) return "mvehtar";
  return nullptr;
}

// The entry a fresh record gives a cell of rows -1 to 999.
std::string FreshCMFBit(int Row, int Col) {
  if (Row == -1) return Col == 2 ? "N/A" : "";
  if (const char* sample = SampleCMFBit(Row, Col)) return sample;
  return Row > 4 && Col <= 3 ? "?" : "";
}

}  // namespace

// Does not clear the record first: the cells of column 4 in rows 3 and 4, for instance, keep what
// they held, so start from an initialised record to get the table FreshCMFBit describes. The year
// arrays are not computed here either; CalcDataYearForPeriod does that.
void SetSimRecordDefault(TSimRecord& R, const std::string& WorkDir, bool IsVoskDyn) {
  // Fills the shared rowmaps, not this record.
  InitialiseYearToFromRowNumbers();
  R.TimeUnit = "year";
  R.StartDataQuarterOrMonth = 1;
  R.NumYear = 4;
  R.StartYear = 1998;
  R.StartDataYear = 1997;
  R.SimName[1] = "BS1";
  R.SimName[2] = "BR1";
  R.SimName[3] = "PL1";
  R.PerformSim.fill(false);
  R.SimDir = WorkDir;
  R.OrgSimDir = WorkDir;
  struct Sys {
    const char* name;
    const char* typ;
    bool in, upd;
  };
  // The order matters. The eleven user files stand before the three system files, so a user file's
  // number equals its place in this list, and the settings by number below rely on that. Inserting
  // a row shifts them.
  static const Sys sys[14] = {{"FID", "HAR", true, true},         {"PARAMS", "HAR", true, false},
                              {"SETINFO", "HAR", true, false},    {"EXTRA", "HAR", true, true},
                              {"ROREXT", "HAR", true, true},      {"EXTRA3", "HAR", true, true},
                              {"EXTRA4", "HAR", true, false},     {"EXTRA5", "HAR", true, false},
                              {"REGSET", "HAR", true, false},     {"REGDATA", "HAR", true, true},
                              {"WRITFILE", "TXT", false, false},  {"(Display)", "DIS", false, false},
                              {"(Solution)", "SL4", false, true}, {"(Equations)", "EQ4", false, true}};
  for (int i = 1; i <= 14; ++i) {
    if (!R.KesFileDetails[i]) R.KesFileDetails[i] = std::make_unique<TKESFileRec>();
    SetKESfileDetails(*R.KesFileDetails[i], sys[i - 1].name, sys[i - 1].typ, sys[i - 1].in, sys[i - 1].upd);
  }
  R.NumKESfiles = 14;
  R.NumUserFiles = 0;
  for (int i = 1; i <= 14; ++i) {
    // System files get no user file entry, which leaves NumUserFiles at 11.
    if (R.KesFileDetails[i]->IsSystem) continue;
    ++R.NumUserFiles;
    R.UserFileDetails[R.NumUserFiles] = TUserFileRec{};
    GetDefaultUserFileRec(R.NumUserFiles, *R.KesFileDetails[i], R.UserFileDetails[R.NumUserFiles]);
  }
  // The derived keys would clash: EXTRA, EXTRA3, EXTRA4 and EXTRA5 all start with "EXT", REGSET
  // and REGDATA with "REG". EXTRA keeps "EXT" and the others get keys of their own, since
  // ValidateUserFileDetails refuses duplicates.
  R.UserFileDetails[5].KeyName = "REX";
  R.UserFileDetails[6].KeyName = "EX3";
  R.UserFileDetails[7].KeyName = "EX4";
  R.UserFileDetails[8].KeyName = "EX5";
  R.UserFileDetails[9].KeyName = "RGS";
  R.UserFileDetails[10].KeyName = "RGD";
  // File 4 is EXTRA. EXTRA4 and EXTRA5 name it both as LagFile and in InputUsage[0], which have to
  // agree to pass validation. EXTRA3 has it in InputUsage[0] alone, with LagFile 0, which is what
  // IsInputTied reports as tied.
  R.UserFileDetails[7].LagFile = 4;
  R.UserFileDetails[8].LagFile = 4;
  for (int f : {6, 7, 8}) R.UserFileDetails[f].InputUsage[0] = 4;
  R.UserFileDetails[6].InputUsage[3] = 2;
  R.UserFileDetails[8].InputUsage[3] = 2;
  R.CMFbits[-1][1] = "";
  R.CMFbits[-1][2] = "N/A";
  R.CMFbits[-1][3] = "";
  R.CMFbits[-1][4] = "";
  for (int c = 1; c <= 4; ++c) R.CMFbits[0][c] = "";
  // Rows past the four periods get "?" in columns 1 to 3, which SetCMFbitsExist does not count as
  // a missing file.
  for (int c = 1; c <= 4; ++c)
    for (int r = R.NumYear + 1; r <= kMaxYear; ++r) R.CMFbits[r][c] = c <= 3 ? "?" : "";
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      if (const char* sample = SampleCMFBit(r, c)) R.CMFbits[r][c] = sample;
  R.IsVoskDyn = IsVoskDyn;
  R.LengthPeriods.fill(1);
  R.AlternativeSLMethodInUse = false;
  R.UseAlternativeSLMethodInYear.fill(false);
}

// Makes a deep copy: the target keeps or allocates its own file entries, so the two records share
// no pointers. A field added to TSimRecord has to be added here by hand. ChangedMMNZ and the
// StartWithMMNZ arrays are not copied and stay the target's.
void CopySimRecord(const TSimRecord& S, TSimRecord& T) {
  T.NumYear = S.NumYear;
  T.StartYear = S.StartYear;
  T.TimeUnit = S.TimeUnit;
  T.StartDataQuarterOrMonth = S.StartDataQuarterOrMonth;
  T.StartDataYear = S.StartDataYear;
  T.DravolinFileNames = S.DravolinFileNames;
  T.SimName = S.SimName;
  T.NumKESfiles = S.NumKESfiles;
  // An entry that is null in the source becomes a blank one in the target, not null, so old
  // details do not survive there.
  for (int i = 1; i <= kMaxFiles; ++i) {
    if (!T.KesFileDetails[i]) T.KesFileDetails[i] = std::make_unique<TKESFileRec>();
    *T.KesFileDetails[i] = S.KesFileDetails[i] ? *S.KesFileDetails[i] : TKESFileRec{};
  }
  T.NumUserFiles = S.NumUserFiles;
  T.UserFileDetails = S.UserFileDetails;
  T.CMFbits = S.CMFbits;
  T.CMFbitsFileName = S.CMFbitsFileName;
  T.CMFbitsAsWritten = S.CMFbitsAsWritten;
  T.CMFbitsRecordFile = S.CMFbitsRecordFile;
  T.CMFbitsLineNo = S.CMFbitsLineNo;
  T.CMFbitsExist = S.CMFbitsExist;
  T.CMFStartSuffixes = S.CMFStartSuffixes;
  T.PerformSim = S.PerformSim;
  T.SimDir = S.SimDir;
  T.OrgSimDir = S.OrgSimDir;
  T.IsVoskDyn = S.IsVoskDyn;
  T.LengthPeriods = S.LengthPeriods;
  T.DataYearForPeriod = S.DataYearForPeriod;
  T.UseAlternativeSLMethodInYear = S.UseAlternativeSLMethodInYear;
  T.AlternativeSLMethodInUse = S.AlternativeSLMethodInUse;
  // Rebuilds the real years, quarters or months and period texts, which are not copied above. It
  // must come last, since it reads the copied start date, time unit and lengths.
  CalcDataYearForPeriod(T);
}

// Returns at the first fault, with Msg naming the file; Msg is empty on success. Within one file
// the order of the tests counts, because later ones rely on earlier ones having passed. Roles are
// 0 output only, 1 updated, 2 lagged and 3 constant input.
bool ValidateUserFileDetails(const TSimRecord& R, std::string& Msg) {
  Msg.clear();
  for (int i = 1; i <= R.NumUserFiles; ++i) {
    const TUserFileRec& u = R.UserFileDetails[i];
    const int role = u.KesFilePurpose;
    std::string t;
    if (!u.IsInput && u.IsUpdated) {
      t = ": output file cannot be updated";
    } else if (!u.IsInput && role == 2) {
      t = ": output file cannot be a lagged input";
    } else if (u.IsInput && role == 0) {
      t = ": input file cannot be OutPutOnly";
    } else if (u.IsUpdated && role != 1) {
      // Here the file is an input and its role is not 0, so the last wording serves for numbers
      // outside 0 to 3.
      t = std::string(": at least one Coefficient read from this file is updated.") + "\r\n" +
          (role == 2   ? "So \"role lagged-input\" is not allowed in the Dynamic Information (DIN) file for this file."
           : role == 3 ? "So \"role constant-input\" is not allowed in the Dynamic Information (DIN) file for this file."
                       : "So \"role\" is not allowed in the Dynamic Information (DIN) file for this file.");
    } else if (!u.IsUpdated && role == 1) {
      t = ": role cannot be updated input";
    } else if (role == 2 && u.LagFile == 0) {
      t = ": lagged input must be lag of some file";
    } else if (role == 2 && u.LagFile == i) {
      t = ": lagged input cannot be lag of itself";
    } else if (role != 2 && u.KeyName == "N/A") {
      // A lagged input may carry "N/A" as its key, and the character test below leaves it out as
      // well.
      t = ": needs a proper key";
    } else if (u.KeyName.size() < 3) {
      // Must come before the character test, which reads the first three characters by index.
      t = ": needs key at least 3 chars long";
    } else if (role != 2 && !(KeyCharOk(u.KeyName[0]) && KeyCharOk(u.KeyName[1]) && KeyCharOk(u.KeyName[2]))) {
      t = ": key contains illegal characters";
    } else if (u.InputUsage[0] != i && u.LagFile != 0 && u.InputUsage[0] != u.LagFile) {
      // A file may name itself or, when LagFile is set, that file. With LagFile 0 another number
      // passes too, as for the default EXTRA3 (file 6, InputUsage[0] 4).
      t = ": InputUsage[0]/LagFile data inconsistent";
    } else if (u.InputUsage[1] != 1 || u.InputUsage[2] != 2) {
      t = ": InputUsage[1,2] not as expected";
    } else if (u.InputUsage[3] != 3 && u.InputUsage[3] != 2) {
      t = ": InputUsage[3] not as expected";
    }
    if (!t.empty()) {
      Msg = "File " + u.LogicalName + t;
      return false;
    }
  }
  // Keys are compared without blanks and case, so "EX3" and "ex 3" count as the same.
  for (int i = 1; i <= R.NumUserFiles; ++i)
    for (int j = i + 1; j <= R.NumUserFiles; ++j)
      if (NoBlanksLower(R.UserFileDetails[i].KeyName) == NoBlanksLower(R.UserFileDetails[j].KeyName)) {
        Msg = "Files " + R.UserFileDetails[i].LogicalName + " and " + R.UserFileDetails[j].LogicalName +
              " have the same key";
        return false;
      }
  return true;
}

// Returns 0 when no file matches and the last number when several do. LogicalNameToFileNo differs
// on both matching points: it stops at the first match and lets blanks count.
int UserFileNumber(const TSimRecord& R, const std::string& LogicalName) {
  int n = 0;
  const std::string want = NoBlanksLower(LogicalName);
  for (int i = 1; i <= R.NumUserFiles; ++i)
    if (NoBlanksLower(R.UserFileDetails[i].LogicalName) == want) n = i;
  return n;
}

bool LogicalNameToFileNo(const std::string& LogicalName, const TSimRecord& R, bool& Found, int& FileNo) {
  Found = false;
  FileNo = 0;
  const std::string want = rtl::LowerCase(LogicalName);
  for (int i = 1; i <= R.NumUserFiles; ++i)
    if (rtl::LowerCase(R.UserFileDetails[i].LogicalName) == want) {
      Found = true;
      FileNo = i;
      break;
    }
  return Found;
}

// TiedTo is set only when the result is true. An unknown name shows a warning and counts as not
// tied, so a caller that must stay silent should look the name up first.
bool IsInputTied(const TSimRecord& R, const std::string& LogicalName, std::string& TiedTo) {
  const int n = UserFileNumber(R, LogicalName);
  if (n == 0) {
    workarea::KXMsgDlg("Cannot recognize file with logical name: " + LogicalName, wnd::mtWarning,
                       wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  const TUserFileRec& u = R.UserFileDetails[n];
  // A lagged file also points to another one in InputUsage[0]; the LagFile test keeps it from
  // being reported as tied.
  if (u.InputUsage[0] != n && u.InputUsage[1] == 1 && u.LagFile == 0) {
    TiedTo = R.UserFileDetails[u.InputUsage[0]].LogicalName;
    return true;
  }
  return false;
}

// ---- Table cells ----------------------------------------------------------------------

std::string DefaultNameCMFBit(const TSimRecord& R, int Row, int Col) {
  return FilePattern(R, Row, ColumnSimType(Col));
}

void SetDefaultCMFBit(TSimRecord& R, int Row, int Col) { R.CMFbits[Row][Col] = DefaultNameCMFBit(R, Row, Col); }

void SetCMFBitasPrevious(TSimRecord& R, int Row, int Col) {
  // Row 1 has no earlier period to copy from, as row 0 is not one of the simulated periods.
  if (Row <= 1) return;
  R.CMFbits[Row][Col] = R.CMFbits[Row - 1][Col];
}

// Row -1 takes its suffix from CMFStartSuffixes and not from the column, so its stored file name
// is used. SetCMFbitsExist or UpdateCMFBitsFileNames must have filled that name before.
std::string CMFbitsFullFileName(const TSimRecord& R, int Row, int Col) {
  return CMFBitFullFileName(R, Row >= 0 ? CellFileName(R, Row, Col) : R.CMFbitsFileName[Row][Col]);
}

std::string CMFBitFullFileName(const TSimRecord& R, const std::string& Name) {
  return kxsysutils::ResolveNameCase(kxsysutils::MakeFullPathName(R.SimDir, Name));
}

bool IsSampleCMFBit(const TSimRecord& R, int Row, int Col) {
  if (Row < 1 || Row > R.NumYear || Col < 1 || Col > 4 || !SampleCMFBit(Row, Col)) return false;
  // Only while the table is as a fresh record has it: once the user set a
  // cell, the samples left are names the user kept.
  for (int r = -1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c)
      if (!rtl::SameText(R.CMFbits[r][c], FreshCMFBit(r, c))) return false;
  return true;
}

// Refreshes the file names and the existence flags of rows -1 to NumYear; call it after cells or
// SimDir change.
void SetCMFbitsExist(TSimRecord& R) {
  for (int c = 1; c <= 4; ++c)
    if (R.CMFStartSuffixes[c] == ".") R.CMFStartSuffixes[c].clear();
  // A suffix of just "." means no extension, and clearing it keeps the dot off the file name.
  for (int r = -1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c) {
      const std::string& cell = R.CMFbits[r][c];
      // Has to be stored before the existence test, which reads this name back for row -1.
      R.CMFbitsFileName[r][c] = cell + (r >= 0 ? ColumnSuffix(c) : R.CMFStartSuffixes[c]);
      // An empty cell or "?" names no file, so it counts as existing and is not reported missing.
      R.CMFbitsExist[r][c] = cell.empty() || cell == "?" || kxsysutils::FileExists(CMFbitsFullFileName(R, r, c));
    }
  // This cell holds "N/A" by default, which the loop would have looked for on disk.
  R.CMFbitsExist[-1][2] = true;
}

// With "run98" read and "RUN98" in the table it returns "run98"; once the cell is changed to
// another name, the table's text wins.
std::string CellStemAsWritten(const TSimRecord& R, int Row, int Col) {
  const std::string& written = R.CMFbitsAsWritten[Row][Col];
  return rtl::SameText(written, R.CMFbits[Row][Col]) ? written : R.CMFbits[Row][Col];
}

// For row -1 the line number alone decides, since CMFbitsAsWritten covers rows 0 on.
std::string CellRecordLine(const TSimRecord& R, int Row, int Col) {
  const std::int32_t line = R.CMFbitsLineNo[Row][Col];
  if (line <= 0 || R.CMFbitsRecordFile.empty()) return "";
  // A cell changed since it was read is no longer the line's.
  if (Row >= 0 && !rtl::SameText(R.CMFbitsAsWritten[Row][Col], R.CMFbits[Row][Col])) return "";
  return "line " + std::to_string(line) + " of " + R.CMFbitsRecordFile;
}

// "run98" in column 1 becomes "RUN98.CLS". A cell with a folder goes through CellAsWritten so that
// the folder's case survives.
std::string CellFileName(const TSimRecord& R, int Row, int Col) {
  const std::string cell = CellStemAsWritten(R, Row, Col);
  if (rtl::ExtractFilePath(cell).empty()) return rtl::UpperCase(cell + ColumnSuffix(Col));
  return CellAsWritten(R, Row, Col);
}

std::string CellAsWritten(const TSimRecord& R, int Row, int Col) {
  const std::string cell = CellStemAsWritten(R, Row, Col);
  // The suffix follows the case of the name, not of its folders.
  const std::string name = rtl::ExtractFileName(cell);
  // "run98" gets ".cls" and "Run98" gets ".CLS". Only A to Z count as capitals, so a name made of
  // digits takes the lower-case suffix.
  const bool capitals = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return cell + (capitals ? ColumnSuffix(Col) : rtl::LowerCase(ColumnSuffix(Col)));
}

// Puts the cells into upper case without touching CMFbitsAsWritten, from which CellStemAsWritten
// can still recover the user's spelling. Existence flags are not refreshed here.
void UpdateCMFBitsFileNames(TSimRecord& R) {
  for (int c = 1; c <= 4; ++c) {
    R.CMFbits[-1][c] = rtl::UpperCase(R.CMFbits[-1][c]);
    R.CMFStartSuffixes[c] = rtl::UpperCase(R.CMFStartSuffixes[c]);
    R.CMFbitsFileName[-1][c] = rtl::UpperCase(R.CMFbits[-1][c] + R.CMFStartSuffixes[c]);
  }
  for (int r = 0; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c) {
      R.CMFbits[r][c] = rtl::UpperCase(R.CMFbits[r][c]);
      R.CMFbitsFileName[r][c] = rtl::UpperCase(R.CMFbits[r][c] + ColumnSuffix(c));
    }
}

// ---- Periods -----------------------------------------------------------------------------

void InitialiseYearToFromRowNumbers() {
  for (int row = 0; row <= 1002; ++row) rowmaps.RowToYearNo[row] = row - 3;
  for (int p = -3; p <= kMaxYear; ++p) rowmaps.YearNoToRow[p] = p + 3;
}

std::string MonthNumberToString(int Month) {
  static const char* m[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  return Month >= 1 && Month <= 12 ? m[Month - 1] : "";
}

void UpdateDravolinFileNamesInfo(TSimRecord& R) { R.DravolinFileNames.IncludeSimTypeCh = true; }

// Reads the real years and the quarters or months, so those must be computed first. Gives "1998",
// "1998q2" or "1998feb"; with a different TimeUnit the texts from period 0 on stay as they were.
void CalcStringDescForPeriod(TSimRecord& R) {
  R.StringDescForPeriod[-1] = "";
  for (int i = 0; i <= kMaxYear; ++i) {
    const std::string y = std::to_string(R.TrueDataYearForPeriod[i]);
    if (R.TimeUnit == "year")
      R.StringDescForPeriod[i] = y;
    else if (R.TimeUnit == "quarter")
      R.StringDescForPeriod[i] = y + "q" + std::to_string(R.QuarterorMonthForPeriod[i]);
    else if (R.TimeUnit == "month")
      R.StringDescForPeriod[i] = y + MonthNumberToString(R.QuarterorMonthForPeriod[i]);
  }
}

// Fills two sets of years. DataYearForPeriod adds the period lengths to the start year whatever
// the time unit, so quarters within one calendar year still get different numbers for their file
// names; TrueDataYearForPeriod holds the calendar year.
void CalcDataYearForPeriod(TSimRecord& R) {
  R.StartYear = R.StartDataYear + 1;
  R.DataYearForPeriod[-1] = R.StartDataYear - 1;
  R.DataYearForPeriod[0] = R.StartDataYear;
  std::int64_t c = 0;
  for (int i = 1; i <= kMaxYear; ++i) {
    c += R.LengthPeriods[i];
    R.DataYearForPeriod[i] = static_cast<std::int32_t>(R.StartDataYear + c);
    R.QuarterorMonthForPeriod[i] = R.StartDataQuarterOrMonth;
  }
  R.TrueDataYearForPeriod[0] = R.StartDataYear;
  R.QuarterorMonthForPeriod[0] = R.StartDataQuarterOrMonth;
  const int per = R.TimeUnit == "quarter" ? 4 : R.TimeUnit == "month" ? 12 : 0;
  if (per != 0) {
    // Counts quarters or months on one running scale. From 1997 quarter 3, 1997 * 4 + 3 = 7991; a
    // period of length 1 gives 7992.
    std::int64_t m = static_cast<std::int64_t>(R.StartDataYear) * per + R.StartDataQuarterOrMonth;
    for (int i = 1; i <= kMaxYear; ++i) {
      m += R.LengthPeriods[i];
      std::int64_t year = m / per, part = m % per;
      // The last quarter or month divides evenly and would land in the next year: 7992 / 4 is 1998
      // with remainder 0, which has to read 1997 quarter 4. The next count, 7993, gives 1998
      // quarter 1.
      if (part == 0) {
        --year;
        part = per;
      }
      R.TrueDataYearForPeriod[i] = static_cast<std::int32_t>(year);
      R.QuarterorMonthForPeriod[i] = static_cast<std::int32_t>(part);
    }
  } else {
    for (int i = 1; i <= kMaxYear; ++i) R.TrueDataYearForPeriod[i] = R.DataYearForPeriod[i];
  }
  // Must follow the loops above, whose results it turns into text.
  CalcStringDescForPeriod(R);
  UpdateDravolinFileNamesInfo(R);
}

}  // namespace simdet
