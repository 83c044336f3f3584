/*
 * Turns a manual identifier into a "See Section ..." hint of one or two lines, plus notes when the
 * local copy of the manual is of another edition or absent. The first hint loads the built-in
 * table and the optional local kxmanual.htm into the shared state, and later hints only search it.
 * manreftt prints the hint and manrefr2l hands the lines back; both go through kxwhichmanref for
 * section number and title, then kxfmtmrtts for the layout. With use_kxmanref off, both use the
 * caller's old message instead. An error stop may return, so callers test for a blank section
 * number or a zero length.
 */
#include "solver/manref/kxmanref.h"

#include <algorithm>
#include <array>
#include <string>

#include "solver/base/registered_calls.h"
#include "solver/manref/manref_services.h"

namespace kxmanref {
namespace {

constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// The view points into the row itself and spans all N characters, trailing blanks included, so it
// lasts only as long as the array does.
template <std::size_t N>
std::string_view field_view(const std::array<char, N>& f) {
  return {f.data(), N};
}

// Identifiers match when equal after blank-padding the shorter one: trailing
// blanks do not count, case and leading blanks do.
template <std::size_t N>
bool id_matches(std::string_view id, const std::array<char, N>& row) {
  return rt::text_equal(id, field_view(row));
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// A margin is a run of 0 to 21 blanks.
std::int32_t margin(std::int32_t m) { return std::clamp<std::int32_t>(m, 0, 21); }

}  // namespace

// ---------------------------------------------------------------------------
// Store
// ---------------------------------------------------------------------------

void kxmrcdps(std::int32_t dateint, rt::text_ref pstring, std::int32_t& lenpstring, rt::text_ref errmes) {
  // Cleared first, so that each failure below leaves an empty date with length 0, which
  // kxwhichmanref can still cut and print. Example: 20110101 splits into 2011, 01 and 01 and gives
  // "01 January 2011" with length 15.
  pstring.blank();
  lenpstring = 0;
  std::string digits;
  if (!svc::digits_of(dateint, 10, digits, errmes, "KXMRCDPS")) return;
  // The fixed cuts at 0, 4 and 6 below rely on exactly eight digits.
  if (digits.size() != 8) {
    svc::error_stop("KXMRCDPS", "E-DateInt must be exactly 8 digits", errmes);
    return;
  }
  std::string_view d(digits);
  std::string_view year = d.substr(0, 4), month = d.substr(4, 2), day = d.substr(6, 2);
  int m = (month[0] - '0') * 10 + (month[1] - '0');
  // The month indexes kMonths at m - 1, so it has to be within 1 to 12 before the text is built.
  if (m < 1 || m > 12) {
    svc::error_stop("KXMRCDPS", "E-Month identifier must be one of 01,...,12", errmes);
    return;
  }
  std::string text = std::string(day) + " " + std::string(kMonths[m - 1]) + " " + std::string(year);
  pstring = text;
  lenpstring = static_cast<std::int32_t>(rt::len_trim(pstring.view()));
}

// Fills the store in a fixed order: the row count first, since the column reads need it, then the
// dates and rows, and the local file last. Errors are reported through stops that may return, so
// the work goes on with a clamped row count.
void kximanrefs(rt::text_ref errmes) {
  State& s = state;
  auto stop = [&](const std::string& msg) { svc::error_stop("KXIKXMANREFS", msg, errmes); };
  auto null_row = [&](const char* column) {
    stop(std::string("E-") + column + "(" + std::to_string(s.nmanref) + ") is NULL");
  };

  s.table.count(s.nmanref);
  if (s.nmanref < 1 || s.nmanref > mmnmanref) stop("E-Bad NManRef value: " + std::to_string(s.nmanref));
  // Where the stop returns, the fills below must still stay inside the store.
  std::int32_t rows = std::clamp(s.nmanref, 0, mmnmanref);

  s.table.date(s.manref_creation_date);
  // Taken in 64 bits so the subtraction cannot overflow. The accepted range runs from 20110101 to
  // 21110101, both included.
  std::int64_t age = static_cast<std::int64_t>(s.manref_creation_date) - 20110101;
  if (age < 0 || age > 1000000) stop("E-Bad ManRef_Creation_Date value: " + std::to_string(s.manref_creation_date));

  // Each column is tested at its last row only: a NUL as first character there counts as a row
  // that was not filled.
  if (rows >= 1) {
    s.table.ids(s.manref_id, rows);
    if (s.manref_id(rows)[0] == '\0') null_row("ManRef_ID");
    s.table.secnos(s.manref_sectionno, rows);
    if (s.manref_sectionno(rows)[0] == '\0') null_row("ManRef_SectionNo");
    s.table.titles(s.manref_text, rows);
    if (s.manref_text(rows)[0] == '\0') null_row("ManRef_Text");
  }
  // The clamped count goes back into the store because kxfindmanrefid loops up to nmanref without
  // a bound of its own.
  s.nmanref = rows;

  kxmrcdps(s.manref_creation_date, s.mr_cd_pstring, s.len_mr_cd_pstring, errmes);

  // The local rows count only when this flag is set. A file that turns out corrupt halfway may
  // already have overwritten the count, the date and some rows, so the flag goes up only after a
  // complete read.
  s.havehtmmanrefs = false;
  bool readok = false;
  kxreadhtmmanrefs(readok, errmes);
  if (readok) {
    s.havehtmmanrefs = true;
    kxmrcdps(s.htm_manref_creation_date, s.htm_mr_cd_pstring, s.len_htm_mr_cd_pstring, errmes);
  }
}

// Linear search with 1-based row numbers; with duplicate identifiers the first row wins. An
// unknown identifier is an error here, and idaddress is set to 0 before the stop so that a caller
// can tell when the stop returns.
void kxfindmanrefid(std::string_view id, std::int32_t& idaddress, rt::text_ref errmes) {
  const State& s = state;
  for (std::int32_t k = 1; k <= s.nmanref; ++k) {
    if (id_matches(id, s.manref_id(k))) {
      idaddress = k;
      return;
    }
  }
  idaddress = 0;
  svc::error_stop("KXFindManRefID", "E-ManRef identifier not found:" + std::string(id), errmes);
}

// Unlike kxfindmanrefid, a missing identifier is a normal result, since a local manual of another
// edition need not have it.
void kxfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress, rt::text_ref /*errmes*/) {
  const State& s = state;
  foundid = false;
  idaddress = 0;
  // The count comes from the file's header line and may be negative or larger than the store, so
  // it is bounded before it is used as a loop limit.
  std::int32_t rows = std::clamp(s.htm_nmanref, 0, mmnmanref);
  for (std::int32_t k = 1; k <= rows; ++k) {
    if (id_matches(id, s.htm_manref_id(k))) {
      foundid = true;
      idaddress = k;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void kxwhichmanref(std::string_view manrefid, rt::text_ref secno, rt::text_ref longtext, bool& haveextramess,
                   std::int32_t mmextramess, rt::farray_view<note_line, 1> extramess, rt::text_ref errmes) {
  // Chooses the section number and title to show and decides whether the reader needs a note about
  // the local manual. The outputs are blanked first; a secno that is still blank on return is how
  // the callers see that the look-up failed.
  const State& s = state;
  haveextramess = false;
  for (std::int32_t k = 1; k <= mmextramess; ++k) extramess(k).blank();
  secno.blank();
  longtext.blank();

  // Lines beyond mmextramess are dropped, but haveextramess is set all the same.
  auto note = [&](std::int32_t k, std::string_view text) {
    if (k <= mmextramess) extramess(k) = text;
    haveextramess = true;
  };
  // D is the date of the built-in table, H that of the local file and F the local file's name. The
  // lower bound of 0 matters because a negative length cast to size_t would take in the whole
  // field.
  const std::string D(s.mr_cd_pstring.view().substr(0, static_cast<std::size_t>(std::max(0, s.len_mr_cd_pstring))));
  const std::string H(
      s.htm_mr_cd_pstring.view().substr(0, static_cast<std::size_t>(std::max(0, s.len_htm_mr_cd_pstring))));
  const std::string F(s.fullnamekxhtmmanfile.view().substr(
      0, static_cast<std::size_t>(std::clamp<std::int32_t>(s.lenfullnamekxhtm, 0, 512))));
  const std::string& W = kxmanwebaddress;
  const std::string line1 = "  The reference given above is for the version of KXMANUAL.HTM dated";

  std::int32_t k = 0;
  kxfindmanrefid(manrefid, k, errmes);
  if (k < 1) return;  // the stop returned: no row to show

  // Equal creation dates mean the same edition, so row k of the built-in table is also row k of
  // the local list and no second search is needed.
  if (s.havehtmmanrefs && s.htm_manref_creation_date == s.manref_creation_date) {
    // A local list of the table's own edition holds the same rows in the
    // same order. A shorter local list has no row there: use the built-in one.
    if (k <= std::min(s.htm_nmanref, mmnmanref)) {
      secno = field_view(s.htm_manref_sectionno(k));
      longtext = field_view(s.htm_manref_text(k));
    } else {
      secno = field_view(s.manref_sectionno(k));
      longtext = field_view(s.manref_text(k));
    }
    return;
  }

  // From here the editions differ or there is no local file. The built-in number and title are the
  // default, and only a local row with the same title replaces the number.
  secno = field_view(s.manref_sectionno(k));
  longtext = field_view(s.manref_text(k));
  if (s.havehtmmanrefs) {
    bool found = false;
    std::int32_t j = 0;
    kxfindhtmmanrefid(manrefid, found, j, errmes);
    if (found) {
      std::string_view local_title = field_view(s.htm_manref_text(j));
      // The title decides whether the section is still the same. If the built-in table has 3.2 and
      // the local file 3.4 under one title, 3.4 is shown without a note, because that is where the
      // reader will find it.
      if (svc::same_text_ignoring_case(local_title, longtext.view(), errmes)) {
        // Renumbered, but the same section: show the local number.
        secno = field_view(s.htm_manref_sectionno(j));
        return;
      }
      note(1, line1);
      note(2, "  " + D + ". The local file");
      note(3, "    " + F);
      note(4, "  is dated " + H + " and may be significantly different at the");
      note(5, "  given reference. Download the appropriate version at:");
      note(6, "    " + W + ".");
    } else {
      note(1, line1);
      note(2, "  " + D + ". The local file");
      note(3, "    " + F);
      note(4, "  is dated " + H + " and does not contain the reference given above.");
      note(5, "  Download the appropriate version at:");
      note(6, "    " + W + ".");
    }
    return;
  }
  note(1, line1);
  note(2, "  " + D + ". A local copy of KXMANUAL.HTM was not found. Download");
  note(3, "  the appropriate version at:");
  note(4, "    " + W + ".");
}

void kxfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext, std::int32_t reqmaxll,
                std::int32_t lhmargin1, rt::text_ref manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
                rt::text_ref manrefmess2, std::int32_t& lenmanrefmess2, bool& writetwolines, rt::text_ref errmes) {
  static constexpr std::string_view kClose = "\".]";
  static constexpr std::string_view kTruncated = "...\".]";

  std::int32_t maxll = 0;
  // Zero asks for the default width. Any other value has to lie within defaultminll to
  // defaultmaxll; a rejected one returns before the outputs are touched.
  if (reqmaxll == 0) {
    maxll = defaultmaxll;
  } else if (reqmaxll >= defaultminll && reqmaxll <= defaultmaxll) {
    maxll = reqmaxll;
  } else {
    svc::say("KXFMTMRTTS: ReqMaxLL=" + std::to_string(reqmaxll));
    svc::error_stop("KXFMTMRTTS", "E-ReqMaxLL out of allowed range", errmes);
    return;
  }

  writetwolines = false;
  manrefmess1.blank();
  manrefmess2.blank();
  lenmanrefmess1 = 0;
  lenmanrefmess2 = 0;
  // Both buffers must hold a full line of maxll characters, even when only one line will be used.
  if (static_cast<std::size_t>(maxll) > manrefmess1.size() || static_cast<std::size_t>(maxll) > manrefmess2.size()) {
    svc::error_stop("KXFMTMRTTS", "E-length of ManRefMess1/2 too small", errmes);
    return;
  }

  const std::string_view sec = secno.substr(0, rt::len_trim1(secno));
  const std::int32_t lenlongtext = static_cast<std::int32_t>(rt::len_trim1(longtext));
  const std::string_view title = longtext.substr(0, static_cast<std::size_t>(lenlongtext));
  const std::int32_t m1 = margin(lhmargin1);
  const std::int32_t m2 = margin(lhmargin2);
  // A dot in the number makes it a section: "3.2" gives "Section 3.2", while "3" gives "Chapter
  // 3".
  const std::string_view word = sec.find('.') != std::string_view::npos ? "Section" : "Chapter";

  // "[TopicID:" and "]" take 10 characters, so an identifier of up to 20, the width of a local
  // file row's identifier, fits whole. A longer one loses its end and the closing bracket.
  std::string topic = "[TopicID:" + trimmed(manrefid) + "]";
  if (topic.size() > 30) topic.resize(30);  // the topic text has 30 characters
  topic = trimmed(topic);
  const std::int32_t lt = static_cast<std::int32_t>(topic.size());

  std::string line1 = std::string(static_cast<std::size_t>(m1), ' ') + "[See " + std::string(word) + " " +
                      std::string(sec) + " of the Kestran Manual, \"";
  const std::int32_t l1 = static_cast<std::int32_t>(line1.size());
  std::string line2;

  const std::int32_t b = maxll - l1;
  std::int32_t p = 0;
  const std::int32_t room = std::min(b, lenlongtext);
  for (std::int32_t i = room; i >= 1; --i) {
    if (title[static_cast<std::size_t>(i - 1)] == ' ') {
      p = i;
      break;
    }
  }
  // Title characters from..to, 1-based and inclusive, empty when from > to.
  auto part = [&](std::int32_t from, std::int32_t to) -> std::string {
    from = std::max(from, 1);
    to = std::min(to, lenlongtext);
    if (from > to) return {};
    return std::string(title.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
  };
  const std::string pad2(static_cast<std::size_t>(m2), ' ');
  bool truncate = false;

  // The 3 in these sums is the length of kClose, and lt that of the topic.
  if (l1 + lenlongtext + 3 + lt <= maxll) {  // a: all on line 1
    line1 += std::string(title) + std::string(kClose) + topic;
  } else if (l1 + lenlongtext + 3 <= maxll) {  // b: the topic alone on line 2
    line1 += std::string(title) + std::string(kClose);
    line2 = std::string(static_cast<std::size_t>(m1), ' ') + topic;
    writetwolines = true;
  } else if (p > 0) {
    writetwolines = true;
    if (m2 + (lenlongtext - p) + 3 + lt <= maxll) {  // c: break at the last blank
      line1 += part(1, p - 1);
      line2 = pad2 + part(p + 1, lenlongtext) + std::string(kClose) + topic;
    } else if (m2 + (lenlongtext - b) + 3 + lt <= maxll) {  // d: fill line 1, break inside a word
      line1 += part(1, b);
      line2 = pad2 + part(b + 1, lenlongtext) + std::string(kClose) + topic;
    } else {  // e, f: break at the blank, give up the topic
      line1 += part(1, p - 1);
      line2 = pad2 + part(p + 1, lenlongtext) + std::string(kClose);
      truncate = m2 + (lenlongtext - p) + 3 > maxll;
    }
  } else {
    // g, h, i: the title moves whole to line 2 behind its opening quote.
    writetwolines = true;
    line1[static_cast<std::size_t>(l1 - 1)] = ' ';
    if (m2 + 1 + lenlongtext + 3 + lt <= maxll) {
      line2 = pad2 + "\"" + std::string(title) + std::string(kClose) + topic;
    } else {
      line2 = pad2 + "\"" + std::string(title) + std::string(kClose);
      truncate = m2 + 1 + lenlongtext + 3 > maxll;
    }
  }

  if (truncate) {
    // Columns maxll-6 .. maxll take the truncation mark and one blank.
    line2.resize(static_cast<std::size_t>(maxll), ' ');
    line2.replace(static_cast<std::size_t>(maxll - 7), 7, std::string(kTruncated) + " ");
  }

  manrefmess1 = line1;
  manrefmess2 = line2;
  lenmanrefmess1 = static_cast<std::int32_t>(rt::len_trim1(manrefmess1.view()));
  lenmanrefmess2 = static_cast<std::int32_t>(rt::len_trim1(manrefmess2.view()));
  if (lenmanrefmess1 > maxll || lenmanrefmess2 > maxll) {
    svc::say("lenManRefMess1=" + std::to_string(lenmanrefmess1) + "\\\\nManRefMess1=" + trimmed(manrefmess1.view()));
    svc::say("lenManRefMess2=" + std::to_string(lenmanrefmess2) + "\\\\nManRefMess2=" + trimmed(manrefmess2.view()));
    svc::error_stop("KXFMTMRTTS", "E-lenManReffMess1/2 too big, something went wrong", errmes);
  }
}

namespace {
void ensure_initialised(rt::text_ref errmes) {
  // Loading is put off until a hint is first needed. The flag is set even when a stop inside
  // kximanrefs returned, so later hints do not load again or repeat its errors.
  if (!state.kxrefinitialised) {
    kximanrefs(errmes);
    state.kxrefinitialised = true;
  }
}
}  // namespace

void manreftt(std::string_view manrefid, std::string_view oldmess, rt::text_ref errmes) {
  if (!state.use_kxmanref) {
    if (rt::len_trim(oldmess) > static_cast<std::size_t>(defaultmaxll)) {
      svc::error_stop("MANREFTT", "E-Old manual reference string too long", errmes);
      return;
    }
    svc::say("  " + trimmed(oldmess));
    return;
  }
  rt::ftext<llen1> mess1, mess2;
  bool writetwolines = false;
  ensure_initialised(errmes);

  rt::ftext<12> secno;
  rt::ftext<70> longtext;
  bool haveextramess = false;
  rt::farray<note_line, 1> extramess(mmextramess_default);
  kxwhichmanref(manrefid, secno.ref(), longtext.ref(), haveextramess, mmextramess_default, extramess, errmes);
  // kxwhichmanref leaves secno blank when the identifier has no row.
  if (secno.trimmed().empty()) return;  // the look-up stop returned: no hint

  std::int32_t len1 = 0, len2 = 0;
  kxfmtmrtts(manrefid, secno.view(), longtext.view(), defaultmaxll, 2, mess1.ref(), len1, 3, mess2.ref(), len2,
             writetwolines, errmes);
  // The length is still 0 when kxfmtmrtts gave up before building the lines.
  if (len1 < 1) return;
  svc::say(trimmed(mess1.view().substr(0, static_cast<std::size_t>(len1))));
  if (writetwolines) svc::say(trimmed(mess2.view().substr(0, static_cast<std::size_t>(len2))));
  if (haveextramess) {
    // The notes take four to six lines, so blank entries are skipped.
    for (std::int32_t k = 1; k <= mmextramess_default; ++k) {
      if (!extramess(k).trimmed().empty()) svc::say(std::string(extramess(k).trimmed()));
    }
  }
}

void manrefr2l(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll, std::int32_t lhmargin1,
               rt::text_ref manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
               rt::text_ref manrefmess2, std::int32_t& lenmanrefmess2, rt::text_ref errmes) {
  // Cleared before either path, so every early return hands back blank lines with length 0.
  manrefmess1.blank();
  manrefmess2.blank();
  lenmanrefmess1 = 0;
  lenmanrefmess2 = 0;
  if (!state.use_kxmanref) {
    const std::int32_t m1 = margin(lhmargin1);
    if (m1 + static_cast<std::int32_t>(rt::len_trim(oldmess)) >= 80) {
      svc::error_stop("MANREFR2L", "E-Old manual ref string longer than defaultMaxLL", errmes);
      return;
    }
    manrefmess1 = std::string(static_cast<std::size_t>(m1), ' ') + trimmed(oldmess);
    lenmanrefmess1 = static_cast<std::int32_t>(rt::len_trim1(manrefmess1.view()));
    return;
  }
  ensure_initialised(errmes);
  rt::ftext<12> secno;
  rt::ftext<70> longtext;
  bool haveextramess = false;
  rt::farray<note_line, 1> extramess(mmextramess_default);
  // The notes about the local copy are collected because the call needs somewhere to put them, but
  // they are not handed on; only manreftt prints them.
  kxwhichmanref(manrefid, secno.ref(), longtext.ref(), haveextramess, mmextramess_default, extramess, errmes);
  if (secno.trimmed().empty()) return;
  bool writetwolines = false;
  kxfmtmrtts(manrefid, secno.view(), longtext.view(), reqmaxll, lhmargin1, manrefmess1, lenmanrefmess1, lhmargin2,
             manrefmess2, lenmanrefmess2, writetwolines, errmes);
}

}  // namespace kxmanref

// ---------------------------------------------------------------------------
// Local manual file
// ---------------------------------------------------------------------------

namespace kxmanref {
namespace {

constexpr std::string_view kxhtmmanfile = "kxmanual.htm";
constexpr std::size_t maxlinelenkxhtmmanfile = 200;
// 20 columns of identifier and 12 of section number, plus at least one character of title.
constexpr std::size_t minrefreadlen = 33;

// A fixed-column integer field of the header line: blanks count as nothing,
// a field of blanks is 0; anything else than an optional sign and digits is
// a read error.
bool read_int_field(std::string_view line, std::size_t first, std::size_t width, std::int32_t& value) {
  // first is a 1-based column, and columns past the end of the line read as blanks. A field of " 1
  // 2" gives 12, and a sign without digits is an error. The widest field in use has 8 columns, so
  // the value fits in 32 bits.
  std::string field;
  for (std::size_t i = first - 1; i < first - 1 + width; ++i) field += i < line.size() ? line[i] : ' ';
  std::string_view f = rt::strip(field);
  value = 0;
  if (f.empty()) return true;
  bool negative = false;
  std::size_t i = 0;
  if (f[0] == '+' || f[0] == '-') {
    negative = f[0] == '-';
    i = 1;
  }
  if (i == f.size()) return false;
  std::int64_t v = 0;
  for (; i < f.size(); ++i) {
    if (f[i] == ' ') continue;  // embedded blanks are ignored
    if (f[i] < '0' || f[i] > '9') return false;
    v = v * 10 + (f[i] - '0');
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

void corrupt_warning() {
  const State& s = state;
  const std::string f(s.fullnamekxhtmmanfile.view().substr(
      0, static_cast<std::size_t>(std::clamp<std::int32_t>(s.lenfullnamekxhtm, 1, 512))));
  svc::say("\\\\n %%WARNING. Corrupt KXMANUAL.HTM file. An error occurred reading");
  svc::say("    " + std::string(rt::trim(f)) +
           ".  To fix this please re-install the manual using the kxmanual.exe install\\\\n" +
           "  program. You can download the Kestran manual from\\\\n" + "    " + kxmanwebaddress + ".\\\\n");
}

}  // namespace

// Looks for the manual in up to two folders and reads the block between the BeginHelpIDs and
// EndHelpIDs lines into the htm_ fields. No file to open means readok false without a warning; a
// file that opens but does not follow the layout also brings the corrupt-file warning.
void kxreadhtmmanrefs(bool& readok, rt::text_ref errmes) {
  State& s = state;
  s.fullnamekxhtmmanfile = "???";
  readok = false;
  std::int32_t unit = 0;
  svc::new_unit(unit, errmes);

  // The install folder of the run first, then the default folder.
  bool opened = false;
  for (int attempt = 1; attempt <= 2 && !opened; ++attempt) {
    std::string folder;
    if (attempt == 1) {
      const auto& v = svc::install_folder();
      // Without a known install folder the first attempt is skipped and the default folder is
      // tried.
      if (!v.known || rt::trim(v.folder).empty()) {
        s.fullnamekxhtmmanfile = "???";
        continue;
      }
      folder = v.folder;
    } else {
      folder = s.kxpath;
    }
    rt::ftext<512> full;
    svc::full_name(folder, kxhtmmanfile, full.ref(), errmes);
    s.fullnamekxhtmmanfile = full.view();
    if (!svc::file_exists(full.trimmed(), errmes)) continue;
    opened = svc::open_old_text(unit, full.trimmed(), errmes);
  }
  // Nothing was opened, so the unit is given back without a close.
  if (!opened) {
    svc::release_unit(unit, errmes);
    return;
  }
  // Set before the block is read, because corrupt_warning and the notes in kxwhichmanref cut the
  // file name to this length.
  s.lenfullnamekxhtm = static_cast<std::int32_t>(rt::len_trim1(s.fullnamekxhtmmanfile.view()));

  enum class outcome { ok, corrupt };
  // End of file is reported through at_end and not as a failure, because its meaning depends on
  // the place: before the marker line the file is merely corrupt, after it an end-of-file stop is
  // raised too.
  auto read = [&](std::string& line, bool& at_end) -> bool {
    // false: the run was stopped (or the stop returned): treat as corrupt.
    at_end = false;
    std::int32_t iostat = 0;
    bool eof = false;
    svc::read_text_line(unit, line, iostat, eof);
    if (eof) {
      at_end = true;
      return true;
    }
    if (iostat != 0) {
      svc::read_error_stop("KXReadHTMManRefs", errmes, iostat, unit);
      return false;
    }
    if (line.size() > maxlinelenkxhtmmanfile) line.resize(maxlinelenkxhtmmanfile);
    return true;
  };
  // Every exit is a return from this lambda, so the unit is closed and released below whatever the
  // outcome.
  auto block = [&]() -> outcome {
    std::string line;
    bool at_end = false;
    for (;;) {  // the marker line
      if (!read(line, at_end)) return outcome::corrupt;
      if (at_end) return outcome::corrupt;
      if (line.find("BeginHelpIDs") != std::string::npos) break;
    }
    if (!read(line, at_end)) return outcome::corrupt;
    if (at_end) {
      svc::end_of_file_stop("KXReadHTMManRefs", errmes, unit);
      return outcome::corrupt;
    }
    // 1-based start columns and widths of the header fields. A line "  12  20110101  20  12  70"
    // gives 12 rows, the date 20110101 and the widths 20, 12 and 70.
    const std::size_t starts[5] = {1, 7, 17, 21, 25};
    const std::size_t widths[5] = {4, 8, 2, 2, 2};
    std::int32_t values[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
      if (!read_int_field(line, starts[i], widths[i], values[i])) {
        svc::read_error_stop("KXReadHTMManRefs", errmes, svc::bad_number_iostat, unit);
        return outcome::corrupt;
      }
    }
    s.htm_nmanref = values[0];
    s.htm_manref_creation_date = values[1];
    s.htm_manref_id_fwidth = values[2];
    s.htm_manref_sectionno_fwidth = values[3];
    s.htm_manref_text_fwidth = values[4];
    // Has to come before the loop, which uses k as a row number in the store. A count of zero or
    // less reads no rows and expects EndHelpIDs on the very next line.
    if (s.htm_nmanref > mmnmanref) return outcome::corrupt;
    for (std::int32_t k = 1; k <= s.htm_nmanref; ++k) {
      if (!read(line, at_end)) return outcome::corrupt;
      if (at_end) {
        svc::end_of_file_stop("KXReadHTMManRefs", errmes, unit);
        return outcome::corrupt;
      }
      const std::size_t len = rt::len_trim(line);
      // Besides rejecting rows without a title, this keeps the unsigned subtraction of 32 below
      // from wrapping around.
      if (len < minrefreadlen) return outcome::corrupt;
      line.resize(std::max(line.size(), std::size_t{32}), ' ');
      // Blanks the whole field before copying, so that nothing of an earlier value remains behind
      // a shorter text.
      auto put = [](auto& field, std::string_view text) {
        field.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
      };
      // Columns 1 to 20 hold the identifier, 21 to 32 the section number and 33 to 102 the title;
      // text past column 102 is ignored.
      put(s.htm_manref_id(k), std::string_view(line).substr(0, 20));
      put(s.htm_manref_sectionno(k), std::string_view(line).substr(20, 12));
      put(s.htm_manref_text(k), std::string_view(line).substr(32, std::min<std::size_t>(len, 102) - 32));
    }
    if (!read(line, at_end)) return outcome::corrupt;
    if (at_end) {
      svc::end_of_file_stop("KXReadHTMManRefs", errmes, unit);
      return outcome::corrupt;
    }
    // The end marker must follow the last row directly. A header count that does not match the
    // rows is noticed here, or earlier by a short line or the end of the file.
    if (line.find("EndHelpIDs") == std::string::npos) return outcome::corrupt;
    return outcome::ok;
  };

  const outcome result = block();
  if (result == outcome::corrupt) corrupt_warning();
  readok = result == outcome::ok;
  svc::close_keep(unit, errmes);
  svc::release_unit(unit, errmes);
}

}  // namespace kxmanref

namespace {
// The file layer's messages and help texts name their manual sections
// through these.
const termination::call_registration kxmanref_calls([](termination::registered_calls& c) {
  // Both functions must keep signatures that can be assigned to these members.
  c.manual_reference = &kxmanref::manreftt;
  c.manual_reference_lines = &kxmanref::manrefr2l;
});
}  // namespace
