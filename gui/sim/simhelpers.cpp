#include "gui/sim/simhelpers.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include <algorithm>

#include "gui/sim/cmfread.h"
#include "gui/state/jobrec.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/support/caseresolve.h"
#include "gui/sim/simnames.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

namespace {

std::string JoinAll(const TRange<std::string, 1, 3>& SimNames, const TDravolinFileNames& Opts, int N,
                    bool DoNotRerun) {
  std::array<bool, 3> sel{N >= 1, N >= 2, N >= 3};
  return JoinSelectedBaseNames(SimNames, Opts, sel, DoNotRerun);
}

}  // namespace

std::string GetOfferDS1Name(const std::string& ModelName, const TRange<std::string, 1, 3>& SimNames,
                            const TDravolinFileNames& Opts, const std::string& Dir, bool DoNotRerun) {
  return kxsysutils::MakeFullFileName(
      Dir, ModelName + Opts.SeparatorString + JoinAll(SimNames, Opts, 3, DoNotRerun) + filekind::kSimDetails);
}

std::string GetSimDescriptionFileName(const std::string& ModelName, const TRange<std::string, 1, 3>& SimNames,
                                      const TDravolinFileNames& Opts, const std::string& Dir, bool DoNotRerun) {
  return rtl::ChangeFileExt(GetOfferDS1Name(ModelName, SimNames, Opts, Dir, DoNotRerun), filekind::kSimDescription);
}

std::string GetRunRecordDynamicSimFileName(const std::string& Prefix, const TSimRecord& R, int N, bool DoNotRerun) {
  static const char* ext[] = {".ds3", ".ds4", ".ds5"};
  if (N < 1 || N > 3) throw std::out_of_range("Range check error: N " + std::to_string(N));
  return kxsysutils::MakeFullFileName(R.SimDir, Prefix + R.DravolinFileNames.SeparatorString +
                                                    JoinAll(R.SimName, R.DravolinFileNames, N, DoNotRerun) +
                                                    ext[N - 1]);
}

std::string GetModelNameFromIni(const std::string& IniFile) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(IniFile, ini)) return "";
  return ini->ReadString("Environment", "Model Name", "");
}

bool GetDoNotRerunBaseWithPolClosuresValue(const std::string& IniFile, const std::string& Section) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(IniFile, ini)) return false;
  return rtl::LowerCase(ini->ReadString(Section.empty() ? "Environment" : Section, "Rerun FC with Dev", "yes")) ==
         "no";
}

kxgenfunc::TResult<> WriteUserDSName(const std::string& Value, const std::string& IniFile) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!kxutil::openmemini(IniFile, ini)) return ini->LoadResult();
  ini->WriteString("Run", "User DS name", Value);
  return ini->UpdateFile(false);
}

void GetSLAutoAccMethodForSim(int Period, const TSimRecord& R, const kestypes::TSLMethod& Main,
                              const kestypes::TSLMethod& Alt, const kestypes::TAutoAccMethod& MainAcc,
                              const kestypes::TAutoAccMethod& AltAcc, kestypes::TSLMethod& Method,
                              kestypes::TAutoAccMethod& Acc) {
  if (R.AlternativeSLMethodInUse && R.UseAlternativeSLMethodInYear[Period]) {
    Method = Alt;
    Acc = AltAcc;
  } else {
    Method = Main;
    Acc = MainAcc;
  }
}

bool CheckKeyWordsSeveralClosureShocksFiles(const TSimRecord& R, int Col, int FirstRow, int LastRow, bool AlsoShocks,
                                            int ClosureHelp, int ShocksHelp) {
  if ((Col != 1 && Col != 3) || FirstRow > LastRow) return true;
  bool ok = true;
  for (int row = FirstRow; row <= LastRow; ++row) {
    const std::string cls = CMFbitsFullFileName(R, row, Col);
    if (!runeng::CheckKeyWordsClosureFile(cls, ClosureHelp)) ok = false;
    if (AlsoShocks && !R.CMFbits[row][Col + 1].empty()) {
      const std::string sh = CMFbitsFullFileName(R, row, Col + 1);
      if (!runeng::CheckKeyWordsShocksFile(sh, true, ShocksHelp)) ok = false;
    }
  }
  return ok;
}

namespace {

// The closure and shock files of the table, expanded with the files they name;
// a policy cell of a period before the first policy period whose file is
// missing is passed over.
bool AddCellFiles(const TSimRecord& R, int Row, int Col, std::vector<std::string>& List,
                  std::unordered_set<std::string>& Listed) {
  const std::string& cell = R.CMFbits[Row][Col];
  if (cell.empty() || cell == "?" || cell == "N/A") return true;
  const std::string full = Row >= 0 || !R.CMFbitsFileName[Row][Col].empty()
                               ? CMFbitsFullFileName(R, Row, Col)
                               : CMFBitFullFileName(R, cell + R.CMFStartSuffixes[Col]);
  if ((Col == 3 || Col == 4) && Row >= 1 && Row < runeng::engine.PolStartYearNo && !kxsysutils::FileExists(full))
    return true;
  std::vector<std::string> l;
  (void)runeng::AddFilesNamedCMFFileToList(R.SimDir, rtl::ExtractFileName(full), l);
  for (const std::string& f : l)
    if (Listed.insert(f).second) List.push_back(f);
  return true;
}

std::string ShortLower(const std::string& f) { return rtl::LowerCase(rtl::ExtractFileName(f)); }

}  // namespace

bool CheckShortNamesDataCMFBits(bool Silent) {
  const TSimRecord& R = dravol::SimRec();
  std::vector<std::string> data, cmf;
  std::unordered_set<std::string> listed;
  for (const TFirstPeriodFile& line : dravol::state.FirstYearInputFilesListBox) {
    const std::string& f = line.FileName;
    if (!f.empty() && f != "??") data.push_back(f);
  }
  for (int r = -1; r <= R.NumYear; ++r)
    for (int c = 1; c <= 4; ++c) (void)AddCellFiles(R, r, c, cmf, listed);
  for (const std::string& f : cmf) {
    const std::string shortName = ShortLower(f);
    if (shortName.empty()) continue;
    for (const std::string& d : data) {
      if (ShortLower(d) != shortName) continue;
      if (Silent) return false;
      // Name the cell that brings the file in.
      std::vector<std::string> walk;
      std::unordered_set<std::string> walked;
      for (int r = -1; r <= R.NumYear; ++r)
        for (int c = 1; c <= 4; ++c) {
          (void)AddCellFiles(R, r, c, walk, walked);
          for (const std::string& w : walk)
            if (ShortLower(w) == shortName) {
              workarea::KXMsgDlg("File with short name \"" + rtl::ExtractFileName(f) + "\" is used" + "\r\n" +
                                     " as a data file (Model/Data page)" + "\r\n" + "and in file " +
                                     rtl::ExtractFileName(R.CMFbitsFileName[r][c].empty() ? R.CMFbits[r][c]
                                                                                         : R.CMFbitsFileName[r][c]) +
                                     " on the Closure/Shocks page." + "\r\n" + "Sorry, but this is not allowed." +
                                     "\r\n" + "Please change this.",
                                 wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7154);
              return false;
            }
        }
      workarea::KXMsgDlg("Sorry, internal program problem.\r\nFile not found in routine CheckShortNamesDataCMFBits.\r\n"
                         "Please tell the developers of this program.\r\n[But you can continue running this program.]",
                         wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      return false;
    }
  }
  return true;
}

void ChangeToPage(int Index) {
  dravol::State& s = dravol::state;
  dravol::IDravolinForm& f = dravol::Form();
  if (s.ActivePage != Index) {
    if (f.TabbedNotebook1Changing(Index)) f.ShowPage(Index);
    return;
  }
  const int other = Index == 3 ? 2 : 3;
  if (!f.TabbedNotebook1Changing(other)) return;
  f.ShowPage(other);
  if (f.TabbedNotebook1Changing(Index)) f.ShowPage(Index);
}

namespace {

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::istreambuf_iterator<char> ia(fa), ib(fb), end;
  while (ia != end && ib != end) {
    if (*ia != *ib) return false;
    ++ia;
    ++ib;
  }
  return ia == end && ib == end;
}

}  // namespace

std::string CLSHMarkerFileName(int Types, int Parts) {
  static const char* const kTypes[] = {"all", "base", "pol"};
  static const char* const kParts[] = {"clos-sh", "clos", "sh"};
  if (Types < 1 || Types > 3 || Parts < 1 || Parts > 3) return "";
  return kxsysutils::MakeFullFileName(dravol::state.TempFolder, std::string(kTypes[Types - 1]) + "-" +
                                                                    kParts[Parts - 1] + ".bpcsxxx");
}

bool CompareOneFile(const std::string& FileName, const std::string& CopyDir, const std::string& SourceDir,
                    std::string& Msg) {
  Msg.clear();
  const std::string src = kxsysutils::MakeFullPathName(SourceDir, FileName);
  const std::string cpy = kxsysutils::MakeFullFileName(CopyDir, rtl::ExtractFileName(FileName));
  if (!kxsysutils::FileExists(src)) {
    Msg = "Missing Orig file: " + src + "\r\n[CompareOneFile]";
    return false;
  }
  if (!kxsysutils::FileExists(cpy)) {
    Msg = "Missing Copy file: " + cpy + "\r\n[CompareOneFile]";
    return false;
  }
  if (SameBytes(src, cpy)) return true;
  Msg = "Orig file:\r\n" + src + "\r\n" + "differs from Copy file:" + "\r\n" + cpy + "\r\n[CompareOneFile]";
  return false;
}

bool CompareFilesZipList(const std::vector<std::string>& Files, const std::string& CopyDir,
                         const std::string& SourceDir, std::string& Msg) {
  Msg.clear();
  for (const std::string& f : Files)
    if (!CompareOneFile(f, CopyDir, SourceDir, Msg)) {
      Msg += " [CompareFilesZipList]";
      return false;
    }
  return true;
}

}  // namespace simdet
