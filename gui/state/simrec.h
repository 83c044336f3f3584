// The simulation record: everything that defines one recursive dynamic
// simulation apart from the program options (periods, sim names, the model's
// files, the user data files, the closure and shocks table, the file-naming
// settings), its life cycle, the checks of the user files and the periods
// of the simulation with their words.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace simdet {

// An array indexed from Lo to Hi; an index outside stops the operation with
// a range error.
template <class T, int Lo, int Hi>
class TRange {
 public:
  T& operator[](int i) {
    check(i);
    return a_[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator[](int i) const {
    check(i);
    return a_[static_cast<std::size_t>(i - Lo)];
  }
  static constexpr int low() { return Lo; }
  static constexpr int high() { return Hi; }
  void fill(const T& v) { a_.fill(v); }

 private:
  static void check(int i) {
    if (i < Lo || i > Hi)
      throw std::out_of_range("Range check error: index " + std::to_string(i) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
  }
  std::array<T, Hi - Lo + 1> a_{};
};

inline constexpr int kMaxFiles = 50;
inline constexpr int kMaxYear = 999;

// Sim types: 1 Base, 2 Rerun (the Base rerun with the policy closures), 3 Policy.
inline constexpr const char* kSimTypeLetters = "BRP";
char SimTypeLetter(int SimType);
std::string SimTypeName(int SimType);  // "Base", "Rerun", "Policy"

// The roles of a user file.
inline constexpr std::array<const char*, 4> kFilePurposeNames = {"Output only", "Updated input", "Lagged input",
                                                                  "Constant input"};

// One of the model's files, system or user.
struct TKESFileRec {
  std::string KESLogName;
  bool IsInput = false;
  bool IsUpdated = false;
  bool IsSystem = false;
  std::string KesFileType;
  std::string KesLabellingInfo;
};

// One user data file.
struct TUserFileRec {
  std::string LogicalName;
  std::string FilTyp;
  std::string KeyName;
  bool IsInput = false;
  bool IsUpdated = false;
  std::string LabellingInfo;
  std::int32_t KesFilePurpose = 0;
  std::int32_t LagFile = 0;
  std::array<std::int32_t, 4> InputUsage{};  // indices 0..3
};

struct TDravolinFileNames {
  bool LongFileNames = false;
  std::string SeparatorString;
  bool IncludeSimTypeCh = false;
  bool TwoYearsForOutputFileNames = false;
};

struct TOutputTypes {
  bool sl4 = false, slc = false, har = false, wrt = false, sol = false, cmf = false, ss = false, dev = false,
       seq = false, log = false, bot = false, rsl = false;
};
TOutputTypes NoOutputsWanted();
void AllOutputsWanted(TOutputTypes& O);

using TCells = TRange<TRange<std::string, 1, 4>, -1, kMaxYear>;
using TCellFlags = TRange<TRange<bool, 1, 4>, -1, kMaxYear>;
using TCellInts = TRange<TRange<std::int32_t, 1, 4>, -1, kMaxYear>;
using TPeriodInts = TRange<std::int32_t, -1, kMaxYear>;
using TMMNZ = TRange<TRange<std::int32_t, 1, 4>, 1, kMaxYear>;

// The record is large and is never copied by assignment: CopySimRecord copies
// it field by field. Hold temporary ones through std::make_unique.
struct TSimRecord {
  TSimRecord() = default;
  TSimRecord(const TSimRecord&) = delete;
  TSimRecord& operator=(const TSimRecord&) = delete;

  std::int32_t NumYear = 0;
  std::int32_t StartYear = 0;
  std::string TimeUnit;
  std::int32_t StartDataQuarterOrMonth = 0;
  std::int32_t StartDataYear = 0;
  TRange<std::string, 1, 3> SimName;
  std::int32_t NumKESfiles = 0;
  TRange<std::unique_ptr<TKESFileRec>, 1, kMaxFiles> KesFileDetails;
  std::int32_t NumUserFiles = 0;
  TRange<TUserFileRec, 1, kMaxFiles> UserFileDetails;
  TCells CMFbits;
  TRange<std::string, 1, 4> CMFStartSuffixes;
  TCells CMFbitsFileName;
  // The cells of rows 0 on as the simulation record file gave them: the
  // table keeps its cells in upper case, messages name a file as the user
  // wrote it (CellAsWritten).
  TCells CMFbitsAsWritten;
  // Where each cell was read: the simulation record file and the line of
  // it (0: not read from a file, or typed into the table since), which the
  // checks before a run name (CellRecordLine).
  std::string CMFbitsRecordFile;
  TCellInts CMFbitsLineNo;
  TRange<bool, 1, 3> PerformSim;
  std::string OrgSimDir;
  std::string SimDir;
  TCellFlags CMFbitsExist;
  bool IsVoskDyn = false;
  TRange<std::int32_t, 1, kMaxYear> LengthPeriods;
  TPeriodInts DataYearForPeriod;
  TRange<std::string, -1, kMaxYear> StringDescForPeriod;
  TPeriodInts QuarterorMonthForPeriod;
  TPeriodInts TrueDataYearForPeriod;
  TDravolinFileNames DravolinFileNames;
  TRange<bool, 1, kMaxYear> UseAlternativeSLMethodInYear;
  bool AlternativeSLMethodInUse = false;
  TRange<TRange<bool, 1, 4>, 1, kMaxYear> ChangedMMNZ;
  TMMNZ StartWithMMNZ;
  TMMNZ StartWithMMNZ1;
  TMMNZ StartWithMMNZ2;
};

// Period that stands for no particular period.
inline constexpr int kNoPeriod = -100;

// The stem of a sim's names (its name and type letter) and of one period's
// ("YYYY" for kNoPeriod), from which every file name of a sim is built
// (gui/sim/simnames.h).
std::string SimPattern(const TSimRecord& R, int SimType);
std::string FilePattern(const TSimRecord& R, int Period, int SimType);
// The text without its blanks, in lower case: how names are compared.
std::string NoBlanksLower(const std::string& s);

// Column suffixes of the closure and shocks table, and the sim type of each
// column's default name.
std::string ColumnSuffix(int Col);  // ".CLS", ".BSH", ".CLS", ".PSH"
int ColumnSimType(int Col);         // 1, 1, 3, 3

void InitialiseSimRec(TSimRecord& R);
void FreeSimRec(TSimRecord& R);
void SetSimRecordDefault(TSimRecord& R, const std::string& WorkDir, bool IsVoskDyn);
void CopySimRecord(const TSimRecord& Source, TSimRecord& Target);
void SetKESfileDetails(TKESFileRec& K, const std::string& Name, const std::string& Typ, bool IsInput, bool IsUpdated);
std::string GetSystemSuffix(const std::string& Name);
void GetDefaultUserFileRec(int FileNo, const TKESFileRec& K, TUserFileRec& U);
bool ValidateUserFileDetails(const TSimRecord& R, std::string& Msg);
int UserFileNumber(const TSimRecord& R, const std::string& LogicalName);
bool LogicalNameToFileNo(const std::string& LogicalName, const TSimRecord& R, bool& Found, int& FileNo);
bool IsInputTied(const TSimRecord& R, const std::string& LogicalName, std::string& TiedTo);

void SetCMFbitsExist(TSimRecord& R);
// True when the cell is one of the sample entries of a fresh record (RUN98
// to RUN01, DEVMCA, MVEHTAR in the first four periods) and every cell of
// the table is still as a fresh record has it (any case): the table shows
// such a cell as a sample, not as a missing file.
bool IsSampleCMFBit(const TSimRecord& R, int Row, int Col);
// The file a cell of row 0 on names, as the user wrote it: the cell as read
// from the record file or typed into the table while it still names that
// file (the same name ignoring case), with the column's suffix, in lower
// case beside a name without capitals (the case of a folder the cell holds
// does not count). A cell may hold a folder, relative to the working
// folder, or a full path: the folders keep their case.
std::string CellAsWritten(const TSimRecord& R, int Row, int Col);
// "line N of FILE": where the simulation record file holds the cell (rows
// -1 on) while it is still as read from there; empty otherwise.
std::string CellRecordLine(const TSimRecord& R, int Row, int Col);
// The same without the suffix: what the record file keeps.
std::string CellStemAsWritten(const TSimRecord& R, int Row, int Col);
// The name of the file a cell of row 0 on names, from the working folder:
// a plain name in the table's upper case with the column's suffix (found
// whatever its case on disk); a cell that holds a folder or a full path as
// written (CellAsWritten), since folders are found only by their own case.
std::string CellFileName(const TSimRecord& R, int Row, int Col);
// The file a cell of the closures and shocks table names, from the working
// folder, found whatever the case of its name on disk ("RUN98.CLS" is
// "run98.cls" there); the name as derived when no such file exists.
std::string CMFbitsFullFileName(const TSimRecord& R, int Row, int Col);
// The same for a name derived from a cell (ClosureFile, ShockFile,
// CommonClosureFileName, ...): a relative folder is taken from the working
// folder, a full path as it is.
std::string CMFBitFullFileName(const TSimRecord& R, const std::string& Name);
void UpdateCMFBitsFileNames(TSimRecord& R);
std::string DefaultNameCMFBit(const TSimRecord& R, int Row, int Col);
void SetDefaultCMFBit(TSimRecord& R, int Row, int Col);
void SetCMFBitasPrevious(TSimRecord& R, int Row, int Col);

// ---- Periods and table rows --------------------------------------------------------

// Table row 0..1002 to period number (row - 3) and back.
struct TRowMaps {
  TRange<std::int32_t, 0, 1002> RowToYearNo;
  TRange<std::int32_t, -3, kMaxYear> YearNoToRow;
};
inline TRowMaps rowmaps;
void InitialiseYearToFromRowNumbers();
void CalcDataYearForPeriod(TSimRecord& R);
void CalcStringDescForPeriod(TSimRecord& R);
std::string MonthNumberToString(int Month);
void UpdateDravolinFileNamesInfo(TSimRecord& R);

}  // namespace simdet
