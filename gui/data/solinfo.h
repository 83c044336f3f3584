// The orchestrator's picture of a model: sets with their elements, variables
// with sizes, argument sets, closure and change type, equations, coefficients,
// logical files, a verbal description and version numbers, read from the
// model information text file (the solver's ".sli" file has the same form).
//
// The file is made of sections, each opened by a heading line that begins
// with "#". A caller names the items it wants; other sections are passed
// over. Every count read from the file is checked before anything is sized
// by it, and a damaged line ends the read with a message that quotes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/setrec.h"
#include "gui/support/descline.h"
#include "gui/support/strbaltree.h"

namespace solinfo {

enum TModelInfoItem {
  miFILES, miNROFILE, miTMDATE, miSTIFILE, miSETS, miVARIABLES, miVCSTAT, miVCTP, miSUBSETS, miCOEFFICIENTS,
  miEQUATIONS, miREADS, miREADEXTRA, miNCVARIABLES, miSTATEMENTS, miAVAIL, miLEVN, miNSOL, miVBDSC, miKXVER,
  miPRVER, miFINAL_LEVEL
};
inline constexpr int kModelInfoItems = 22;
using TModelInfoBool = std::array<bool, kModelInfoItems>;
// The heading line of each item.
extern const std::array<const char*, kModelInfoItems> kModelInfoHeading;

struct TVarRec {
  std::int32_t VarLen = 0;
  std::string SVarName, VarDesc;
  std::int32_t NExog = 0, NVSet = 0;
  std::string VarDimString, VarUpName;
  std::array<std::int32_t, 8> VarSets{};  // 1..7
  char ExoStat = '\0', VCSTAT = '\0', VCTP = '\0';
  bool IsNCVariable = false;
  std::vector<bool> ExogElm;  // 0..VarLen when kept
  std::string FinalLevelString, FinalLevelType;
  std::int32_t LevelCoeffNo = 0, Order = 0, VarUsed = 0;
  bool IsCompV = false;
  void Clear() { *this = TVarRec{}; }
};

struct TEquRec {
  std::int32_t EquLen = 0;
  std::string EquDimString, EquUpName, SEquName, EquDesc;
  std::int32_t NESet = 0;
  std::array<std::int32_t, 8> EquSets{};
  std::int32_t Order = 0, EquUsed = 0;
  bool IsCompE = false;
  void Clear() { *this = TEquRec{}; }
};

struct TCoeffRec {
  std::int32_t CoeffLen = 0;
  std::string CoeffName, CoeffDesc;
  std::int32_t NCoeffSet = 0;
  std::array<std::int32_t, 8> CoeffSets{};
  char CSTP = '\0', CSIUFM = '\0', IsRdCh = '\0', MapChar = '\0';
  std::int32_t DomainSetNo = 0, CoDomainSetNo = 0, LinVarNo = 0;
  char Spare1 = '\0';
  void Clear() { *this = TCoeffRec{}; }
};

struct TFileRec {
  std::string LogicalName, InOut, KesFileType, ActName, FileDesc;
  bool IsUpdated = false;
  void Clear() { *this = TFileRec{}; }
};

inline constexpr std::int32_t kMaxFiles = 1500;

// Arrays are 1-based: entry 0 is unused.
struct TSolInfoRec {
  std::int32_t NKesSet = 0, NKesSetAlloc = 0;
  std::vector<setrec::TSetRec> SetData;
  std::vector<std::vector<bool>> IsSubSet;  // [0..n][0..n]
  std::int32_t IsSubSetAllocSiz = 0;
  std::int32_t NKesVar = 0, NKesVarAlloc1 = 0;
  std::vector<TVarRec> SVarData;
  std::int32_t NKesEqu = 0, NKesEquAlloc = 0;
  std::vector<TEquRec> SEquData;
  std::int32_t NKesCoeff = 0, NKesCoeffAlloc = 0;
  std::vector<TCoeffRec> SCoeffData;
  std::int32_t NKesFile = 0;
  std::vector<TFileRec> FileData;
  std::int32_t NLevelsVariables = 0;
  strbaltree::IRBTreePtr Svartree, SCoeffTree;
  descline::TDesclines VerbalDesc;
  std::int32_t NChangedSign = 0;
  TModelInfoBool GotData{};
  std::int32_t KXVER = 0, PRVER = 0;
  std::string TMdate, STIfile, NROfile, CreatProgName1;
  void Clear() { *this = TSolInfoRec{}; }
};

void SetModelInfoBool(TModelInfoBool& A, std::int64_t Bits);
void AddToModelInfoBool(TModelInfoBool& A, std::int64_t Bits);
bool ChekDataImplemented(const TModelInfoBool& Request);
bool ChekGotData(const TModelInfoBool& Got, TModelInfoItem Item);

bool GetSolInfo(const std::string& FileName, bool IgnoreCase, bool ReadExog, TSolInfoRec& R, std::string& Emes);
bool RequestSolInfo(const std::string& FileName, std::int64_t Request, std::uint8_t Options, TSolInfoRec& R,
                    std::string& Emes);
bool AddSolInfo(const std::string& FileName, std::int64_t Request, std::uint8_t Options, TSolInfoRec& R,
                std::string& Emes);
bool FreeSolInfo(TSolInfoRec& R, std::string& Emes);
std::int32_t FindVarInSolInfoRec(const std::string& Name, const TSolInfoRec& R);
std::int32_t FindCoeffInSolInfoRec(const std::string& Name, const TSolInfoRec& R);
bool AllocIsSubset(TSolInfoRec& R, std::int32_t N, std::string& Emes);
bool MakeTransitiveClosure(TSolInfoRec& R, std::int32_t N, std::string& Emes);
bool AddImpliedSubSetInfo(TSolInfoRec& R, std::string& Emes);
// Grows the variable array from OldN to NewN records, keeping records
// 1..OldN; the new ones are empty. Shrinking is refused.
bool ExpandVarInfo(std::int32_t OldN, std::int32_t NewN, std::vector<TVarRec>& SVarData, std::string& Emes);
// The body of a "#SUBSETS" section (the lines after its heading): a count,
// then per entry its number (1, 2, ... in turn) and two set numbers a and b,
// making a a subset of b; closed transitively at the end. Needs the sets.
bool ReadSubsetInfo(const std::vector<std::string>& Lines, TSolInfoRec& R, std::string& Emes);
// Releases of single records and whole arrays; each array's Alloc count is
// reset with it.
void FreeVarRec(TVarRec& V);
void FreeEquRec(TEquRec& E);
void FreeCoeffRec(TCoeffRec& C);
void FreeFileRec(TFileRec& F);
bool FreeFileRecArr(TSolInfoRec& R, std::string& Emes);
bool FreeSVarData(TSolInfoRec& R, std::string& Emes);
bool FreeSEquData(TSolInfoRec& R, std::string& Emes);
bool FreeSCoefData(TSolInfoRec& R, std::string& Emes);
bool FreeIsSubset(TSolInfoRec& R, std::string& Emes);
bool AddKeyToRBTree(strbaltree::IRBTreePtr& Tree, const std::string& Name, std::int64_t Number, std::string& Emes);

}  // namespace solinfo
