/*
 * Turns the settings of a simulation record into file names: a stem from the sim names and the
 * period, then an ending, then usually a folder. With long names the stem joins the names of the
 * sims up to the wanted one; otherwise it comes from FilePattern. Log, command file and top part
 * names are cut from the solution name and follow any change to it. GetUserFileName2 first works
 * out which file, period and sim supply the data, then builds the name or looks it up in the
 * first-period list.
 */
#include "gui/sim/simnames.h"

#include "gui/forms/qmutil.h"
#include "gui/state/dravol.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/modelload.h"
#include "gui/state/jobtable.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

namespace {

std::string Lower(const std::string& s) { return rtl::LowerCase(s); }

// Folder joined with a file name whose name part is lowered.
std::string InDirLowered(const std::string& Dir, const std::string& Name) {
  return kxsysutils::MakeFullFileName(Dir, Lower(Name));
}

// 1998 gives "98" and 2001 gives "01". A one-digit year comes back whole, because size minus two
// would wrap around.
std::string LastTwo(int Year) {
  std::string y = std::to_string(Year);
  return y.size() >= 2 ? y.substr(y.size() - 2) : y;
}

std::string NoExt(const std::string& s) { return rtl::ChangeFileExt(s, ""); }

// The analysis's run folder when one is given, else the working folder.
const std::string& OrSimDir(const std::string& AnalysisFolder, const TSimRecord& R) {
  return AnalysisFolder.empty() ? R.SimDir : AnalysisFolder;
}

// The range part of a spreadsheet job's name: empty when the range covers
// all periods of the sim type.
std::string RangePart(const TSimRecord& R, int SimType, int FirstPeriod, int Start, int End) {
  // The Base runs from period 1, the other sims from FirstPeriod. With ten periods and FirstPeriod
  // 3, a Policy range of 3 to 12 is complete and adds nothing.
  const int first = SimType == 1 ? 1 : FirstPeriod;
  if (Start <= first && End >= R.NumYear) return "";
  return "-" + R.StringDescForPeriod[std::max(Start, first)] + "-" + R.StringDescForPeriod[std::min(End, R.NumYear)];
}

}  // namespace

// Names counts sims from 1 and Selected from 0, hence the shift in the loop. All three give
// "BS1B-BR1R-PL1P"; SkipRerun drops the second, giving "BS1B-PL1P".
std::string JoinSelectedBaseNames(const TRange<std::string, 1, 3>& Names, const TDravolinFileNames& Opts,
                                  const std::array<bool, 3>& Selected, bool SkipRerun) {
  if (!Opts.LongFileNames) {
    qmutil::InternalErrorMessage("[JoinSelectedBaseNames] Expect long file names here", 0);
    return "";
  }
  std::string r;
  bool first = true;
  for (int t = 1; t <= 3; ++t) {
    if (!Selected[t - 1] || (t == 2 && SkipRerun)) continue;
    // The flag, not the loop counter, decides on the separator, so a sim left out causes no
    // leading or doubled one.
    if (!first) r += Opts.SeparatorString;
    first = false;
    r += Names[t];
    if (Opts.IncludeSimTypeCh) r += SimTypeLetter(t);
  }
  return r;
}

std::string LongFilePattern2(const TSimRecord& R, int Period, int SimType, int UserFile, bool Skip) {
  const TDravolinFileNames& o = R.DravolinFileNames;
  if (!o.LongFileNames) return FilePattern(R, Period, SimType);
  std::array<bool, 3> sel{SimType >= 1, SimType >= 2, SimType >= 3};
  std::string r = JoinSelectedBaseNames(R.SimName, o, sel, Skip);
  // kNoPeriod lies below -1 and so leaves the period out, as the spreadsheet names need.
  if (Period >= -1) r += o.SeparatorString + R.StringDescForPeriod[Period];
  // UserFile is tested first because -1 stands for no user file and must not become an index.
  // GetUserFileName2 passes the period before, so an output-only file in period 2 gets the words
  // of periods 1 and 2, "-1998-1999".
  if (UserFile > 0 && R.UserFileDetails[UserFile].KesFilePurpose == 0 && o.TwoYearsForOutputFileNames)
    r += o.SeparatorString + R.StringDescForPeriod[Period + 1];
  return r;
}

std::string LongFilePattern(const TSimRecord& R, int Period, int SimType, bool Skip) {
  return LongFilePattern2(R, Period, SimType, -1, Skip);
}

std::string SimStem(const TSimRecord& R, int Period, int SimType, bool Skip) {
  return R.DravolinFileNames.LongFileNames ? LongFilePattern(R, Period, SimType, Skip)
                                           : FilePattern(R, Period, SimType);
}

// "BS1B1998" gives "BS1" and "98", so "BS198". The size test keeps substr from throwing on a
// pattern shorter than six characters.
std::string OneSimFileRoot(const TSimRecord& R, int Period, int SimType) {
  const std::string f = FilePattern(R, Period, SimType);
  return f.substr(0, 3) + (f.size() > 6 ? f.substr(6, 2) : std::string());
}

std::string GetSolutionFileName(const TSimRecord& R, int Period, int SimType, bool Skip) {
  return InDirLowered(R.SimDir, SimStem(R, Period, SimType, Skip) + filekind::kSolution);
}

std::string GetSolutionFileNameInSpecDir(const TSimRecord& R, int Period, int SimType, const std::string& Dir) {
  return InDirLowered(Dir, rtl::ExtractFileName(GetSolutionFileName(R, Period, SimType, dravol::state.DoNotRerunBaseWithPolClosures)));
}

std::string GetLogFileName(const TSimRecord& R, int Period, int SimType, bool Skip,
                           const std::string& AnalysisFolder) {
  if (!AnalysisFolder.empty())
    return rtl::ChangeFileExt(GetSolutionFileNameInSpecDir(R, Period, SimType, AnalysisFolder), filekind::kLog);
  return rtl::ChangeFileExt(GetSolutionFileName(R, Period, SimType, Skip), filekind::kLog);
}

std::string GetSimCMFFileName(const TSimRecord& R, int Period, int SimType, bool Skip) {
  return rtl::ChangeFileExt(GetSolutionFileName(R, Period, SimType, Skip), filekind::kCommandFile);
}

std::string GetSimTopFileName(const TSimRecord& R, int Period, int SimType, bool Skip,
                              const std::string& AnalysisFolder) {
  const std::string name = rtl::ExtractFileName(GetSolutionFileName(R, Period, SimType, Skip));
  return InDirLowered(OrSimDir(AnalysisFolder, R), rtl::ChangeFileExt(name, ".top"));
}

std::string GetSimTempLogFileName(const TSimRecord& R, int Period, int SimType, bool Skip, const std::string& JobDir,
                                  const std::string& AnalysisFolder) {
  if (R.DravolinFileNames.LongFileNames) {
    // "sim" after the stem keeps the job's log apart from the sim's own log when both lie in the
    // analysis folder: "bs1b-1998sim.log" beside "bs1b-1998.log".
    const std::string name =
        NoExt(rtl::ExtractFileName(GetLogFileName(R, Period, SimType, Skip, AnalysisFolder))) + "sim.log";
    return InDirLowered(AnalysisFolder.empty() ? JobDir : AnalysisFolder, name);
  }
  return kxsysutils::MakeFullFileName(JobDir, OneSimFileRoot(R, Period, SimType) + "sim.log");
}

std::string GetSimTempRptFileName(const TSimRecord& R, int Period, int SimType, bool Skip, const std::string& JobDir,
                                  const std::string& AnalysisFolder) {
  return rtl::ChangeFileExt(GetSimTempLogFileName(R, Period, SimType, Skip, JobDir, AnalysisFolder), filekind::kReport);
}

// Type 2 names Base and Rerun, "bs1b-br1r-1998.bot". Without a rerun that would leave the Base's
// name alone, so type 3 is taken: "bs1b-pl1p-1998.bot".
std::string GetBotFileName(const TSimRecord& R, int Period, bool Skip, const std::string& AnalysisFolder) {
  return InDirLowered(OrSimDir(AnalysisFolder, R), SimStem(R, Period, Skip ? 3 : 2, Skip) + filekind::kBotOutput);
}

std::string GetBotJobLogFileName(const TSimRecord& R, int Period, bool Skip, const std::string& AnalysisFolder) {
  const std::string bot = GetBotFileName(R, Period, Skip, AnalysisFolder);
  return InDirLowered(rtl::ExtractFileDir(bot), NoExt(rtl::ExtractFileName(bot)) + "-bot.log");
}

std::string GetSolFileForPolicyShocksName(const TSimRecord& R, int Period, bool Skip,
                                          const std::string& AnalysisFolder) {
  std::string stem;
  if (R.DravolinFileNames.LongFileNames)
    stem = LongFilePattern(R, Period, Skip ? 3 : 2, Skip);
  else
    stem = R.SimName[1] + (Skip ? R.SimName[3] : R.SimName[2]) + LastTwo(R.DataYearForPeriod[Period]);
  return InDirLowered(OrSimDir(AnalysisFolder, R), stem + filekind::kRsl);
}

// GetUserFileName2 builds the same name when the next period reads this file, so the two must
// change together.
std::string GetUpdatedFileName(const TSimRecord& R, int Period, int SimType, int UserFile, bool Skip) {
  const TUserFileRec& u = R.UserFileDetails[UserFile];
  // This marker is not an empty string, so a caller's test for empty does not catch it.
  if (!(u.IsInput && u.IsUpdated)) return "?notupd?";
  if (R.DravolinFileNames.LongFileNames)
    return Lower(u.KeyName + R.DravolinFileNames.SeparatorString + LongFilePattern(R, Period, SimType, Skip) + "." +
                 u.FilTyp);
  return Lower(u.KeyName + R.SimName[SimType] + LastTwo(R.DataYearForPeriod[Period]) + "." + u.FilTyp);
}

// ---- Closure and shocks files of a period -------------------------------------------

std::string ClosureFile(const TSimRecord& R, int Period, int SimType) {
  // Column 1 holds the Base's closure, column 3 the one that Rerun and Policy share.
  const int c = SimType == 1 ? 1 : 3;
  const std::string& cell = R.CMFbits[Period][c];
  if (cell.empty() || cell == "?") return "";
  return CellFileName(R, Period, c);
}

std::string ShockFile(const TSimRecord& R, int Period, int SimType) {
  if (SimType == 1) {
    const std::string& cell = R.CMFbits[Period][2];
    if (cell.empty() || cell == "?") return "";
    return CellFileName(R, Period, 2);
  }
  // Rerun and Policy take their shocks from a BOT file named after the Base. The short pattern is
  // used with long names too: period 2 gives "bs1b1999.bot".
  return Lower(FilePattern(R, Period, 1) + filekind::kBotOutput);
}

// An empty cell means no extra shocks; "?" falls back on the common file if UseCommon is set. The
// empty test must come first, since an empty cell also differs from "?".
std::string ExtraShockFile(const TSimRecord& R, int Period, bool UseCommon) {
  const std::string& cell = R.CMFbits[Period][4];
  if (cell.empty()) return "";
  if (cell != "?") return CellFileName(R, Period, 4);
  return UseCommon ? CommonShocksFileName(R, 3) : "";
}

// ---- Spreadsheet jobs -----------------------------------------------------------------

std::string GetTotvexSpreonFileName(const TSimRecord& R, const std::string& JobKind, const std::string& ResultKind,
                                    bool Skip, int SimType, int FirstPeriod, int Start, int End) {
  // Other job kinds leave the infix empty but still get the separator: "csv" with "cum" gives
  // "BS1B-c.csv".
  std::string infix;
  if (JobKind == runeng::kTotvexJob || JobKind == runeng::kCumsolJob) infix = "ss";
  if (JobKind == runeng::kSpreonJob || JobKind == runeng::kDevsolJob) infix = "dev";
  std::string r = R.DravolinFileNames.LongFileNames
                      ? LongFilePattern(R, kNoPeriod, SimType, Skip) + R.DravolinFileNames.SeparatorString + infix
                      : SimPattern(R, SimType) + infix;
  if (!ResultKind.empty()) r += ResultKind[0];
  return r + RangePart(R, SimType, FirstPeriod, Start, End) + ".csv";
}

std::string GetCumsolDevsolRSLFileName(const TSimRecord& R, const std::string& JobKind, bool Skip, int SimType,
                                       int FirstPeriod, int Start, int End) {
  return rtl::ChangeFileExt(GetTotvexSpreonFileName(R, JobKind, runeng::kCumPart, Skip, SimType, FirstPeriod, Start, End),
                            filekind::kRsl);
}

std::string GetSEQFileName(const TSimRecord& R, bool Differences, bool Skip, int SimType, int FirstPeriod, int Start,
                           int End) {
  std::string r;
  if (R.DravolinFileNames.LongFileNames) {
    r = LongFilePattern(R, kNoPeriod, SimType, Skip);
    // The separator comes together with "dev", so a plain file has no trailing one: "bs1b.seq".
    if (Differences) r += R.DravolinFileNames.SeparatorString + "dev";
  } else {
    r = SimPattern(R, SimType) + (Differences ? "dev" : "");
  }
  return InDirLowered(R.SimDir, r + RangePart(R, SimType, FirstPeriod, Start, End) + filekind::kSequence);
}

std::string GetSSJobMainLogFileName(const TSimRecord& R, bool Skip, int SimType, int FirstPeriod, int Start, int End) {
  std::string r = R.DravolinFileNames.LongFileNames
                      ? LongFilePattern(R, kNoPeriod, SimType, Skip) + R.DravolinFileNames.SeparatorString + "ss"
                      : SimPattern(R, SimType) + "ss";
  return kxsysutils::MakeFullFileName(R.SimDir, r + RangePart(R, SimType, FirstPeriod, Start, End) + filekind::kLog);
}

// ---- The file of a user file for a period ----------------------------------------------

std::string GetUserFileName2(const TSimRecord& R, int n, int t, int f, bool ListFlag,
                             const TFirstPeriodFiles& FirstPeriodList, bool Skip, int q, TUserFileUsed& Used) {
  const TUserFileRec& uf = R.UserFileDetails[f];
  const int role = uf.KesFilePurpose;
  // Before the first policy period q the sims share the Base's history, so the question is asked
  // again for the Base. Period n reads what period n - 1 left, hence n <= q; a lagged input reads
  // one period further back, hence also q + 1. With q = 2 the Policy reads "fid-bs1b-1998.har" in
  // period 2 and its own file in period 3. The recursion ends after one step because t is then 1.
  if (t > 1 && ((role >= 1 && role <= 3 && n <= q) || (role == 2 && n == q + 1)))
    return GetUserFileName2(R, n, 1, f, ListFlag, FirstPeriodList, Skip, q, Used);
  // w is the file that supplies the data and v the period it is input to, so the name carries
  // period v - 1. A lag moves v one back: in period 3, v is 2 and the file is that of 1998.
  int w, v;
  if (role == 2) {
    w = uf.LagFile;
    v = n - 1;
  } else {
    w = uf.InputUsage[0];
    v = uf.LagFile != 0 ? n - 1 : n;
  }
  const TUserFileRec& uw = R.UserFileDetails[w];
  // A lag in period 1 gives v = 0, which is raised to 1, the starting data.
  if (v < 1) v = 1;
  if (uw.KesFilePurpose == 3) v = 1;
  int B = (uw.IsInput && v <= 1) ? 1 : uf.InputUsage[t];
  // An entry of 2 sends the Policy to the Rerun's file. Without a rerun there is none, so the
  // Base's is read: "ext-bs1b-1999.har".
  if (Skip && t == 3 && uf.InputUsage[3] == 2) B = 1;
  // Filled before the lookup below, so these values are set even when the name comes back empty.
  Used.SimType = B;
  Used.DataYear = R.DataYearForPeriod[v - 1];
  Used.Period = v - 1;
  if (v == 1 && (uw.KesFilePurpose == 1 || uw.KesFilePurpose == 3)) {
    // In period 1 the file has its own entry; later the entry of w counts, so file 7 in period 2
    // uses that of file 4.
    const int entryFile = n == 1 ? f : w;
    Used.FileNo = entryFile;
    const int line =
        dravol::GetFirstYearFileNumber(ListFlag, FirstPeriodList, R.UserFileDetails[entryFile].LogicalName);
    if (line < 1) return "";
    return FirstPeriodList[static_cast<std::size_t>(line - 1)].FileName;  // the user's own name keeps its case
  }
  Used.FileNo = w;
  // f, not w, goes into the pattern, because the role of the file asked for decides whether both
  // periods are named.
  if (R.DravolinFileNames.LongFileNames)
    return Lower(uw.KeyName + R.DravolinFileNames.SeparatorString + LongFilePattern2(R, v - 1, B, f, Skip) + "." +
                 uw.FilTyp);
  return Lower(uw.KeyName + R.SimName[B] + LastTwo(R.DataYearForPeriod[v - 1]) + "." + uw.FilTyp);
}

std::string GetUserFileName(const TSimRecord& R, int Period, int SimType, int UserFile, bool ListFlag,
                            const TFirstPeriodFiles& FirstPeriodList, bool Skip, int FirstPolicyPeriod) {
  TUserFileUsed u;
  return GetUserFileName2(R, Period, SimType, UserFile, ListFlag, FirstPeriodList, Skip, FirstPolicyPeriod, u);
}

}  // namespace simdet
