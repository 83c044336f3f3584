// Rational expectations: state, files, iteration records, checks and the
// convergence report.
#include "gui/engine/tolmekre.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gui/engine/enginelocal.h"
#include "gui/engine/jobcheck.h"
#include "gui/forms/opensave.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace runeng {

namespace {

using kxhar::THarData;
using kxhar::TKXHeader;
using kxdyndim::TDims;

// True when the policy run follows the Base directly, with no Rerun. The flag is handed to the
// file naming functions, moves the policy's iteration numbers up to follow the Base, and drops the
// Rerun from the checks on finished iterations.
bool Skip() { return dravol::state.DoNotRerunBaseWithPolClosures; }
std::string Letter(int T) { return std::string(1, simdet::SimTypeLetter(T)); }
std::string InWorkDir(const std::string& Name) { return kxsysutils::MakeFullPathName(Rec().SimDir, Name); }
std::string LocalNowText() { return rtl::DateTimeToStr(rtl::Now()); }

void ErrorHelp(const std::string& Text, int HelpCtx) {
  workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
}
void ErrorOK(const std::string& Text) { workarea::KXMsgDlg(Text, wnd::mtError, wnd::Btn(wnd::mbOK), 0); }

std::string Missing(const std::string& Name) { return "Original file \r\n" + Name + "\r\n" + "does not exist"; }

// The updated file of a logical file made by the sim of a period.
std::string Updated(int Period, int SimType, int FileNo) {
  // A file number outside 1..NumUserFiles gives an empty name instead of a lookup. The ROREXT,
  // ITER and EXTRA numbers come from RESetupRorextIterExtraInfo, so that has to run before names
  // of those files are asked for.
  if (FileNo < 1 || FileNo > Rec().NumUserFiles) return "";
  return InWorkDir(simdet::GetUpdatedFileName(Rec(), Period, SimType, FileNo, Skip()));
}
// The user's input of a logical file for a period of a sim type.
std::string UserInput(int FileNo, int Period, int SimType) {
  return InWorkDir(simdet::GetUserFileName(Rec(), Period, SimType, FileNo, true,
                                           dravol::state.FirstYearInputFilesListBox, Skip(), engine.PolStartYearNo));
}

int FirstPeriod(int SimType) { return YearnoStartFn(SimType); }

// Callers go by the returned flag and Emes; the separate bad flag of ReadHarFile is dropped here.
// On success HD owns the whole file in memory, so any header pointer taken from it lasts no longer
// than HD.
bool ReadHar(const std::string& Name, std::unique_ptr<THarData>& HD, std::string& Emes) {
  bool bad = false;
  return kxhar::ReadHarFile(Name, HD, false, kxhar::hfbhError, bad, Emes);
}
bool WriteHar(THarData& HD, const std::string& Name, std::string& Emes) {
  std::string lost;
  return HD.WriteHarFile(Name, "Dravolin", LocalNowText(), lost, Emes);
}

// Gives null when the header is absent. The pointer belongs to HD: don't keep it after HD is reset
// or read again. It can be written through although HD is const, which is how the start files get
// their new values.
TKXHeader* Find(const THarData& HD, const std::string& Name) {
  int pos = 0;
  return FindHeaderNo(Name, HD, pos) ? HD.GetHeadItem(pos) : nullptr;
}

// Matrices are indexed by seven slots that count from 1. Starting from all ones means a slot the
// header doesn't use already points at its single element, so callers set just the slots they
// need.
TDims Ones() {
  TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  return ix;
}

// The one value of a header that TestHed passed.
double Value(const TKXHeader& H) { return H.RealMat.Root.IsEmpty() ? H.MacroValue() : H.RealMat.GetValueNx(Ones()); }
// Sets the single value and the stored macro value.
void SetValue(TKXHeader& H, double V) {
  // A header can carry its value in the macro value alone, with no matrix behind it. One element
  // is allocated first so that the header has a matrix to be written out with.
  if (H.RealMat.Root.IsEmpty()) H.RealMat.AllocMatSingleElm();
  H.SetMacroValue(V);
}

// Finds a header that must hold one value and sets it.
bool SetOneValue(THarData& HD, const std::string& Head, const std::string& FileKind, const std::string& NotFound,
                 double V, std::string& Emes) {
  // Tells the two failures apart: NotFound is the caller's own wording for an absent header, while
  // a header of the wrong shape gets the message made by TestHed. Nothing is changed in either
  // case.
  TKXHeader* h = Find(HD, Head);
  if (!h) return Emes = NotFound, false;
  if (!TestHed(*h, FileKind, Emes)) return false;
  SetValue(*h, V);
  return true;
}

// A set record of given elements, for a new dimension of a header.
setrec::PSetRec NewSet(const std::string& Name, const std::vector<std::string>& Elements, std::string& Emes) {
  setrec::PSetRec s = nullptr;
  if (!setrec::AllocSetRec(s, Emes)) return nullptr;
  s->SetName = Name;
  s->SetDesc = "Set " + Name;
  s->SetLen = static_cast<std::int32_t>(Elements.size());
  s->ElmsKnown = true;
  // Elements are numbered from 1, so the array gets one place more than the set has elements and
  // place 0 stays unused. Three labels give SetLen 3, an array of 4, and labels in places 1 to 3.
  s->SetElms.SetLength(s->SetLen + 1);
  for (std::size_t i = 0; i < Elements.size(); ++i) s->SetElms[static_cast<std::int64_t>(i) + 1] = Elements[i];
  return s;
}
// Accepts null, and drops the message from freeing so that the error already held by the caller is
// the one shown.
void Free(setrec::PSetRec& s) {
  std::string m;
  if (s) setrec::FreeSetRec(s, m);
}

// Calls F for every index of an array of the given slot lengths.
template <class F>
void ForEachIndex(const TDims& Len, F f) {
  // An empty dimension means there are no index tuples at all, so F is not called. Without this
  // test the loop below would still call F once, with an index beyond the end.
  for (int k = 1; k <= 7; ++k)
    if (Len[k] < 1) return;
  // Counts like an odometer with slot 7 turning fastest. With Len[7] = 2, Len[6] = 3 and ones
  // elsewhere, F sees slots (7,6) as (1,1), (2,1), (1,2), (2,2), (1,3), (2,3). The inner loop
  // resets each full slot and carries to the next lower one; carrying past slot 1 ends the walk.
  TDims ix = Ones();
  for (;;) {
    f(ix);
    int k = 7;
    while (k >= 1 && ix[k] == Len[k]) ix[k--] = 1;
    if (k < 1) return;
    ++ix[k];
  }
}

// The numbers of the iterations a convergence file records, as ITERATIONS labels.
bool IterationLabels(int SimType, std::vector<std::string>& Labels, std::string& Emes) {
  Labels.clear();
  // The report list numbers iterations within one sim type, while the labels run on across types.
  // With 5 Base iterations, entry "2" of the Rerun becomes 6 + 2 - 1, so "It7". An entry that
  // isn't a number from 1 up stops the whole set-up.
  for (const std::string& e : tolmekre.TolmekREReportIterations[SimType]) {
    int n = 0;
    if (!rtl::TryStrToInt(rtl::Trim(e), n) || n < 1)
      return Emes = "Internal error. Problem converting TolmekREReportIterations to integer", false;
    Labels.push_back("It" + std::to_string(FirstIterationThisSimTypeFn(SimType) + n - 1));
  }
  return true;
}

// A header of an earlier convergence file with its ITERATIONS dimension made
// anew; the values of the columns both have are kept.
bool RemakeIterations(const TKXHeader& Old, const std::vector<std::string>& Labels, kxhar::PKXHeader& Out,
                      std::string& Emes) {
  setrec::TKXSetRecArr sets;
  // Frees the set records on every way out of the function, including the early error returns
  // below.
  struct Guard {
    setrec::TKXSetRecArr& a;
    ~Guard() {
      std::string m;
      setrec::FreeKXSetRecArr(a, m);
    }
  } guard{sets};
  // ITERATIONS is dimension 1 of a convergence header, so a header without dimensions cannot be
  // one.
  if (Old.OrigNDim < 1) return Emes = "Header " + Old.Header + " has no ITERATIONS dimension", false;
  if (!Old.GetKXSetRecArr(sets, Emes)) return false;
  std::string m;
  // The old ITERATIONS set is freed before its place is taken by the new one. From then on the
  // array holds the new set, and the guard frees it with the rest.
  setrec::FreeSetRec(sets[1], m);
  sets[1] = NewSet("ITERATIONS", Labels, Emes);
  if (!sets[1]) return false;
  // Dimension d of a header sits in slot 8 - d of its index arrays: the first dimension is slot 7,
  // the second slot 6. Changing slot 7 alone therefore resizes ITERATIONS and leaves years and
  // variable dimensions as they were.
  TDims dims = Old.OrigDims;
  dims[7] = static_cast<std::int64_t>(Labels.size());
  if (!kxhar::CreateUnLabelledRE(Out, Old.Header, Old.Name, Old.OrigNDim, dims, true, Emes)) return false;
  if (!kxhar::SetREDetailsFromKXSetRecArr(sets, Old.GetCoeffName(), Old.OrigNDim, Out.get(), Emes)) return false;
  if (!Out->CompleteHeaderRecord(Emes)) return false;
  // Columns are carried over by position, up to the shorter of the two lengths. With 3 old columns
  // and 5 new labels, columns 1 to 3 are copied; with 5 old and 3 new, columns 4 and 5 are
  // dropped.
  TDims keep = Old.OrigDims;
  keep[7] = std::min(keep[7], dims[7]);
  if (!Old.RealMat.Root.IsEmpty())
    ForEachIndex(keep, [&](const TDims& ix) { Out->RealMat.SetValueNx(Old.RealMat.GetValueNx(ix), ix); });
  return true;
}

// The Header Array form of a sim's solution (written by its conversion part).
std::string SolHarName(int Period, int SimType) {
  return rtl::ChangeFileExt(simdet::GetSolutionFileName(Rec(), Period, SimType, Skip()), filekind::kResultsForm);
}

}  // namespace

void ResetTolmekREState() { tolmekre = TolmekREState{}; }

// Drops the convergence data of the three sim types but keeps the file numbers, names and report
// lists, unlike ResetTolmekREState, which clears the whole state.
void FreeTolmekREData() {
  for (int t = 1; t <= 3; ++t) {
    tolmekre.TolmekREHarData[t].reset();
    tolmekre.TolmekREConvergenceERORGData[t] = TolmekREConvergenceERORGDataOneRun{};
  }
}

// ---- Iteration numbers and file names ----------------------------------------------

int FirstIterationThisSimTypeFn(int SimType) {
  // Iterations are numbered in one sequence through Base, Rerun and policy. With 5 Base and 3
  // Rerun iterations the types start at 1, 6 and 9; without a Rerun the policy starts at 6. File
  // names, column labels and the ITNO value all build on this number.
  const int base = dravol::state.REIterationsBaseSpinEdit, rerun = dravol::state.REIterationsRerunSpinEdit;
  switch (SimType) {
    case 1:
      return 1;
    case 2:
      return base + 1;
    default:
      return Skip() ? base + 1 : base + rerun + 1;
  }
}

std::string GetTolmekREIterationHARFileRoot(int SimType) {
  // The joined name takes in the base names up to and including this sim type, so a Base file
  // carries one and a Rerun file two. Files of different policies on the same Base thus stay
  // apart.
  const std::array<bool, 3> sel = {true, SimType >= 2, SimType >= 3};
  return InWorkDir(simdet::JoinSelectedBaseNames(Rec().SimName, Rec().DravolinFileNames, sel, Skip()) + "_iter");
}

std::string GetTolmekREIterationHARFileName(int SimType, int Iteration) {
  // Iteration counts within the sim type, but the name carries the running number. With 5 Base
  // iterations, iteration 3 of the Rerun is 6 + 3 - 1, which gives a name ending in "_iter8".
  return GetTolmekREIterationHARFileRoot(SimType) +
         std::to_string(FirstIterationThisSimTypeFn(SimType) + Iteration - 1) + filekind::kHeaderArray;
}

std::string GetTolmekREIterationROREXTFileRoot(int SimType) {
  return NoExt(Updated(Rec().NumYear, SimType, tolmekre.ROREXTFileNo)) + "_" + Letter(SimType) + "Iter";
}

std::string GetTolmekREConvergenceROREXTFileName(int SimType, int Iteration) {
  // Unlike the convergence HAR file, this name uses the iteration's number within its own sim
  // type; the type letter in the root is what keeps Base, Rerun and policy apart.
  return GetTolmekREIterationROREXTFileRoot(SimType) + std::to_string(Iteration) + filekind::kHeaderArray;
}

std::string GetTolmekREIterationCSVFileRoot(int SimType, const std::string& Kind) {
  // The root is built for the type's full span, from its first period to NumYear, so the iteration
  // copies get the same name whichever years the current job covers.
  const std::string csv = simdet::GetTotvexSpreonFileName(Rec(), kTotvexJob, Kind, Skip(), SimType, engine.PolStartYearNo,
                                                          FirstPeriod(SimType), Rec().NumYear);
  return InWorkDir(NoExt(csv) + "_" + Letter(SimType) + "Iter");
}


std::string GetTolmekREIterFileUsedFirstSim(int FileNo, int SimType, int Iteration) {
  const simdet::TSimRecord& R = Rec();
  // The number indexes UserFileDetails directly below, so it is checked first; out of range gives
  // an empty name.
  if (FileNo < 1 || FileNo > R.NumUserFiles) return "";
  return InWorkDir(R.UserFileDetails[FileNo].KeyName + R.DravolinFileNames.SeparatorString +
                   simdet::LongFilePattern(R, FirstPeriod(SimType) - 1, SimType, Skip()) + Letter(SimType) + "Iter" +
                   std::to_string(Iteration) + filekind::kHeaderArray);
}

std::string TolmekREROREXTRerunStartFile(int Iteration) {
  // Type 2 is the Rerun. The policy run uses this to find the ROREXT from which a given Rerun
  // iteration began.
  return GetTolmekREIterFileUsedFirstSim(tolmekre.ROREXTFileNo, 2, Iteration);
}

// ---- Set-up and start files ----------------------------------------------------------

bool RESetupRorextIterExtraInfo() {
  const simdet::TSimRecord& R = Rec();
  struct Want {
    const char* name;
    std::int32_t* no;
  } wants[] = {{"ITER", &tolmekre.ITERFileNo}, {"ROREXT", &tolmekre.ROREXTFileNo}, {"EXTRA", &tolmekre.EXTRAFileNo}};
  // The file numbers are stored in the shared state before any name is built, since the
  // first-simulation names at the end of this function are looked up by them. One missing logical
  // name stops the set-up.
  for (const Want& w : wants) {
    bool found = false;
    int no = 0;
    simdet::LogicalNameToFileNo(w.name, R, found, no);
    if (!found) {
      ErrorHelp(std::string(w.name) + " is not one of the logical file names.\r\nCannot do rational expectations.", 102);
      return false;
    }
    *w.no = no;
  }
  tolmekre.TolmekREDir = kxsysutils::MakeFullFileName(dravol::state.TempFolder, "TolRE");
  std::error_code ec;
  // The result of creating the folder is not tested, because finding it already there is fine.
  // What counts is the test that follows: the path must be a folder afterwards.
  std::filesystem::create_directory(tolmekre.TolmekREDir, ec);
  if (!std::filesystem::is_directory(tolmekre.TolmekREDir, ec)) {
    ErrorHelp("Cannot create folder " + tolmekre.TolmekREDir, 102);
    return false;
  }
  auto in = [](const char* n) { return kxsysutils::MakeFullFileName(tolmekre.TolmekREDir, n); };
  tolmekre.TolmekREStartFiles = {in("ROREXT.HAR"), in("ITER.HAR"), in("EXTRA.HAR")};
  // These are the names for iteration 1 of each type. TolmekREStartingDataFiles copies the
  // temporary start files to them when a type is run from its first iteration.
  for (int t = 1; t <= 3; ++t)
    tolmekre.TolmekREFirstSimFiles[t] = {GetTolmekREIterFileUsedFirstSim(tolmekre.ROREXTFileNo, t, 1),
                                         GetTolmekREIterFileUsedFirstSim(tolmekre.ITERFileNo, t, 1),
                                         GetTolmekREIterFileUsedFirstSim(tolmekre.EXTRAFileNo, t, 1)};
  return true;
}

bool FindHeaderNo(const std::string& Name, const THarData& HarData, int& Position) {
  // Headers are numbered from 1, so 0 stands for not found. Names are compared without surrounding
  // blanks or case, because stored names may be padded to four characters. The first match wins.
  Position = 0;
  for (int i = 1; i <= HarData.HeadCount(); ++i) {
    const TKXHeader* h = HarData.GetHeadItem(i);
    if (h && rtl::SameText(rtl::Trim(h->Header), rtl::Trim(Name))) {
      Position = i;
      return true;
    }
  }
  return false;
}

bool TestHed(const TKXHeader& Header, const std::string& FileKind, std::string& Message) {
  if (Header.IsRealHeader() && Header.OrigNDim >= 0 && Header.GetKXDimLen(1) == 1) return true;
  Message = "Header " + rtl::Trim(Header.Header) + " on " + FileKind + " file not as expected";
  return false;
}

bool TolmekREStartingDataFiles(int T) {
  const simdet::TSimRecord& R = Rec();
  const dravol::State& st = dravol::state;
  const int pol = engine.PolStartYearNo;
  // A run is new when it begins at iteration 1 of this type. Otherwise it carries on from earlier
  // iterations, and the values put into the files then must not be set up again from the user's
  // input.
  const bool newRun = engine.REFirstIterationNo[T] == 1;
  const int baseIts = st.REIterationsBaseSpinEdit, rerunIts = st.REIterationsRerunSpinEdit;
  std::string e;
  auto fail = [&](const std::string& Text) {
    ErrorHelp(Text, 134);
    return false;
  };

  // The ROREXT to start from.
  std::string src;
  // A new Base begins with the user's ROREXT. A continued one takes the file updated in the last
  // year, which is where the preceding iteration left its results.
  if (T == 1) {
    src = newRun ? UserInput(tolmekre.ROREXTFileNo, 1, 1) : Updated(R.NumYear, 1, tolmekre.ROREXTFileNo);
  } else if (newRun) {
    // The ROREXT the last Base iteration started from, when the policy
    // begins at once.
    src = pol == 1 && baseIts > 1 ? GetTolmekREConvergenceROREXTFileName(1, baseIts - 1)
                                  : UserInput(tolmekre.ROREXTFileNo, pol, 1);
    // For the policy this replaces either choice above. With 3 Rerun iterations it picks the file
    // that Rerun iteration 3 started from, so the policy begins from the same expectations as the
    // Rerun it is compared with.
    if (T == 3 && rerunIts > 1) src = TolmekREROREXTRerunStartFile(rerunIts);
    src = InWorkDir(src);
  } else {
    src = Updated(R.NumYear, T, tolmekre.ROREXTFileNo);
  }
  if (!kxsysutils::FileExists(src)) return fail(Missing(src));
  std::unique_ptr<THarData> hd;
  if (!ReadHar(src, hd, e)) return fail(e);
  const TKXHeader* adre = Find(*hd, "ADRE");
  if (!adre) return fail("Header ADRE not found on ROREXT file");
  if (!adre->IsRealHeader() || adre->OrigNDim < 1) return fail("Header ADRE on ROREXT file not as expected");
  // The length of the first dimension of ADRE fixes the number of industries. RORG is checked
  // against it below, and the store for the convergence report is sized by it.
  const std::int64_t numInd = adre->GetKXDimLen(1);

  TolmekREConvergenceERORGDataOneRun& erorg = tolmekre.TolmekREConvergenceERORGData[T];
  // The report compares the last three iterations, so data is collected only if this run does at
  // least three. Wanted 5 from first 3 gives 3 and allocates; from first 4 gives 2 and does not.
  // CheckTolmekREConvergence applies the same count before reporting.
  if (tolmekre.CollectERORGData && engine.REIterationsWanted[T] - engine.REFirstIterationNo[T] + 1 > 2) {
    erorg = TolmekREConvergenceERORGDataOneRun{};
    erorg.NumIter = 3;
    erorg.NumYears = R.NumYear - FirstPeriod(T) + 1;
    erorg.NumInd = static_cast<std::int32_t>(numInd);
    if (!kxdyndim::AllocMat3(erorg.Data, erorg.NumIter, erorg.NumYears, erorg.NumInd, e)) return fail(e);
    erorg.IsAllocated = true;
  }
  // A Base starting afresh must not inherit values from an earlier run, so RORG is cleared. In a
  // continued Base the values of the previous iteration are kept.
  if (T == 1 && newRun) {
    TKXHeader* rorg = Find(*hd, "RORG");
    if (!rorg) return fail("Header RORG not found on ROREXT file");
    if (!rorg->IsRealHeader() || rorg->OrigNDim < 2 || rorg->GetKXDimLen(1) != numInd)
      return fail("Header " + rtl::Trim(rorg->Header) + " not as expected");
    rorg->RealMat.FillMat(0.0);
  }
  if (T == 1 && !SetOneValue(*hd, "NFIT", "ROREXT", "Header NFIT not found on ROREXT file", baseIts, e)) return fail(e);
  if (T != 1 && st.NROFileAllowsSeveralREIterationsonRerun1 &&
      !SetOneValue(*hd, "NRIT", "ROREXT",
                   "Header NRIT not found on ROREXT file.\r\nDoes your NRO file  really allow more than one iteration "
                   "on the Rerun?",
                   rerunIts, e))
    return fail(e);
  if (T == 1 && newRun && !SetOneValue(*hd, "HORZ", "ROREXT", "Header HORZ not found on ROREXT file", R.NumYear, e))
    return fail(e);
  // YRPL is 1 for the Base and the policy start year for the other types. A continued Rerun or
  // policy run keeps the value already in its file.
  if ((T == 1 || newRun) &&
      !SetOneValue(*hd, "YRPL", "ROREXT", "Header YRPL not found on ROREXT file", T == 1 ? 1 : pol, e))
    return fail(e);
  if (!WriteHar(*hd, tolmekre.TolmekREStartFiles.ROREXT, e)) return fail(e);
  // The start file in the temporary folder is written on every call. A new run also keeps a copy
  // under its first-simulation name in the working folder, so that the starting point can be found
  // later.
  if (newRun && !qmutil::FileCopyPossiblyIncId2(tolmekre.TolmekREStartFiles.ROREXT,
                                                tolmekre.TolmekREFirstSimFiles[T].ROREXT, true, e))
    return fail(e);
  hd.reset();

  const std::string iter = UserInput(tolmekre.ITERFileNo, 1, 1);
  if (!kxsysutils::FileExists(iter)) return fail(Missing(iter));
  if (!ReadHar(iter, hd, e)) return fail(e);
  // ITER is always made from the user's file and gets the running iteration number. With 5 Base
  // iterations, iteration 2 of the Rerun writes 6 + 2 - 1 = 7.
  if (!SetOneValue(*hd, "ITNO", "ITER", "Header ITNO not found on ITER file",
                   FirstIterationThisSimTypeFn(T) + engine.REIterationNo[T] - 1, e))
    return fail(e);
  if (!WriteHar(*hd, tolmekre.TolmekREStartFiles.ITER, e)) return fail(e);
  if (newRun &&
      !qmutil::FileCopyPossiblyIncId2(tolmekre.TolmekREStartFiles.ITER, tolmekre.TolmekREFirstSimFiles[T].ITER, true, e))
    return fail(e);
  hd.reset();

  // EXTRA is needed here only by a simulation that begins in period 1, so YEAR is set to 1.
  if (engine.BigJobDetails.SimStartYearNo[T] == 1) {
    const std::string extra = UserInput(tolmekre.EXTRAFileNo, 1, 1);
    if (!kxsysutils::FileExists(extra)) return fail(Missing(extra));
    if (!ReadHar(extra, hd, e)) return fail(e);
    if (!SetOneValue(*hd, "YEAR", "EXTRA", "Header YEAR not found on EXTRA file", 1, e)) return fail(e);
    if (!WriteHar(*hd, tolmekre.TolmekREStartFiles.EXTRA, e)) return fail(e);
  }
  return true;
}

std::string TolmekREStartYearInputFile(int SimType, int FileNo) {
  // Setting up comes first because FileNo is compared with numbers it stores. An empty result
  // means either that the set-up failed, with its message already shown, or that the file is
  // neither ROREXT nor ITER.
  if (!RESetupRorextIterExtraInfo()) return "";
  if (FileNo != tolmekre.ROREXTFileNo && FileNo != tolmekre.ITERFileNo) return "";
  return Updated(Rec().NumYear, SimType, FileNo);
}

// ---- Iteration records -----------------------------------------------------------------

bool GetVarHeaderFromRESolHeadersString(const std::string& Entry, std::string& Header, std::string& Variable,
                                        std::string& ErrMsg) {
  // An entry is the variable, one blank, then the header, as TolmekREGetSOLHeaders writes it: "p_x
  // 0012" gives Variable "p_x" and Header "0012". A header name shorter than four characters is
  // taken as it is, since Find compares trimmed names.
  const std::size_t blank = Entry.find(' ');
  if (blank == std::string::npos) {
    ErrMsg = "Internal Error. SpacePos = 0";
    return false;
  }
  Variable = Entry.substr(0, blank);
  Header = Entry.substr(blank + 1, 4);
  return true;
}

bool TolmekREGetSOLHeaders(int Period, int SimType) {
  auto fail = [](const std::string& Text) {
    ErrorHelp(Text, 111);
    return false;
  };
  const std::string sol = SolHarName(Period, SimType);
  if (!kxsysutils::FileExists(sol)) return fail("File " + sol + " does not exist");
  std::unique_ptr<THarData> hd;
  std::string e;
  if (!ReadHar(sol, hd, e)) return fail(e);
  const std::string map = IterVariablesUserFileName();
  if (!kxsysutils::FileExists(map)) return fail("File " + map + " does not exist");
  rtl::TStringList lines;
  try {
    lines.LoadFromFile(map);
  } catch (const std::exception& x) {
    return fail(x.what());
  }
  // The old list is cleared only after both files have been read. The position of a variable in
  // the new list also names its convergence header, so the list must stay unchanged from
  // InitialiseTolmekREHarData until the last iteration is recorded.
  tolmekre.TolmekRESOLHeaders.clear();
  for (int l = 0; l < lines.Count(); ++l) {
    const std::string v = rtl::Trim(lines[l]);
    if (v.empty()) continue;
    // A variable is recognised by the start of the header's long name, without regard to case. The
    // added blank makes it match a whole word: "p_x " does not find a header whose name begins
    // with "p_xy".
    const std::string prefix = rtl::LowerCase(v + " ");
    const TKXHeader* found = nullptr;
    for (int i = 1; i <= hd->HeadCount() && !found; ++i) {
      const TKXHeader* h = hd->GetHeadItem(i);
      if (h && rtl::LowerCase(h->Name).compare(0, prefix.size(), prefix) == 0) found = h;
    }
    if (!found)
      return fail("Rational Expectations: Results are not available for variable " + v + "\r\nPlease modify file " +
                  map);
    // The recording takes at most two dimensions of a variable: refuse a
    // larger one now rather than after a whole iteration has run.
    if (found->OrigNDim >= 3) return fail("Cannot report variables of dimension 3 or more");
    tolmekre.TolmekRESOLHeaders.push_back(v + " " + rtl::Trim(found->Header));
  }
  return true;
}

bool SetUpTolmekREReportIterations(int SimType) {
  const int W = engine.REIterationsWanted[SimType];
  std::vector<std::string>& list = tolmekre.TolmekREReportIterations[SimType];
  list.clear();
  const std::string file = ITERUserFileName(SimType);
  rtl::TStringList lines;
  bool have = false;
  if (kxsysutils::FileExists(file)) {
    try {
      lines.LoadFromFile(file);
      have = true;
    } catch (const std::exception&) {
    }
  }
  int largest = 0;
  if (have) {
    // Lines that aren't numbers from 1 up are passed over. Numbers above W are not listed, but
    // they still count towards largest and so affect what is added below.
    for (int l = 0; l < lines.Count(); ++l) {
      const std::string t = rtl::Trim(lines[l]);
      int n = 0;
      if (!rtl::TryStrToInt(t, n) || n < 1) continue;
      largest = std::max(largest, n);
      if (n <= W) list.push_back(t);
    }
  }
  // Iterations beyond the largest in the file are added. With W = 6, a file listing 1, 3, 4 gives
  // 1, 3, 4, 5, 6; one listing 1, 3, 8 gives just 1, 3. With no readable file, largest is 0 and
  // all of 1 to W are reported.
  for (int i = largest + 1; i <= W; ++i) list.push_back(std::to_string(i));
  return true;
}

bool InitialiseTolmekREHarData(int Period, int SimType) {
  const simdet::TSimRecord& R = Rec();
  const int T = SimType, n = engine.REIterationNo[T];
  std::string e;
  auto fail = [&](const std::string& Text) {
    // Leaves no half-made data behind. AddOneIterationToREHarData takes empty data to mean that
    // nothing is recorded, and returns without an error.
    tolmekre.TolmekREHarData[T].reset();
    ErrorHelp(Text, 110);
    return false;
  };
  bool afresh = n == 1;
  // The convergence file is named after the number of iterations its run wanted. Continuing at
  // iteration n therefore finds earlier columns only if the previous run was set to end at n - 1;
  // otherwise the user is told and the file starts afresh.
  const std::string earlier = n > 1 ? GetTolmekREIterationHARFileName(T, n - 1) : "";
  if (!afresh && !kxsysutils::FileExists(earlier)) {
    workarea::KXMsgDlg("Convergence information HAR file from end of iteration number " + std::to_string(n - 1) +
                           " does not exist.\r\nCan only put information for new iterations on this time.",
                       wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 110);
    afresh = true;
  }
  std::vector<std::string> years, iterations;
  for (int p = FirstPeriod(T); p <= R.NumYear; ++p) years.push_back(std::to_string(R.DataYearForPeriod[p]));
  if (!IterationLabels(T, iterations, e)) return fail(e);

  std::unique_ptr<THarData> out;
  if (!kxhar::NewHarFile(out, "Dravolin", LocalNowText(), false, e)) return fail(e);
  if (!afresh) {
    std::unique_ptr<THarData> old;
    if (!ReadHar(earlier, old, e)) return fail(e);
    for (int i = 1; i <= old->HeadCount(); ++i) {
      const TKXHeader* h = old->GetHeadItem(i);
      if (!h || !h->IsRealHeader()) continue;
      kxhar::PKXHeader made;
      if (!RemakeIterations(*h, iterations, made, e)) return fail(e);
      out->AddItem(std::move(made));
    }
  } else {
    std::unique_ptr<THarData> sol;
    if (!ReadHar(SolHarName(Period, T), sol, e)) return fail(e);
    for (std::size_t k = 0; k < tolmekre.TolmekRESOLHeaders.size(); ++k) {
      std::string head, var;
      if (!GetVarHeaderFromRESolHeadersString(tolmekre.TolmekRESOLHeaders[k], head, var, e)) return fail(e);
      const TKXHeader* h = Find(*sol, head);
      if (!h) return fail("Could not find header " + head + " on SOL file");
      // Years and iterations take two of the seven dimensions a header can have, which leaves five
      // for the variable.
      if (h->OrigNDim > 5)
        return fail("Max dimension allowed is 5. Variable " + var + " has dimension " + std::to_string(h->OrigNDim));
      kxhar::PKXHeader copy, withYears, withIterations;
      if (!h->CloneHeader(copy, e)) return fail(e);
      setrec::PSetRec ys = NewSet("YEARS", years, e);
      if (!ys) return fail(e);
      // Years are added before iterations, which leaves ITERATIONS as dimension 1 and YEARS as
      // dimension 2. RemakeIterations and AddOneIterationToREHarData depend on this order. The new
      // set is freed here only when adding it fails.
      if (!copy->AddADim(ys, true, false, withYears, e)) return Free(ys), fail(e);
      setrec::PSetRec its = NewSet("ITERATIONS", iterations, e);
      if (!its) return fail(e);
      if (!withYears->AddADim(its, true, true, withIterations, e)) return Free(its), fail(e);
      // The header is named after its place in TolmekRESOLHeaders rather than its name on the
      // solution file. AddOneIterationToREHarData finds it again by the same number.
      withIterations->Header = kxhar::Pad4(static_cast<std::int64_t>(k) + 1);
      withIterations->SetCoeffName(var);
      out->AddItem(std::move(withIterations));
    }
  }
  tolmekre.TolmekREHarData[T] = std::move(out);
  return true;
}

bool AddOneIterationToREHarData(int SimType) {
  const simdet::TSimRecord& R = Rec();
  const int T = SimType;
  auto fail = [](const std::string& Text) {
    ErrorOK(Text);
    return false;
  };
  THarData* out = tolmekre.TolmekREHarData[T].get();
  // Having no data, or an iteration that isn't in the report list, is no error: there is simply
  // nothing to record.
  if (!out) return true;
  const std::vector<std::string>& list = tolmekre.TolmekREReportIterations[T];
  const std::string done = std::to_string(engine.REIterationsDone[T]);
  const auto at = std::find_if(list.begin(), list.end(), [&](const std::string& s) { return rtl::Trim(s) == done; });
  if (at == list.end()) return true;
  // The column is the place in the report list, not the iteration number. With the list 1, 3, 4,
  // iteration 3 goes to column 2.
  const std::int64_t column = at - list.begin() + 1;
  std::string e;
  for (int p = FirstPeriod(T); p <= R.NumYear; ++p) {
    std::unique_ptr<THarData> sol;
    if (!ReadHar(SolHarName(p, T), sol, e)) return fail(e);
    for (std::size_t k = 0; k < tolmekre.TolmekRESOLHeaders.size(); ++k) {
      std::string head, var;
      if (!GetVarHeaderFromRESolHeadersString(tolmekre.TolmekRESOLHeaders[k], head, var, e)) return fail(e);
      const TKXHeader* h = Find(*sol, head);
      if (!h) return fail("Could not find header " + head + " on SOL file");
      if (h->OrigNDim >= 3) return fail("Cannot report variables of dimension 3 or more");
      TKXHeader* target = Find(*out, kxhar::Pad4(static_cast<std::int64_t>(k) + 1));
      // The solution's variable must have the shape its convergence header was made with.
      bool fits = target && target->OrigNDim == h->OrigNDim + 2 && !target->RealMat.Root.IsEmpty() &&
                  !h->RealMat.Root.IsEmpty() && column <= target->GetKXDimLen(1) &&
                  p - FirstPeriod(T) + 1 <= target->GetKXDimLen(2);
      // The variable's own dimensions sit two places further on in the convergence header, so
      // dimension 1 on the solution file is compared with dimension 3 there.
      for (int d = 1; fits && d <= h->OrigNDim; ++d) fits = target->GetKXDimLen(d + 2) == h->GetKXDimLen(d);
      if (!fits) return fail("Header " + head + " on SOL file does not fit the convergence file");
      TDims len = h->OrigDims;
      // Slot 7 takes the iteration and slot 6 the year, and the variable's two slots move down by
      // two. If the type starts at period 2, a value at ix[7] = 4 in period 3 goes to year 2, in
      // slot 5 at 4.
      ForEachIndex(len, [&](const TDims& ix) {
        TDims to = Ones();
        to[7] = column;
        to[6] = p - FirstPeriod(T) + 1;
        to[5] = ix[7];
        to[4] = ix[6];
        target->RealMat.SetValueNx(h->RealMat.GetValueNx(ix), to);
      });
    }
  }
  // The name uses the iterations wanted, not those done, so each recorded iteration rewrites one
  // file. If the run stops early, that file holds the columns finished so far.
  if (!WriteHar(*out, GetTolmekREIterationHARFileName(T, engine.REIterationsWanted[T]), e)) return fail(e);
  return true;
}

bool AddOneIterationToREConvergenceERORGData(int SimType) {
  const simdet::TSimRecord& R = Rec();
  const int T = SimType;
  TolmekREConvergenceERORGDataOneRun& d = tolmekre.TolmekREConvergenceERORGData[T];
  if (!tolmekre.CollectERORGData || !d.IsAllocated) return true;
  // Maps the last three iterations to slots 1 to 3. With 5 wanted, iterations 3, 4 and 5 go to
  // slots 1, 2 and 3; iteration 2 gives 0 and is passed over.
  const int slot = engine.REIterationsDone[T] - engine.REIterationsWanted[T] + 3;
  if (slot < 1 || slot > 3) return true;
  auto fail = [](const std::string& Text) {
    ErrorOK(Text);
    return false;
  };
  const std::string file = Updated(R.NumYear, T, tolmekre.ROREXTFileNo);
  std::unique_ptr<THarData> hd;
  std::string e;
  if (!ReadHar(file, hd, e)) return fail(e);
  const TKXHeader* rorg = Find(*hd, "RORG");
  if (!rorg) return fail("Could not find header \"RORG\" on ROREXT file at end of this iteration");
  if (!rorg->IsRealHeader() || rorg->OrigNDim < 2 || rorg->GetKXDimLen(1) < d.NumInd ||
      rorg->GetKXDimLen(2) < R.NumYear || rorg->RealMat.Root.IsEmpty())
    return fail("Header RORG on ROREXT file not as expected");
  const int first = FirstPeriod(T);
  // RORG is indexed by the period itself, while the collected data counts years from the type's
  // first period. If that is 2, period 4 is read from slot 6 at 4 and stored as year 3.
  for (int p = first; p <= R.NumYear; ++p)
    for (int i = 1; i <= d.NumInd; ++i) {
      TDims ix = Ones();
      ix[7] = i;
      ix[6] = p;
      d.Data[slot][p - first + 1][i] = rorg->RealMat.GetValueNx(ix);
    }
  return true;
}

bool RecordOneTolmekREIteration(int SimType) {
  const int T = SimType, k = engine.REIterationNo[T];
  const TBigJobDetails& b = engine.BigJobDetails;
  auto copy = [](const std::string& From, const std::string& To) {
    if (!kxsysutils::FileExists(From)) {
      ErrorOK(Missing(From));
      return false;
    }
    std::string e;
    if (!qmutil::FileCopyPossiblyIncId2(From, To, true, e)) {
      ErrorOK(e);
      return false;
    }
    return true;
  };
  // The updated ROREXT has no iteration number in its name, so the next iteration would write over
  // it. The numbered copy keeps this iteration's result and can serve as the start of a later
  // policy run.
  if (!copy(Updated(b.SimEndYearNo[T], T, tolmekre.ROREXTFileNo), GetTolmekREConvergenceROREXTFileName(T, k)))
    return false;
  if (dravol::state.PreserveRECSVFiles1) {
    const std::string csv = InWorkDir(simdet::GetTotvexSpreonFileName(
        Rec(), kTotvexJob, kYonyPart, Skip(), T, engine.PolStartYearNo, b.SimStartYearNo[T], b.SimEndYearNo[T]));
    if (!copy(csv, GetTolmekREIterationCSVFileRoot(T, "yony") + std::to_string(k) + ".csv")) return false;
  }
  // The results of these two are not passed on. If one fails it shows its own message, and the
  // iteration still counts as recorded.
  if (dravol::state.CreateREHARFiles1) AddOneIterationToREHarData(T);
  if (tolmekre.CollectERORGData) AddOneIterationToREConvergenceERORGData(T);
  return true;
}

// ---- Checks and the convergence report --------------------------------------------------

bool GetNumberIterationsFromIterFile(int SimType, int& Count) {
  Count = 0;
  // The file numbers may not be known yet when this is called before a run, so they are set up on
  // demand. Count stays 0 on every failure.
  if (tolmekre.ITERFileNo < 1 && !RESetupRorextIterExtraInfo()) return false;
  auto fail = [](const std::string& Text) {
    ErrorOK(Text);
    return false;
  };
  const std::string file = Updated(Rec().NumYear, SimType, tolmekre.ITERFileNo);
  if (!kxsysutils::FileExists(file)) return fail("Original file\r\n" + file + "\r\ndoes not exist.");
  std::unique_ptr<THarData> hd;
  std::string e;
  if (!ReadHar(file, hd, e)) return fail(e);
  const TKXHeader* h = Find(*hd, "ITNO");
  if (!h) return fail("Header ITNO not found on ITER file");
  if (!TestHed(*h, "ITER", e)) return fail(e);
  // ITNO on the updated file is taken as the number of the next iteration, so a value of 6 means 5
  // are done. Rounding is needed because the value is stored as a real number.
  Count = static_cast<int>(std::lround(Value(*h) - 1));
  return true;
}

bool CheckIterationNumbers() {
  if (engine.REIterationsWanted[1] > 0) return true;
  // F is the first sim type that will be run. Only the types before it have to be complete
  // already; if nothing is wanted F is 0 and the loop checks nothing.
  const int F = engine.REIterationsWanted[2] > 0 ? 2 : engine.REIterationsWanted[3] > 0 ? 3 : 0;
  const int base = dravol::state.REIterationsBaseSpinEdit, rerun = dravol::state.REIterationsRerunSpinEdit;
  for (int i = 1; i < F; ++i) {
    if (i == 2 && Skip()) continue;
    int count = 0;
    if (!GetNumberIterationsFromIterFile(i, count)) return false;
    // The count runs on from the Base into the Rerun. With 5 Base and 3 Rerun iterations, the Base
    // file must give 5 and the Rerun file 8.
    const int expected = i == 1 ? base : base + rerun;
    if (count == expected) continue;
    const std::string n = std::to_string(count), x = std::to_string(expected);
    ErrorHelp(i == 1 ? "Serious problem. When you completed the Base,\r\n you had done a total of " + n +
                           " iterations.\r\nHowever the Sim Overview page says " + x +
                           " iterations for the Base.\r\nPlease check. Either adjust the number on the Sim Overview "
                           "page\r\n or else you may need to run the Base again."
                     : "Serious problem. When you completed the Rerun,\r\n you had done a total of " + n +
                           " iterations (Base and Rerun).\r\nHowever the numbers on the Sim Overview page imply a "
                           "total of " +
                           x +
                           ".\r\nPlease check. Either adjust the numbers on the Sim Overview page\r\n or else you may "
                           "need to start this run earlier (at the Base or the Rerun).",
              130);
    return false;
  }
  return true;
}

bool CheckVarStatus(const std::string& Variable, const solinfo::TSolInfoRec& SolInfo, const std::string& Required,
                    std::string& Message) {
  Message.clear();
  // Variables are numbered from 1, so a result below 1 means the name is unknown. The upper test
  // keeps the index inside SVarData.
  const std::int32_t v = solinfo::FindVarInSolInfoRec(Variable, SolInfo);
  if (v < 1 || v >= static_cast<std::int32_t>(SolInfo.SVarData.size())) {
    Message = " " + Variable + " is not a variable in the model";
    return false;
  }
  const solinfo::TVarRec& r = SolInfo.SVarData[static_cast<std::size_t>(v)];
  // A variable with mixed components fails both tests: 4 exogenous out of 10 is neither all
  // exogenous nor all endogenous. Any other wording in Required is reported as an internal error.
  if (Required == "all exog") {
    if (r.NExog == r.VarLen) return true;
    Message = " Not all components of variable " + Variable + " are exogenous.";
  } else if (Required == "all endog") {
    if (r.NExog == 0) return true;
    Message = " Not all components of variable " + Variable + " are endogenous.";
  } else {
    Message = " Internal error. Unexpected required status: " + Required;
  }
  return false;
}

bool CheckTolmekRESim(const TOneDosJob& Slot) {
  const std::string sli = rtl::ChangeFileExt(Slot.PartSuccessFile, filekind::kInformationForm);
  solinfo::TSolInfoRec info;
  std::string e;
  if (!solinfo::GetSolInfo(sli, true, true, info, e)) {
    ErrorOK(e);
    return false;
  }
  const int T = Slot.SimType, Y = Slot.YearNo;
  // The last two columns say whether a check applies to the Base and to the other types. A
  // variable may be listed twice with opposite demands: d_f_diseqre must be exogenous in the Base
  // and endogenous in the Rerun and policy.
  struct Check {
    const char* var;
    const char* required;
    bool base, others;
  } checks[] = {
      {"d_f", "all exog", true, true},           {"d_ff", "all endog", true, true},
      {"d_f_diseq", "all endog", true, true},    {"d_f_diseqre", "all exog", true, false},
      {"d_diseq", "all exog", false, true},      {"d_f_diseqre", "all endog", false, true},
      {"d_eror_o", "all exog", false, true},     {"d_f_eror_o", "all endog", false, true},
      {"del_ror_se_o", "all exog", false, true}, {"d_f_ror_se_o", "all endog", false, true},
  };
  std::string problems;
  // All failed checks are gathered before anything is shown, so that the user can correct the
  // closure in one go.
  for (const Check& c : checks) {
    if (!(T == 1 ? c.base : c.others)) continue;
    std::string m;
    if (!CheckVarStatus(c.var, info, c.required, m)) problems += "\r\n" + m;
  }
  solinfo::FreeSolInfo(info, e);
  if (problems.empty()) return true;
  const simdet::TSimRecord& R = Rec();
  ErrorHelp("Doing rational expectations (TOLMEK style).\r\nThere is a problem the with closure for simulation for "
            "year " +
                std::to_string(R.DataYearForPeriod[Y]) + " (year number " + std::to_string(Y) + ") of the " +
                simdet::SimTypeName(T) + ":" + problems + "\r\nPlease fix these problems and run the application again.",
            140);
  return false;
}

std::string FormatLargestDifference(double X) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14E", X);
  std::string s = buf;
  const std::size_t E = s.find('E');
  if (E == std::string::npos) return s.size() < 23 ? std::string(23 - s.size(), ' ') + s : s;
  // Rewrites the exponent with a sign and four digits, then pads on the left to 23 characters.
  // 0.00025 prints as 2.50000000000000E-04 and becomes 2.50000000000000E-0004, which is 22
  // characters and gets one blank. Text without an E, as for infinity, is only padded.
  const int exponent = std::atoi(s.c_str() + E + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  s = s.substr(0, E) + tail;
  if (s.size() < 23) s = std::string(23 - s.size(), ' ') + s;
  return s;
}

bool TolmekREConvergenceReport(int SimType, std::vector<std::string>& Lines, std::string& ErrMsg) {
  const simdet::TSimRecord& R = Rec();
  const int T = SimType;
  const std::string name = simdet::SimTypeName(T);
  const TolmekREConvergenceERORGDataOneRun& d = tolmekre.TolmekREConvergenceERORGData[T];
  Lines.clear();
  // The data must have been sized for the current span of years, or the loops below would pair
  // values with the wrong years. Data that was never allocated is caught by the caller.
  if (d.NumYears != R.NumYear - FirstPeriod(T) + 1) {
    ErrMsg = "Sorry, an internal error has occurred.\r\nProblem producing convergence report for " + name +
             ".\r\n Num year problem";
    return false;
  }
  double largest = 0;
  int over1 = 0, over2 = 0, over3 = 0, notConverging = 0, notMonotonic = 0;
  const double tiny = 0.00001;
  for (int p = 1; p <= d.NumYears; ++p)
    for (int i = 1; i <= d.NumInd; ++i) {
      // A, B and C are the last three iterations, oldest first. For 0.1, 0.104 and 0.1006 the
      // steps are 0.004 and then 0.0034: the second is smaller, so the pair is converging, but the
      // direction turns, so it is not monotonic. The 0.0034 is counted against all three limits.
      const double A = d.Data[1][p][i], B = d.Data[2][p][i], C = d.Data[3][p][i];
      const double dd = std::fabs(C - B), ee = std::fabs(B - A);
      largest = std::max(largest, dd);
      if (dd > 0.001) ++over1;
      if (dd > 0.0005) ++over2;
      if (dd > 0.0001) ++over3;
      // Two steps of at most 0.00001 count as settled, so rounding noise isn't reported as failing
      // to converge or as changing direction. Above that, the last step must be strictly smaller
      // than the one before.
      const bool still = ee <= tiny && dd <= tiny;
      if (!(ee > dd || still)) ++notConverging;
      if (!((A <= B && B <= C) || (A >= B && B >= C) || still)) ++notMonotonic;
    }
  Lines.push_back("Convergence report after " + std::to_string(engine.REIterationsWanted[T]) + " iterations of the " +
                  name + ".");
  if (T == 3) {
    int count = 0;
    if (GetNumberIterationsFromIterFile(1, count) && count == dravol::state.REIterationsBaseSpinEdit)
      Lines.push_back(" [There were " + std::to_string(count) + " iterations of the Base.]");
  }
  Lines.push_back(
      "This report relates to the IND*YEAR data (this is usually the EROR_G data) at header \"RORG\" on the ROREXT "
      "file.");
  // Widened before multiplying, so that the product is worked out in 64 bits.
  Lines.push_back("There are " + std::to_string(static_cast<std::int64_t>(d.NumYears) * d.NumInd) +
                  " IND*YEAR pairs.");
  Lines.push_back("Number apparently not converging is " + std::to_string(notConverging) + ".");
  Lines.push_back("Number not monotonic over last 3 iterations is " + std::to_string(notMonotonic) + ".");
  Lines.push_back("Largest difference between last two iterations is " + FormatLargestDifference(largest) + " .");
  Lines.push_back("Number with difference between last two iterations greater than 0.001 is " + std::to_string(over1) +
                  ".");
  Lines.push_back("Number with difference between last two iterations greater than 0.0005 is " +
                  std::to_string(over2) + ".");
  Lines.push_back("Number with difference between last two iterations greater than 0.0001 is " +
                  std::to_string(over3) + ".");
  Lines.push_back("Check the Convergence HAR file etc to see more detail about convergence.");
  return true;
}

bool CheckTolmekREConvergence() {
  for (int T = 1; T <= 3; ++T) {
    // Types with fewer than three iterations in this run, or with no collected data, get no report
    // and are not an error.
    if (engine.REIterationsWanted[T] <= 0 || engine.REIterationsWanted[T] - engine.REFirstIterationNo[T] + 1 <= 2 ||
        !tolmekre.TolmekREConvergenceERORGData[T].IsAllocated)
      continue;
    std::vector<std::string> lines;
    std::string e;
    if (!TolmekREConvergenceReport(T, lines, e)) {
      ErrorOK(e);
      return false;
    }
    overviewbox::TOverviewBox box;
    box.SetCaption("Convergence Overview for " + simdet::SimTypeName(T));
    box.SaveButton->SetVisible(true);
    box.OKButton->SetVisible(true);
    box.HelpBtn->SetVisible(true);
    box.Label1->SetVisible(false);
    box.RefreshButton->SetVisible(false);
    box.OverviewMemoHC = box.HelpContext = 108;
    box.HelpContext = 108;
    box.OverviewMemo->SetLines(lines);
    const std::string offered =
        rtl::ChangeFileExt(GetTolmekREConvergenceROREXTFileName(T, engine.REIterationsWanted[T]), ".txt");
    // The handler holds the box by reference, so it must not be used after this pass of the loop
    // ends; ShowModal below runs while the box still exists. The offered name is copied, and each
    // click starts from it again whatever was chosen before.
    box.SaveButton->OnClick = [&box, offered](wnd::TButton&) {
      std::string file = offered;
      if (!opensave::ChooseFileSave(file, 1, rtl::ExtractFileDir(offered), "", "Save", 0)) return;
      rtl::TStringList l;
      // Saves the text as it stands in the memo at the time of the click, not the lines the report
      // was built from.
      for (const std::string& line : box.OverviewMemo->Lines()) l.Add(line);
      try {
        l.SaveToFile(file);
      } catch (const std::exception& x) {
        ErrorOK(x.what());
      }
    };
    box.ShowModal();
  }
  return true;
}

}  // namespace runeng
