// What reads the loaded model's files: the model information (MIN) and
// dynamic information (DIN) readers, loading a model (its record and the
// names of its companion files are gui/state/modelrec.h), the checks of a
// candidate model's files, the creation stamps of its files and the release
// check of its solver program, and the small helpers around the closure and
// shocks table that the run engine uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/modelrec.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxgenfunc.h"

namespace simdet {

// ---- Information files ----------------------------------------------------------------------
void ReadMinFile(const std::string& MinFile, std::vector<std::string>& List, TSimRecord& R);
bool ReadDinFile(const std::string& DinFile, TSimRecord& R, int HelpCtx);
bool CheckModelFileDetailsAreOk();

// ---- Checks of a candidate model's files (modelfiles.cpp) ------------------------------------
// Checks a candidate model file: its kind, its companion files and what
// the model reads and writes, each refusal saying why. Silent: the kind and
// the files only, without messages. The loaded model stays as it is.
bool FindModelFiles(const std::string& ModelFile, bool Silent = true);
// The entries of a model information file that rule a model out: data read
// from the terminal, nothing updated, a file name hard-wired in the model.
bool CheckMinFileEntries(const std::string& MinFile, bool Silent);

// ---- Loading a model ------------------------------------------------------------------------
void ProcessModel(bool CheckRelease, bool NoDummyDIN);
// The report of a table file of the model that opens but that the routine
// named cannot read, and the reason it gave.
std::string DamagedModelTableText(const std::string& Model, const std::string& Table, const std::string& Routine,
                                  const std::string& Why);
// The report of an auxiliary file of the model that is damaged: WHAT says how.
std::string DamagedModelFileText(const std::string& Model, const std::string& File, const std::string& What);
// That report for the statement and table files of the model: a statement
// file that is empty or not one, a table file read as a load reads it, or
// cut short (a run of headers the model reads together that stops part
// way); empty when they read (or the model's list of files is in its .MIN
// file).
std::string ModelTableDamage(const std::string& Model);
void ClearModel();
void UpdateDINStatus(bool NoDummy);
// The one line of the placeholder DIN file the window writes for a model
// without one, followed by the date.
inline constexpr const char* kPlaceholderDINStart = " ! dummy DIN file created by Dravolin at ";
// True for a file that holds only that line: it counts as no DIN file.
bool IsPlaceholderDIN(const std::string& File);
bool AreInputDataFilesSelected(bool Silent);
bool AnotherCheckShortNamesFirstYearInputFiles(const TFirstPeriodFiles& List, bool Silent);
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
