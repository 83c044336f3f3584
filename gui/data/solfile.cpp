/*
 * Fills the model information record from a header array file: first the sets with their elements
 * and subset relation, then the length of each variable on the file, then which of its components
 * are exogenous. The sets are built afresh, but the variables must already stand in SVarData with
 * their VCSTAT codes, because the file's variable vectors are matched to them in order. The
 * closure step compares its sizes with those the size step stored, so it has to run second. Lists
 * here count from 1 and carry an unused entry 0, so a list's size is its count plus one. Failures
 * return false, with the message in Emes growing a bracketed routine name on the way out.
 */
#include "gui/data/solfile.h"
#include "gui/data/har_text.h"

#include <filesystem>

#include "gui/data/harhelp.h"
#include "gui/data/kxdyndim.h"
#include "gui/support/filekinds.h"

namespace solfile {

namespace {

using kxhar::TKXHeader;
using kxhar::txt::at;
using kxhar::txt::lower;


// The strings of a "1C" header of string length Len.
bool strings(const kxhar::THarData& HD, const std::string& H, std::int64_t Len, std::vector<std::string>& out,
             std::string& Emes) {
  // OrigDims[7] gives the number of strings here, while the integer headers below take their row
  // count from OrigDims[6].
  TKXHeader* h = nullptr;
  if (!HD.SeekTypedHeaderColLen(H, "1C", Len, h, Emes)) return false;
  // The blank entry 0 makes out[i] the file's string i; callers get the count back as size() - 1.
  out.assign(1, "");
  for (std::int64_t i = 1; i <= h->OrigDims[7]; ++i) out.push_back(h->StringMat.GetValueNx(at(1, i)));
  return true;
}

// The rows of a one-column "2I" header.
bool column_ints(const kxhar::THarData& HD, const std::string& H, std::vector<std::int32_t>& out, std::string& Emes) {
  TKXHeader* h = nullptr;
  if (!HD.SeekTypedHeaderColLen(H, "2I", 1, h, Emes)) return false;
  out.assign(1, 0);
  for (std::int64_t i = 1; i <= h->OrigDims[6]; ++i) out.push_back(h->GetIntArrElm(i, 1));
  return true;
}

}  // namespace

// Three tests in rising cost: the file's headers can be listed, XXWT is among them, and XXWT holds
// exactly one string of length 2 reading "ha". A file that cannot be read gives false, and the
// reason is dropped.
bool IsFileAHeaderArrayFile(const std::string& FileName) {
  std::vector<std::string> heads;
  std::string e;
  if (!kxhar::ListHeads(FileName, heads, e)) return false;
  if (!harhelp::HeadInHedList("XXWT", heads)) return false;
  std::vector<std::string> p;
  std::int64_t n = 0, len = 0;
  if (!harhelp::GetCharacterVectorHAFindSizes(FileName, "XXWT", p, n, len, e)) return false;
  return n == 1 && len == 2 && p[1] == "ha";
}

// Reads the parallel set headers, whose entry i belongs to set i, and checks that their lengths
// agree before they are indexed. SetData is replaced early, so after a failure R may hold a partly
// filled set list; GotData for the sets is raised only at the very end.
bool GetSetSubsetDataFromPHarData(const kxhar::THarData& HD, const std::string& Ext, std::int32_t MaxSets,
                                  solinfo::TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  // Callers set Emes first and then call this, which puts the general text in front of the detail.
  auto fail = [&]() {
    Emes = (Emes.empty() ? "Error reading set data" : "Error reading set data - " + Emes) +
           "[GetSetSubsetDataFromPHarData]";
    return false;
  };
  // The letter in ELST that means "elements are stored" depends on the kind of file: "f" for the
  // two table kinds, "k" for all others. With a different letter the names are made up below.
  const std::string letter = (Ext == filekind::kAuxTables || Ext == filekind::kFvsTables) ? "f" : "k";
  std::vector<std::string> names, labels, elst, stel, sttp;
  std::vector<std::int32_t> ssz, elad, ssls, ssbs;
  if (!strings(HD, "STNM", 12, names, Emes)) return fail();
  const std::int64_t n = static_cast<std::int64_t>(names.size()) - 1;
  R.SetData.clear();
  R.NKesSet = R.NKesSetAlloc = 0;
  // Tested before the set list is allocated, and against the same limit that sizes the subset
  // matrix further down.
  if (n > MaxSets) {
    Emes = "Sorry, there are " + std::to_string(n) + " sets in this model but only " + std::to_string(MaxSets) +
           " are allowed at present.\r\nPlease tell the developers of this program.";
    return fail();
  }
  R.SetData.assign(static_cast<std::size_t>(n + 1), setrec::TSetRec{});
  R.NKesSet = R.NKesSetAlloc = static_cast<std::int32_t>(n);
  for (std::int64_t i = 1; i <= n; ++i) R.SetData[static_cast<std::size_t>(i)].SetName = names[static_cast<std::size_t>(i)];
  TKXHeader* lb = nullptr;
  // Labels are optional: a failed search just leaves SetDesc blank, and the message it left is
  // cleared after this block. Labels that are present must match the number of sets.
  if (HD.SeekTypedHeaderColLen("STLB", "1C", 80, lb, Emes)) {
    if (!strings(HD, "STLB", 80, labels, Emes)) return fail();
    if (static_cast<std::int64_t>(labels.size()) - 1 != n) return Emes = "STLB NumString<>NumSets", fail();
    for (std::int64_t i = 1; i <= n; ++i) R.SetData[static_cast<std::size_t>(i)].SetDesc = labels[static_cast<std::size_t>(i)];
  }
  Emes.clear();
  if (!column_ints(HD, "SSZ ", ssz, Emes)) return fail();
  if (static_cast<std::int64_t>(ssz.size()) - 1 != n) return Emes = "SSZ NumRow<>NumSets", fail();
  if (!strings(HD, "ELST", 1, elst, Emes)) return fail();
  if (static_cast<std::int64_t>(elst.size()) - 1 != n) return Emes = "ELST NumString<>NumSets", fail();
  if (!column_ints(HD, "ELAD", elad, Emes)) return fail();
  if (static_cast<std::int64_t>(elad.size()) - 1 != n) return Emes = "ELAD NumRow<>NumSets", fail();
  if (!strings(HD, "STEL", 12, stel, Emes)) return fail();
  // Number of element names stored for all sets together; the start positions in ELAD point into
  // this list.
  const std::int64_t s = static_cast<std::int64_t>(stel.size()) - 1;
  for (std::int64_t i = 1; i <= n; ++i) {
    setrec::TSetRec& sr = R.SetData[static_cast<std::size_t>(i)];
    sr.SetLen = ssz[static_cast<std::size_t>(i)];
    if (sr.SetLen < 0) return Emes = "Set size below 0 for set " + sr.SetName, fail();
    sr.ElmsKnown = elst[static_cast<std::size_t>(i)] == letter;
    // The elements of a set that has them lie in "STEL", so the file bounds
    // its size; those of a set without them are made up here, and must fit.
    if (sr.ElmsKnown && sr.SetLen > 0) {
      // The whole range is checked before storage is made for it. With 5 stored names, a set
      // starting at 3 with 3 elements ends at 3 - 1 + 3 = 5 and fits; with 4 elements it would end
      // at 6 and is refused.
      const std::int64_t first = elad[static_cast<std::size_t>(i)];
      if (first < 1) return Emes = "StelPos<1", fail();
      if (first - 1 + sr.SetLen > s) return Emes = "StelPos>NumStel", fail();
    } else if (sr.SetLen > 0) {
      kxdyndim::TDims d;
      kxdyndim::ResetDimIx(d, 1);
      d[7] = sr.SetLen;
      std::string mem;
      if (!kxdyndim::EnoughMem(d, 2, mem)) return Emes = "Set " + sr.SetName + " of size " + std::to_string(sr.SetLen) + ": " + mem, fail();
    }
    // One more than the set's size, as names stand at 1..SetLen. An empty set gets no storage.
    if (sr.SetLen > 0) sr.SetElms.SetLength(sr.SetLen + 1);
    if (sr.ElmsKnown) {
      for (std::int64_t j = 1; j <= sr.SetLen; ++j) {
        const std::int64_t pos = elad[static_cast<std::size_t>(i)] - 1 + j;
        if (pos > s) return Emes = "StelPos>NumStel", fail();
        if (pos < 1) return Emes = "StelPos<1", fail();
        sr.SetElms[j] = stel[static_cast<std::size_t>(pos)];
      }
    } else {
      // Room is left for the digits of the largest number, so all names of the set share one stem
      // and none exceeds 12 characters. For size 120 the stem is 12 - 3 = 9 characters:
      // ABCDEFGHIJKL gives ABCDEFGHI1 up to ABCDEFGHI120.
      const std::size_t keep = 12 - std::to_string(sr.SetLen).size();
      for (std::int64_t j = 1; j <= sr.SetLen; ++j) sr.SetElms[j] = sr.SetName.substr(0, keep) + std::to_string(j);
      // Made-up names count as known from here on, so ElmsKnown no longer tells whether the file
      // stored them.
      sr.ElmsKnown = true;
    }
  }
  // The matrix is sized for MaxSets, not for n, and starts all false.
  if (!solinfo::AllocIsSubset(R, MaxSets, Emes)) return fail();
  if (!column_ints(HD, "SSLS", ssls, Emes) || !column_ints(HD, "SSBS", ssbs, Emes)) return fail();
  if (ssbs.size() != ssls.size()) return Emes = "SSBS NumRow<>NumSubSet", fail();
  for (std::size_t k = 1; k < ssls.size(); ++k) {
    const std::int32_t a = ssls[k], b = ssbs[k];
    // A number above n but within MaxSets would still fall inside the matrix, so it has to be
    // compared with n to be caught.
    if (a < 1 || b < 1 || a > n || b > n) return Emes = "Subset pair outside the sets", fail();
    R.IsSubSet[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
  }
  // The file's pairs need not include the implied ones; the closure adds them.
  if (!solinfo::AddImpliedSubSetInfo(R, Emes)) return fail();
  if (!strings(HD, "STTP", 1, sttp, Emes)) return fail();
  R.GotData[solinfo::miSETS] = true;
  return true;
}

namespace {
// The count found in VNCP is the count VARS must have, so both can be walked with one index.
bool var_vectors(const kxhar::THarData& HD, std::vector<std::int32_t>& vncp, std::vector<std::string>& vars,
                 std::string& Emes) {
  std::int64_t v = 0;
  if (!harhelp::GetIntegerVectorPHarDataFindSize(HD, "VNCP", vncp, v, Emes)) return false;
  return harhelp::GetCharacterVectorPHarDataCheckNString(HD, "VARS", vars, v, Emes);
}
// Only variables with these two codes have an entry in the file's variable vectors; the rest must
// be skipped without moving the file index.
bool on_file(const solinfo::TVarRec& v) { return v.VCSTAT == 'c' || v.VCSTAT == 'b'; }
}  // namespace

// Walks the record's variables with i and the file's with p, which moves only for variables on the
// file. Names are compared without regard to case to confirm that the two orders agree.
bool AddVariableSizesFromPHarDataFileToSolInfo(const kxhar::THarData& HD, solinfo::TSolInfoRec& R,
                                               std::string& Emes) {
  const std::string tail = " [AddVariableSizesFromPHarDataFileToSolInfo]";
  std::vector<std::int32_t> vncp;
  std::vector<std::string> vars;
  if (!var_vectors(HD, vncp, vars, Emes)) return Emes += tail, false;
  std::size_t p = 0;
  for (std::int32_t i = 1; i <= R.NKesVar; ++i) {
    solinfo::TVarRec& v = R.SVarData[static_cast<std::size_t>(i)];
    if (!on_file(v)) {
      // A variable that is not on the file has no closure data, so its own code serves as its
      // status.
      v.ExoStat = v.VCSTAT;
      continue;
    }
    // vncp.size() is the count plus one: with 3 variables on the file the size is 4, and p = 4 is
    // refused before it is used as an index.
    if (++p >= vncp.size()) return Emes = "More variables than on the file" + tail, false;
    v.VarLen = vncp[p];
    if (lower(vars[p]) != lower(v.SVarName)) return Emes = "Variable name mismatch" + tail, false;
  }
  return true;
}

// OREX gives the number of exogenous components per variable and OREL lists them, but only for
// variables that are partly exogenous. VarLen must already be set, since the file's sizes are
// checked against it.
bool AddClosureInfoFromPHarDataFileToSolInfo(const kxhar::THarData& HD, solinfo::TSolInfoRec& R, std::string& Emes) {
  const std::string tail = " [AddClosureInfoFromHAFileToSolInfo]";
  std::vector<std::int32_t> vncp, orex, orel;
  std::int64_t v = 0, t = 0;
  if (!harhelp::GetIntegerVectorPHarDataFindSize(HD, "VNCP", vncp, v, Emes)) return Emes += tail, false;
  if (!harhelp::GetIntegerVectorPHarDataCheckSize(HD, "OREX", orex, v, Emes)) return Emes += "[GetCompsAndList]" + tail, false;
  // For sizes 2, 10, 4 and counts 0, 3, 4 the list must have 0 + 3 = 3 entries; the last variable
  // is wholly exogenous and is not listed.
  for (std::int64_t i = 1; i <= v; ++i)
    if (orex[static_cast<std::size_t>(i)] < vncp[static_cast<std::size_t>(i)]) t += orex[static_cast<std::size_t>(i)];
  // The list is on every file the solver writes, empty when no variable is
  // partly exogenous.
  if (!harhelp::GetIntegerVectorPHarDataCheckSize(HD, "OREL", orel, t, Emes))
    return Emes += "[GetCompsAndList]" + tail, false;
  // p is the last file variable taken, q the number of list entries used up by the variables
  // before it.
  std::int64_t p = 0, q = 0;
  for (std::int32_t i = 1; i <= R.NKesVar; ++i) {
    solinfo::TVarRec& var = R.SVarData[static_cast<std::size_t>(i)];
    if (!on_file(var)) {
      var.ExoStat = var.VCSTAT;
      continue;
    }
    if (++p > v) return Emes = "Expect kbvc=NumBVCOnFile" + tail, false;
    const std::int32_t size = vncp[static_cast<std::size_t>(p)], k = orex[static_cast<std::size_t>(p)];
    if (size != var.VarLen) return Emes = "Size match problem" + tail, false;
    // Checked before the count is used to step through the list or the size to allocate the marks.
    if (size < 0 || k < 0 || k > size) return Emes = "Exogenous count outside the variable" + tail, false;
    var.ExogElm.assign(static_cast<std::size_t>(size) + 1, false);
    var.NExog = k;
    if (k == 0) {
      var.ExoStat = 'N';
    } else if (k == size) {
      var.ExoStat = 'X';
      var.ExogElm.assign(static_cast<std::size_t>(size) + 1, true);
    } else {
      var.ExoStat = 'x';
      for (std::int32_t j = 1; j <= k; ++j) {
        const std::int32_t c = orel[static_cast<std::size_t>(q + j)];
        if (c < 1 || c > size) return Emes = "Exogenous component outside the variable" + tail, false;
        var.ExogElm[static_cast<std::size_t>(c)] = true;
      }
      q += k;
    }
  }
  // The loop catches too few variables on the file; this catches too many.
  if (p != v) return Emes = "Expect kbvc=NumBVCOnFile" + tail, false;
  if (q != t) return Emes = "Expect ExogListSkip=TotExogListHere" + tail, false;
  return true;
}

// R must come with its variables and their VCSTAT codes filled in. Without WithClosure, ExogElm
// and NExog are left alone. A failure in a later step does not undo what the earlier ones stored.
bool GetSetDataVarSizesAndClosureInfoFromHAFile(const std::string& FileName, bool WithClosure,
                                                solinfo::TSolInfoRec& R, std::string& Emes) {
  const std::string tail = " [GetSetDataVarSizesAndClosureInfoFromHAFile]";
  std::unique_ptr<kxhar::THarData> hd;
  if (!kxhar::NewHarFile(hd, "?", "now", false, Emes)) return Emes += tail, false;
  std::int32_t nf = 0, nr = 0;
  bool all = false;
  if (!kxhar::ReadHarFileOnlySomeRealHeaders(FileName, {}, nf, nr, all, hd.get(), Emes)) return Emes += tail, false;
  // Lowered because the set step compares the extension with the table kinds exactly.
  const std::string ext = lower(std::filesystem::path(FileName).extension().string());
  // 5000 is also the largest number of sets that AllocIsSubset accepts.
  if (!GetSetSubsetDataFromPHarData(*hd, ext, 5000, R, Emes) || !AddVariableSizesFromPHarDataFileToSolInfo(*hd, R, Emes) ||
      (WithClosure && !AddClosureInfoFromPHarDataFileToSolInfo(*hd, R, Emes)))
    return Emes += tail, false;
  return true;
}

}  // namespace solfile
