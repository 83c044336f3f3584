/*
 * Maps codewords of file kinds to suffixes and message names, and edits the endings and folders of
 * file names. kxsuf and kxsuf_message_name both search one constant table through find_kind, but
 * an unknown codeword stops the run in the first and gives an empty name in the second. The other
 * routines work on the text of the name only and open no file. Results go into fixed-length texts,
 * which pad with blanks or cut, so kxcfe compares lengths itself to notice a name that was cut.
 */
#include "solver/runctl/kxsuf.h"

#include <array>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/named_settings.h"

namespace {

// One row of the table. The views point at string literals, so they stay valid for the whole run.
// An empty `message_name` marks a kind that messages do not name.
struct file_kind {
  std::string_view code;
  std::string_view suffix;
  std::string_view message_name;
};

// The one table of file kinds. Later kinds go at the end: the lookup takes
// the first match.
constexpr std::array<file_kind, 46> kKinds{{
    {"sln", ".sl4", "Solution file"},
    {"eq", ".eq4", "Equations file"},
    {"env", ".en4", "Environment file"},
    {"lu", ".lu4", "LU file"},
    {"rhs", ".rh4", ""},
    {"lhs", ".lh4", ""},
    {"sbt", ".sbt", "SBT file"},
    {"stp", ".st4", ""},
    {"smd", ".d4t", ""},
    {"kespie_print", ".pi5", ""},
    {"for", ".for", ""},
    {"cdc", ".nbc", ""},
    {"cds", ".nb7", ""},
    {"csw", ".nb8", ""},
    {"cmw", ".nbm", ""},
    {"axs", ".axs", "AXS file"},
    {"axt", ".axt", "AXT file"},
    {"fvs", ".fvs", "FVS file"},
    {"fvt", ".fvt", "FVT file"},
    {"exs", ".exs", "EXS file"},
    {"log", ".log", "Log file"},
    {"nro", ".nro", "NRO file"},
    {"inf", ".inf", ""},
    {"rec", ".nbr", ""},
    {"inr", ".nb0", ""},
    {"tbl", ".nbt", ""},
    {"elt", ".nbe", ""},
    {"cve", ".nb5", ""},
    {"cnw", ".nb3", ""},
    {"bcv", ".bcv", "BCV file"},
    {"cwk", ".cwk", ""},
    {"swk", ".swk", "SWK file"},
    {"pwk", ".pwk", "PWK file"},
    {"ewk", ".ewk", "EWK file"},
    {"uwk", ".uwk", ""},
    {"dwk", ".dwk", "DWK file"},
    {"iwk", ".iwk", "IWK file"},
    {"xac", ".xac", "XAC file"},
    {"ud3", ".ud3", ""},
    {"ud4", ".ud4", ""},
    {"ud5", ".ud5", ""},
    {"ud6", ".ud6", ""},
    {"ud7", ".ud7", ""},
    {"ud8", ".ud8", ""},
    {"ud9", ".ud9", ""},
    {"inx", ".inx", "INF file"},
}};

// Letter case counts and trailing blanks do not: "eq  " finds the "eq" row, "EQ" finds none. The
// pointer leads into the constant table and is null for an unknown codeword, which callers have to
// test.
const file_kind* find_kind(std::string_view code) {
  for (const auto& k : kKinds)
    if (rt::text_equal(code, k.code)) return &k;
  return nullptr;
}

// Changes only the letters A to Z, so the result does not depend on the locale.
char kxsuf_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths must agree exactly, trailing blanks included, so the caller cuts both texts to size
// first.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (kxsuf_lower(a[i]) != kxsuf_lower(b[i])) return false;
  return true;
}

char directory_separator(rt::text_ref errmes) {
  std::int32_t code = 47;
  kxbnf1("dirsep", code, errmes);
  return static_cast<char>(code);
}

}  // namespace

void kxsuf(std::string_view code, rt::text_ref suffix, std::int32_t& lsuf, rt::text_ref errmes) {
  // Set before the lookup, so that it is 4 even when the codeword is unknown; `suffix` is left as
  // it was in that case.
  lsuf = 4;
  if (const file_kind* k = find_kind(code)) {
    suffix = k->suffix;
    return;
  }
  errmes = std::string("E-Unknown codeword: ") + std::string(code);
  termination::error_stop("KXSUF ", errmes, termination::user_err_id);
}

std::string_view kxsuf_message_name(std::string_view code) noexcept {
  const file_kind* k = find_kind(code);
  return k ? k->message_name : std::string_view{};
}

void kxchsf(std::string_view origfilename, std::string_view origfilesuffix, std::string_view newfilesuffix,
            rt::text_ref newfilename, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXCHSF";
  kx_callinfo::scope ci(kRname);
  // Length of the part to keep: "model.sl4" with ".sl4" gives 9 - 4 = 5. Signed arithmetic lets a
  // suffix longer than the name come out negative and be refused below instead of wrapping to a
  // huge position.
  auto n = static_cast<std::int64_t>(rt::len_trim1(origfilename)) -
           static_cast<std::int64_t>(rt::len_trim1(origfilesuffix));
  if (n < 0 || !rt::text_equal(origfilename.substr(std::min<std::size_t>(static_cast<std::size_t>(n), origfilename.size())),
                               origfilesuffix)) {
    errmes = "E-OrigFileName does not end with OrigFileSuffix";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  newfilename = std::string(origfilename.substr(0, static_cast<std::size_t>(n))) + std::string(rt::trim(newfilesuffix));
}

void kxomsf(rt::text_ref str1, std::string_view suffix, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXOMSF";
  kx_callinfo::scope ci(kRname);
  // Surrounding double quotes go first.
  std::string_view t = rt::trim(str1.view());
  // The inner text is copied to a string before the assignment, because `t` looks into the storage
  // of `str1` that is being overwritten. A text of just two quotes is left alone.
  if (t.size() > 2 && t.front() == '"' && t.back() == '"') str1 = std::string(t.substr(1, t.size() - 2));
  std::size_t ls = rt::len_trim1(suffix);
  std::size_t l1 = rt::len_trim(str1.view());
  if (l1 <= 1) return;
  if (l1 > 1024) {
    errmes = "E-STR2 too short";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  std::string_view s = str1.view();
  // An empty `suffix` has `ls` 1 but no characters, so `want` stays empty, the lengths differ and
  // nothing is removed.
  std::string_view want = suffix.size() >= ls ? suffix.substr(0, ls) : suffix;
  // The strict comparison keeps `l1 - ls` from wrapping and also leaves a name that consists of
  // the suffix alone: ".cmf" is not reduced to nothing.
  if (ls < l1 && equal_ignoring_case(s.substr(l1 - ls, ls), want)) str1 = std::string(s.substr(0, l1 - ls));
}

void kxcfe(std::string_view origfn, std::string_view newsuf, rt::text_ref newfn, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXCFE ";
  kx_callinfo::scope ci(kRname);
  // Only a "." in the last path element starts a suffix: a "." in a folder
  // name ("../data/run1") must not cut the folder off.
  char sep = directory_separator(errmes);
  std::size_t last_sep = origfn.find_last_of(sep);
  std::size_t dot = origfn.find_last_of('.');
  // In "../data/run1" the last "." is at 1 and the last separator at 7, so the name has no suffix
  // and the new one is appended.
  bool found = dot != std::string_view::npos && (last_sep == std::string_view::npos || dot > last_sep);
  std::size_t p;  // 1-based position of the "." (or one past the name)
  std::string result;
  if (found) {
    p = dot + 1;
    result = std::string(origfn.substr(0, p - 1)) + std::string(newsuf);
  } else {
    p = rt::len_trim(origfn) + 1;
    result = std::string(rt::trim(origfn)) + std::string(newsuf);
  }
  newfn = result;
  // `p - 1` is the length of the part kept. "run1" with ".log" needs 4 + 5 - 1 = 8 characters, so
  // a `newfn` of 5 stops the run; by then it already holds the cut name.
  if (newfn.size() < rt::len_trim(newsuf) + p - 1) {
    errmes = "E-NEWFN not long enough";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
  }
}

void kxshfn(std::string_view thisfilename, rt::text_ref shortfilename, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXSHFN";
  kx_callinfo::scope ci(kRname);
  char sep = directory_separator(errmes);
  std::size_t p = thisfilename.find_last_of(sep);
  // A name that ends with the separator gives a blank short name.
  shortfilename = p == std::string_view::npos ? thisfilename : thisfilename.substr(p + 1);
}
