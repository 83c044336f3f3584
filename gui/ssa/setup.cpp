#include "gui/ssa/setup.h"

#include <algorithm>
#include <cctype>

#include "gui/data/auxinfo.h"
#include "gui/data/txthar.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/ssalocal.h"
#include "gui/ssa/ssarun.h"
#include "gui/ssa/varyfiles.h"
#include "gui/state/dravol.h"

#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace ssa {

namespace {

void Info(const std::string& Text, int HelpCtx = 0) {
  workarea::KXMsgDlg(Text, wnd::mtInformation, HelpCtx ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK),
                     HelpCtx);
}

}  // namespace

std::string SSANameProblem(const std::string& Name) {
  std::string why;
  if (Name.size() > 5) why = Name + " can have no more than 5 characters.";
  const bool plain = std::all_of(Name.begin(), Name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
  if (Name.empty() || !plain) why += (why.empty() ? "" : "\r\n") + std::string(kBadSSANameMsg);
  return why;
}

bool SSANameIsSafe(const std::string& Name) { return SSANameProblem(Name).empty(); }

bool InitSSACommon2(bool& Go, std::string& Msg) {
  TSSAState& S = SSAState;
  Go = false;
  Msg.clear();
  if (!S.SSANeedMinFile && S.SSASolInfo.NKesCoeff == 0) {
    std::int32_t n = 0;
    if (!auxinfo::GetNumCSHAFile(S.SSAAuxTableFile, n, Msg) ||
        !auxinfo::AddPHarDataCoeffInfoToSolInfo(true, S.SSAAuxTableFile, true, nullptr, n, true, S.SSASolInfo, Msg))
      return false;
  }
  if (!GetReadInfo(S.SSAMinFile, S.SSANeedMinFile, S.SSAAuxTableFile, S.SSASolInfo, S.SSAReadInfo, Msg)) return false;
  if (!ProcessSSAInfo(S.SSAMinFile, S.SSAInfoFile, state.SSAWorkDir, S.SSANeedMinFile, S.SSAAuxTableFile, S.SSASolInfo,
                      S.SSAReadInfo, Msg))
    return false;
  if (!GetParInfo(S.SSAMinFile, state.SSAWorkDir, S.SSANeedMinFile, S.SSASolInfo, S.SSAParInfo, S.SSAReadInfo, Msg)) {
    Info("Problem determining the parameters\r\n" + Msg);
    return false;
  }
  std::string ignored;
  FreeSSAReport(true, ignored);
  SSAReport = TSSAReport{};
  Msg.clear();
  if (dravol::state.SSABatchRequested) {
    // The refusal of a details line is a message batch mode answers: the
    // batch jobs log gets its text (the line and the reason), as it gets
    // the job's refusals.
    const std::size_t told = wnd::BatchAnsweredTexts().size();
    Go = ApplyBatchDetails(Msg);
    if (!Go && Msg.empty()) {
      Msg = "Problems with the lines of the SSA Details file " + dravol::state.SSABatchDetailsFile;
      const std::vector<std::string>& texts = wnd::BatchAnsweredTexts();
      for (std::size_t i = told; i < texts.size(); ++i) Msg += "\r\n" + texts[i];
    }
  } else {
    Go = ShowDetailsForm(Msg);
  }
  if (!Msg.empty()) return false;
  if (!Go) return true;
  if (S.DimSensAnal == 0) {
    Info("You have not selected anything to vary.", 9007);
    return false;
  }
  std::int32_t levels = 0, rows = 0, cols = 0;
  const std::int32_t liu = QNLiuSolves(S.DimSensAnal, levels, rows, cols);
  S.LiuLevels = levels;
  S.LiuNumRows = rows;
  S.LiuNumCols = cols;
  if (dravol::state.SSABatchRequested) {
    S.SSAQuadType = dravol::state.SSABatchQuadrature;
  } else {
    std::string name, err;
    state.ProposedSSAName = FindNewSSAName(name, err) ? name : "ssa1";
    ShowQuadForm(liu);
  }
  if (S.SSAKeepVaryFiles) S.SSAKeepVaryDir = S.SSASimDir;
  if (S.SSAQuadType == "s") {
    S.NumSSASims = 2 * S.DimSensAnal;
  } else if (S.SSAQuadType == "l") {
    S.NumSSASims = liu;
  } else {
    S.NumSSASims = 0;
    Go = false;
    Info("Not doing SSA");
    return true;
  }
  if (S.SSAQuadType == "l") GenerateLiuMatrix(S.LiuMatrix, S.DimSensAnal, S.LiuLevels);
  std::int32_t n = 0;
  if (!VaryingParamFiles(state.SSAWorkDir, n, Msg)) return false;
  if (!VaryingParamHeadersAllFiles(state.SSAWorkDir, n, Msg)) return false;
  if (!InitiateSSAReport(S.NumSSASims, S.SSAType, S.SSAQuadType, S.DimSensAnal, S.NumVaryParamFiles, Msg)) return false;
  state.SSADoneFlags = std::string(static_cast<std::size_t>(S.NumSSASims), 'n');
  state.SSAAllDoneFlags = std::string(static_cast<std::size_t>(S.NumSSASims), 'y');
  Go = true;
  return true;
}

bool CreateAllVaryingParamFiles(std::string& Msg) {
  TSSAState& S = SSAState;
  for (int i = 1; i <= S.NumVaryParamFiles; ++i) {
    const TVaryingParamFile& f = S.VaryParamFiles[static_cast<std::size_t>(i)];
    const std::string copy = Work(f.LogicalFileName + "-orig-forstashon.har");
    if (f.FileType == "t") {
      std::int32_t n = 0;
      if (!txthar::TXTtoHAR(f.OrigFileName, copy, "Dravolin", true, n, Msg)) return false;
    } else if (!kxutil::APIFileCopy(f.OrigFileName, copy, 5, Msg)) {
      return false;
    }
  }
  if (!WriteParamSSAInfo(state.SSAWorkDir, 0, S.SSAModelKXVer, Msg)) return false;
  const std::string sti = Work("stashon.sti");
  const std::string rpt = rtl::ChangeFileExt(sti, filekind::kReport);
  if (!RunSSAProgram(kxsysutils::MakeFullFileName(S.SSAProgDir, kStashonProgram), sti, state.SSAWorkDir,
                     "Could not launch windows STASHON job !", Msg))
    return false;
  if (!kxutil::CheckRPTRanOk(rpt)) {
    const std::string log = rtl::ChangeFileExt(rpt, filekind::kLog);
    if (kxsysutils::FileExists(log)) {
      dravol::RunEditor2(log, false);
      workarea::KXMsgDlg("Sorry there was an error running the program STASHON.\r\n" +
                             (dravol::state.BatchMode ? "Log file: " + log : std::string("Log file is shown.")),
                         wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    } else {
      workarea::KXMsgDlg("Sorry, there was an error running the program STASHON but there is no log file available.",
                         wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    }
    Msg = "Error running the program STASHON";
    return false;
  }
  for (int i = 1; i <= S.NumVaryParamFiles; ++i) {
    const TVaryingParamFile& f = S.VaryParamFiles[static_cast<std::size_t>(i)];
    if (f.FileType != "t") continue;
    for (int n = 1; n <= S.NumSSASims; ++n) {
      const std::string har = VaryingHAParamFileForSSARun(f.LogicalFileName, n);
      std::int32_t k = 0;
      if (!txthar::HARtoTXT(har, rtl::ChangeFileExt(har, ".dat"), false, false, k, Msg)) return false;
    }
  }
  for (int i = 1; i <= S.NumVaryParamFiles; ++i) {
    const TVaryingParamFile& f = S.VaryParamFiles[static_cast<std::size_t>(i)];
    std::int32_t heads = 0;
    if (!VaryingParamHeaders(f.LogicalFileName, f.FileType, state.SSAWorkDir, heads)) {
      Msg.clear();
      return false;
    }
    for (int n = 1; n <= S.NumSSASims; ++n)
      if (!WriteParamBat(state.SSAWorkDir, f.FileType, f.LogicalFileName, n, S.SSASolInfo, S.SSAOrigSolFile, Msg))
        return false;
  }
  if (S.SSAKeepVaryFiles && !S.SSAKeepVaryDir.empty()) {
    for (int n = 1; n <= S.NumSSASims; ++n)
      for (int i = 1; i <= S.NumVaryParamFiles; ++i) {
        const TVaryingParamFile& f = S.VaryParamFiles[static_cast<std::size_t>(i)];
        kxsysutils::ForceDirectories(S.SSAKeepVaryDir);
        const std::string from = VaryingParamFileForSSARunOf(f.LogicalFileName, n);
        if (!kxsysutils::FileExists(from)) {
          Msg = "Varying param file \r\n   " + from + "\r\ndoes not exist";
          return false;
        }
        const std::string to = kxsysutils::MakeFullFileName(
            S.SSAKeepVaryDir, f.LogicalFileName + "-" + std::to_string(n) + "-" + dravol::state.SSAName +
                                  (f.FileType == "t" ? ".txt" : filekind::kHeaderArray));
        if (!qmutil::FileCopyPossiblyIncId2(from, to, false, Msg)) return false;
      }
  }
  return true;
}

bool ApplyBatchDetails(std::string& Msg) {
  std::vector<std::string> lines;
  const std::string& file = dravol::state.SSABatchDetailsFile;
  TSensModel M;
  BuildSensModel(SSAState.SSASolInfo, SSAState.SSAParInfo, M);
  ClearVaryingList();
  if (!kxsysutils::FileExists(file)) {
    Msg = "SSA Details file " + file + " does not exist";
    return false;
  }
  if (!ReadTextLines(file, lines, Msg)) return false;
  if (!ProcessShockMemoLines(M, lines, "memo", 0, "")) return false;
  if (!WriteTextLines(Work("ssashkv.lis"), lines, Msg) ||
      !WriteTextLines(kxsysutils::MakeFullFileName(SSAState.SSADetailsDir, "LastSSA-Details.ssd"), lines, Msg))
    return false;
  return true;
}

void SSABatchFailed(const std::string& Text) {
  if (dravol::state.SSABatchRequested) dravol::Form().CloseInBatchMode(true, Text);
}

bool RunBatchSSA(const std::string& Option, const std::string& DetailsFile, const std::string& Name,
                 const std::string& Refusal) {
  dravol::State& st = dravol::state;
  const std::string quad = Option.size() > 10 ? Option.substr(10) : std::string();
  const std::string expected = "Expect \"-dossa-par-s <ssd-file> <ssa-name>\" or \"-dossa-par-l <ssd-file> <ssa-name>\"";
  // A batch request from the start, so that a refused option ends the run
  // with its message.
  st.SSABatchRequested = true;
  if ((quad != "-s" && quad != "-l") || DetailsFile.empty()) {
    SSABatchFailed(expected);
    return false;
  }
  if (const std::string why = SSANameProblem(Name); !why.empty()) {
    SSABatchFailed(expected + "\r\n" + why);
    return false;
  }
  if (!Refusal.empty()) {
    SSABatchFailed(Refusal);
    return false;
  }
  st.SSABatchQuadrature = quad.substr(1);
  // The user names the file as a shell in their folder finds it.
  st.SSABatchDetailsFile = DetailsFile.front() == '/'
                               ? DetailsFile
                               : kxsysutils::MakeFullFileName(st.StartUpFolder, DetailsFile);
  st.SSAName = Name;
  std::string msg;
  return StartSSAForDravolin(msg);
}

}  // namespace ssa
