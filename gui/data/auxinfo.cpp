/*
 * Reads named headers from a model's auxiliary file, or from a header set in memory, and turns
 * them into coefficient records, counts, version numbers, file listings and a model check. Each
 * read goes through strs or ints, which hand back a vector whose element 0 is a filler, so entries
 * run from 1 and size() - 1 is their number. A count found in one header often fixes the length
 * asked of the next, so the order of the reads matters. Failure is a false return with the reason
 * in Emes.
 */
#include "gui/data/auxinfo.h"

#include "gui/data/harhelp.h"

namespace auxinfo {

namespace {

using harhelp::THarVector;

// The strings of a "1C" header: N strings (any number when N < 0) of length
// Len (any length when Len < 0).
bool strs(const std::string& f, const kxhar::THarData* hd, const std::string& head, std::int64_t N,
          std::int64_t Len, std::vector<std::string>& out, std::string& Emes) {
  THarVector v;
  std::int64_t n = N, len = Len;
  const bool from_file = hd == nullptr;
  if (!harhelp::GetHarVectorMaybeAllocate(from_file ? f : "?", hd, head, from_file, N >= 0, Len >= 0,
                                          harhelp::vkStrings, v, n, len, Emes))
    return false;
  out = std::move(v.Strings);
  // Callers take size() - 1 as the count, so an empty result becomes one filler element and counts
  // as 0.
  if (out.empty()) out.assign(1, "");
  return true;
}

bool ints(const std::string& f, const kxhar::THarData* hd, const std::string& head, std::int64_t N,
          std::vector<std::int32_t>& out, std::string& Emes) {
  THarVector v;
  std::int64_t n = N, len = 1;
  const bool from_file = hd == nullptr;
  if (!harhelp::GetHarVectorMaybeAllocate(from_file ? f : "?", hd, head, from_file, N >= 0, false,
                                          harhelp::vkIntegers, v, n, len, Emes))
    return false;
  out = std::move(v.Ints);
  if (out.empty()) out.assign(1, 0);
  return true;
}

// Gets the count from the length of the header, not from a value in it: four integers at "NCSR"
// give N = 4, whatever they hold. N is left alone on failure.
bool count_of(const std::string& f, const std::string& head, std::int32_t& N, std::string& Emes) {
  std::vector<std::int32_t> v;
  if (!ints(f, nullptr, head, -1, v, Emes)) return false;
  N = static_cast<std::int32_t>(v.size()) - 1;
  return true;
}

}  // namespace

// Adds N coefficients to R, as a new SCoeffData or behind the variables in SVarData. The headers
// are read and the argument counts checked before R is touched, so a failed read leaves R as it
// was.
bool AddPHarDataCoeffInfoToSolInfo(bool FromFile, const std::string& FileName, bool AsCoefficients,
                                   const kxhar::THarData* HD, std::int32_t N, bool IgnoreCase,
                                   solinfo::TSolInfoRec& R, std::string& Emes) {
  auto fail = [&]() {
    Emes = Emes.empty() ? "Error reading Coefficient info" : "Error reading Coefficient info - " + Emes;
    return false;
  };
  Emes.clear();
  const kxhar::THarData* hd = FromFile ? nullptr : HD;
  // Needed because strs and ints take a null pointer as the sign to read from the file.
  if (!FromFile && !HD) return Emes = "Unexpected Nil Pointer", fail();
  if (N > 5000) return Emes = "Too many Coefficients", fail();
  // strs and ints take a negative N as "any number", so it must not get that far.
  if (N < 0) return Emes = "Number of coefficients below 0", fail();
  std::vector<std::string> names, labels, types, iu;
  std::vector<std::int32_t> counts, sets;
  if (!strs(FileName, hd, "CSNM", N, 12, names, Emes) || !strs(FileName, hd, "CSLB", N, -1, labels, Emes) ||
      !strs(FileName, hd, "CSTP", N, 1, types, Emes) ||
      (FromFile && !strs(FileName, hd, "CSIU", N, 1, iu, Emes)) ||
      !ints(FileName, hd, FromFile ? "CNIN" : "CSNI", N, counts, Emes))
    return fail();
  // The sets of all coefficients lie end to end in one header, so its length is the sum of the
  // argument counts. Counts 2, 0 and 1 make t = 3: the first coefficient takes sets[1] and
  // sets[2], the second none, the third sets[3].
  std::int64_t t = 0;
  for (std::int32_t i = 1; i <= N; ++i) {
    const std::int32_t c = counts[static_cast<std::size_t>(i)];
    if (c < 0 || c > 7) return Emes = "Coefficient " + names[static_cast<std::size_t>(i)] + " has " + std::to_string(c) + " arguments", fail();
    t += c;
  }
  if (!ints(FileName, hd, FromFile ? "CSTN" : "CSSN", t, sets, Emes)) return fail();
  auto first = [](const std::string& s) { return s.empty() ? ' ' : s[0]; };
  const auto comp = IgnoreCase ? strbaltree::kcASCIICaseInsensitive : strbaltree::kcASCIICaseSensitive;
  std::size_t at = 1;
  if (AsCoefficients) {
    // Coefficient records already in R are not replaced; the caller must pass an R without them.
    if (!R.SCoeffData.empty()) return Emes = "pointer should be nil", fail();
    R.SCoeffData.assign(static_cast<std::size_t>(N) + 1, solinfo::TCoeffRec{});
    R.NKesCoeff = R.NKesCoeffAlloc = N;
    R.SCoeffTree = strbaltree::GetNewRBTree(comp, false);
    for (std::int32_t i = 1; i <= N; ++i) {
      solinfo::TCoeffRec& c = R.SCoeffData[static_cast<std::size_t>(i)];
      c.CoeffName = names[static_cast<std::size_t>(i)];
      c.CoeffDesc = labels[static_cast<std::size_t>(i)];
      c.CSTP = first(types[static_cast<std::size_t>(i)]);
      if (FromFile) c.CSIUFM = first(iu[static_cast<std::size_t>(i)]);
      c.NCoeffSet = counts[static_cast<std::size_t>(i)];
      for (int k = 1; k <= c.NCoeffSet; ++k) c.CoeffSets[static_cast<std::size_t>(k)] = sets[at++];
      if (!solinfo::AddKeyToRBTree(R.SCoeffTree, c.CoeffName, i, Emes)) return fail();
    }
    return true;
  }
  // As variables: room for them must be there already.
  if (static_cast<std::int64_t>(R.SVarData.size()) < static_cast<std::int64_t>(R.NKesVar) + N + 1)
    return Emes = "No room for the coefficients as variables", fail();
  // IgnoreCase counts only for a tree made here; one that exists keeps its own comparison.
  if (!R.Svartree) R.Svartree = strbaltree::GetNewRBTree(comp, false);
  for (std::int32_t i = 1; i <= N; ++i) {
    // NKesVar keeps its old value during the loop: with 10 variables present, three coefficients
    // fill entries 11 to 13, and SVarData needs 14 elements.
    solinfo::TVarRec& v = R.SVarData[static_cast<std::size_t>(R.NKesVar + i)];
    v.SVarName = names[static_cast<std::size_t>(i)];
    v.VCSTAT = 'C';
    v.VarDesc = labels[static_cast<std::size_t>(i)];
    v.VCTP = first(types[static_cast<std::size_t>(i)]);
    v.NVSet = counts[static_cast<std::size_t>(i)];
    for (int k = 1; k <= v.NVSet; ++k) v.VarSets[static_cast<std::size_t>(k)] = sets[at++];
    // Type 'i' with more than two sets is stored as 'r' here; the SCoeffData branch keeps the
    // letter as read.
    if (v.VCTP == 'i' && v.NVSet > 2) v.VCTP = 'r';
    auto r = R.Svartree->Tree().Add(v.SVarName, static_cast<std::uint64_t>(R.NKesVar + i));
    if (r.Match == strbaltree::RBMatch) return Emes = "Duplicate name in VarInfo file", fail();
    if (r.Match != strbaltree::RBNew) return Emes = "Failed RBTree insert", fail();
  }
  R.NKesVar += N;
  return true;
}

bool GetNumCSHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes) {
  N = 0;
  // Either header will do. A failed first try can leave its message in Emes, so success clears it.
  if (count_of(FileName, "CSNI", N, Emes) || count_of(FileName, "CNIN", N, Emes)) return Emes.clear(), true;
  Emes = "Error reading number of coefficients\r\n" + Emes;
  return false;
}

bool GetNumRDHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes) {
  N = 0;
  if (count_of(FileName, "RDFN", N, Emes)) return true;
  Emes = "Error reading number of Reads\r\n" + Emes;
  return false;
}

bool GetNumIGHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes) {
  N = 0;
  if (count_of(FileName, "NCSR", N, Emes)) return true;
  Emes = "Error reading number of Nimro statements\r\n" + Emes;
  return false;
}

bool GetKXverPrverFromHAFile(const std::string& FileName, std::int32_t& KXVER, std::int32_t& PRVER,
                             std::string& Emes) {
  KXVER = PRVER = 0;
  std::vector<std::int32_t> v;
  // The header holds PRVER first, the reverse of the parameter order: 7, 121003 gives PRVER = 7
  // and KXVER = 121003.
  if (!ints(FileName, nullptr, "XXPR", 2, v, Emes)) return Emes += " [GetKXverPrverFromHAFile]", false;
  PRVER = v[1];
  KXVER = v[2];
  return true;
}

bool ReadFileInfoFromAXTFVTFile(const std::string& FileName, std::vector<std::string>& Lines,
                                std::vector<std::string>& LogicalNames, std::vector<std::string>& Kinds,
                                std::vector<std::string>& Labels, std::string& Emes) {
  const std::string tail = " [ReadFileInfoFromAXTFVTFile]";
  std::vector<std::string> fm, tp, us, ln, an, lb;
  // FLFM is read with any length and sets the number of files f; the other headers must then match
  // it, FLUS with one entry more.
  if (!strs(FileName, nullptr, "FLFM", -1, -1, fm, Emes)) return Emes += tail, false;
  const std::int64_t f = static_cast<std::int64_t>(fm.size()) - 1;
  if (!strs(FileName, nullptr, "FLTP", f, 3, tp, Emes) || !strs(FileName, nullptr, "FLUS", f + 1, 1, us, Emes) ||
      !strs(FileName, nullptr, "FLLN", f, 20, ln, Emes) || !strs(FileName, nullptr, "FLAN", f, 40, an, Emes) ||
      !strs(FileName, nullptr, "FLLB", f, 80, lb, Emes))
    return Emes += tail, false;
  // Cleared only once every header is in, so a failed read leaves the caller's lists unchanged.
  Lines.clear();
  LogicalNames.clear();
  Kinds.clear();
  Labels.clear();
  for (std::int64_t i = 1; i <= f; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::string line(77, ' ');
    // Writes s from column col, counted from 1, and widens the line if s runs past its end. A
    // 40-character name at column 38 ends exactly at 77, the starting width.
    auto put = [&](std::size_t col, const std::string& s) {
      if (line.size() < col - 1 + s.size()) line.resize(col - 1 + s.size(), ' ');
      line.replace(col - 1, s.size(), s);
    };
    const std::string kind = fm[k] == "h" ? "HAR" : "TXT";
    put(1, ln[k]);
    put(23, tp[k] == "old" ? "In " : "Out");
    put(30, us[k]);
    put(33, kind);
    put(38, an[k]);
    Lines.push_back(line);
    LogicalNames.push_back(ln[k]);
    Kinds.push_back(kind);
    Labels.push_back(lb[k]);
  }
  return true;
}

bool CheckModelAXTFVTForOpaleonDravolin(const std::string& FileName, TModelCheck& C, std::string& Emes) {
  C = TModelCheck{};
  const std::string tail = " [CheckModelAXTFVTForOpaleonDravolin]";
  std::vector<std::string> pgac, rdin, flus, flan, flln;
  std::vector<std::int32_t> pgcn, rdfn;
  if (!strs(FileName, nullptr, "PGAC", 5, 1, pgac, Emes)) return Emes += tail, false;
  C.UpdatesData = pgac[1] == "y";
  C.ThirdPGACIsY = pgac[3] == "y";
  if (!ints(FileName, nullptr, "PGCN", -1, pgcn, Emes)) return Emes += tail, false;
  // The sizes are one above the number of integers because of element 0; the check also guards the
  // fixed indexes up to 12.
  if (pgcn.size() != 13 && pgcn.size() != 14)
    return Emes = "Expect 12 or 13 integers at header \"PGCN\" on file " + FileName + tail, false;
  C.PGCN8 = pgcn[8];
  C.PGCN12 = pgcn[12];
  const std::int64_t f = pgcn[5], r = pgcn[6];
  // strs and ints would take a negative count as "any number", and flus[f + 1] would then miss the
  // entries.
  if (f < 0 || r < 0) return Emes = "Negative counts at header \"PGCN\" on file " + FileName + tail, false;
  if (!ints(FileName, nullptr, "RDFN", r, rdfn, Emes) || !strs(FileName, nullptr, "RDIN", r, 1, rdin, Emes))
    return Emes += tail, false;
  // Both marks are needed: "y" at RDIN with an RDFN other than -1 does not count.
  for (std::int64_t i = 1; i <= r; ++i)
    if (rdin[static_cast<std::size_t>(i)] == "y" && rdfn[static_cast<std::size_t>(i)] == -1) C.ReadsFromTerminal = true;
  if (!strs(FileName, nullptr, "FLUS", f + 1, 1, flus, Emes)) return Emes += tail, false;
  C.LastFLUSIsY = flus[static_cast<std::size_t>(f + 1)] == "y";
  if (!strs(FileName, nullptr, "FLAN", f, 40, flan, Emes) || !strs(FileName, nullptr, "FLLN", f, 20, flln, Emes))
    return Emes += tail, false;
  // The first file with a non-blank FLAN entry wins.
  for (std::int64_t i = 1; i <= f; ++i)
    if (flan[static_cast<std::size_t>(i)].find_first_not_of(' ') != std::string::npos) {
      C.HasFixedFileName = true;
      C.FixedLogicalName = flln[static_cast<std::size_t>(i)];
      C.FixedActualName = flan[static_cast<std::size_t>(i)];
      break;
    }
  return true;
}

}  // namespace auxinfo
