/*
 * Reads a model information text file, made of sections headed by lines that begin with "#", into
 * one record of sets, variables, equations, coefficients and files. The file is first loaded whole
 * as lines; a loop then matches headings, hands the wanted sections to their readers and marks
 * what was read in GotData. Later sections refer to earlier ones by number or name, so sets must
 * come before variables, equations and coefficients, and variables before their codes. Names go
 * into search trees whose stored value is the record's number. The file also holds the subset
 * matrix and its transitive closure, which the header array reader uses too.
 */
#include "gui/data/solinfo.h"
#include "gui/data/har_text.h"

#include <algorithm>
#include <cstring>

#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/textfilefunc.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"

namespace solinfo {

// Indexed by item number, which is also the bit number in a request, so the order of these
// entries, of the items and of kAccepted below must stay the same.
const std::array<const char*, kModelInfoItems> kModelInfoHeading = {
    "#FILES",      "#NROFILE",  "#TMDATE",     "#STIFILE", "#SETS",  "#VARIABLES",  "#VCSTAT",   "#VCTP",
    "#SUBSETS",    "#COEFFICIENTS", "#EQUATIONS", "#READS", "#READEXTRA", "#NCVARIABLES", "#STATEMENTS", "#AVAIL",
    "#LEVN",       "#NSOL",     "#VBDSC",      "#KXVER",   "#PRVER", "#FINAL_LEVEL"};

namespace {

using kxhar::txt::trim;
using kxhar::txt::upper;
using kxhar::txt::lower;

// Items that may be requested. A false entry makes GetModelInfo refuse the request before it reads
// a line.
constexpr std::array<bool, kModelInfoItems> kAccepted = {true,  true,  true,  true,  true,  true, true, true,
                                                          false, true,  true,  false, false, true, false, false,
                                                          false, false, true,  true,  true,  true};

// The number must fill the whole text apart from blanks around it: "12" passes, "12a" does not.
// Blank text is refused by its own test.
bool to_int(const std::string& t, std::int64_t& v) {
  int code = 0;
  rtl::Val(trim(t), v, code);
  return code == 0 && !trim(t).empty();
}

// The lines of the file with a reading position inside the current line, so
// that whole lines, free integers across line ends and formatted lines can
// be mixed as the sections need.
class TInfoReader {
 public:
  std::vector<std::string> lines;
  std::string file;
  // A line that has been started counts as not yet ended, even if nothing is left on it.
  bool Eof() const { return !have_ && next_ >= lines.size(); }
  // The rest of the current line, or the next line whole.
  bool ReadLine(std::string& s) {
    if (have_) {
      // After ReadInt has taken the last number of a line this yields an empty string, not the
      // next line. That is why readers of free integers must drop the rest of the line before they
      // go on to whole lines.
      s = cur_.substr(std::min(pos_, cur_.size()));
      have_ = false;
      return true;
    }
    if (next_ >= lines.size()) return false;
    s = lines[next_++];
    return true;
  }
  // Meant to follow ReadInt. With no line started it would drop the whole next line.
  void SkipRestOfLine() {
    std::string dummy;
    ReadLine(dummy);
  }
  // A free integer: blanks, tabs and line ends before it are skipped.
  bool ReadInt(std::int64_t& v) {
    // Loads lines until one has something other than blanks and tabs, and leaves the position just
    // behind the number, so the next call or ReadLine goes on from there.
    for (;;) {
      if (!have_) {
        if (next_ >= lines.size()) return false;
        cur_ = lines[next_++];
        pos_ = 0;
        have_ = true;
      }
      while (pos_ < cur_.size() && (cur_[pos_] == ' ' || cur_[pos_] == '\t')) ++pos_;
      if (pos_ < cur_.size()) break;
      have_ = false;
    }
    // The number ends at the first character of code 32 or below, or at the end of the line; a
    // number never runs over two lines.
    std::size_t b = pos_;
    while (pos_ < cur_.size() && static_cast<unsigned char>(cur_[pos_]) > 32) ++pos_;
    return to_int(cur_.substr(b, pos_ - b), v);
  }
  // A count on its own line.
  bool ReadCount(std::int64_t& v) {
    std::string s;
    return ReadLine(s) && to_int(s, v);
  }
  // One formatted line (numbers may continue on the next lines); Line is the
  // last line read, for messages.
  bool ReadFormatted(const textfilefunc::TFileDataTypeArray& List, std::string& Line) {
    // Discards a code left by some earlier operation, which would otherwise be taken for a failure
    // of this line.
    rtl::IOResult();
    int index = 0;
    for (;;) {
      if (!ReadLine(Line)) return false;
      // index carries the next field to fill. If the line ends before the list is full, the next
      // line continues from that field; other errors end the read.
      index = textfilefunc::ReadListFromLine(Line, List, index);
      int code = rtl::IOResult();
      if (code == 0) return true;
      if (code != textfilefunc::kEndOfLineCode) return false;
    }
  }

 private:
  // cur_ and pos_ mean something only while have_ is true; next_ is the first line not yet taken.
  std::string cur_;
  std::size_t pos_ = 0;
  bool have_ = false;
  std::size_t next_ = 0;
};

// The file is closed before its content is used, so the section readers work on memory alone.
// Their limits on counts can therefore be compared with the number of lines.
bool load_info(const std::string& name, TInfoReader& r, std::string& Emes) {
  rtl::TextFile f;
  rtl::AssignFile(f, name);
  rtl::Reset(f);
  int code = rtl::IOResult();
  if (code != 0) {
    Emes = "Cannot open file " + name + ": " + rtl::InOutErrorText(code) + "[TxtOpen]";
    return false;
  }
  std::string line;
  while (rtl::ReadLn(f, line)) r.lines.push_back(line);
  // The loop ends both at the end of the file and on an error; this code, taken before closing,
  // tells them apart.
  code = rtl::IOResult();
  rtl::CloseFile(f);
  rtl::IOResult();
  if (code != 0) return Emes = "Read error from file " + name + ": " + rtl::InOutErrorText(code), false;
  r.file = name;
  return true;
}

// Set names of argument sets joined by "*"; a set of unknown size makes the
// length -1.
bool dim_string(const TSolInfoRec& R, std::int32_t n, const std::array<std::int32_t, 8>& sets, std::string& out,
                std::int32_t& len, std::string& Emes) {
  out.clear();
  // Without argument sets len keeps the value read from the file.
  if (n <= 0) return true;
  if (R.SetData.empty()) return Emes = "SetData=nil", false;
  for (int k = 1; k <= n; ++k) {
    const std::int32_t s = sets[static_cast<std::size_t>(k)];
    // The numbers come straight from the file and are checked here, before they are used as an
    // index.
    if (s < 1 || s > R.NKesSet) return Emes = "SetPtr=nil", false;
    const setrec::TSetRec& sr = R.SetData[static_cast<std::size_t>(s)];
    if (k > 1) out += '*';
    out += sr.SetName;
    // Sets COM and REG give "COM*REG". If either has a negative size, the product is unknown and
    // len becomes -1 whatever the file said.
    if (sr.SetLen < 0) len = -1;
  }
  return true;
}

bool read_set_numbers(TInfoReader& in, std::int32_t n, std::array<std::int32_t, 8>& sets, std::string& Emes) {
  // The array has entries 0..7 with 0 unused, so a larger n would write past its end.
  if (n < 0 || n > 7) return Emes = "Number of argument sets " + std::to_string(n) + " is outside 0 to 7", false;
  for (int k = 1; k <= n; ++k) {
    std::int64_t v = 0;
    if (!in.ReadInt(v)) return Emes = "cannot read argument set numbers", false;
    sets[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
  }
  // The numbers may spread over several lines, but the next record starts on a fresh one.
  in.SkipRestOfLine();
  return true;
}

// A section is a count, then for each set one formatted line, followed by one line per element if
// the elements are stored.
bool ReadSetInfo(TInfoReader& in, TSolInfoRec& R, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadSetInfo]", false; };
  R.SetData.clear();
  R.NKesSet = R.NKesSetAlloc = 0;
  std::int64_t n = 0;
  if (!in.ReadCount(n) || n < 0) return fail("cannot read NKesSet");
  if (n >= 5001) return fail("Too many sets - max is 5000");
  // Sized once for the full count, so references to its records stay valid while the section is
  // read.
  R.SetData.assign(static_cast<std::size_t>(n + 1), setrec::TSetRec{});
  R.NKesSetAlloc = static_cast<std::int32_t>(n);
  for (std::int64_t i = 1; i <= n; ++i) {
    setrec::TSetRec& s = R.SetData[static_cast<std::size_t>(i)];
    std::string skip6, name, skip2, desc, line;
    std::int32_t len = 0;
    char k = ' ';
    textfilefunc::TFileDataTypeArray l;
    // The fields are taken in the order they are put in: six characters passed over, the name in
    // 12, the size, two passed over, the element flag, then the description.
    textfilefunc::TFput(l, &skip6, 6);
    textfilefunc::TFput(l, &name, 12);
    textfilefunc::TFput(l, &len);
    textfilefunc::TFput(l, &skip2, 2);
    textfilefunc::TFput(l, &k);
    textfilefunc::TFput(l, &desc, 0);
    if (!in.ReadFormatted(l, line)) return fail("cannot read Set data line:\r\n" + line + "\r\n");
    s.SetName = trim(name);
    s.SetLen = len;
    // A set without a description shows its name instead.
    s.SetDesc = trim(desc).empty() ? s.SetName : trim(desc);
    // Raised set by set, so after a failure it tells how many set lines were read.
    R.NKesSet = static_cast<std::int32_t>(i);
    // A negative size means the size is unknown: the set keeps it, has no elements and no element
    // lines follow. dim_string later turns it into a length of -1.
    if (len < 0) continue;
    s.ElmsKnown = k == 'k';
    // Stored elements take a line each, so a size above the number of lines in the file cannot be
    // right; it is refused before storage is made for it.
    if (s.ElmsKnown && static_cast<std::size_t>(len) > in.lines.size())
      return fail("Set " + s.SetName + " has more elements than the file has lines");
    if (len > 0) s.SetElms.SetLength(len + 1);
    for (std::int32_t e = 1; e <= len; ++e) {
      if (s.ElmsKnown) {
        std::string el;
        if (!in.ReadLine(el)) return fail("Unexpected end of file " + in.file);
        s.SetElms[e] = trim(el);
      } else {
        // Made from the first nine characters of the name: ABCDEFGHIJKL gives ABCDEFGHI1.
        // ElmsKnown stays false for these sets.
        s.SetElms[e] = s.SetName.substr(0, 9) + std::to_string(e);
      }
    }
  }
  return true;
}

// Takes up to 20 characters and splits them in the middle, which serves two widths: a line of 10
// holds two fields of 5, a line of 20 or more two of 10. A blank half makes it fail.
bool Read2I5(const std::string& line, std::int64_t& a, std::int64_t& b) {
  std::string s = line.substr(0, std::min<std::size_t>(20, line.size()));
  const std::size_t h = s.size() / 2;
  return to_int(s.substr(0, h), a) && to_int(s.substr(h), b);
}

// Reads one variable: its formatted line, the numbers of its argument sets, and for status 'x' the
// ranges of exogenous components. The sets must have been read, since the dimension text is made
// from their names.
bool ReadVarDetails(TInfoReader& in, TSolInfoRec& R, TVarRec& v, bool ReadExog, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + "[ReadVarDetails]", false; };
  std::string skip6, name, desc, line;
  std::int32_t len = 0, nset = 0;
  char dum = ' ', exo = ' ';
  textfilefunc::TFileDataTypeArray l;
  textfilefunc::TFput(l, &skip6, 6);
  textfilefunc::TFput(l, &name, 15);
  textfilefunc::TFput(l, &len);
  textfilefunc::TFput(l, &nset);
  textfilefunc::TFput(l, &dum);
  textfilefunc::TFput(l, &exo);
  textfilefunc::TFput(l, &desc, 0);
  if (!in.ReadFormatted(l, line)) return fail("read error at line:\r\n" + line + "\r\n");
  // This column separates the set count from the status; something in it means the line is out of
  // step with the layout.
  if (static_cast<unsigned char>(dum) > 32) return fail("Dum1 should be blank");
  v.SVarName = trim(name);
  if (v.SVarName.empty()) return fail("Variable name is blank");
  v.VarUpName = upper(v.SVarName);
  v.VarLen = len;
  v.NVSet = nset;
  v.ExoStat = exo;
  v.VarDesc = trim(desc);
  // The set numbers stand before any exogenous ranges in the file and must be taken first, or the
  // ranges would be read from the wrong line.
  if (nset > 0 && !read_set_numbers(in, nset, v.VarSets, Emes)) return fail(Emes);
  if (nset < 0 || nset > 7) return fail("Number of argument sets " + std::to_string(nset) + " is outside 0 to 7");
  // strchr also finds the closing zero of the string, so a zero character would pass the search
  // and needs a test of its own.
  if (std::strchr("XNB?xso", exo) == nullptr || exo == '\0')
    return fail(std::string("For variable ") + v.SVarName + " ExoStat was \"" + exo +
                "\"; should be X, N, B, ?, x, s, or o. ");
  // '%' is the mark ReadNCVarInfo sets beforehand; such a variable takes its status as its code.
  // Other variables keep what they have until the code section is read.
  if (v.VCSTAT == '%') v.VCSTAT = exo;
  v.ExogElm.clear();
  // Component marks are kept only on request, and only for a known size, a known status and at
  // most three argument sets. Otherwise ExogElm stays empty, which the code below takes as "do not
  // mark".
  if (ReadExog && len >= 0 && exo != '?' && nset <= 3 && len < 2147483646)
    v.ExogElm.assign(static_cast<std::size_t>(len) + 1, false);
  if (exo == 'B' || exo == 'N') {
    v.NExog = 0;
  } else if (exo == 'X') {
    v.NExog = len;
    std::fill(v.ExogElm.begin(), v.ExogElm.end(), true);
  } else if (exo == 'x') {
    // The stated number of exogenous components comes first, on its own line, then ranges until
    // one starts with 0. The closing line must still hold two readable numbers.
    std::int64_t ne = 0;
    if (!in.ReadInt(ne)) return fail("read error at line:\r\n" + line + "\r\n");
    in.SkipRestOfLine();
    v.NExog = static_cast<std::int32_t>(ne);
    std::int64_t counted = 0;
    for (;;) {
      std::string pl;
      std::int64_t a = 0, b = 0;
      if (!in.ReadLine(pl) || !Read2I5(pl, a, b)) return fail("2I read error");
      if (a == 0) break;
      if (b < a) return fail("1st exog component > 2nd for var " + v.SVarName);
      // Keeps the range inside ExogElm. With an unknown size the upper limit is 0, so no range is
      // accepted.
      if (a < 1 || b > std::max<std::int64_t>(len, 0))
        return fail("Exogenous components " + std::to_string(a) + " to " + std::to_string(b) + " outside var " +
                    v.SVarName);
      // Ranges 2 to 5 and 9 to 9 count 4 + 1 = 5, which must equal the stated number. The count is
      // kept even when no marks are, so the check holds either way.
      counted += b - a + 1;
      if (!v.ExogElm.empty())
        for (std::int64_t c = a; c <= b; ++c) v.ExogElm[static_cast<std::size_t>(c)] = true;
    }
    if (counted != ne) return fail("NExog Miscount for var " + v.SVarName);
  }
  // Comes last because it may change VarLen to -1, while the steps above need the length as read.
  if (!dim_string(R, nset, v.VarSets, v.VarDimString, v.VarLen, Emes)) return fail(Emes);
  return true;
}

// Only fills a record without variables. Numbers run from 1 in file order, and the tree leads from
// a name to that number.
bool ReadVarInfo(TInfoReader& in, TSolInfoRec& R, bool IgnoreCase, bool ReadExog, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadVarInfo]", false; };
  if (!R.SVarData.empty()) return fail("pointer should be nil");
  // The kind of tree decides both how names are found later and which names count as duplicates:
  // ignoring case, "p" and "P" cannot both be added.
  R.Svartree = strbaltree::GetNewRBTree(
      IgnoreCase ? strbaltree::kcASCIICaseInsensitive : strbaltree::kcASCIICaseSensitive, false);
  std::int64_t n = 0;
  if (!in.ReadCount(n) || n < 0) return fail("cannot read NKesVar");
  // A variable takes at least one line, so the number of lines limits the count before storage is
  // made.
  if (n >= 16777216 || static_cast<std::size_t>(n) > in.lines.size()) return fail("Too many variables");
  R.SVarData.assign(static_cast<std::size_t>(n + 1), TVarRec{});
  R.NKesVarAlloc1 = static_cast<std::int32_t>(n);
  for (std::int64_t i = 1; i <= n; ++i) {
    if (!ReadVarDetails(in, R, R.SVarData[static_cast<std::size_t>(i)], ReadExog, Emes)) return fail(Emes);
    if (!AddKeyToRBTree(R.Svartree, R.SVarData[static_cast<std::size_t>(i)].SVarName, i, Emes)) return fail(Emes);
    // Counts only variables that are both read and entered in the tree.
    R.NKesVar = static_cast<std::int32_t>(i);
  }
  return true;
}

// Appends further variables behind those already read, in the same list and the same tree, so a
// name used before is refused as a duplicate.
bool ReadNCVarInfo(TInfoReader& in, TSolInfoRec& R, bool ReadExog, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadNCVarInfo]", false; };
  std::int64_t m = 0;
  if (!in.ReadCount(m)) return fail("cannot read NKesVarNC");
  if (m < 0) return fail("NewNVar < OldNVar");
  if (static_cast<std::size_t>(m) > in.lines.size()) return fail("Too many variables");
  // New variables get the numbers old + 1 to old + m: with 4 present and 2 added, 5 and 6.
  const std::int32_t old = R.NKesVar;
  if (!ExpandVarInfo(old, static_cast<std::int32_t>(old + m), R.SVarData, Emes)) return fail(Emes);
  R.NKesVarAlloc1 = static_cast<std::int32_t>(old + m);
  for (std::int64_t j = 1; j <= m; ++j) {
    TVarRec& v = R.SVarData[static_cast<std::size_t>(old + j)];
    // Must be set before the details are read, where it is replaced by the variable's status.
    v.VCSTAT = '%';
    if (!ReadVarDetails(in, R, v, ReadExog, Emes)) return fail(Emes);
    if (!AddKeyToRBTree(R.Svartree, v.SVarName, old + j, Emes)) return fail(Emes);
    v.IsNCVariable = true;
  }
  // Raised only once all have been read, so until then the count covers just the earlier
  // variables.
  R.NKesVar = static_cast<std::int32_t>(old + m);
  return true;
}

// After the count, each entry holds its own running number and the two set numbers, as free
// integers. The running number guards against losing step.
bool read_subset_info(TInfoReader& in, TSolInfoRec& R, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadSubsetInfo]", false; };
  std::int64_t n = 0;
  if (!in.ReadCount(n) || n < 0) return fail("cannot read number of subsets");
  if (!AllocIsSubset(R, R.NKesSet, Emes)) return fail(Emes);
  for (std::int64_t k = 1; k <= n; ++k) {
    std::int64_t no = 0, a = 0, b = 0;
    if (!in.ReadInt(no) || no != k) return fail("Could not interpret #SUBSETS line");
    if (!in.ReadInt(a) || !in.ReadInt(b)) return fail("cannot read subset data line");
    // Set numbers outside the sets read cannot be stored.
    if (a < 1 || b < 1 || a > R.NKesSet || b > R.NKesSet) return fail("cannot read subset data line");
    R.IsSubSet[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
  }
  // Pairs that follow from others are added here, so lookups need only test a single entry.
  if (!MakeTransitiveClosure(R, R.NKesSet, Emes)) return fail(Emes);
  return true;
}

// Much like the variables, but with a wider name field, no status and no search tree, so a
// repeated equation name is not noticed here.
bool ReadEquInfo(TInfoReader& in, TSolInfoRec& R, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadEquInfo]", false; };
  if (!R.SEquData.empty()) return fail("pointer should be nil");
  std::int64_t n = 0;
  if (!in.ReadCount(n) || n < 0) return fail("cannot read NKesEqu");
  // Tested before allocation: a fixed ceiling, and no more equations than the file has lines.
  if (n >= 24403224 || static_cast<std::size_t>(n) > in.lines.size()) return fail("Too many Equations");
  R.SEquData.assign(static_cast<std::size_t>(n + 1), TEquRec{});
  R.NKesEquAlloc = static_cast<std::int32_t>(n);
  for (std::int64_t i = 1; i <= n; ++i) {
    TEquRec& q = R.SEquData[static_cast<std::size_t>(i)];
    std::string skip6, name, skip1, desc, line;
    std::int32_t len = 0, nset = 0;
    textfilefunc::TFileDataTypeArray l;
    textfilefunc::TFput(l, &skip6, 6);
    textfilefunc::TFput(l, &name, 20);
    textfilefunc::TFput(l, &len);
    textfilefunc::TFput(l, &nset);
    textfilefunc::TFput(l, &skip1, 1);
    textfilefunc::TFput(l, &desc, 0);
    if (!in.ReadFormatted(l, line)) return fail("cannot read equation data line:\r\n" + line + "\r\n[ReadEquDetails]");
    q.SEquName = trim(name);
    q.EquUpName = upper(q.SEquName);
    q.EquLen = len;
    q.NESet = nset;
    q.EquDesc = trim(desc);
    // A negative count or one above 7 fails in one of these two tests, before the set numbers are
    // used.
    if (nset > 0 && !read_set_numbers(in, nset, q.EquSets, Emes)) return fail(Emes + "[ReadEquDetails]");
    if (nset < 0 || nset > 7) return fail("Number of argument sets outside 0 to 7[ReadEquDetails]");
    if (!dim_string(R, nset, q.EquSets, q.EquDimString, q.EquLen, Emes)) return fail(Emes + "[ReadEquDetails]");
    R.NKesEqu = static_cast<std::int32_t>(i);
  }
  return true;
}

// Reads a line per coefficient, followed by its set numbers if it has any. An integer coefficient
// with one set carries a map flag behind that number, and a map two more set numbers.
bool ReadCoeffInfo(TInfoReader& in, TSolInfoRec& R, bool IgnoreCase, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadCoeffInfo]", false; };
  if (!R.SCoeffData.empty()) return fail("pointer should be nil");
  R.SCoeffTree = strbaltree::GetNewRBTree(
      IgnoreCase ? strbaltree::kcASCIICaseInsensitive : strbaltree::kcASCIICaseSensitive, false);
  std::int64_t n = 0;
  if (!in.ReadCount(n) || n < 0) return fail("cannot read NKesCoeff");
  if (n >= 5001) return fail("Too many Coefficients");
  R.SCoeffData.assign(static_cast<std::size_t>(n + 1), TCoeffRec{});
  R.NKesCoeffAlloc = static_cast<std::int32_t>(n);
  for (std::int64_t i = 1; i <= n; ++i) {
    TCoeffRec& c = R.SCoeffData[static_cast<std::size_t>(i)];
    // Used for failures within one coefficient: it drops the description already stored and adds
    // the inner routine's name.
    auto dfail = [&](const std::string& t) {
      c.CoeffDesc.clear();
      return fail(t + "[ReadCoeffDetails]");
    };
    std::string skip6, name, desc, line;
    std::int32_t nset = 0;
    char d1 = ' ', cstp = ' ', d2 = ' ', rd = ' ', d3 = ' ', iu = ' ';
    textfilefunc::TFileDataTypeArray l;
    textfilefunc::TFput(l, &skip6, 6);
    textfilefunc::TFput(l, &name, 15);
    textfilefunc::TFput(l, &nset);
    // Three pairs of a separating character and a code, in the order they stand on the line; the
    // separators are checked to be blank below.
    for (char* ch : {&d1, &cstp, &d2, &rd, &d3, &iu}) textfilefunc::TFput(l, ch);
    textfilefunc::TFput(l, &desc, 0);
    if (!in.ReadFormatted(l, line)) return dfail("cannot read coefficient data line:\r\n" + line + "\r\n");
    c.CoeffName = trim(name);
    c.NCoeffSet = nset;
    c.CSTP = cstp;
    c.IsRdCh = rd;
    c.CSIUFM = iu;
    c.CoeffDesc = trim(desc);
    for (char d : {d1, d2, d3})
      if (static_cast<unsigned char>(d) > 32) return dfail("Unexpected characters: should be blank");
    if (cstp != 'i' && cstp != 'r') return dfail(std::string("Unexpected CSTP \"") + cstp + "\" (expect i/r)");
    if (nset > 7 || nset < 0)
      return dfail("Coefficient " + c.CoeffName + " has " + std::to_string(nset) +
                   " dimensions -- too many for this version of Scrivet.\r\nNCoeffSet=" + std::to_string(nset) +
                   " is too large: should not exceed 7\r\n");
    if (nset > 0) {
      for (int k = 1; k <= nset; ++k) {
        std::int64_t v = 0;
        if (!in.ReadInt(v)) return dfail("cannot read argument set numbers");
        c.CoeffSets[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
      }
      // Only this combination has the flag; the other coefficients with sets have the rest of
      // their line dropped.
      if (cstp == 'i' && nset == 1) {
        std::string rest;
        // ReadInt stopped right behind the set number, so rest begins with the character after it.
        // For "2 m 3 4" rest is " m 3 4".
        in.ReadLine(rest);
        // The two characters after the set number: a blank and the map flag.
        if (rest.size() < 2 || static_cast<unsigned char>(rest[0]) > 32)
          return dfail("Unexpected character: should be blank");
        c.MapChar = rest[1];
        if (c.MapChar != 'c' && c.MapChar != 'm')
          return dfail(std::string("Unexpected MapChar \"") + c.MapChar + "\" (expect c/m)");
        if (c.MapChar == 'm') {
          std::int64_t a = 0, b = 0;
          std::string tail = rest.substr(2);
          // Finds the start of the first number, the blank behind it and the start of the second.
          // For the tail " 3 4" these are 1, 2 and 3, giving 3 and 4. A search that finds nothing
          // is handed on, so the test on r0 covers all three.
          std::size_t p = tail.find_first_not_of(" \t");
          std::size_t q = p == std::string::npos ? p : tail.find_first_of(" \t", p);
          std::size_t r0 = q == std::string::npos ? q : tail.find_first_not_of(" \t", q);
          if (p == std::string::npos || r0 == std::string::npos || !to_int(tail.substr(p, q - p), a) ||
              !to_int(tail.substr(r0, tail.find_first_of(" \t", r0) - r0), b))
            return dfail("cannot read domain set numbers");
          c.DomainSetNo = static_cast<std::int32_t>(a);
          c.CoDomainSetNo = static_cast<std::int32_t>(b);
        }
      } else {
        in.SkipRestOfLine();
      }
    }
    // Entered only when the details are complete, so a name found in the tree leads to a fully
    // read coefficient.
    if (!AddKeyToRBTree(R.SCoeffTree, c.CoeffName, i, Emes)) return fail(Emes);
    R.NKesCoeff = static_cast<std::int32_t>(i);
  }
  return true;
}

// Gives the variables one code character each, in number order, up to 40 to a line. The number
// expected is NKesVar at this moment, so it matters whether further variables have been appended
// before.
bool ReadCodes(TInfoReader& in, TSolInfoRec& R, bool vcstat, std::string& Emes) {
  const std::string item = vcstat ? "#VCSTAT" : "#VCTP";
  auto fail = [&](const std::string& t) { return Emes = t + (vcstat ? " [ReadVCSTAT]" : " [ReadVCTP]"), false; };
  std::int32_t taken = 0;
  for (;;) {
    std::string line;
    if (!in.ReadLine(line)) return fail("Unexpected end of file " + in.file);
    // Anything beyond column 40 is not part of the codes.
    if (line.size() > 40) line.resize(40);
    for (char ch : line) {
      // Codes are brought to one form before the check: capitals are lowered for VCSTAT, and 'n'
      // is stored as 'c' for VCTP.
      if (vcstat && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
      if (!vcstat && ch == 'n') ch = 'c';
      const bool ok = vcstat ? (ch == 'b' || ch == 'c') : (ch == 'p' || ch == 'c');
      if (!ok) return fail(std::string("Unexpected char \"") + ch + "\"in " + item + " data");
      // Tested before the index is used, so surplus codes cannot write past the last variable.
      if (taken >= R.NKesVar) return fail("More than " + std::to_string(R.NKesVar) + " chars in " + item + " data");
      ++taken;
      TVarRec& v = R.SVarData[static_cast<std::size_t>(taken)];
      (vcstat ? v.VCSTAT : v.VCTP) = ch;
    }
    // Only a full line is continued. For 45 variables the lines hold 40 and 5; a first line of 39
    // ends the section and is reported as too few. With exactly 40 no second line is taken.
    if (line.size() >= 40 && taken < R.NKesVar) continue;
    if (taken != R.NKesVar)
      return fail("Expected " + std::to_string(R.NKesVar) + " chars in " + item + " data\r\nfound only " +
                  std::to_string(taken) + " chars");
    return true;
  }
}

// This section has no count and ends at the next heading or at the end of the file. The heading
// has been taken from the reader by then, so it is handed back in Pending.
bool ReadFileInfo(TInfoReader& in, TSolInfoRec& R, std::string& Pending, std::string& Emes) {
  // Entry 0 is a filler, so file i stands at index i and NKesFile is the list's size less one.
  R.FileData.assign(1, TFileRec{});
  R.NKesFile = 0;
  std::string line;
  // The line after the heading is passed over without being looked at.
  in.ReadLine(line);
  while (in.ReadLine(line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      Pending = line;
      return true;
    }
    if (R.NKesFile >= kMaxFiles) return Emes = "Too many files in NRO program, max is 1500\r\n[ReadFileInfo]", false;
    TFileRec f;
    // Columns counted from 1, both ends included: col(23, 25) is three characters. A line that
    // ends earlier gives a short or empty text, not an error.
    auto col = [&](std::size_t from, std::size_t to) {
      return from > line.size() ? std::string() : line.substr(from - 1, to - from + 1);
    };
    f.LogicalName = trim(col(1, 20));
    f.InOut = trim(lower(col(23, 25)));
    f.IsUpdated = line.size() >= 30 && (line[29] == 'y' || line[29] == 'Y');
    f.KesFileType = lower(col(33, 35));
    f.ActName = line.size() >= 38 ? line.substr(37) : "";
    // A logical name starting with "(" has no description line; reading one for it would swallow
    // the next file's line. For the others the line is taken even if blank.
    if (f.LogicalName.empty() || f.LogicalName[0] != '(') {
      std::string d;
      in.ReadLine(d);
      f.FileDesc = trim(d);
    }
    R.FileData.push_back(f);
    ++R.NKesFile;
  }
  return true;
}

// Links variables with their levels coefficients, from one fixed-column line per variable. Both
// are looked up by name, so the order of the lines does not matter.
bool ReadFinalLevelInfo(TInfoReader& in, TSolInfoRec& R, std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + " [ReadFinalLevelInfo]", false; };
  for (std::int32_t e = 1; e <= R.NKesVar && !in.Eof(); ++e) {
    std::string line;
    in.ReadLine(line);
    // Here the second argument is a number of characters, not a last column as in ReadFileInfo.
    auto col = [&](std::size_t from, std::size_t n) {
      return from > line.size() ? std::string() : line.substr(from - 1, n);
    };
    const std::string type = col(2, 2), flag = col(5, 1), var = trim(col(7, 15)), coef = trim(col(23, 16));
    // The columns between the fields must be blank where the line reaches them; the last one
    // stands between the variable and the coefficient.
    for (std::size_t p : {1u, 4u, 6u, 22u})
      if (p <= line.size() && line[p - 1] != ' ') return fail("Dums should be blank");
    // The variable's name ends at column 21, so a shorter line is incomplete. The coefficient
    // behind it may be missing.
    if (line.size() < 21) return fail("read error at line:\r\n" + line + "\r\n");
    // Lines with this flag are passed over before the lookup, so their variable need not be in the
    // record, but they still count as one of the expected lines.
    if (flag == "o" || flag == "O") continue;
    const std::int32_t vn = FindVarInSolInfoRec(var, R);
    if (vn == 0) return fail("Could not find variable \"" + var + "\" in FinalLevelInfo entry " + std::to_string(e));
    TVarRec& v = R.SVarData[static_cast<std::size_t>(vn)];
    if (type != "lv" && type != "ln" && type != "ol")
      return fail("Unrecognized Type2 \"" + type + "\" for variable \"" + v.SVarName + "\"");
    v.FinalLevelType = type;
    if (type == "lv") {
      v.FinalLevelString = coef;
      // A blank coefficient is allowed and makes no link. Otherwise both sides are set: the
      // variable gets the coefficient's number and the coefficient the variable's.
      if (!coef.empty()) {
        const std::int32_t cn = FindCoeffInSolInfoRec(coef, R);
        if (cn == 0)
          return fail("Could not find associated levels coefficient \"" + coef + "\" for variable \"" + v.SVarName + "\"");
        ++R.NLevelsVariables;
        v.LevelCoeffNo = cn;
        R.SCoeffData[static_cast<std::size_t>(cn)].LinVarNo = vn;
      }
    }
  }
  return true;
}

// The main loop. Lines that are not headings are skipped, which is also how a section nobody asked
// for is passed over. It ends with success when the lines run out, so a requested section missing
// from the file is no error; GotData shows what was found.
bool GetModelInfo(TInfoReader& in, const TModelInfoBool& Req, std::uint8_t Options, TSolInfoRec& R,
                  std::string& Emes) {
  for (int i = 0; i < kModelInfoItems; ++i)
    if (Req[static_cast<std::size_t>(i)] && !kAccepted[static_cast<std::size_t>(i)])
      return Emes = std::string("Requested UnImplemented Data Item ") + kModelInfoHeading[static_cast<std::size_t>(i)] + "[GetModelInfo]", false;
  // Bit 1 makes name lookups ignore case, bit 2 asks for the marks of exogenous components.
  const bool ignore_case = Options & 1, read_exog = Options & 2;
  std::string pending;
  // Stops a section whose numbers or names refer to another one that was not requested or has not
  // come yet.
  auto need = [&](TModelInfoItem it) {
    if (R.GotData[it]) return true;
    Emes = std::string("Data Item ") + kModelInfoHeading[it] + " is not read";
    return false;
  };
  auto fail = [&]() {
    Emes += "[GetModelInfo]";
    return false;
  };
  auto want = [&](TModelInfoItem it) { return Req[it]; };
  for (;;) {
    std::string line;
    // A heading that ReadFileInfo ran into is handled before a new line is taken; swap also
    // empties pending, so it is used once.
    if (!pending.empty()) line.swap(pending);
    else if (!in.ReadLine(line)) return true;
    if (line.empty() || line[0] != '#') continue;
    // The whole line must equal the heading, so a trailing blank already prevents a match.
    auto is = [&](TModelInfoItem it) { return line == kModelInfoHeading[it]; };
    bool ok = true;
    TModelInfoItem got = miREADS;
    bool set_got = true;
    if (is(miFILES) && (want(miFILES) || kxsysutils::IsDeveloperPC)) {
      ok = ReadFileInfo(in, R, pending, Emes), got = miFILES;
    } else if (is(miVBDSC) && want(miVBDSC)) {
      got = miVBDSC;
      std::int64_t n = 0;
      R.VerbalDesc = descline::TDesclines{};
      if (!in.ReadCount(n)) ok = false, Emes = "cannot read NDescLine[ReadDescNLinesUnKnown]";
      else if (n < 0) ok = false, Emes = "NumToRead<0[ReadDescNLinesUnKnown]";
      // Lines beyond the limit are left in the reader, and the loop above passes over them as
      // ordinary text.
      for (std::int64_t k = 1; ok && k <= std::min<std::int64_t>(n, descline::kMaxDescLines); ++k) {
        std::string d;
        if (!in.ReadLine(d)) ok = false, Emes = "Unexpected end of file[ReadDescNLinesUnKnown]";
        else R.VerbalDesc.DescLines[static_cast<std::size_t>(k)] = d, R.VerbalDesc.NDescLine = static_cast<std::int32_t>(k);
      }
    } else if (is(miSETS) && want(miSETS)) {
      ok = ReadSetInfo(in, R, Emes), got = miSETS;
    } else if (is(miVARIABLES) && want(miVARIABLES)) {
      // need runs first: if it fails, the reader is not called and its message stands.
      ok = need(miSETS) && ReadVarInfo(in, R, ignore_case, read_exog, Emes), got = miVARIABLES;
    } else if (is(miNCVARIABLES) && want(miNCVARIABLES)) {
      ok = need(miSETS) && need(miVARIABLES) && ReadNCVarInfo(in, R, read_exog, Emes), got = miNCVARIABLES;
    } else if (is(miSUBSETS) && want(miSUBSETS)) {
      // Not requestable at present (refused above); kept ready for it.
      ok = need(miSETS) && read_subset_info(in, R, Emes), got = miSUBSETS;
    } else if (is(miEQUATIONS) && want(miEQUATIONS)) {
      ok = need(miSETS) && ReadEquInfo(in, R, Emes), got = miEQUATIONS;
    } else if (is(miCOEFFICIENTS) && want(miCOEFFICIENTS)) {
      ok = need(miSETS) && ReadCoeffInfo(in, R, ignore_case, Emes), got = miCOEFFICIENTS;
    } else if (is(miVCSTAT) && want(miVCSTAT)) {
      ok = need(miVARIABLES) && ReadCodes(in, R, true, Emes), got = miVCSTAT;
    } else if (is(miVCTP) && want(miVCTP)) {
      ok = need(miVARIABLES) && ReadCodes(in, R, false, Emes), got = miVCTP;
    } else if (is(miKXVER) || is(miPRVER)) {
      // Both versions are read whether requested or not; KXVER is needed below to judge the final
      // levels section.
      const bool kx = is(miKXVER);
      got = kx ? miKXVER : miPRVER;
      std::int64_t v = 0;
      if (!in.ReadInt(v)) ok = false, Emes = kx ? "Could not read #KXVER field." : "Could not read #PRVER field.";
      else (kx ? R.KXVER : R.PRVER) = static_cast<std::int32_t>(v), in.SkipRestOfLine();
    } else if (is(miTMDATE) || is(miSTIFILE) || is(miNROFILE)) {
      got = is(miTMDATE) ? miTMDATE : is(miSTIFILE) ? miSTIFILE : miNROFILE;
      std::string& f = got == miTMDATE ? R.TMdate : got == miSTIFILE ? R.STIfile : R.NROfile;
      if (!in.ReadLine(f)) ok = false, Emes = std::string("Could not read ") + kModelInfoHeading[got] + " field.";
    } else if (is(miFINAL_LEVEL) && want(miFINAL_LEVEL)) {
      got = miFINAL_LEVEL;
      ok = need(miVARIABLES) && need(miCOEFFICIENTS);
      // Relies on #KXVER standing earlier in the file. When the failure is passed over, the item
      // stays unmarked in GotData, though links made before the failing line remain.
      if (ok && !ReadFinalLevelInfo(in, R, Emes)) {
        // Older solvers wrote levels information this reader cannot match;
        // it is passed over for them.
        if (R.KXVER < 90000) set_got = false, Emes.clear();
        else ok = false;
      }
    } else {
      continue;
    }
    if (!ok) return fail();
    // Set only after a section was read in full, because need treats it as leave to use the data.
    if (set_got) R.GotData[got] = true;
  }
}

}  // namespace

void SetModelInfoBool(TModelInfoBool& A, std::int64_t Bits) {
  A.fill(false);
  AddToModelInfoBool(A, Bits);
}

// Bit i switches on item i and leaves the others as they are, so requests can be combined. 0x10 is
// bit 4 and means the sets.
void AddToModelInfoBool(TModelInfoBool& A, std::int64_t Bits) {
  for (int i = 0; i < kModelInfoItems; ++i)
    if (Bits & (std::int64_t{1} << i)) A[static_cast<std::size_t>(i)] = true;
}

bool ChekDataImplemented(const TModelInfoBool& Request) {
  for (int i = 0; i < kModelInfoItems; ++i)
    if (Request[static_cast<std::size_t>(i)] && !kAccepted[static_cast<std::size_t>(i)]) return false;
  return true;
}

bool ChekGotData(const TModelInfoBool& Got, TModelInfoItem Item) { return Got[Item]; }

// The first resize cuts the list to the old records and the second adds fresh ones: from 4 to 6
// variables it goes to 5 entries, then to 7, entry 0 included. References into the list may become
// invalid.
bool ExpandVarInfo(std::int32_t OldN, std::int32_t NewN, std::vector<TVarRec>& SVarData, std::string& Emes) {
  if (NewN < OldN) return Emes = "NewNVar < OldNVar", false;
  if (NewN < 0) return Emes = "NewNVar < 0", false;
  // Records 1..OldN stay; what lies beyond them is emptied.
  SVarData.resize(static_cast<std::size_t>(std::max(OldN, 0) + 1));
  SVarData.resize(static_cast<std::size_t>(NewN + 1));
  return true;
}

// Same reading as for a file section, from lines given by the caller. The first line is the count,
// without the heading, and R must already know its number of sets.
bool ReadSubsetInfo(const std::vector<std::string>& Lines, TSolInfoRec& R, std::string& Emes) {
  TInfoReader in;
  in.lines = Lines;
  return read_subset_info(in, R, Emes);
}

void FreeVarRec(TVarRec& V) { V.Clear(); }
void FreeEquRec(TEquRec& E) { E.Clear(); }
void FreeCoeffRec(TCoeffRec& C) { C.Clear(); }
void FreeFileRec(TFileRec& F) { F.Clear(); }

// The filler entry 0 goes as well; ReadFileInfo puts it back when it next runs.
bool FreeFileRecArr(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.FileData = {};
  R.NKesFile = 0;
  return true;
}

// ReadVarInfo refuses a record that still has variables, so they must be emptied before they are
// read again.
bool FreeSVarData(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.SVarData = {};
  R.NKesVarAlloc1 = 0;
  return true;
}

bool FreeSEquData(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.SEquData = {};
  R.NKesEquAlloc = 0;
  return true;
}

// As with the variables and equations, the list must be empty before its section can be read
// again.
bool FreeSCoefData(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.SCoeffData = {};
  R.NKesCoeffAlloc = 0;
  return true;
}

// With the matrix empty, MakeTransitiveClosure reports an error until AllocIsSubset has been
// called again.
bool FreeIsSubset(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.IsSubSet = {};
  R.IsSubSetAllocSiz = 0;
  return true;
}

// Stores the record's number as the tree's value, which the two lookups below return. The tree
// must exist already; a blank or repeated name is refused, each with its own message.
bool AddKeyToRBTree(strbaltree::IRBTreePtr& Tree, const std::string& Name, std::int64_t Number, std::string& Emes) {
  if (Name.empty()) return Emes = "Cannot add blank key[AddKeyToRBTree]", false;
  auto r = Tree->Tree().Add(Name, static_cast<std::uint64_t>(Number));
  switch (r.Match) {
    case strbaltree::RBNew: return true;
    case strbaltree::RBMatch: Emes = "Duplicate name: \"" + Name + "\""; break;
    case strbaltree::RBFail: Emes = "Failed RBTree insert"; break;
  }
  Emes += "[AddKeyToRBTree]";
  return false;
}

// Returns 0 for a blank or unknown name and when no tree was made. Record numbers start at 1, so 0
// cannot be mistaken for a variable.
std::int32_t FindVarInSolInfoRec(const std::string& Name, const TSolInfoRec& R) {
  if (!R.Svartree || Name.empty()) return 0;
  auto r = R.Svartree->Tree().Find(Name, strbaltree::kmFull);
  return r.Match == strbaltree::RBMatch ? static_cast<std::int32_t>(r.Item->Data) : 0;
}

// Works like the variable lookup, with the same meaning of 0.
std::int32_t FindCoeffInSolInfoRec(const std::string& Name, const TSolInfoRec& R) {
  if (!R.SCoeffTree || Name.empty()) return 0;
  auto r = R.SCoeffTree->Tree().Find(Name, strbaltree::kmFull);
  return r.Match == strbaltree::RBMatch ? static_cast<std::int32_t>(r.Item->Data) : 0;
}

bool FreeSolInfo(TSolInfoRec& R, std::string& Emes) {
  Emes.clear();
  R.Clear();
  return true;
}

// Adds to what R already holds and clears nothing. Reading variables, equations or coefficients a
// second time is therefore refused, and after a failure the sections read so far stay in R.
bool AddSolInfo(const std::string& FileName, std::int64_t Request, std::uint8_t Options, TSolInfoRec& R,
                std::string& Emes) {
  TInfoReader in;
  if (!load_info(FileName, in, Emes)) return Emes += "[AddSolInfo:" + FileName + "]", false;
  TModelInfoBool req{};
  SetModelInfoBool(req, Request);
  if (!GetModelInfo(in, req, Options, R, Emes)) return Emes += "[AddSolInfo:" + FileName + "]", false;
  Emes.clear();
  return true;
}

// Clears R first, so nothing from an earlier file is left, even when the new one cannot be opened.
bool RequestSolInfo(const std::string& FileName, std::int64_t Request, std::uint8_t Options, TSolInfoRec& R,
                    std::string& Emes) {
  FreeSolInfo(R, Emes);
  if (!AddSolInfo(FileName, Request, Options, R, Emes)) return Emes += "[RequestSolInfo:" + FileName + "]", false;
  return true;
}

bool GetSolInfo(const std::string& FileName, bool IgnoreCase, bool ReadExog, TSolInfoRec& R, std::string& Emes) {
  // The request has bits 4, 5, 6, 7 and 18: sets, variables, the two code sections and the verbal
  // description.
  return RequestSolInfo(FileName, 0x400F0, static_cast<std::uint8_t>((IgnoreCase ? 1 : 0) | (ReadExog ? 2 : 0)), R,
                        Emes);
}

// One row and one column more than N, so set numbers index the matrix directly. Earlier contents
// are replaced by false.
bool AllocIsSubset(TSolInfoRec& R, std::int32_t N, std::string& Emes) {
  if (N < 0 || N > 5000) return Emes = "Bad number of sets " + std::to_string(N) + " [AllocIsSubset]", false;
  R.IsSubSet.assign(static_cast<std::size_t>(N + 1), std::vector<bool>(static_cast<std::size_t>(N + 1), false));
  R.IsSubSetAllocSiz = N;
  return true;
}

// Works on a copy of the matrix packed 64 entries to a word, so one step merges many entries at
// once, and writes the result back at the end.
bool MakeTransitiveClosure(TSolInfoRec& R, std::int32_t N, std::string& Emes) {
  if (R.IsSubSet.empty()) return Emes = "IsSubSet=nil [MakeTransitiveClosure]", false;
  // Rows beyond the allocated size do not exist, so a larger N is cut down.
  N = std::min(N, R.IsSubSetAllocSiz);
  if (N <= 0) return true;
  // One Warshall pass over rows held as bit words: when i is below k, i is
  // below everything k is below.
  const std::size_t words = (static_cast<std::size_t>(N) + 64) / 64;
  // Bits 0..N are needed, as bit 0 is unused: N = 63 takes one word per row, N = 64 takes two.
  std::vector<std::uint64_t> bits(static_cast<std::size_t>(N + 1) * words, 0);
  auto row = [&](std::int32_t i) { return bits.data() + static_cast<std::size_t>(i) * words; };
  for (std::int32_t i = 1; i <= N; ++i) {
    const auto& in = R.IsSubSet[static_cast<std::size_t>(i)];
    for (std::int32_t j = 1; j <= N; ++j)
      if (in[static_cast<std::size_t>(j)]) row(i)[static_cast<std::size_t>(j) / 64] |= std::uint64_t{1} << (j % 64);
  }
  // Each row keeps the span of its words that hold bits, so a pass ORs only
  // that span.
  std::vector<std::size_t> lo(static_cast<std::size_t>(N + 1), words), hi(static_cast<std::size_t>(N + 1), 0);
  // A row without bits keeps its first word at words and its end at 0, an empty span that the pass
  // below skips.
  for (std::int32_t i = 1; i <= N; ++i)
    for (std::size_t w = 0; w < words; ++w)
      if (row(i)[w]) {
        lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], w);
        hi[static_cast<std::size_t>(i)] = w + 1;
      }
  // The intermediate set k must be the outer loop for a single pass to suffice. With 2 below 1 and
  // 1 below 3, at k = 1 row 2 has bit 1 set, takes over row 1 and so gains bit 3.
  for (std::int32_t k = 1; k <= N; ++k) {
    const std::uint64_t* rk = row(k);
    const std::size_t kw = static_cast<std::size_t>(k) / 64;
    const std::uint64_t kb = std::uint64_t{1} << (k % 64);
    const std::size_t a = lo[static_cast<std::size_t>(k)], b = hi[static_cast<std::size_t>(k)];
    // Set k is below nothing, so it has nothing to pass on.
    if (a >= b) continue;
    for (std::int32_t i = 1; i <= N; ++i) {
      std::uint64_t* ri = row(i);
      // Only rows that have k among their bits take over its row.
      if (!(ri[kw] & kb)) continue;
      for (std::size_t w = a; w < b; ++w) ri[w] |= rk[w];
      // The span grows with the merged words; left as it was, later merges and the copy back would
      // miss the new bits.
      lo[static_cast<std::size_t>(i)] = std::min(lo[static_cast<std::size_t>(i)], a);
      hi[static_cast<std::size_t>(i)] = std::max(hi[static_cast<std::size_t>(i)], b);
    }
  }
  for (std::int32_t i = 1; i <= N; ++i) {
    auto& out = R.IsSubSet[static_cast<std::size_t>(i)];
    // Visits only the set bits, lowest first, clearing each once done. Bit 5 of word 1 is set 1 *
    // 64 + 5 = 69. Entries are only ever switched on, so the pairs given at the start remain.
    for (std::size_t w = lo[static_cast<std::size_t>(i)]; w < hi[static_cast<std::size_t>(i)]; ++w)
      for (std::uint64_t bitsw = row(i)[w]; bitsw; bitsw &= bitsw - 1)
        out[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bitsw))] = true;
  }
  return true;
}

// Closes over the sets in use, even when the matrix was allocated for more.
bool AddImpliedSubSetInfo(TSolInfoRec& R, std::string& Emes) { return MakeTransitiveClosure(R, R.NKesSet, Emes); }

}  // namespace solinfo
