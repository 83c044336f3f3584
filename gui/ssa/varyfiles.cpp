// The varying parameter files: which logical files and headers vary, the
// instructions for the program that makes one copy of each file per SSA
// sim, the names of those copies, and the varied values for the report.
#include <cmath>
#include <filesystem>

#include "gui/data/hardata.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/varyfiles.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/system/system.h"

namespace ssa {

namespace {

using kxutil::FlexEqualStrings;

std::string In(const std::string& Dir, const std::string& Name) { return kxsysutils::MakeFullFileName(Dir, Name); }

// 1-based characters From..To of L (fewer when the line is shorter).
std::string Chars(const std::string& L, std::size_t From, std::size_t To) {
  // The first two tests keep the substr start inside the line, so it cannot throw, and the last
  // keeps the unsigned length from wrapping when To lies before From. Such ranges give an empty
  // string instead.
  if (From < 1 || L.size() < From || To < From) return std::string();
  return L.substr(From - 1, std::min(L.size(), To) - (From - 1));
}

// Guards names that become lines of the job files. The bytes are read as unsigned char so that
// those of 128 and above, as in UTF-8 names, pass; with a signed char they would be negative and
// fail the test against 32.
bool Writable(const std::string& Name, std::string& ErrMsg) {
  for (unsigned char c : Name)
    if (c == '"' || c < 32 || c == 127) {
      ErrMsg = "The file name " + Name + " holds a character that cannot be written into a job file";
      return false;
    }
  return true;
}

}  // namespace

bool ProcessOneParamLine(const std::string& L, TParamLineFields& F) {
  const std::size_t e = L.find('='), s = L.find('*'), b = L.find('\\'), q = L.find('?');
  if (e == std::string::npos || s == std::string::npos || b == std::string::npos || q == std::string::npos) return false;
  const std::size_t E = e + 1, S = s + 1, B = b + 1, Q = q + 1;
  F.FileType = Chars(L, E + 2, E + 2);
  F.Header = Chars(L, E + 4, E + 7);
  F.LogicalFile = Chars(L, E + 9, E + 28);
  F.Kind = Chars(L, S + 2, S + 2);
  // E is unsigned, so E - 2 is formed only when it cannot wrap. If "=" comes before "*", the range
  // is reversed and the text comes out empty.
  const std::string qn = TrimmedBoth(E >= 2 ? Chars(L, S + 4, E - 2) : std::string());
  char* end = nullptr;
  const long v = std::strtol(qn.c_str(), &end, 10);
  // Text that is empty or has anything after the number gives -1, yet the line still counts as
  // read; only a missing mark makes the function return false.
  F.Quantity = !qn.empty() && end && *end == '\0' ? static_cast<std::int32_t>(v) : -1;
  F.Elements = TrimmedBoth(Q >= 2 ? Chars(L, B + 2, Q - 2) : std::string());
  return true;
}

// Each readable line contributes its type and logical file, and dropping the repeats leaves one
// line per file: two elements in "h PARAMS" and one in "t TXTFL" give a Count of 2.
bool VaryingParamFiles(const std::string& WorkDir, std::int32_t& Count, std::string& ErrMsg) {
  std::vector<std::string> in, out;
  Count = 0;
  if (!ReadTextLines(In(WorkDir, "sensanal.dat"), in, ErrMsg)) return false;
  for (const std::string& l : in) {
    TParamLineFields f;
    if (ProcessOneParamLine(l.substr(0, 255), f)) out.push_back(f.FileType + " " + f.LogicalFile);
  }
  if (!WriteTextLines(In(WorkDir, "varyf1.lis"), out, ErrMsg)) return false;
  if (!RemoveDuplicateLines(In(WorkDir, "varyf1.lis"), In(WorkDir, "varyfile.lis"), Count)) {
    ErrMsg = "Error removing duplicate lines in varyf1.lis";
    return false;
  }
  // Set only once both lists are written, so a failure leaves the earlier number in place. The
  // loops over VaryParamFiles run from 1 to this number, so the entries must be filled to match
  // before they are used.
  SSAState.NumVaryParamFiles = Count;
  return true;
}

// Leaves the distinct headers of one logical file in "varyhead.lis". Each call replaces that list,
// and WriteParamBat reads it, so call this for the same logical file first. A header left in twice
// would make WriteParamBat count its elements twice.
bool VaryingParamHeaders(const std::string& Logical, const std::string& /*Type*/, const std::string& WorkDir,
                         std::int32_t& Count) {
  std::vector<std::string> in, out;
  std::string msg;
  Count = 0;
  if (!ReadTextLines(In(WorkDir, "sensanal.dat"), in, msg)) return false;
  for (const std::string& l : in) {
    TParamLineFields f;
    if (ProcessOneParamLine(l, f) && FlexEqualStrings(f.LogicalFile, Logical)) out.push_back(Pad4(f.Header));
  }
  return WriteTextLines(In(WorkDir, "varyh1.lis"), out, msg) &&
         RemoveDuplicateLines(In(WorkDir, "varyh1.lis"), In(WorkDir, "varyhead.lis"), Count);
}

// Splits line I, counted from 1, of "varyfnam.lis" into type, logical name and data file. Only the
// first blank after the logical name separates, so "t TXTFL /a/t x.txt" gives the file "/a/t
// x.txt" with its inner blank kept.
bool ParamFileInfo(std::int32_t I, const std::string& WorkDir, std::string& Type, std::string& Logical,
                   std::string& File, std::string& ErrMsg) {
  std::vector<std::string> L;
  if (!ReadTextLines(In(WorkDir, "varyfnam.lis"), L, ErrMsg)) return false;
  if (L.empty() || I < 1 || static_cast<std::size_t>(I) > L.size()) {
    ErrMsg = "No line " + std::to_string(I) + " in " + In(WorkDir, "varyfnam.lis");
    return false;
  }
  const std::string l = L[static_cast<std::size_t>(I - 1)].substr(0, 255);
  Type = l.size() >= 2 ? l.substr(0, 1) : std::string();
  const std::string rest = l.size() > 2 ? l.substr(2) : std::string();
  const std::size_t sp = rest.find(' ');
  Logical = rest.substr(0, sp);
  File = sp == std::string::npos ? std::string() : TrimmedBoth(rest.substr(sp + 1));
  // Quotes are removed only as a pair around the whole name; a lone one stays.
  if (File.size() >= 2 && File.front() == '"' && File.back() == '"') File = File.substr(1, File.size() - 2);
  return true;
}

// Writes two files of answers in which the position of a line gives its meaning, so neither the
// order nor the number of lines may change by accident. With 3 varying quantities and 2 files,
// "ssainfo.txt" has 3 + 3 + 1 + 6 + 1 = 14 lines, and one more for the "l" quadrature. It is
// written before "stashon.sti", so a failure on the second leaves the first behind.
bool WriteParamSSAInfo(const std::string& WorkDir, std::int32_t Line7, std::int32_t KXVer, std::string& ErrMsg) {
  const TSSAState& S = SSAState;
  std::vector<std::string> L = {S.SSAQuadType, std::to_string(S.DimSensAnal), std::to_string(S.NumSSASims)};
  for (int i = 1; i <= S.DimSensAnal; ++i) {
    std::string v;
    qmutil::KXKXrealToString(S.VaryAmounts[static_cast<std::size_t>(i)], v);
    L.push_back(std::string(" ") + S.VaryTypeChars[static_cast<std::size_t>(i)] + " " +
                S.DistTypeChars[static_cast<std::size_t>(i)] + " " + v);
  }
  L.push_back(std::to_string(S.NumVaryParamFiles));
  // Three lines per file: logical name, type and original data file. The number of files just
  // above tells how many such groups follow.
  for (int i = 1; i <= S.NumVaryParamFiles; ++i) {
    const TVaryingParamFile& f = S.VaryParamFiles[static_cast<std::size_t>(i)];
    // A line break in a name would make another answer.
    if (!Writable(f.LogicalFileName, ErrMsg) || !Writable(f.OrigFileName, ErrMsg)) return false;
    L.push_back(f.LogicalFileName);
    L.push_back(f.FileType);
    L.push_back(f.OrigFileName);
  }
  L.push_back(std::to_string(Line7));
  if (S.SSAQuadType == "l")
    L.push_back(std::to_string(S.LiuNumRows) + " " + std::to_string(S.LiuNumCols) + " " + std::to_string(S.LiuLevels));
  if (!WriteTextLines(In(WorkDir, "ssainfo.txt"), L, ErrMsg)) return false;
  const std::string sti = In(WorkDir, "stashon.sti");
  const std::string rpt = rtl_ChangeExt(sti, filekind::kReport);
  // Both become lines of their own in "stashon.sti", so they must pass the same test as the file
  // names.
  if (!Writable(rpt, ErrMsg) || !Writable(WorkDir, ErrMsg)) return false;
  std::vector<std::string> T = {"bat", "rpt", rpt};
  if (KXVer < 90020) T.push_back("-whs");
  T.push_back(" ");
  T.push_back(WorkDir);
  return WriteTextLines(sti, T, ErrMsg);
}

// Replaces what follows the last dot of the file name, or appends when there is none; Ext may come
// with or without its dot, and dots in folder names are left alone.
std::string rtl_ChangeExt(const std::string& Name, const std::string& Ext) {
  return std::filesystem::path(Name).replace_extension(Ext).string();
}

// Takes the type from the stored entry but passes on the logical name as the caller spelled it. An
// unknown name shows an error message and returns an empty string, which callers must not use as a
// file name.
std::string VaryingParamFileForSSARunOf(const std::string& Logical, std::int32_t N) {
  for (int i = 1; i <= SSAState.NumVaryParamFiles; ++i) {
    const TVaryingParamFile& f = SSAState.VaryParamFiles[static_cast<std::size_t>(i)];
    if (!FlexEqualStrings(f.LogicalFileName, Logical)) continue;
    return VaryingParamFileForSSARun(TVaryingLogicalName{Logical, f.FileType == "t"}, N);
  }
  workarea::KXMsgDlg("Internal error in routine  VaryingParamFileForSSARun. Did not find the name", wnd::mtError,
                     wnd::Btn(wnd::mbOK), 0);
  return std::string();
}

void ClearSSASimDirs() {
  // Only inside the program's own work folder: an empty one would name
  // folders relative to the current folder.
  if (state.SSAWorkDir.empty() || !plat::sys::inside_owned_folder(state.SSAWorkDir)) return;
  // Goes through every possible slot, not just those of the latest analysis, so folders filled by
  // an earlier one with more slots are emptied too.
  for (int i = 1; i <= kMaxSSASlots; ++i) {
    const std::string d = In(state.SSAWorkDir, "ssasimdir" + std::to_string(i));
    std::error_code ec;
    // symlink_status does not follow links, so a link with a slot's name is skipped and the folder
    // it points to keeps its files. With the error code a missing folder does not throw; it simply
    // counts as no directory.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(d, ec))) kxutil::ClearDirectory(d);
  }
}

// Writes no file: it fills column N of SSAReport for the elements that vary in one logical file.
// "varyhead.lis" must hold that file's headers, and the report must already be sized for the sims
// and elements. A second call for the same file and sim would count its rows twice in
// VaryMatrixRowsDone.
bool WriteParamBat(const std::string& WorkDir, const std::string& /*Type*/, const std::string& Logical,
                   std::int32_t N, const solinfo::TSolInfoRec& SolInfo, const std::string& OrigSolFile,
                   std::string& Msg) {
  std::vector<std::string> heads, lines;
  if (!ReadTextLines(In(WorkDir, "varyhead.lis"), heads, Msg) || !ReadTextLines(In(WorkDir, "sensanal.dat"), lines, Msg))
    return false;
  std::string remembered;
  std::vector<double> values;  // the remembered coefficient's values, first argument fastest
  TSSAReport& R = SSAReport;
  const std::string slc = rtl_ChangeExt(OrigSolFile, filekind::kSolutionCoefficients);
  for (const std::string& h : heads) {
    const std::string H = h.substr(0, 4);
    for (std::size_t li = 0; li < lines.size(); ++li) {
      const std::string& l = lines[li];
      TParamLineFields f;
      if (!ProcessOneParamLine(l, f) || !FlexEqualStrings(f.LogicalFile, Logical) || !FlexEqualStrings(f.Header, H))
        continue;
      double x = 0;
      if (!CalculateSSAValue(N, SSAState.DimSensAnal, SSAState.VaryAmounts, f.Quantity, SSAState.NumSSASims,
                             SSAState.SSAQuadType, SSAState.LiuMatrix, SSAState.DistTypeChars, x)) {
        Msg = "Could not calculate the SSA value of quantity " + std::to_string(f.Quantity);
        return false;
      }
      // Turns the drawn x into what is applied to the original value: for "P" a percentage becomes
      // a factor (10 gives 1.1), for "F" the factor is exp(x), and otherwise x is used as it is.
      const double v = f.Kind == "P" ? x / 100 + 1 : f.Kind == "F" ? std::exp(x) : x;
      std::string name;
      int m = 0;
      std::array<std::int64_t, 8> pos{};
      if (!FindNameAndArgsFromLineOfSensAnalFile(l, name, m, pos)) {
        Msg = "Cannot read the elements of line " + l;
        return false;
      }
      std::int32_t K = 0;
      // Elements of one coefficient that follow each other reuse the values already read; a change
      // of name reads the SLC file again.
      if (!FlexEqualStrings(name, remembered)) {
        remembered = name;
        values.clear();
        for (int c = 1; c <= SolInfo.NKesCoeff && K == 0; ++c)
          if (FlexEqualStrings(SolInfo.SCoeffData[static_cast<std::size_t>(c)].CoeffName, name)) K = c;
        if (K == 0) return Msg = "Internal error. Did not find " + name + " in SolInfo", false;
        if (SolInfo.SCoeffData[static_cast<std::size_t>(K)].NCoeffSet != m)
          return Msg = "Internal error. NCoeffSet mismatch for " + name, false;
        if (!kxsysutils::FileExists(slc))
          return Msg = "Could not find SLC file from the original simulation, namely\r\n   " + slc +
                       "\r\n[Need this file for SSAReport info about varying parameter values]",
                 false;
        // Must come before the padding below: header names have four digits, and with five the
        // unsigned count of zeros would wrap.
        if (K >= 10000) return Msg = "Internal error. ParamCSNO exceeds 9999. We need to fix this.", false;
        // The coefficient's number with leading zeros, so 37 reads header "0037".
        const std::string hn = std::string(4 - std::to_string(K).size(), '0') + std::to_string(K);
        kxhar::PKXHeader hd;
        if (!kxhar::ReadHeaderFromHarFile(slc, hn, hd, Msg) || !hd)
          return Msg = Msg.empty() ? "Internal error. Did not find " + hn + " in FData" : Msg, false;
        hd->RealMat.ForEachRow(hd->RealMat.DimLen, [&](const kxdyndim::TKXDim1<double>& row, const kxdyndim::TDims&) {
          for (std::int64_t i = 1; i <= hd->RealMat.DimLen[7]; ++i) values.push_back(row[i]);
          return true;
        });
      }
      // Position of the element, first argument fastest, over the coefficient's sets.
      std::int64_t at = 0, stride = 1;
      // Looked up again because K stays 0 when the remembered values are reused.
      const solinfo::TCoeffRec* c = nullptr;
      for (int k = 1; k <= SolInfo.NKesCoeff && !c; ++k)
        if (FlexEqualStrings(SolInfo.SCoeffData[static_cast<std::size_t>(k)].CoeffName, name))
          c = &SolInfo.SCoeffData[static_cast<std::size_t>(k)];
      // Builds an index from 0. With sets of 3 and 4 elements, position (2,3) gives (2 - 1) * 1 +
      // (3 - 1) * 3 = 7. A set number outside SetData counts as length 1.
      for (int d = 1; d <= m; ++d) {
        at += (pos[static_cast<std::size_t>(d)] - 1) * stride;
        const std::int32_t s = c ? c->CoeffSets[static_cast<std::size_t>(d)] : 0;
        stride *= s >= 1 && static_cast<std::size_t>(s) < SolInfo.SetData.size() ? SolInfo.SetData[static_cast<std::size_t>(s)].SetLen : 1;
      }
      if (at < 0 || static_cast<std::size_t>(at) >= values.size())
        return Msg = "Element of " + name + " is outside its values in " + slc, false;
      const double o = values[static_cast<std::size_t>(at)];
      // Sims count from 1, so entry 0 is never written here.
      if (N < 1 || static_cast<std::size_t>(N) >= R.VaryMatrixRowsDone.size())
        return Msg = "SSA sim " + std::to_string(N) + " is not in the report", false;
      // The report lists the components in the order of "sensanal.dat", so
      // each takes the row of its own line (in file and header order the
      // rows of several files or headers would name other components).
      ++R.VaryMatrixRowsDone[static_cast<std::size_t>(N)];
      const std::size_t r = li + 1;
      if (r >= R.VaryMatrix.size() || r >= R.OriginalSSAValues.size())
        return Msg = "More varying elements than report rows", false;
      R.VaryMatrix[r][static_cast<std::size_t>(N)] = x;
      // Kind "C" adds the change and the others multiply: an original 2 becomes 2.5 with "C" and
      // 0.5, and 2.2 with "P" and 10. VaryMatrix keeps the drawn x itself.
      R.VaryMatrixSSA[r][static_cast<std::size_t>(N)] = f.Kind == "C" ? o + v : o * v;
      R.OriginalSSAValues[r] = o;
    }
  }
  return true;
}

bool FindNameAndArgsFromLineOfSensAnalFile(const std::string& Line, std::string& Name, int& M,
                                           std::array<std::int64_t, 8>& Pos) {
  // Arguments beyond M keep position 1, and entry 0 is unused, which is why M may be at most 7.
  Pos.fill(1);
  const std::vector<std::string> w = SplitSSAWords(Line);
  // Words: "Vary", name, m, "\", positions..., "?".
  if (w.size() < 4) return false;
  Name = w[1];
  char* end = nullptr;
  const long m = std::strtol(w[2].c_str(), &end, 10);
  if (w[2].empty() || *end != '\0' || m < 0 || m > 7) return false;
  M = static_cast<int>(m);
  for (int d = 1; d <= M; ++d) {
    const std::size_t i = 3 + static_cast<std::size_t>(d);
    if (i >= w.size()) return false;
    const long p = std::strtol(w[i].c_str(), &end, 10);
    if (w[i].empty() || *end != '\0' || p < 1) return false;
    Pos[static_cast<std::size_t>(d)] = p;
  }
  return true;
}

}  // namespace ssa
