/*
 * Reads a text data file into memory as lines, then turns it into arrays one by one. For each
 * array it joins the lines of the opening statement up to the semicolon, splits them into items,
 * classifies those into a header with kind, name and sizes, and reads the values with the reader
 * for that kind. One TLines object is shared by these steps, so each starts at the line where the
 * one before stopped, and its counter supplies the line number for error messages. Failures travel
 * up as false, with the text in Emes. Item and number arrays are used from slot 1.
 */
#include "gui/data/rdkestxt.h"
#include "gui/data/har_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/textfile.h"

namespace rdkestxt {

// Declared ahead because ReadTextInts uses it before its definition, which lies outside the
// unnamed namespace.
std::string general_text(double v);

namespace {

// The most numbers one text line may give. Buffers for GetRealsfromPChar need kBuf + 1 elements,
// because slot 0 stays unused.
constexpr std::int64_t kBuf = 100000;
// The position in this table is the keyword's number, stored in ParmNo and used as a bare number
// in ClassifyParms: has(3) asks for HEADER, has(8) for COL_ORDER. Changing the order here changes
// the meaning of those tests. Slot 0 is kept free because 0 means "no keyword".
const char* kKeywords[] = {"", "STRINGS", "LENGTH", "HEADER", "LONGNAME", "REAL", "INTEGER", "ROW_ORDER",
                           "COL_ORDER", "SPREADSHEET", "COEFFICIENT"};

std::string UpStr(const std::string& s) { return kxhar::txt::upper(s); }
std::string trim_blanks(const std::string& s) { return kxhar::txt::trim(s); }
// Trims characters at or below the blank.
std::string trim_ctl(const std::string& s) {
  // The casts to unsigned char below matter where char is signed: a letter above 127 would count
  // as negative and be trimmed as if it were a control character.
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}
// For value lines. Unlike TrimComment it pays no heed to quotes, so a string value ends at its
// first "!".
std::string cut_comment(const std::string& s) {
  std::size_t p = s.find('!');
  return p == std::string::npos ? s : s.substr(0, p);
}

// counter is the number of lines taken so far, which is also the 1-based number of the last one
// taken. Next does not check for the end, so ask Eof first.
struct TLines {
  std::vector<std::string> lines;
  std::int32_t counter = 0;
  bool Eof() const { return static_cast<std::size_t>(counter) >= lines.size(); }
  std::string Next() { return lines[static_cast<std::size_t>(counter++)]; }
};

// Joins lines until one ends in ";" once its comment is cut. True with an empty Line means the
// file ended with no further array, and the caller stops there. Blank and comment lines are passed
// over. A semicolon followed by more text on its line does not close the statement.
bool FindHowMuchData(TLines& F, std::string& Line, std::string& Emes) {
  Line.clear();
  const std::int32_t start = F.counter + 1;
  std::string last;
  auto fail = [&]() {
    Emes += "\r\nBad line was:\r\n" + last + "\r\n[FindHowMuchData]";
    return false;
  };
  while (Line.empty() || Line.back() != ';') {
    if (F.Eof()) break;
    last = F.Next();
    std::string s = last;
    std::int32_t nq = 0;
    TrimComment(s, nq);
    if (s.empty()) continue;
    // Quotes are counted line by line, so a quoted text must close on the line where it opens. The
    // comma operator sets Emes first; fail then appends the bad line to it.
    if (nq % 2) return Emes = "Unclosed quotes", fail();
    // The blank keeps items of two lines apart: "3 2" followed by "real;" gives "3 2 real;".
    Line += Line.empty() ? s : " " + s;
  }
  if (Line.empty()) return true;
  if (Line.back() != ';')
    return Emes = "Can't find semicolon to end How Much Data line\r\nwhich should start at line " +
                  std::to_string(start) + "\r\nMaybe previous header had wrong number of lines?",
           fail();
  Line.pop_back();
  Line = trim_blanks(Line);
  return true;
}

// Works in three passes: it removes the coefficient part from P and N, gives each remaining item a
// type, then checks the combination and fills H. Positions count, so the removal must come first:
// a name left behind would be refused as an unrecognized item.
bool ClassifyParms(TParms& P, std::int32_t& N, std::int32_t& Order, kxhar::TKXHeader& H, kxhar::THarData& HD,
                   std::string& Emes) {
  auto fail = [&](const std::string& t) { return Emes = t + "[ClassifyParms]", false; };
  H.Clear();
  H.StoreMethod = "FULL";
  auto is_kw = [](const std::string& u, int upto) {
    for (int k = 1; k <= upto; ++k)
      if (u == kKeywords[k]) return k;
    return 0;
  };
  // The coefficient part is dropped.
  int open = 0, end = 0;
  // end moves on while the items after COEFFICIENT are neither whole numbers nor other keywords.
  // With "coefficient foo bar" as items 7 to 9 of 9, open is 7 and end is 9, so three items go and
  // N becomes 6.
  for (int i = 1; i <= N; ++i) {
    const std::string u = UpStr(P[static_cast<std::size_t>(i)].ParmString);
    if (u == "COEFFICIENT") {
      if (open) return fail("found two occurrences of \"Coefficient\"");
      open = i;
      end = i;
      continue;
    }
    if (open && end == i - 1) {
      std::int64_t v = 0;
      char* e = nullptr;
      v = std::strtoll(u.c_str(), &e, 10);
      (void)v;
      const bool number = !u.empty() && e && *e == '\0';
      if (!number && !is_kw(u, 9)) end = i;
    }
  }
  if (open) {
    const int removed = end - open + 1;
    for (int i = open; i + removed <= N; ++i) P[static_cast<std::size_t>(i)] = P[static_cast<std::size_t>(i + removed)];
    N -= removed;
  }
  std::array<int, 11> seen{};
  for (int i = 1; i <= N; ++i) {
    TParmRec& r = P[static_cast<std::size_t>(i)];
    const std::string item = r.ParmString, u = UpStr(item);
    if (int k = is_kw(u, 10)) {
      r = {KeyWord, u, k};
      if (seen[static_cast<std::size_t>(k)]++) return fail("\"" + u + "\" appears twice");
      continue;
    }
    bool digits = !item.empty();
    std::size_t s = (item[0] == '-' || item[0] == '+') ? 1 : 0;
    if (s == item.size()) digits = false;
    for (std::size_t c = s; c < item.size() && digits; ++c) digits = item[c] >= '0' && item[c] <= '9';
    if (digits) {
      // Converted as a double so that a digit string too long for 32 bits can still be compared
      // with the limit. The cast to int32 below then gets a value under 268435454.
      const double v = std::strtod(item.c_str(), nullptr);
      if (v < 0) return fail("found \"" + item + "\" where integers should be >= 0 ");
      if (v >= 268435454) return fail("found \"" + item + "\" where integers should be <268435454 ");
      r = {Intgr, item, static_cast<std::int32_t>(v)};
      continue;
    }
    if (item.size() >= 2) {
      const bool a = item.front() == '"', b = item.back() == '"';
      if (a != b) return fail("Bad quotation marks <" + item + ">");
      if (a && b) {
        std::string q = item.substr(1, item.size() - 2);
        // TrimComment put a null character for each blank inside quotes to keep the text in one
        // item; here the blanks come back.
        for (char& c : q)
          if (c == '\0') c = ' ';
        r = {Quote, q, 0};
        continue;
      }
    }
    return fail("Unrecognized item <" + item + ">");
  }
  auto has = [&](int k) { return seen[static_cast<std::size_t>(k)] > 0; };
  // STRINGS and LENGTH exclude REAL and INTEGER, REAL excludes INTEGER, and at most one of the
  // three order keywords may appear.
  if (((has(1) || has(2)) && (has(5) || has(6))) || (has(5) && has(6)) || (has(7) + has(8) + has(9) > 1))
    return fail("Incompatible Items");
  if (has(1) != has(2)) return fail("\"Strings\" and \"Length\" must go together");
  if (N >= 1 && P[static_cast<std::size_t>(N)].ParmType == KeyWord) {
    const int k = P[static_cast<std::size_t>(N)].ParmNo;
    if (k == 2 || k == 3 || k == 4) return fail("Last item requires more");
  }
  // Order 1 makes the first size vary fastest. The value readers test just for 1, so ROW_ORDER,
  // SPREADSHEET and no order keyword are read alike.
  Order = has(8) ? 1 : has(9) ? 2 : 0;
  H.SetHeadType(has(6) ? "2I" : has(1) ? "1C" : "RL");
  // Gives the item right after keyword k, or null when k is absent or stands last. Callers still
  // have to check the type of what they get.
  auto after = [&](int k) -> const TParmRec* {
    for (int i = 1; i < N; ++i)
      if (P[static_cast<std::size_t>(i)].ParmType == KeyWord && P[static_cast<std::size_t>(i)].ParmNo == k)
        return &P[static_cast<std::size_t>(i + 1)];
    return nullptr;
  };
  if (has(3)) {
    const TParmRec* q = after(3);
    if (!q || q->ParmType != Quote) return fail("Missing Header");
    if (q->ParmString.size() > 4) return fail("Header too long");
    if (q->ParmString.empty()) return fail("Header is null");
    H.Header = UpStr(q->ParmString);
  } else {
    H.Header = "?";
  }
  std::string why;
  // A header with no name arrives here as "?" and gets an automatic one, as does a name that
  // LegalHeader refuses. Counter 7 gives "N007". The zero padding needs at most three digits,
  // since 3 - n.size() is unsigned and would wrap with four.
  if (!kxhar::LegalHeader(H.Header, why)) {
    ++rdkes_state.AutoHeadNo;
    std::string n = std::to_string(rdkes_state.AutoHeadNo);
    // Past 999 the counter no longer fits four characters: the file's next
    // free name is taken instead of a cut one.
    if (rdkes_state.AutoHeadNo >= 1000) H.Header = HD.SuggestNewHeader("?");
    else H.Header = "N" + std::string(3 - n.size(), '0') + n;
  }
  H.Name.clear();
  if (has(4)) {
    const TParmRec* q = after(4);
    if (!q || q->ParmType != Quote) return fail("Missing LongName");
    H.Name = trim_blanks(q->ParmString);
  }
  int lead = 0;
  while (lead < N && P[static_cast<std::size_t>(lead + 1)].ParmType == Intgr) ++lead;
  if (lead > 7) return fail("Too many leading integers");
  if (lead == 0) return fail("First item should be integer");
  if ((H.GetHeadType() == "2I" && lead > 2) || (H.GetHeadType() == "1C" && lead > 1))
    return fail("Too many leading integers");
  // After the leading sizes an integer may stand only behind LENGTH (keyword 2), so "2 real 3" is
  // refused. lead is at least 1 here, which keeps i - 1 within the used slots.
  for (int i = lead + 1; i <= N; ++i)
    if (P[static_cast<std::size_t>(i)].ParmType == Intgr &&
        !(P[static_cast<std::size_t>(i - 1)].ParmType == KeyWord && P[static_cast<std::size_t>(i - 1)].ParmNo == 2))
      return fail("Superflous integer");
  kxdyndim::ResetDimIx(H.OrigDims, 1);
  // Real sizes fill the slots from 7 downwards: "3 2 real" sets slot 7 to 3 and slot 6 to 2, and
  // the others keep the 1 from the reset.
  if (H.GetHeadType() == "RL") {
    H.OrigNDim = lead;
    for (int k = 1; k <= lead; ++k) H.OrigDims[8 - k] = P[static_cast<std::size_t>(k)].ParmNo;
    H.DataTypeLen = 4;
  } else if (H.GetHeadType() == "1C") {
    H.OrigDims[7] = P[1].ParmNo;
    const TParmRec* l = after(2);
    if (!l || l->ParmType != Intgr) return fail("Missing String Length");
    H.DataTypeLen = l->ParmNo;
  } else {
    // Integer arrays go the other way round: the first size is the rows in slot 6, the second the
    // columns in slot 7. "5 integer" is five rows of one column.
    H.OrigDims[6] = P[1].ParmNo;
    H.OrigDims[7] = lead >= 2 ? P[2].ParmNo : 1;
  }
  H.OrgHeadType = "??";
  return true;
}

// The value stream of one array.
struct TNumbers {
  // A reference, so lines taken here also move the reader's shared position on.
  TLines& F;
  std::vector<double> buf;
  std::int32_t n = 0, pos = 0;
  // Counts the numbers of each line fetched, whether or not next has handed them out yet.
  std::int64_t total = 0;
  // Fetches a further line when the current one is used up, passing over lines that give no
  // number, such as blanks, comments or "0*9". Values may therefore be spread over lines freely.
  // buf is filled from slot 1, hence the ++pos before the read.
  bool next(double& v, std::string& Emes) {
    if (pos >= n) {
      n = 0;
      while (n == 0) {
        if (F.Eof()) return Emes = "Premature end of file", false;
        if (!GetRealsfromPChar(cut_comment(F.Next()) + " ", buf, n, Emes)) return false;
      }
      total += n;
      pos = 0;
    }
    v = buf[static_cast<std::size_t>(++pos)];
    return true;
  }
  // After the last value of an array this must be false: the next statement begins on a new line,
  // so numbers still waiting are too many.
  bool left() const { return pos < n; }
};

// By default the second size varies fastest in the file. "3 2 real" with 1 2 3 4 5 6 puts 1, 3, 5
// in the first matrix row, which runs over slot 7, and 2, 4, 6 in the second. With Order 1 the
// values fill the rows just as they come. An array with a size of 0 reads no line.
bool ReadTextReals(TLines& F, kxhar::TKXHeader& H, std::int32_t Order, std::string& Emes) {
  auto fail = [&]() { return Emes += "[ReadTextReals]", false; };
  auto r = H.RealMat.AllocMat(H.OrigDims);
  if (!r.OK) return Emes = r.Msg, fail();
  const std::int64_t expected = kxhar::CalcElemCount(H.OrigDims);
  TNumbers nums{F, std::vector<double>(static_cast<std::size_t>(kBuf + 1))};
  const kxhar::TDims& d = H.OrigDims;
  kxhar::TDims ix;
  bool ok = true;
  if (expected > 0) {
    if (Order == 1) {
      H.RealMat.ForEachRow(d, [&](const kxhar::TKXDim1<double>& row, const kxhar::TDims&) {
        for (std::int64_t i = 1; i <= d[7]; ++i) {
          double v = 0;
          // Returning false stops the walk over the rows; ok carries the failure out of the lambda
          // to the test below.
          if (!(ok = nums.next(v, Emes))) return false;
          row[i] = v;
        }
        return true;
      });
    } else {
      // Slots 1..5 as an odometer (slot 5 fastest), then rows of slot 6
      // (d1 of the file is slot 7... the first size) as written.
      kxdyndim::ResetDimIx(ix, 1);
      for (;;) {
        for (ix[7] = 1; ok && ix[7] <= d[7]; ++ix[7])
          for (ix[6] = 1; ok && ix[6] <= d[6]; ++ix[6]) {
            double v = 0;
            if ((ok = nums.next(v, Emes))) H.RealMat.ElemNx(ix) = v;
          }
        if (!ok) break;
        // Carries to the next block. With slot 5 of size 2 and slots 1 to 4 of size 1, the first
        // pass moves ix[5] to 2 and reads again. The second takes it to 3, so it goes back to 1,
        // the other slots wrap too, and k reaches 0, which ends the loop.
        int k = 5;
        for (; k >= 1; --k) {
          if (++ix[k] <= d[k]) break;
          ix[k] = 1;
        }
        if (k < 1) break;
      }
    }
  }
  if (!ok) return fail();
  if (nums.left()) return Emes = "Too many real numbers", fail();
  if (nums.total != expected) return Emes = "Too few real numbers", fail();
  return true;
}

bool ReadTextInts(TLines& F, kxhar::TKXHeader& H, std::int32_t Order, std::string& Emes) {
  auto fail = [&]() { return Emes += "[ReadTextInts]", false; };
  const std::int64_t rows = H.OrigDims[6], cols = H.OrigDims[7];
  if (!H.Alloc2IArr(rows, cols, Emes)) return fail();
  TNumbers nums{F, std::vector<double>(static_cast<std::size_t>(kBuf + 1))};
  auto take = [&](std::int64_t r, std::int64_t c) {
    double v = 0;
    if (!nums.next(v, Emes)) return false;
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    const double x = std::nearbyint(v);
    // The test must come before the cast, which is undefined for a double outside the int32 range.
    // Written as a negation, it refuses NaN as well, for which both comparisons are false.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return Emes = "\"" + general_text(v) + "\" is not an integer", false;
    H.SetIntArrElm(r, c, static_cast<std::int32_t>(x));
    return true;
  };
  if (Order == 1) {
    for (std::int64_t c = 1; c <= cols; ++c)
      for (std::int64_t r = 1; r <= rows; ++r)
        if (!take(r, c)) return fail();
  } else {
    for (std::int64_t r = 1; r <= rows; ++r)
      for (std::int64_t c = 1; c <= cols; ++c)
        if (!take(r, c)) return fail();
  }
  if (nums.left()) return Emes = "Too many numbers", fail();
  if (nums.total != rows * cols) return Emes = "Too few numbers", fail();
  return true;
}

// Each string takes exactly one line, so a blank line is an empty string here and is not passed
// over as it is between numbers.
bool ReadTextStrings(TLines& F, kxhar::TKXHeader& H, std::string& Emes) {
  const std::int64_t n = H.OrigDims[7];
  std::vector<std::string> v;
  for (std::int64_t i = 1; i <= n; ++i) {
    if (F.Eof()) return Emes = "Unexpected end of file[ReadTextStrings]", false;
    std::string s = trim_ctl(cut_comment(F.Next()));
    if (static_cast<std::int64_t>(s.size()) > H.DataTypeLen) s.resize(static_cast<std::size_t>(std::max(H.DataTypeLen, 0)));
    // Trimmed again because the cut can leave a blank at the end: "abc def" at length 4 becomes
    // "abc " and then "abc".
    v.push_back(trim_ctl(s));
  }
  // Create1C builds the string matrix in a temporary header, from which just the matrix is taken;
  // H keeps the fields that ClassifyParms set.
  kxhar::PKXHeader tmp;
  if (!kxhar::Create1C(tmp, H.Header, H.Name, v, H.DataTypeLen, Emes)) return Emes += "[ReadTextStrings]", false;
  H.StringMat = tmp->StringMat;
  return true;
}

}  // namespace

// Prepares a statement line for splitting at blanks. Outside quotes a comma becomes a blank and
// "!" starts the comment; inside, both stay as text and blanks become null characters, so a quoted
// text remains one item. A doubled quote closes and reopens the text, and both marks stay in it.
// NQuotes lets the caller see an unclosed quote as an odd count.
void TrimComment(std::string& S, std::int32_t& NQuotes) {
  NQuotes = 0;
  bool inside = false;
  for (std::size_t i = 0; i < S.size(); ++i) {
    char& c = S[i];
    if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (c == '"') {
      ++NQuotes;
      inside = !inside;
    } else if (!inside && c == ',') {
      c = ' ';
    } else if (!inside && c == '!') {
      S.erase(i);
      break;
    } else if (inside && c == ' ') {
      c = '\0';
    }
  }
  // Runs of blanks shrink to one. Those inside quotes are null characters by now and keep their
  // number.
  std::string out;
  for (char c : S)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  S = trim_blanks(out);
}

// Uses Line up as it splits it. The count is tested before the store, so a 51st item is refused
// without touching Parms, whose last slot is 50.
bool GetParms(std::string& Line, TParms& Parms, std::int32_t& NParms, std::string& Emes) {
  NParms = 0;
  for (;;) {
    Line = trim_ctl(Line);
    if (Line.empty()) {
      if (NParms > 0) return true;
      return Emes = "Too few items [GetParms]", false;
    }
    if (++NParms > MaxParm) return Emes = "Too many items: MaxParm=50 [GetParms]", false;
    std::size_t b = Line.find(' ');
    Parms[static_cast<std::size_t>(NParms)] = {Invalid, Line.substr(0, b), 0};
    Line = b == std::string::npos ? std::string() : Line.substr(b + 1);
  }
}

bool Str2Int(const std::string& S, std::int32_t& V, std::string& Emes) {
  char* e = nullptr;
  errno = 0;
  long long v = std::strtoll(S.c_str(), &e, 10);
  // strtoll reports overflow through errno, which is why it is cleared first. The whole text must
  // be used up, and a leading blank is refused because strtoll would skip it.
  if (S.empty() || *e != '\0' || errno || v < -2147483648LL || v > 2147483647LL || S[0] == ' ')
    return Emes = "\"" + S + "\" is not an integer", false;
  V = static_cast<std::int32_t>(v);
  return true;
}

bool Str2Real(const std::string& S, double& V, std::string& Emes) {
  if (S == "0") return V = 0, true;
  std::string t = S;
  if (!t.empty() && t.back() == '.') t += '0';
  char* e = nullptr;
  V = std::strtod(t.c_str(), &e);
  // strtod also takes hexadecimal numbers, "inf" and "nan"; each of these contains one of the
  // letters x, n or i.
  const bool hexlike = t.find_first_of("xXnNiI") != std::string::npos;  // only decimal forms
  if (t.empty() || *e != '\0' || hexlike || t[0] == ' ') return Emes = "\"" + S + "\" is not a number", false;
  return true;
}

// Fills Buf from slot 1 with the numbers of one line, taking commas and control characters as
// blanks. "2*5." stands for 5 twice, and a count of 0 adds nothing. Buf must already have kBuf + 1
// elements, since it is not grown here.
bool GetRealsfromPChar(const std::string& Text, std::vector<double>& Buf, std::int32_t& N, std::string& Emes) {
  N = 0;
  auto fail = [&]() { return Emes += "[GetRealsfromPChar]", false; };
  std::string s = Text;
  for (char& c : s)
    if (c == ',' || static_cast<unsigned char>(c) < 32) c = ' ';
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    std::size_t e = s.find(' ', i);
    const std::string item = s.substr(i, e - i);
    i = e;
    std::size_t star = item.find('*');
    if (star != std::string::npos) {
      std::int32_t count = 0;
      double v = 0;
      if (!Str2Int(item.substr(0, star), count, Emes) || !Str2Real(item.substr(star + 1), v, Emes)) return fail();
      // Summed in 64 bits, because a count near the int32 limit would overflow when added to N.
      if (static_cast<std::int64_t>(N) + count > kBuf)
        return Emes = "Too many repeated (*) reals on text line: max is 100000\r\n", fail();
      for (std::int32_t k = 0; k < count; ++k) Buf[static_cast<std::size_t>(++N)] = v;
    } else {
      double v = 0;
      if (!Str2Real(item, v, Emes)) return fail();
      if (++N > kBuf) return Emes = "Too many reals on text line: max is 100000\r\n", fail();
      Buf[static_cast<std::size_t>(N)] = v;
    }
  }
  return true;
}

std::string general_text(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// HarData holds the result just on success and is empty after a failure. LinesRead is set either
// way.
bool ReadKesTextFile(const std::string& FileName, std::unique_ptr<kxhar::THarData>& HarData, std::int32_t& LinesRead,
                     bool SortHeads, std::string& Emes) {
  Emes.clear();
  HarData.reset();
  LinesRead = 0;
  TLines F;
  std::string last_ok;
  std::string copy;
  // The message grows at the front, so it reads: line and file, last good header, cause. A file
  // that could not be opened has counter 0 and gets no line number. The temporary copy is removed
  // here because each failure return passes through this lambda.
  auto finish_fail = [&]() {
    if (!copy.empty()) std::filesystem::remove(copy);
    HarData.reset();
    LinesRead = F.counter;
    Emes += "[ReadKesTextFile]";
    if (!last_ok.empty()) Emes = "Last Header read OK=" + last_ok + "\r\n" + Emes;
    if (F.counter != 0) Emes = "Near line " + std::to_string(F.counter) + " of file: " + FileName + "\r\n" + Emes;
    return false;
  };
  std::string source = FileName;
  const std::string ext = std::filesystem::path(FileName).extension().string();
  // The size of 4 includes the dot. Setting bit 0x20 makes a capital letter small, so ".CSV"
  // matches too.
  if (ext.size() == 4 && (ext[1] | 0x20) == 'c' && (ext[2] | 0x20) == 's' && (ext[3] | 0x20) == 'v') {
    // Spreadsheet files are read from a copy made exclusively in the
    // temporary folder, so the program holding the original is not disturbed.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxcsvXXXXXX").string();
    // mkstemp creates the file and writes its real name into tmpl, which is why the copy below
    // must be allowed to overwrite.
    int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) {
      ::close(fd);
      std::error_code ec;
      std::filesystem::copy_file(FileName, tmpl, std::filesystem::copy_options::overwrite_existing, ec);
      // source changes just when the copy succeeded; otherwise the original is read directly.
      if (!ec) source = copy = tmpl;
      else std::filesystem::remove(tmpl);
    }
  }
  {
    rtl::TextFile f;
    rtl::AssignFile(f, source);
    rtl::Reset(f);
    int code = rtl::IOResult();
    if (code != 0) {
      Emes = "Cannot open file " + FileName + ": " + rtl::InOutErrorText(code) + "[TxtOpen]";
      return finish_fail();
    }
    std::string line;
    while (rtl::ReadLn(f, line)) F.lines.push_back(line);
    rtl::CloseFile(f);
    rtl::IOResult();
  }
  if (!kxhar::NewHarFile(HarData, "Dravolin", "now", false, Emes)) return finish_fail();
  for (;;) {
    std::string line;
    if (!FindHowMuchData(F, line, Emes)) return finish_fail();
    if (line.empty()) break;
    TParms parms;
    std::int32_t n = 0, order = 0;
    auto h = std::make_unique<kxhar::TKXHeader>();
    if (!GetParms(line, parms, n, Emes) || !ClassifyParms(parms, n, order, *h, *HarData, Emes)) return finish_fail();
    bool ok = h->GetHeadType() == "1C"   ? ReadTextStrings(F, *h, Emes)
              : h->GetHeadType() == "2I" ? ReadTextInts(F, *h, order, Emes)
                                         : ReadTextReals(F, *h, order, Emes);
    if (!ok) return finish_fail();
    // The name is kept now because h is moved into HarData below and is null afterwards.
    last_ok = h->Header;
    if (!h->CompleteHeaderRecord(Emes)) return finish_fail();
    HarData->AddItem(std::move(h));
    if (F.Eof()) break;
  }
  // If CompleteHarFile fails next, finish_fail removes the copy a second time, which does nothing
  // for a missing file.
  if (!copy.empty()) std::filesystem::remove(copy);
  if (!HarData->CompleteHarFile(SortHeads, Emes)) return finish_fail();
  LinesRead = F.counter;
  return true;
}

}  // namespace rdkestxt
