#include "solver/base/words.h"

#include <algorithm>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"

namespace {

constexpr std::string_view kWordsLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kMaxNameLen = 200;  // longest name gicfd compares (MMLEN)

char swap_case(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

bool is_control(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

bool contains(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

std::string words_num(std::int64_t v) { return rt::fmt_i(v, 0); }

// Whether `elem` matches the first n characters of `name` without regard to
// the case of letters, with only blanks after them.
bool name_matches(std::string_view name, std::size_t n, std::string_view elem) {
  if (elem.size() < n) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (elem[k] != name[k] && elem[k] != swap_case(name[k])) return false;
  for (std::size_t k = n; k < elem.size(); ++k)
    if (elem[k] != ' ') return false;
  return true;
}

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void kxisex(rt::text_ref line, std::int32_t& newlen, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXISEX");
  (void)errmes;
  const std::size_t n = line.size();
  newlen = static_cast<std::int32_t>(n);
  std::size_t from = 0;
  for (;;) {
    std::size_t p = line.view().find('!', from);
    if (p == std::string_view::npos) return;
    if (p == n - 1) {
      line[p] = ' ';
      newlen = static_cast<std::int32_t>(n) - 1;
      return;
    }
    if (line[p + 1] != '!') {
      for (std::size_t k = p; k < n; ++k) line[k] = ' ';
      newlen = static_cast<std::int32_t>(p);
      return;
    }
    // "!!": one "!" stays.
    if (p + 1 == n - 1) {
      line[p + 1] = ' ';
      newlen = static_cast<std::int32_t>(p) + 1;
      return;
    }
    for (std::size_t k = p + 1; k < n; ++k) line[k - 1] = line[k];
    line[n - 1] = ' ';
    newlen -= 1;
    from = p + 1;
  }
}

void chcs(std::string_view orig, rt::text_ref final, rt::text_ref /*errmes*/) {
  std::string out(orig);
  for (char& c : out) c = swap_case(c);
  final = out;
}

void chcs1(std::string_view orig, rt::text_ref final, rt::text_ref errmes) {
  tsteqi(static_cast<std::int32_t>(orig.size()), 1, "E 1 110", errmes);
  tsteqi(static_cast<std::int32_t>(final.size()), 1, "E 1 120", errmes);
  if (orig.size() != 1 || final.size() != 1) return;
  std::size_t k = kWordsLetters.find(orig[0]);
  final[0] = k == std::string_view::npos ? orig[0] : kWordsLetters[k < 26 ? k + 26 : k - 26];
}

void nbtrcs(rt::text_ref string, std::string_view type, rt::text_ref errmes) {
  if (string.size() == 0) return;
  if (type.empty()) {
    errmes = "E - Empty TYPE";
    termination::error_stop("NBTRCS", errmes, 15500);
    return;
  }
  std::string_view t = rt::trim(type);
  bool upper = t == "UPPER" || t == "upper";
  bool lower = t == "LOWER" || t == "lower";
  if (!upper && !lower) {
    errmes = "E - Invalid TYPE of case translation";
    termination::error_stop("NBTRCS", errmes, 15500);
    return;
  }
  for (std::size_t k = 0; k < string.size(); ++k) {
    char c = string[k];
    if (upper && c >= 'a' && c <= 'z') string[k] = static_cast<char>(c - 'a' + 'A');
    if (lower && c >= 'A' && c <= 'Z') string[k] = static_cast<char>(c - 'A' + 'a');
  }
}

void iccheq(std::string_view name1, std::string_view name2, bool& answer, rt::text_ref /*errmes*/) {
  answer = false;
  if (name1.size() != name2.size()) return;
  for (std::size_t k = 0; k < name1.size(); ++k)
    if (name2[k] != name1[k] && name2[k] != swap_case(name1[k])) return;
  answer = true;
}

void icceq2(std::string_view name1, std::string_view name2, bool& answer, rt::text_ref errmes) {
  kx_callinfo::scope ci("ICCEQ2");
  std::size_t n1 = std::min(rt::len_trim1(name1), name1.size());
  std::size_t n2 = std::min(rt::len_trim1(name2), name2.size());
  answer = false;
  if (rt::len_trim1(name1) != rt::len_trim1(name2)) return;
  iccheq(name1.substr(0, n1), name2.substr(0, n2), answer, errmes);
}

namespace {

// The search shared by gicfd and gicfdi8, on 1-based positions.
bool find_name(std::string_view name, std::size_t n, const rt::text_array_view& array, std::int64_t first,
               std::int64_t last, std::int64_t& pos) {
  for (std::int64_t k = first; k <= last; ++k) {
    std::string_view elem = array(k).view();
    if (n == 0 ? all_blank(elem) : name_matches(name, n, elem)) {
      pos = k;
      return true;
    }
  }
  return false;
}

void name_too_long(std::size_t n, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, R"(\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'.)");
  incpar(static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7fffffff)), static_cast<std::int32_t>(kMaxNameLen),
         "MMLEN", errmes);
}

}  // namespace

void gicfd(std::string_view name, std::int32_t arrdim, rt::text_array_view array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, rt::text_ref errmes) {
  kx_callinfo::scope ci("GICFD", 3);
  if (stpos < 1) {
    termination::error_stop("GICFD", "STPOS < 1", 15500);
    return;
  }
  const std::int64_t last = static_cast<std::int64_t>(stpos) + number - 1;
  if (arrdim < last || (number > 0 && array.size() < last)) {
    termination::error_stop("GICFD", "ARRDIM < STPOS+NUMBER-1", 15500);
    return;
  }
  found = false;
  if (number <= 0) return;
  const std::size_t n = rt::len_trim(name);
  if (array.elem_len() < n) return;
  if (n > kMaxNameLen) {
    name_too_long(n, errmes);
    return;
  }
  std::int64_t p = 0;
  if (find_name(name, n, array, stpos, last, p)) {
    found = true;
    pos = static_cast<std::int32_t>(p);
  }
}

void gicfdi8(std::string_view name, std::int64_t arrdim, rt::text_array_view array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, rt::text_ref errmes) {
  kx_callinfo::scope ci("GICFD", 3);
  found = false;
  pos = 0;
  if (stpos < 1) {
    errmes = "E-Unexpected STPOS";
    termination::error_stop("GICFD", errmes, 15300);
    return;
  }
  const std::int64_t last = stpos + number - 1;
  if (arrdim < last || (number > 0 && array.size() < last)) {
    errmes = "E-Unexpected STPOS/ARRDIM";
    termination::error_stop("GICFD", errmes, 15300);
    return;
  }
  if (number <= 0) return;
  const std::size_t n = rt::len_trim(name);
  if (n == 0 || array.elem_len() < n) return;  // a blank name matches nothing here
  if (n > kMaxNameLen) {
    name_too_long(n, errmes);
    return;
  }
  std::int64_t p = 0;
  if (find_name(name, n, array, stpos, last, p)) {
    found = true;
    pos = p;
  }
}

void iarfd(std::int32_t value, std::int32_t dim, rt::farray_view<std::int32_t, 1> iarray, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, rt::text_ref errmes) {
  const std::int64_t last = static_cast<std::int64_t>(stpos) + number - 1;
  if (dim < last || (number > 0 && iarray.size() < last)) {
    errmes = "E-END too large";
    termination::error_stop("IARFD", errmes, 15300);
    peret("IARFD ");
    return;
  }
  found = false;
  pos = 0;
  // A start below 1 searches from the first element: there is nothing before it.
  for (std::int64_t k = std::max<std::int64_t>(stpos, 1); k <= last; ++k) {
    if (iarray.data()[k - 1] == value) {
      found = true;
      pos = static_cast<std::int32_t>(k);
      return;
    }
  }
}

void kxgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, std::int32_t& tstart, std::int32_t& tend, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXGNW3", 4);
  found = false;
  const auto len = static_cast<std::int64_t>(line.size());
  const std::int64_t from = std::max<std::int64_t>(startp, 1);
  if (from > len || all_blank(line.substr(static_cast<std::size_t>(from - 1)))) return;
  auto special = [&](char c) { return isspch && contains(spch, c); };

  std::int64_t start = 0;
  for (std::int64_t i = from; i <= len; ++i) {
    const char c = line[static_cast<std::size_t>(i - 1)];
    if (special(c)) {
      tstart = tend = static_cast<std::int32_t>(i);
      found = true;
      return;
    }
    if (c == '"' && quotsp) {
      tstart = static_cast<std::int32_t>(i);
      std::size_t q = line.find('"', static_cast<std::size_t>(i));
      if (q != std::string_view::npos) {
        tend = static_cast<std::int32_t>(q + 1);
        found = true;
        return;
      }
      std::string marker(512, ' ');
      if (i < 512) marker[static_cast<std::size_t>(i)] = '?';
      kx_output::kx_to_out_4('t', 0, R"(\\n)", rt::trim(line), R"(\\n)", rt::trim(marker));
      kx_output::kx_to_out_3('t', 0, R"(\\n %% No matching quote for quote in position )", words_num(i), ".");
      return;
    }
    if (c != ' ' && c != '\t') {
      start = i;
      break;
    }
  }
  if (start == 0) return;  // only blanks and tabs
  tstart = static_cast<std::int32_t>(start);
  found = true;
  std::int64_t j = start;
  while (j <= len) {
    const char c = line[static_cast<std::size_t>(j - 1)];
    if (c == ' ' || c == '\t' || special(c)) break;
    ++j;
  }
  tend = static_cast<std::int32_t>(j - 1);
}

void kxgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool& found,
            std::int32_t& tstart, std::int32_t& tend, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXGNW2");
  kxgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void kxgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXGNWL");
  kxgnw2(line, startp, false, " ", found, tstart, tend, errmes);
}

void kxomq(rt::text_ref string, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXOMQ");
  if (rt::len_trim(string) > 1024) {
    errmes = "E-NEWSTR not long enough";
    termination::error_stop("KXOMQ", errmes, 15300);
    return;
  }
  if (string.size() <= 2 || string[0] != '"') return;
  std::string_view rest = string.view().substr(1);
  std::size_t q = rest.find('"');
  if (q == std::string_view::npos || q == 0 || !all_blank(rest.substr(q + 1))) return;
  std::string inner(rest.substr(0, q));
  string = inner;
}

void kxadqn(std::string_view inputstring, rt::text_ref outputstring, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXADQN");
  const std::size_t n = std::min(rt::len_trim1(inputstring), std::max<std::size_t>(inputstring.size(), 1));
  std::string text(inputstring.substr(0, n));
  if (text.size() < n) text.resize(n, ' ');  // an empty input counts as one blank
  std::string out = (text.front() == '"' && text.back() == '"') ? text : "\"" + text + "\"";
  outputstring = out;
  if (outputstring.size() < out.size()) {
    errmes = "E-OutputString too short";
    termination::error_stop("KXADQN", errmes, 15300);
  }
}

void kxrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, rt::text_ref outstr, bool& anycc, std::int32_t& fstpos, std::int32_t& numcc,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("KXRMCC2");
  anycc = false;
  numcc = 0;
  fstpos = 0;
  if (makeoutputstring) {
    outstr.blank();
    if (outstr.size() < instr.size()) {
      errmes = "E-OUTSTR not long enough";
      termination::error_stop("KXRMCC2", errmes, 15300);
      return;
    }
  }
  for (std::size_t k = 0; k < instr.size(); ++k) {
    char c = instr[k];
    if (contains(spstr, c)) {
      c = ' ';
    } else if (is_control(c) && !contains(igstr, c)) {
      c = repchar;
      ++numcc;
      if (!anycc) {
        anycc = true;
        fstpos = static_cast<std::int32_t>(k + 1);
      }
    }
    if (makeoutputstring) outstr[k] = c;
  }
}

void kxrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, rt::text_ref outstr,
            bool& anycc, std::int32_t& fstpos, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXRMCC");
  std::int32_t numcc = 0;
  kxrmcc2(instr, spstr, igstr, ' ', true, outstr, anycc, fstpos, numcc, errmes);
}

void kxfplc(std::string_view chstr, std::string_view desch, bool& found, std::int32_t& pos, rt::text_ref) {
  kx_callinfo::scope ci("KXFPLC");
  found = false;
  pos = 0;
  if (desch.empty() || desch.size() > chstr.size()) return;
  std::size_t p = chstr.rfind(desch);  // the last start, overlapping ones included
  if (p != std::string_view::npos) {
    found = true;
    pos = static_cast<std::int32_t>(p + 1);
  }
}

void kxrcst(rt::text_ref chstring, std::string_view inchar, std::string_view outchar, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXRCST");
  if (inchar.size() != 1 || outchar.size() != 1) {
    errmes = "E-Expect InChar and OutChar to be single characters";
    termination::error_stop("KXRCST", errmes, 15500);
    return;
  }
  const std::size_t n = rt::len_trim(chstring);
  for (std::size_t k = 0; k < n; ++k)
    if (chstring[k] == inchar[0]) chstring[k] = outchar[0];
}

void kxflsf(std::string_view thisfilename, rt::text_ref thisfilesuffix, std::int32_t& lenthisfilesuffix,
            rt::text_ref) {
  kx_callinfo::scope ci("KXFLSF");
  std::size_t p = thisfilename.rfind('.');
  if (p == std::string_view::npos) {
    thisfilesuffix.blank();
  } else {
    thisfilesuffix = thisfilename.substr(p);
  }
  lenthisfilesuffix = static_cast<std::int32_t>(rt::len_trim1(thisfilesuffix.view()));
}

void initch(rt::text_ref chr, std::string_view ch, rt::text_ref errmes) {
  if (ch.size() != 1) {
    errmes = "E-LEN(CH) not 1";
    termination::error_stop("INITCH", errmes, 15500);
    return;
  }
  for (std::size_t k = 0; k < chr.size(); ++k) chr[k] = ch[0];
}

void intprod(std::int32_t numint, rt::farray_view<std::int32_t, 1> intarray, std::int32_t& intproduct,
             rt::text_ref) {
  kx_callinfo::scope ci("INTPROD");
  std::uint32_t p = 1;
  for (std::int32_t k = 0; k < numint && k < intarray.size(); ++k) p *= static_cast<std::uint32_t>(intarray.data()[k]);
  intproduct = static_cast<std::int32_t>(p);
}

void inttot(std::int32_t /*dimarr*/, std::int32_t n, rt::farray_view<std::int32_t, 1> intarr, std::int32_t& total,
            rt::text_ref errmes) {
  total = 0;
  tstlei(0, n, "E 1 110", errmes);
  if (n < 0) return;
  std::uint32_t t = 0;
  for (std::int32_t k = 0; k < n && k < intarr.size(); ++k) t += static_cast<std::uint32_t>(intarr.data()[k]);
  total = static_cast<std::int32_t>(t);
}

void kxptcs2(std::string_view posch, std::string_view incs, rt::text_ref outcs, std::string_view posellipsis,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPTCS2");
  const std::size_t w = outcs.size();
  if (w <= 2) {
    errmes = "E-WIDTH too small";
    termination::error_stop("KXPTCS2", errmes, 15300);
    return;
  }
  std::string text(incs.substr(0, rt::len_trim(incs)));
  if (text.empty()) text = " ";
  const std::size_t n = text.size();
  std::string_view mode = rt::trim(posch);
  if (n <= w) {
    std::string out(w, ' ');
    if (mode == "l") {
      out.replace(0, n, text);
    } else if (mode == "c") {
      out.replace((w - n) / 2, n, text);
    } else if (mode == "r") {
      out.replace(w - n, n, text);
    } else {
      errmes = "E-Unexpected POSCH";
      termination::error_stop("KXPTCS2", errmes, 15300);
      return;
    }
    outcs = out;
    return;
  }
  std::string_view el = rt::trim(posellipsis);
  if (el == "l") {
    outcs = ".." + text.substr(n - (w - 2));
  } else if (el == "r") {
    outcs = text.substr(0, w - 2) + "..";
  } else if (el == "c") {
    const std::size_t a = (w - 2 + 1) / 2, b = (w - 2) / 2;
    outcs = text.substr(0, a) + ".." + text.substr(n - b);
  } else if (el == "d") {
    // Keep the part from the first "." on (a file name's suffix) when it has
    // at least three characters after the point and leaves room for "..";
    // otherwise the field is left as it was.
    std::size_t p = incs.find('.');
    if (p == std::string_view::npos || p >= n) return;
    const std::size_t tail = n - (p + 1);  // characters after the point
    if (tail < 3 || tail + 3 > w) return;
    std::string out = text.substr(0, w - tail - 3) + ".." + text.substr(p);
    outcs = out;
  }
}

void kxptcs(std::string_view posch, std::string_view incs, rt::text_ref outcs, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXPTCS");
  kxptcs2(posch, incs, outcs, "r", errmes);
}
