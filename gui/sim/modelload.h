// The loaded model and its information files: the model information (MIN)
// and dynamic information (DIN) readers, loading a model, the creation stamps
// of its files and the release check of its solver program, and the small
// helpers around the closure and shocks table that the run engine uses.
//
// A program model is an executable file named with no extension or ".exe";
// its companions are that name without extension + ".axs", ".axt", ".min",
// ".din", found through the case resolver. A ".fvs" model runs under the
// interpreting solver "falvor".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/sim/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxgenfunc.h"

namespace simdet {

struct TMinDinInfo {
  std::string MinFileName;
  std::string DinFileName;
  double MinFileId = 0;
  double DinFileId = 0;
  bool IsDinFile = false;
};

// The globals of the loaded model.
struct ModelState {
  std::string ModelFileName;
  std::string ModelDir;
  std::string ModelName;
  std::string SimProgramName;  // the program that runs the sims: the model program or the interpreting solver
  std::vector<std::string> ModelFilesList;
  kestypes::TKXVersionInfo ModelProgVersionInfo;
  TMinDinInfo MinDinInfo;
  bool ModelCheckBusy = false;
  bool ReleaseCheckRunning = false;
};
inline ModelState model;
inline void ResetModelState() { model = ModelState{}; }

// A model's companion file: the model's name without extension + Ext, the
// exact name when it exists, else the one entry of the folder equal to it
// ignoring ASCII case, else the exact name.
std::string ModelCompanion(const std::string& ModelFile, const std::string& Ext);
bool IsFvsModel(const std::string& ModelFile);

// ---- Information files ----------------------------------------------------------------------
void ReadMinFile(const std::string& MinFile, std::vector<std::string>& List, TSimRecord& R);
bool ReadDinFile(const std::string& DinFile, TSimRecord& R, int HelpCtx);
bool CheckModelFileDetailsAreOk();

// ---- Loading a model ------------------------------------------------------------------------
void ProcessModel(bool CheckRelease, bool NoDummyDIN);
void ClearModel();
void UpdateDINStatus(bool NoDummy);
// The one line of the placeholder DIN file the window writes for a model
// without one, followed by the date.
inline constexpr const char* kPlaceholderDINStart = " ! dummy DIN file created by Dravolin at ";
// True for a file that holds only that line: it counts as no DIN file.
bool IsPlaceholderDIN(const std::string& File);
bool AreInputDataFilesSelected(bool Silent);
bool AnotherCheckShortNamesFirstYearInputFiles(const std::vector<std::string>& List, bool Silent);
bool IsModel(const std::string& FileName);
std::int32_t SafeStrToInt(const std::string& Text, std::int32_t Default);
using TSimYearArray = std::array<std::int32_t, 3>;  // sim types 1..3 at [0..2]
void SetSimArrayValues(TSimYearArray& A, std::int32_t Value);
void SetSimArraysNothingToDo(const TSimRecord& R, TSimYearArray& SimStart, TSimYearArray& SimEnd,
                             TSimYearArray& SSStart, TSimYearArray& SSEnd);
std::string CommonClosureFileName(const TSimRecord& R, int SimType);
std::string CommonShocksFileName(const TSimRecord& R, int SimType);
std::string CMFStartFile(const TSimRecord& R, int SimType);
std::string GetOldCMFStartFileName(const std::string& Dir, int SimType);
std::string OldCMFStartFile(const std::string& Dir, int SimType, bool LookForTyped, bool AcceptPlain);
std::string GetTimeUnitFromIni(const std::string& IniFile, const std::string& Section);

// ---- Creation stamps and the release check ----------------------------------------------------
void RTrim(std::string& S);
bool GetTimeDateStamp(const std::string& Kind, const std::string& FileName, const std::string& Key, bool& Found,
                      std::string& Stamp, std::string& ErrMsg);
bool CheckTimeDateBinaryTextFiles(const std::string& TextFile, const std::string& BinaryFile,
                                  const std::string& TextKey, const std::string& HeaderName, bool& Same,
                                  std::string& ErrMsg);
bool MinAxtCompatible(const std::string& MinFile, const std::string& AxtFile, bool Silent, int HelpCtx, bool& Same);
kxgenfunc::TResult<> ProcessReleaseCheck(const std::string& WorkDir, const std::string& Program,
                                         const std::string& JobName);
bool CheckModelRelease();
bool IsKXVerOkLongFileNames(const kestypes::TKXVersionInfo& V);

}  // namespace simdet
