// The window-free core of a parameter sensitivity analysis: the shared SSA
// record, the quadrature, the report of varied quantities, the checking and
// expansion of details lines, the model's parameter and read information,
// the sensitivity information file and the small text-file helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/data/solinfo.h"
#include "gui/state/ssastate.h"

namespace ssa {

inline constexpr int kMaxDimSensAnal = 60000;
inline constexpr int kMaxParams = 100;
inline constexpr int kMaxKESRead = 2000;
inline constexpr int kMaxCoeffs = 5000;
inline constexpr int kMaxSSASlots = 20;

// ---- Parameter and read information -------------------------------------------------

struct TSSAReadRec {
  std::string CoeffName, LogicalFileName;
  std::string FileFormat;  // "h" or "t"
  std::string Header;      // 4 characters
  std::string ReadKind;    // "a", "s" or "n"
  std::int32_t CoeffNo = 0;
  std::string ReadIn;
};

struct TSSAReadInfo {
  std::int32_t NRead = 0;
  std::vector<TSSAReadRec> Reads;  // 1..NRead, entry 0 unused
};

struct TParRec {
  std::int32_t ParLen = 0;
  std::string SParName, ParDesc;
  std::int32_t NPSet = 0;
  std::array<std::int32_t, 8> ParSets{};  // 1..7
  std::string LogicalFileNameRead, ReadFormat, ReadHeader;
  bool ShowUser = false;
};

struct TParInfoRec {
  std::int32_t NKesPar = 0;
  std::vector<TParRec> SParData;  // 1..NKesPar, entry 0 unused
  strbaltree::IRBTreePtr SParTree;
};

struct TVaryingParamFile {
  std::string LogicalFileName, FileType, OrigFileName;
};

// ---- The SSA record -----------------------------------------------------------------

struct TSSAState {
  char SSAType = '\0';
  std::vector<TVaryingParamFile> VaryParamFiles = std::vector<TVaryingParamFile>(101);  // 1..100
  std::int32_t NumVaryParamFiles = 0;
  std::int32_t DimSensAnal = 0;
  std::vector<double> VaryAmounts = std::vector<double>(kMaxDimSensAnal + 1);    // 1..60000
  std::vector<char> VaryTypeChars = std::vector<char>(kMaxDimSensAnal + 1);      // 1..60000
  std::vector<char> DistTypeChars = std::vector<char>(kMaxDimSensAnal + 1);      // 1..60000
  std::int32_t NumSSASims = 0;
  std::string SSAQuadType;
  std::vector<std::vector<bool>> LiuMatrix;  // [1..LiuNumRows][1..LiuNumCols]
  std::int32_t LiuNumRows = 0, LiuNumCols = 0, LiuLevels = 0;
  TParInfoRec SSAParInfo;
  TSSAReadInfo SSAReadInfo;
  solinfo::TSolInfoRec SSASolInfo;
  std::string SSAProgDir, SSAOrigSolFile;
  std::int32_t SSAModelKXVer = 0;
  bool SSANeedMinFile = false;
  std::string SSAMinFile, SSAAuxTableFile, SSASimDir, SSADetailsDir, SSADetailsFile, SSAInfoFile;
  bool SSAKeepVaryFiles = false;
  std::string SSAKeepVaryDir;
};
inline TSSAState SSAState;

// ---- The report of varied quantities ------------------------------------------------

struct TSSAReport {
  std::int32_t NumSSASims = 0, NumVaryingQuantities = 0, DimSensAnal = 0;
  char SSAType = '\0';
  std::string SSAQuadType;
  std::int32_t NumVaryParamFiles = 0, NumVaryingQuantitiesAllocated = 0;
  // Per-quantity arrays (NumVaryingQuantitiesAllocated entries, from 1).
  std::vector<std::string> VaryTypes, VaryStrings, SpecifiedDistTypes;
  std::vector<double> SpecifiedMinVals;
  std::vector<std::int32_t> IndependentSSADegree;
  // Result vectors (NumVaryingQuantities entries, from 1).
  std::vector<double> ActualRawMeans, ActualRawSDs, ExpectedRawSDs, MinRawVals, MaxRawVals, OriginalSSAValues,
      ExpectedSSASDs, MinSSAVals, MaxSSAVals, ActualSSAMeans, ActualSSASDs;
  std::vector<std::int32_t> VaryMatrixRowsDone;                 // 1..NumSSASims
  std::vector<std::vector<double>> VaryMatrix, VaryMatrixSSA;  // [quantity][sim]
};
inline TSSAReport SSAReport;
inline std::string LastSSAReportFile;

bool AllocateSomeSSAReportArrays(std::int32_t NewCapacity, std::string& ErrMsg);
bool InitiateSSAReport(std::int32_t NumSims, char SSAType, const std::string& QuadType, std::int32_t Dim,
                       std::int32_t NumVaryParamFiles, std::string& ErrMsg);
bool FreeSSAReport(bool AlsoPerQuantity, std::string& ErrMsg);
void CalcMeanAndSD(const std::vector<std::vector<double>>& M, int Row, int NumCols, double& Mean, double& SD);
void CalcMinAndMax(const std::vector<std::vector<double>>& M, int Row, int NumCols, double& Min, double& Max);
void CalcRawMeansSDs();
void CalcSSAMeansSDs();
void CalcRawMinMax();
void CalcSSAMinMax();
void CleanUpVaryStrings();
void Replace1Char(std::string& S, char Old, char New);
bool WriteSSAReport(std::string& ErrMsg);

// ---- Quadrature ---------------------------------------------------------------------

std::int32_t QNLiuSolves(std::int32_t N, std::int32_t& Levels, std::int32_t& Rows, std::int32_t& Cols);
void GenerateLiuMatrix(std::vector<std::vector<bool>>& M, std::int32_t N, std::int32_t Levels);
bool CalculateSSAValue(std::int32_t K, std::int32_t N, const std::vector<double>& Amounts, std::int32_t C,
                       std::int32_t NumSims, const std::string& Rule, const std::vector<std::vector<bool>>& Liu,
                       const std::vector<char>& DistTypes, double& Value);

// ---- Text helpers -------------------------------------------------------------------

void TrimBoth(std::string& S);
std::string TrimmedBoth(std::string S);
// Lines of a text file without their line ends; false when it cannot be read.
bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, std::string& ErrMsg);
// Writes the lines (CR LF after each) replacing the file only when complete;
// a file name holding a control character or a double quote is refused.
bool RemoveDuplicateLines(const std::string& InFile, const std::string& OutFile, std::int32_t& Count);
bool JoinTextFiles(const std::string& First, const std::string& Second, const std::string& Work,
                   std::string& ErrMsg);
// The words of a details or information line: runs without blank or tab;
// "=", ";", "(", ")" and "," stand alone; a quoted word keeps its quotes.
std::vector<std::string> SplitSSAWords(const std::string& Line);
std::string Pad4(std::string S);

// ---- Sensitivity information file ---------------------------------------------------

bool ParseSSAInfoLine(const std::string& Line, std::string& A, std::string& B, char& Kind);
bool ParseSSALisLine(const std::string& Line, std::string& A, std::string& HeadA, std::string& B,
                     std::string& HeadB, char& Kind, std::string& LogicalFile);
bool ProcessSSAInfo(const std::string& MinFile, const std::string& InfoFile, const std::string& WorkDir,
                    bool NeedMinFile, const std::string& AuxTableFile, const solinfo::TSolInfoRec& SolInfo,
                    const TSSAReadInfo& ReadInfo, std::string& Msg);
bool MustVaryWith(const std::string& Name, const std::string& WorkDir, bool& Listed, std::string& Msg);
bool HaveSameArguments(const std::string& MinFile, const std::string& A, const std::string& B, bool NeedMinFile,
                       const solinfo::TSolInfoRec& SolInfo, bool& Same, std::string& Msg);

// ---- Model parameter information ----------------------------------------------------

bool GetReadInfo(const std::string& MinFile, bool NeedMinFile, const std::string& AuxTableFile,
                 solinfo::TSolInfoRec& SolInfo, TSSAReadInfo& Info, std::string& Msg);
bool GetParInfo(const std::string& MinFile, const std::string& WorkDir, bool NeedMinFile,
                solinfo::TSolInfoRec& SolInfo, TParInfoRec& Par, const TSSAReadInfo& ReadInfo, std::string& Msg);
bool IsParameter(const std::string& MinFile, const std::string& Name, bool NeedMinFile,
                 const solinfo::TSolInfoRec& SolInfo, bool& IsPar, std::string& Msg);
void IsAllowedParameter(const std::string& Name, const TSSAReadInfo& Info, bool& Allowed, std::string& LogicalFile,
                        std::string& FileFormat, std::string& Header);

// ---- Details lines ------------------------------------------------------------------

// One argument of a details line.
struct TSSAArg {
  std::string Element;  // element name or set name
  std::int32_t Value = 0;  // -(set number) or the element's position
  char Kind = 's';      // 's' set or 'e' element
  char Letter = 'I';    // 'T' together or 'I' independent
};

// The model information the details lines are checked against: the
// parameters entered as variables, and the names that may be varied.
struct TSensModel {
  solinfo::TSolInfoRec SlInfo;
  std::vector<std::string> Offered;
};

// Builds the model information of the details checks from the parameters.
void BuildSensModel(const solinfo::TSolInfoRec& SolInfo, const TParInfoRec& Par, TSensModel& M);

std::int32_t KXIntToObj(std::int32_t V);
std::int32_t KXObjToInt(std::int32_t C);
std::int32_t CompNumber(int N, const std::array<std::int64_t, 8>& Sizes, const std::array<std::int64_t, 8>& Pos,
                        std::string& Msg);
std::int32_t PosInSet(const std::string& Name, std::int32_t Set, const solinfo::TSolInfoRec& R);
void ReportSSADetailsError(int MemoLine, const std::string& Line, int FileLine, const std::string& FileName,
                           const std::string& Msg, int HelpCtx);

// Clears the list of varying quantities: "sensanal.dat" emptied, counts 0.
void ClearVaryingList();
// Checks and expands the lines after the first NumberLinesAlreadyChecked.
bool ProcessShockMemoLines(const TSensModel& M, const std::vector<std::string>& Memo, const std::string& ActionType,
                           int NumberLinesAlreadyChecked, const std::string& FileNameBeingLoaded);
bool AddOneSSALine(const std::string& Name, const TSensModel& M, const std::array<TSSAArg, 8>& Args,
                   const std::string& AmountText, const std::string& ActionType, int MemoLine,
                   const std::string& LineText, int FileLine, const std::string& FileName, char KindLetter,
                   const std::string& WorkDir, const std::string& DistType, std::int32_t& Q, std::string& Msg);

// The components already in "sensanal.dat", known by their lines, kept
// beside the file so a new line is checked without reading it again. Two
// lines name the same component when their texts up to and including the
// first "*" are equal ignoring blanks and case. The lines this program
// writes read " Vary NAME m \ positions ? c *", and within one parameter
// the component number c fixes the positions, so such a line is known by
// its parameter and c, held as one number in an open-addressed table; any
// other line is known by its whole text up to the "*".
class TComponentKeys {
 public:
  void Clear(std::size_t Expected = 0);
  // True when the component was new (it is now known).
  bool Insert(const std::string& Line);
  void Erase(const std::string& Line);
  // The same for the component of number C of the parameter Name, whose
  // line this program writes.
  bool Insert(const std::string& Name, std::uint32_t C);
  void Erase(const std::string& Name, std::uint32_t C);

 private:
  // The number of a parameter's name (any case); 0 when unknown and Add false.
  std::uint32_t NameNumber(const char* Begin, const char* End, bool Add);
  bool InsertCode(std::uint64_t Code);
  void EraseCode(std::uint64_t Code);
  // 0 when the line is not of the short form (Whole then holds its key) or,
  // with Add false, names a parameter not known yet.
  std::uint64_t Code(const std::string& Line, bool Add, std::string& Whole, bool& Short);
  std::size_t Find(std::uint64_t Code) const;  // its slot, or the empty one it would take
  void Grow();
  std::unordered_map<std::string, std::uint32_t> names_;
  std::string name_;  // scratch: the name in capitals
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
  std::unordered_set<std::string> whole_;
};

struct TSensKeys {
  TComponentKeys Keys;
  std::string File;
};
inline TSensKeys SensKeys;
std::string SensAnalFile();

}  // namespace ssa
