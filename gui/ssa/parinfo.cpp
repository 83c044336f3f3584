// The model's parameters that may vary and the statements that read them,
// from the model information text file or the auxiliary table file; and the
// sensitivity information file that keeps parameters fixed or tied together.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "gui/data/harhelp.h"
#include "gui/forms/workarea.h"
#include "gui/ssa/sens.h"
#include "gui/support/commonfunc_strings.h"

#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"

namespace ssa {

namespace {

using kxutil::FlexEqualStrings;

std::string Cols(const std::string& L, std::size_t from, std::size_t to) {
  if (L.size() < from) return std::string();
  return L.substr(from - 1, std::min(L.size(), to) - (from - 1));
}

std::string Col(const std::string& L, std::size_t at) { return L.size() >= at ? std::string(1, L[at - 1]) : std::string(); }

// One coefficient of the "#COEFFICIENTS" section.
struct TMinCoeff {
  std::string Name;  // as read, 12 characters
  std::int32_t NSets = 0;
  std::array<std::int32_t, 8> Sets{};
  char CSTP = ' ', IsRdCh = ' ', CSIUFM = ' ';
  std::string Desc;
};

// The lines after the one that equals Keyword; false when there is none.
bool SectionAfter(const std::vector<std::string>& L, const std::string& Keyword, std::size_t& At) {
  for (std::size_t i = 0; i < L.size(); ++i)
    if (L[i] == Keyword) {
      At = i + 1;
      return true;
    }
  return false;
}

bool ParseInt(const std::string& S, std::int64_t& V) {
  std::istringstream in(S);
  return static_cast<bool>(in >> V);
}

bool ReadMinCoeffs(const std::string& MinFile, std::vector<TMinCoeff>& Out, std::string& Msg) {
  std::vector<std::string> L;
  Out.clear();
  if (!ReadTextLines(MinFile, L, Msg)) return false;
  std::size_t i = 0;
  if (!SectionAfter(L, "#COEFFICIENTS", i)) {
    Msg = "Could not find \"#COEFFICIENTS\" line";
    return false;
  }
  std::int64_t n = 0;
  if (i >= L.size() || !ParseInt(L[i++], n) || n < 0 || n > static_cast<std::int64_t>(L.size())) {
    Msg = "Bad count of coefficients in " + MinFile;
    return false;
  }
  for (std::int64_t k = 0; k < n; ++k) {
    if (i >= L.size()) {
      Msg = "Unexpected end of " + MinFile;
      return false;
    }
    const std::string& l = L[i++];
    TMinCoeff c;
    c.Name = Cols(l, 7, 18);
    // An entry too short to hold its count of sets is refused like a bad count.
    std::size_t p = std::min<std::size_t>(18, l.size());
    while (p < l.size() && l[p] == ' ') ++p;
    std::size_t q = p;
    while (q < l.size() && (std::isdigit(static_cast<unsigned char>(l[q])) || l[q] == '-')) ++q;
    std::int64_t ns = 0;
    if (!ParseInt(l.substr(p, q - p), ns) || ns < 0 || ns > 7) {
      Msg = "Bad coefficient entry in " + MinFile + ": " + l;
      return false;
    }
    c.NSets = static_cast<std::int32_t>(ns);
    auto at = [&](std::size_t j) { return j < l.size() ? l[j] : ' '; };
    c.CSTP = at(q + 1);
    c.IsRdCh = at(q + 3);
    c.CSIUFM = at(q + 5);
    c.Desc = q + 6 < l.size() ? l.substr(q + 6) : std::string();
    int got = 0;
    while (got < c.NSets && i < L.size()) {
      std::istringstream in(L[i++]);
      std::int64_t s;
      while (got < c.NSets && in >> s) c.Sets[static_cast<std::size_t>(++got)] = static_cast<std::int32_t>(s);
    }
    if (got < c.NSets) {
      Msg = "Unexpected end of " + MinFile;
      return false;
    }
    Out.push_back(c);
  }
  return true;
}

bool IsParChars(char CSTP, char IsRdCh, char CSIUFM) { return CSTP == 'r' && IsRdCh == 'y' && CSIUFM == 'r'; }

// The coefficients with their argument sets, from either source.
bool CoeffList(const std::string& MinFile, bool NeedMinFile, const solinfo::TSolInfoRec& SolInfo,
               std::vector<TMinCoeff>& Out, std::string& Msg) {
  if (NeedMinFile) return ReadMinCoeffs(MinFile, Out, Msg);
  Out.clear();
  for (int i = 1; i <= SolInfo.NKesCoeff && static_cast<std::size_t>(i) < SolInfo.SCoeffData.size(); ++i) {
    const solinfo::TCoeffRec& c = SolInfo.SCoeffData[static_cast<std::size_t>(i)];
    TMinCoeff m;
    m.Name = c.CoeffName;
    m.NSets = c.NCoeffSet;
    m.Sets = c.CoeffSets;
    m.CSTP = c.CSTP;
    m.IsRdCh = c.IsRdCh;
    m.CSIUFM = c.CSIUFM;
    m.Desc = c.CoeffDesc;
    Out.push_back(m);
  }
  return true;
}

bool ReadAuxReads(const std::string& Aux, solinfo::TSolInfoRec& SolInfo, TSSAReadInfo& Info, std::string& Msg) {
  std::vector<std::int32_t> rdfn, ncsr, csri;
  std::vector<std::string> rdhd, igtp, flfm, flln, rdin;
  std::int64_t n = 0;
  if (!harhelp::GetIntegerVectorHAFindSize(Aux, "RDFN", rdfn, n, Msg)) return false;
  const std::int64_t nread = n;
  if (nread > kMaxKESRead) return Msg = std::to_string(nread), false;
  std::int64_t nst = 0, ncs = 0, nfl = 0, nfl2 = 0, n1 = 0, n2 = 0, n3 = 0;
  if (!harhelp::GetCharacterVectorHAFindSizes(Aux, "RDHD", rdhd, n1, n2, Msg) ||
      !harhelp::GetIntegerVectorHAFindSize(Aux, "NCSR", ncsr, nst, Msg) ||
      !harhelp::GetCharacterVectorHAFindSizes(Aux, "IGTP", igtp, n3, n2, Msg) ||
      !harhelp::GetIntegerVectorHAFindSize(Aux, "CSRI", csri, ncs, Msg) ||
      !harhelp::GetCharacterVectorHAFindSizes(Aux, "FLFM", flfm, nfl, n2, Msg) ||
      !harhelp::GetCharacterVectorHAFindSizes(Aux, "FLLN", flln, nfl2, n2, Msg) ||
      !harhelp::GetCharacterVectorHAFindSizes(Aux, "RDIN", rdin, n2, n3, Msg))
    return false;
  // The readers keep an unused entry 0; the lists below count from 0.
  const auto from0 = [](auto& v) {
    if (!v.empty()) v.erase(v.begin());
  };
  from0(rdfn);
  from0(rdhd);
  from0(ncsr);
  from0(igtp);
  from0(csri);
  from0(flfm);
  from0(flln);
  from0(rdin);
  std::int64_t sum = 0;
  for (std::int32_t v : ncsr) sum += v;
  if (n1 != nread || n3 < 0 || static_cast<std::int64_t>(igtp.size()) != nst || ncs != sum || nfl != nfl2 ||
      static_cast<std::int64_t>(rdin.size()) != nread) {
    Msg = "Unexpected header sizes in " + Aux;
    return false;
  }
  Info.NRead = static_cast<std::int32_t>(nread);
  Info.Reads.assign(static_cast<std::size_t>(nread) + 1, TSSAReadRec{});
  for (std::int64_t k = 1; k <= nread; ++k) {
    TSSAReadRec& r = Info.Reads[static_cast<std::size_t>(k)];
    const std::int32_t f = rdfn[static_cast<std::size_t>(k - 1)];
    if (f > 0 && f <= nfl) {
      r.FileFormat = TrimmedBoth(flfm[static_cast<std::size_t>(f - 1)]);
      r.LogicalFileName = TrimmedBoth(flln[static_cast<std::size_t>(f - 1)]);
    } else if (f == -1) {
      r.FileFormat = "t";
      r.LogicalFileName = "(terminal)";
    } else {
      Msg = "Unexpected RDFLN value";
      return false;
    }
    r.Header = rdhd[static_cast<std::size_t>(k - 1)];
    r.ReadIn = TrimmedBoth(rdin[static_cast<std::size_t>(k - 1)]);
  }
  // The argument sets of each read tell whether it reads the whole
  // coefficient: one row per read, one column per argument.
  kxhar::PKXHeader rdag;
  std::string why;
  if (!kxhar::ReadHeaderFromHarFile(Aux, "RDAG", rdag, why)) {
    Msg = why;  // the header is there but cannot be read: the reader says why
    return false;
  }
  if (!rdag) {
    Msg = "Error reading RDARG data for AXT/FVT file: nil header";
    return false;
  }
  if (rdag->GetHeadType() != "2I") {
    Msg = "Error reading RDARG data for AXT/FVT file: expected integer header";
    return false;
  }
  if (rdag->OrigDims[7] != 7) {
    Msg = "Error reading RDARG data for AXT/FVT file: NumCol<>7";
    return false;
  }
  if (rdag->OrigDims[6] != nread) {
    Msg = "Error reading RDARG data for AXT/FVT file: NumRow <> NumRd";
    return false;
  }
  std::int64_t p = 0, r = 0;
  for (std::int64_t s = 0; s < nst; ++s) {
    if (TrimmedBoth(igtp[static_cast<std::size_t>(s)]) == "rd" && r < nread && p < ncs) {
      ++r;
      TSSAReadRec& rr = Info.Reads[static_cast<std::size_t>(r)];
      rr.CoeffNo = csri[static_cast<std::size_t>(p)];
      const bool known = rr.CoeffNo >= 1 && rr.CoeffNo <= SolInfo.NKesCoeff &&
                         static_cast<std::size_t>(rr.CoeffNo) < SolInfo.SCoeffData.size();
      const solinfo::TCoeffRec* c = known ? &SolInfo.SCoeffData[static_cast<std::size_t>(rr.CoeffNo)] : nullptr;
      rr.CoeffName = c ? c->CoeffName : std::string();
      if (rr.ReadIn != "n") {
        rr.ReadKind = "a";
        for (int j = 1; c && j <= std::min(c->NCoeffSet, 7); ++j)
          if (rdag->GetIntArrElm(r, j) != c->CoeffSets[static_cast<std::size_t>(j)])
            rr.ReadKind = "s";
      } else {
        rr.ReadKind = "n";
      }
    }
    p += ncsr[static_cast<std::size_t>(s)];
  }
  for (int i = 1; i <= SolInfo.NKesCoeff && static_cast<std::size_t>(i) < SolInfo.SCoeffData.size(); ++i) {
    solinfo::TCoeffRec& c = SolInfo.SCoeffData[static_cast<std::size_t>(i)];
    c.IsRdCh = 'n';
    for (int k = 1; k <= Info.NRead; ++k)
      if (Info.Reads[static_cast<std::size_t>(k)].ReadIn == "y" && Info.Reads[static_cast<std::size_t>(k)].CoeffNo == i)
        c.IsRdCh = 'y';
  }
  return true;
}

}  // namespace

bool GetReadInfo(const std::string& MinFile, bool NeedMinFile, const std::string& AuxTableFile,
                 solinfo::TSolInfoRec& SolInfo, TSSAReadInfo& Info, std::string& Msg) {
  Info = TSSAReadInfo{};
  auto fail = [&]() {
    Msg += "[GetReadInfo]";
    return false;
  };
  auto tooMany = [&](std::int64_t n) {
    Msg = "The parameter MaxKESRead needs to be increased\r\nfrom " + std::to_string(kMaxKESRead) + " to at least " +
          std::to_string(n) +
          ".\r\nYou will need a new version of Dravolin to accomplish this task.\r\n"
          "Please contact the Dravolin developers\r\nto discuss your options";
    workarea::KXMsgDlg("Problem\r\n" + Msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return fail();
  };
  if (!NeedMinFile) {
    std::int64_t n = 0;
    if (!harhelp::GetLenIntVecHA(AuxTableFile, "RDFN", n, Msg)) return fail();
    if (n > kMaxKESRead) return tooMany(n);
    if (!ReadAuxReads(AuxTableFile, SolInfo, Info, Msg)) return fail();
    return true;
  }
  std::vector<std::string> L;
  if (!ReadTextLines(MinFile, L, Msg)) return fail();
  std::size_t i = 0;
  if (!SectionAfter(L, "#READS", i)) {
    workarea::KXMsgDlg(
        "To do Parameter SSA, the .MIN file must be made\r\nwith Nimro version 3.9.1 (Feb 1999) or later.\r\n"
        "Yours was made by an earlier Nimro.\r\nContact the Kestran developers for more information.",
        wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    Msg = "Could not find \"#READS\" line";
    return fail();
  }
  std::int64_t n = 0;
  if (i >= L.size() || !ParseInt(L[i++], n) || n < 0) {
    Msg = "Bad count of reads in " + MinFile;
    return fail();
  }
  if (n > kMaxKESRead) return tooMany(n);
  Info.NRead = static_cast<std::int32_t>(n);
  Info.Reads.assign(static_cast<std::size_t>(n) + 1, TSSAReadRec{});
  for (std::int64_t k = 1; k <= n; ++k) {
    if (i >= L.size()) {
      Msg = "Unexpected end of " + MinFile;
      return fail();
    }
    const std::string& l = L[i++];
    TSSAReadRec& r = Info.Reads[static_cast<std::size_t>(k)];
    r.CoeffName = Cols(l, 13, 24);
    r.LogicalFileName = Cols(l, 33, 52);
    r.Header = Cols(l, 54, 57);
    r.ReadKind = Col(l, 59);
    r.FileFormat = Col(l, 61);
    std::int64_t more = 0;
    if (ParseInt(l.size() > 61 ? l.substr(61) : std::string(), more) && more > 0) ++i;
  }
  return true;
}

bool IsParameter(const std::string& MinFile, const std::string& Name, bool NeedMinFile,
                 const solinfo::TSolInfoRec& SolInfo, bool& IsPar, std::string& Msg) {
  IsPar = false;
  std::vector<TMinCoeff> cs;
  if (!CoeffList(MinFile, NeedMinFile, SolInfo, cs, Msg)) return false;
  for (const TMinCoeff& c : cs) {
    if (!FlexEqualStrings(c.Name, Name)) continue;
    if (NeedMinFile) {
      IsPar = IsParChars(c.CSTP, c.IsRdCh, c.CSIUFM);
      return true;
    }
    if (IsParChars(c.CSTP, c.IsRdCh, c.CSIUFM)) {
      IsPar = true;
      return true;
    }
  }
  return true;
}

void IsAllowedParameter(const std::string& Name, const TSSAReadInfo& Info, bool& Allowed, std::string& LogicalFile,
                        std::string& FileFormat, std::string& Header) {
  int matched = 0;
  std::string kind;
  Allowed = false;
  for (int k = 1; k <= Info.NRead; ++k) {
    const TSSAReadRec& r = Info.Reads[static_cast<std::size_t>(k)];
    if (!FlexEqualStrings(r.CoeffName, Name)) continue;
    if (++matched > 1) continue;
    LogicalFile = r.LogicalFileName;
    FileFormat = r.FileFormat;
    kind = r.ReadKind;
    if (r.FileFormat == "t") {
      int pos = 1;
      for (int j = 1; j < k; ++j)
        if (Info.Reads[static_cast<std::size_t>(j)].LogicalFileName == r.LogicalFileName) ++pos;
      std::string h = std::to_string(pos);
      Header = std::string(h.size() < 4 ? 4 - h.size() : 0, '0') + h;
    } else {
      Header = r.Header;
    }
  }
  Allowed = matched == 1 && kind == "a" && commonfunc::StrLower(TrimmedBoth(LogicalFile), true) != "(terminal)" &&
            (FileFormat == "h" || FileFormat == "t");
}

bool GetParInfo(const std::string& MinFile, const std::string& WorkDir, bool NeedMinFile,
                solinfo::TSolInfoRec& SolInfo, TParInfoRec& Par, const TSSAReadInfo& ReadInfo, std::string& Msg) {
  Par = TParInfoRec{};
  auto fail = [&](const std::string& m) {
    if (!m.empty()) Msg = m;
    Msg += "[GetParInfo]";
    return false;
  };
  std::vector<TMinCoeff> cs;
  if (!CoeffList(MinFile, NeedMinFile, SolInfo, cs, Msg)) return fail("");
  if (cs.size() > static_cast<std::size_t>(kMaxCoeffs)) return fail("Too many Coefficients");
  if (NeedMinFile && SolInfo.NKesCoeff == 0) {
    SolInfo.NKesCoeff = SolInfo.NKesCoeffAlloc = static_cast<std::int32_t>(cs.size());
    SolInfo.SCoeffData.assign(cs.size() + 1, solinfo::TCoeffRec{});
    for (std::size_t i = 0; i < cs.size(); ++i) {
      solinfo::TCoeffRec& c = SolInfo.SCoeffData[i + 1];
      c.CoeffName = cs[i].Name;
      c.NCoeffSet = cs[i].NSets;
      c.CoeffSets = cs[i].Sets;
      c.CSTP = cs[i].CSTP;
      c.IsRdCh = cs[i].IsRdCh;
      c.CSIUFM = cs[i].CSIUFM;
    }
  }
  struct TCounted {
    std::size_t Coeff;
    bool Listed;
    std::string File, Format, Header;
  };
  std::vector<TCounted> counted;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (!IsParChars(cs[i].CSTP, cs[i].IsRdCh, cs[i].CSIUFM)) continue;
    bool allowed = false;
    TCounted t{i, false, {}, {}, {}};
    IsAllowedParameter(cs[i].Name, ReadInfo, allowed, t.File, t.Format, t.Header);
    if (!allowed) continue;
    if (!MustVaryWith(TrimmedBoth(cs[i].Name), WorkDir, t.Listed, Msg)) return fail("");
    counted.push_back(t);
  }
  if (counted.size() > static_cast<std::size_t>(kMaxParams)) return fail("Too many parameters");
  Par.SParData.assign(counted.size() + 1, TParRec{});
  Par.SParTree = strbaltree::GetNewRBTree(strbaltree::kcASCIICaseInsensitive, false);
  for (const TCounted& t : counted) {
    const TMinCoeff& c = cs[t.Coeff];
    TParRec& p = Par.SParData[static_cast<std::size_t>(++Par.NKesPar)];
    p.SParName = TrimmedBoth(c.Name);
    p.NPSet = c.NSets;
    p.ParDesc = NeedMinFile ? TrimmedBoth(c.Desc) : std::string();
    p.LogicalFileNameRead = TrimmedBoth(t.File);
    p.ReadFormat = t.Format;
    p.ReadHeader = t.Header;
    p.ShowUser = !t.Listed;
    p.ParSets = c.Sets;
    auto r = Par.SParTree->Tree().Add(p.SParName, static_cast<std::uint64_t>(Par.NKesPar));
    if (r.Match == strbaltree::RBMatch) return fail("Duplicate name in ParInfo file");
    if (r.Match == strbaltree::RBFail) return fail("Failed RBTree insert");
  }
  if (Par.NKesPar != static_cast<std::int32_t>(counted.size())) return fail("NKesPar,NumPar mismatch");
  return true;
}

// ---- Sensitivity information file ---------------------------------------------------

bool ParseSSAInfoLine(const std::string& Line, std::string& A, std::string& B, char& Kind) {
  const std::vector<std::string> w = SplitSSAWords(Line);
  auto word = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
  auto is = [&](std::size_t i, const char* s) { return FlexEqualStrings(word(i), s); };
  std::string reason;
  A = B = "";
  Kind = ' ';
  if (!is(0, "vary")) {
    reason = "Expect first word in line to be \"vary\"";
  } else if (w.size() < 2) {
    reason = "Expect a second word on each line";
  } else if (word(2) == "=") {
    A = w[1];
    if (!is(3, "no"))
      reason = "Expect word after \"=\" to be \"no\"";
    else if (word(4) != ";")
      reason = "Expect \";\" after \"no\"";
    else
      Kind = 'n';
  } else if (!is(2, "with")) {
    reason = "Expect third word in line to be \"with\" or \"=\"";
  } else if (w.size() < 4) {
    reason = "Expect a fourth word on each line";
  } else {
    A = w[1];
    B = w[3];
    if (word(4) == ";")
      Kind = 's';
    else if (!is(4, "constant"))
      reason = "Expect fifth word in line to be \"constant\"";
    else if (!is(5, "ratio") && !is(5, "difference"))
      reason = "Expect sixth word in line to be \"ratio\" or \"difference\"";
    else
      Kind = w[5][0];
  }
  if (reason.empty()) return true;
  workarea::KXMsgDlg("Problem reading Sensitivity Information file\r\nReading line: \"" + Line + "\"\r\n" + reason,
                     wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 9017);
  return false;
}

bool ParseSSALisLine(const std::string& Line, std::string& A, std::string& HeadA, std::string& B,
                     std::string& HeadB, char& Kind, std::string& LogicalFile) {
  const std::size_t s = Line.find('*'), e = Line.find('=');
  if (s == std::string::npos || e == std::string::npos || e < s) return false;
  // 1-based positions as the file is laid out.
  const std::size_t S = s + 1, E = e + 1;
  A = TrimmedBoth(Cols(Line, 6, S - 1));
  HeadA = Cols(Line, 1, 4);
  B = E >= 2 ? TrimmedBoth(Cols(Line, S + 7, E - 2)) : std::string();
  HeadB = Cols(Line, S + 2, S + 5);
  const std::string k = Col(Line, E + 2);
  Kind = k.empty() ? ' ' : k[0];
  LogicalFile = Line.size() >= E + 4 ? Line.substr(E + 3) : std::string();
  return true;
}

bool MustVaryWith(const std::string& Name, const std::string& WorkDir, bool& Listed, std::string& Msg) {
  Listed = false;
  std::vector<std::string> L;
  if (!ReadTextLines(kxsysutils::MakeFullFileName(WorkDir, "parsai1.lis"), L, Msg)) return false;
  for (const std::string& l : L) {
    std::string A, HA, B, HB, file;
    char kind = ' ';
    if (!ParseSSALisLine(l.substr(0, 255), A, HA, B, HB, kind, file) || !FlexEqualStrings(A, Name)) continue;
    if (Listed && kind != 'n') {
      workarea::KXMsgDlg("Problem in Model SSA Info file.\r\n" + Name +
                             " is listed to vary with another parameter on two different lines.",
                         wnd::mtError, wnd::Btn(wnd::mbOK), 9016);
      return false;
    }
    Listed = true;
  }
  return true;
}

bool HaveSameArguments(const std::string& MinFile, const std::string& A, const std::string& B, bool NeedMinFile,
                       const solinfo::TSolInfoRec& SolInfo, bool& Same, std::string& Msg) {
  Same = false;
  std::vector<TMinCoeff> cs;
  if (!CoeffList(MinFile, NeedMinFile, SolInfo, cs, Msg)) return false;
  const TMinCoeff *a = nullptr, *b = nullptr;
  for (const TMinCoeff& c : cs) {
    if (!a && FlexEqualStrings(c.Name, A)) a = &c;
    if (!b && FlexEqualStrings(c.Name, B)) b = &c;
  }
  if (!a || !b) return false;
  Same = a->NSets == b->NSets;
  for (int j = 1; Same && j <= a->NSets; ++j) Same = a->Sets[static_cast<std::size_t>(j)] == b->Sets[static_cast<std::size_t>(j)];
  return true;
}

bool ProcessSSAInfo(const std::string& MinFile, const std::string& InfoFile, const std::string& WorkDir,
                    bool NeedMinFile, const std::string& /*AuxTableFile*/, const solinfo::TSolInfoRec& SolInfo,
                    const TSSAReadInfo& ReadInfo, std::string& Msg) {
  const std::string out = kxsysutils::MakeFullFileName(WorkDir, "parsai1.lis");
  std::vector<std::string> written;
  if (!WriteTextLines(out, written, Msg)) return false;
  if (!kxsysutils::FileExists(InfoFile)) return true;
  std::vector<std::string> L;
  if (!ReadTextLines(InfoFile, L, Msg)) return false;
  std::size_t start = L.size();
  for (std::size_t i = 0; i < L.size() && start == L.size(); ++i)
    if (FlexEqualStrings(L[i], "#PARAMETERS")) start = i + 1;
  if (start == L.size() && (L.empty() || !FlexEqualStrings(L.back(), "#PARAMETERS"))) {
    workarea::KXMsgDlg("Did not find \"#PARAMETERS\" line on Sensitivity Info File\r\n" + InfoFile, wnd::mtError,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 9017);
    Msg.clear();
    return false;
  }
  auto statement = [&](std::size_t i, std::string& s) {
    s = TrimmedBoth(L[i].substr(0, 255));
    return !s.empty() && s[0] != '!';
  };
  for (std::size_t i = start; i < L.size(); ++i) {
    std::string s, A, B;
    char kind;
    if (!statement(i, s)) continue;
    if (!ParseSSAInfoLine(s, A, B, kind)) return Msg.clear(), false;
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(kind)));
    auto refuse = [&](const std::string& last) {
      workarea::KXMsgDlg("Problem in Model SSA Info file\r\n" + InfoFile + "\r\nat line " + std::to_string(i + 1) +
                             "\r\n" + last,
                         wnd::mtError, wnd::Btn(wnd::mbOK), 9016);
      Msg.clear();
      return false;
    };
    bool pa = false, pb = true;
    if (!IsParameter(MinFile, A, NeedMinFile, SolInfo, pa, Msg)) return false;
    if (k != 'n' && !IsParameter(MinFile, B, NeedMinFile, SolInfo, pb, Msg)) return false;
    if (!pa || !pb)
      return refuse(k != 'n' ? "Either " + A + " or " + B + " is not a parameter."
                             : "Coefficient " + A + " is not a parameter.");
    bool aa = false, ab = true;
    std::string fa, fmta, ha, fb, fmtb, hb;
    IsAllowedParameter(A, ReadInfo, aa, fa, fmta, ha);
    if (k != 'n') IsAllowedParameter(B, ReadInfo, ab, fb, fmtb, hb);
    if (!aa || !ab)
      return refuse(k != 'n' ? "Either " + A + " or " + B + " is not eligible for varying."
                             : "Coefficient " + A + " is not eligible for varying.");
    if (k != 'n') {
      bool same = false;
      if (!HaveSameArguments(MinFile, A, B, NeedMinFile, SolInfo, same, Msg)) return false;
      if (!same) return refuse(A + " and " + B + " do not range over the same sets.");
      if (!FlexEqualStrings(fa, fb)) return refuse(A + " or " + B + " are read from different files.");
      for (std::size_t j = start; j < i; ++j) {
        std::string s2, A2, B2;
        char k2;
        if (!statement(j, s2)) continue;
        if (!ParseSSAInfoLine(s2, A2, B2, k2)) return Msg.clear(), false;
        if (FlexEqualStrings(A2, B)) return refuse(B + " previously required to vary with another coefficient.");
      }
    }
    std::string line = Pad4(ha) + "    " + " " + A + " * " + (k == 'n' ? std::string("    ") : Pad4(hb) + "    ") +
                       (k == 'n' ? std::string() : " " + B) + " = " + kind + " " + fa;
    written.push_back(line);
  }
  return WriteTextLines(out, written, Msg);
}

}  // namespace ssa
