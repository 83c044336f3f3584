/*
 * Writes the Condensation Information file: a status table of the equations, one of the variables,
 * then a section that pairs condensed equations with variables by name and offers the variables
 * left over as a closure. The pairing lives in `matching`, whose prepare must run before write,
 * because it sets the column widths, the ranking and the match codes. Those codes are shared by
 * the steps: -1 takes no part, 0 is still free, a positive number is the partner. Once errmes
 * starts with 'E' the line writers return false, the remaining steps are skipped and ngcnsi leaves
 * through peret.
 */
#include "solver/output/condensation_info.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/sorting.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/fvcomp.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcvsiz.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr char kCondensationInfoName[] = "NGCNSI";
constexpr std::size_t kWidth = 150;  // the file's line width
constexpr std::size_t kMatchLen = 50;  // names are compared in fields of 50

namespace t = nbngcom1;

std::string num(std::int64_t n) { return std::to_string(n); }

// `s` blank-padded or cut to `n` characters.
std::string field(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  out.resize(n, ' ');
  return out;
}

// Work lists are plain vectors; their release cannot fail.
struct line_item {
  // Integers of either width are held as 64 bits, so format_line has a single integer case to
  // handle.
  std::variant<std::string, std::int64_t> v;
  line_item(std::string s) : v(std::move(s)) {}                       // NOLINT: items of a line
  // Needed for literals in a braced list: going from const char* through std::string to line_item
  // would take two user-defined conversions, and the language allows one.
  line_item(const char* s) : v(std::string(s)) {}                     // NOLINT
  line_item(std::int64_t n) : v(n) {}                                 // NOLINT
  line_item(std::int32_t n) : v(static_cast<std::int64_t>(n)) {}      // NOLINT
};

// Writes `items` under a format made by `mkfmt`: "1x" one blank, "A" the
// next text as it stands, "Iw" the next integer right-aligned in w columns.
std::string format_line(std::string_view fmt, const std::vector<line_item>& items) {
  // Each descriptor other than "1x" uses up one item, even when the item's type does not fit, in
  // which case nothing is printed for it. Descriptors beyond the last item are passed over.
  // "(1x,A,I6,A)" with "ab", 42 and "! " gives a blank, "ab", four blanks, "42" and "! ".
  std::string out;
  std::size_t next = 0;
  std::string_view body = fmt;
  if (!body.empty() && body.front() == '(') body.remove_prefix(1);
  if (!body.empty() && body.back() == ')') body.remove_suffix(1);
  while (!body.empty()) {
    const std::size_t comma = body.find(',');
    const std::string_view desc = body.substr(0, comma);
    body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
    if (desc == "1x") {
      out += ' ';
    } else if (next < items.size()) {
      const line_item& it = items[next++];
      if (desc == "A") {
        if (const auto* s = std::get_if<std::string>(&it.v)) out += *s;
      } else if (const auto* n = std::get_if<std::int64_t>(&it.v)) {
        out += rt::format_int(desc, *n).value_or("");
      }
    }
  }
  return out;
}

// `name` in a field of 50 in upper case: the form in which names are matched.
std::string upper50(std::string_view name, rt::text_ref errmes) {
  rt::ftext<kMatchLen> u;
  mkupper(name, u.ref(), errmes);
  return u.str();
}

// A variable's status text and whether it is backsolved; false for a letter
// condensation never gives.
bool variable_status(char st, std::string& text) {
  switch (st) {
    case 's':
    case 'B': text = "SUBSTITUTED out"; return true;
    case 'b': text = "BACKSOLVED for"; return true;
    case 'o': text = "OMITTED"; return true;
    // 'c' is known here too, so a caller can reject a bad letter before it skips the condensed
    // variables.
    case 'c': text = "In condensed system"; return true;
    default: return false;
  }
}

// The state of the matching section, kept together so the steps read as
// the section is laid out.
struct matching {
  matching(std::int32_t unit_, std::int32_t numvc_, std::int32_t numeq_, rt::text_array_view vcnam_,
           rt::text_array_view eqnam_, rt::farray_view<std::int32_t, 1> neq_, rt::text_ref errmes_)
      : unit(unit_), numvc(numvc_), numeq(numeq_), vcnam(vcnam_), eqnam(eqnam_), neq(neq_), errmes(errmes_) {}

  std::int32_t unit;
  std::int32_t numvc, numeq;
  rt::text_array_view vcnam, eqnam;
  rt::farray_view<std::int32_t, 1> neq;
  rt::text_ref errmes;

  // Indexed from 1, with slot 0 unused. When several equations go to one variable, each equmatch
  // entry names that variable, but varmatch keeps only the last equation, so it serves as a
  // "taken" mark rather than a full list.
  std::vector<std::int32_t> equmatch, varmatch, varsize;
  std::vector<std::string> enamu, levname;
  // Sort key and resulting order, used twice: by name length for the loose matching, then by first
  // letters for the list of unmatched variables.
  rt::farray<float, 1> vrnk;
  rt::farray<std::int32_t, 1> vord;
  // nl is the name column and iw the number column; 15 is the length of the heading "Linear
  // Variable", and prepare only widens it. sizprob and unmequ must both still be 0 at the end for
  // the closure to be called valid.
  std::int32_t nl = 15, iw = 5, sizprob = 0, unmequ = 0;
  std::string fmt1, fmt2, sizstr, sizstr2, hed1, hed2, hed3;

  bool line(std::string_view s) { return canwrite(s.substr(0, std::min(kWidth, s.size())), unit, errmes); }
  bool blank() { return blankline(unit, errmes); }
  std::string eqname(std::int32_t i) const { return field(rt::trim(eqnam(i).view()), static_cast<std::size_t>(nl)); }
  std::string vcname(std::int32_t j, std::int32_t width) const {
    return field(rt::trim(vcnam(j).view()), static_cast<std::size_t>(width));
  }
  // A line that pairs a variable and an equation, marked when their sizes
  // differ.
  bool pair_line(std::string text, bool differ) {
    if (differ) {
      // The padding is trimmed so that the mark follows the last number directly. sizprob is never
      // reset between steps, so the count printed after the loose matching includes the
      // differences of the direct one.
      text = std::string(rt::trim(text)) + " DIFFERENT!";
      ++sizprob;
    }
    return line(text);
  }

  void prepare(rt::farray_view<char, 1> vcstat, rt::farray_view<char, 1> eqstat);
  bool write();
  bool direct();
  bool loose();
  bool unmatched_equations();
  bool unmatched_variables();
};

void matching::prepare(rt::farray_view<char, 1> vcstat, rt::farray_view<char, 1> eqstat) {
  std::int32_t biggest = 100;
  equmatch.assign(static_cast<std::size_t>(numeq) + 1, -1);
  enamu.assign(static_cast<std::size_t>(numeq) + 1, "");
  for (std::int32_t i = 1; i <= numeq; ++i) {
    // Only condensed equations become free to match and count towards the number width; names of
    // the others still widen the name column.
    if (eqstat(i) == 'c') {
      equmatch[i] = 0;
      biggest = std::max(biggest, neq(i));
    }
    rt::ftext<kMatchLen> u;
    // Upper case comes first, because trunceq looks for a capital "E_". An equation "e_p3com" is
    // thus stored as "P3COM", ready to compare with the variable p3com.
    mkupper(eqnam(i).view(), u.ref(), errmes);
    trunceq(u.ref());
    enamu[i] = u.str();
    const auto len = static_cast<std::int32_t>(rt::len_trim(eqnam(i).view()));
    if (len >= nl) nl = len + 1;
  }

  varmatch.assign(static_cast<std::size_t>(numvc) + 1, -1);
  varsize.assign(static_cast<std::size_t>(numvc) + 1, 0);
  vrnk = rt::farray<float, 1>(std::max(numvc, 1));
  vord = rt::farray<std::int32_t, 1>(std::max(numvc, 1));
  for (std::int32_t j = 1; j <= numvc; ++j) {
    ngcvsiz("vc", j, varsize[j], errmes);
    if (vcstat(j) == 'c') {
      varmatch[j] = 0;
      biggest = std::max(biggest, varsize[j]);
    }
    if (rt::trim(vcnam(j).view()) == "$del_Comp") varmatch[j] = -1;
    const auto len = static_cast<std::int32_t>(rt::len_trim(vcnam(j).view()));
    if (len >= nl) nl = len + 1;
    // Ranking by length, longest first, lets the longer name win in the loose matching. Equation
    // E_xabc can shorten to XAB or XA; if variables xab and xa are both free, xab is tried first
    // and takes it.
    vrnk(j) = static_cast<float>(len);
  }
  kxqsort(numvc, true, vrnk, vord);
  // One column more than the largest size has digits, so 123456 gives 7. The floor of 5 keeps iw -
  // 4 in the headings at 1 or more.
  iw = std::max<std::int32_t>(5, static_cast<std::int32_t>(num(biggest).size()) + 1);

  // Levels names: the first coefficient that holds the variable's levels.
  levname.assign(static_cast<std::size_t>(numvc) + 1, "?");
  for (std::int32_t j = 1; j <= numvc; ++j) {
    if (varmatch[j] != 0) continue;
    bool found = false;
    std::int32_t pos = 0;
    // Looks for variable j in csdif; a variable without a hit keeps "?", which the second matching
    // passes skip.
    if (t::numcs > 0) iarfd(j, t::numcs, t::csdif, 1, t::numcs, found, pos, errmes);
    if (found) levname[j] = std::string(rt::trim(t::csnam(pos).view()));
  }

  // What the translator made for complementarities takes no part.
  static constexpr std::int32_t cpintpos[] = {4, 7, 9, 11};
  for (std::int32_t cp = 1; cp <= fvcomp::numcp; ++cp) {
    const std::string compname(rt::trim(fvcomp::cpchar(cp).view().substr(3, 20)));
    for (std::int32_t r : cpintpos) {
      // The value indexes varmatch, so zero and numbers beyond numvc are ignored.
      const std::int32_t v = fvcomp::cpint(r, cp);
      if (v > 0 && v <= numvc) varmatch[v] = -1;
    }
    for (std::int32_t i = 1; i <= numeq; ++i) {
      const std::string_view name = rt::trim(eqnam(i).view());
      if (name.find(compname) == std::string_view::npos) continue;
      // For a complementarity named abc this takes out E_abc@L, E_abc@U and E_abc@E. The find
      // above merely saves building these names for unrelated equations.
      for (const char* end : {"@L", "@U", "@E"}) {
        if (name == "E_" + compname + end) equmatch[i] = -1;
      }
    }
  }
}

bool matching::direct() {
  if (!(blank() && line("======== Direct or 1-to-1 Equation to Variable Matching") && blank() && line(hed1) &&
        line(hed2)))
    return false;
  // The first pass tries every free variable under its own name before the second tries levels
  // names, so an own name has priority. Sizes do not decide a match: x3 with 12 components and
  // E_x3 with 10 are paired, and the line is marked as different.
  for (int pass = 1; pass <= 2; ++pass) {
    for (std::int32_t j = 1; j <= numvc; ++j) {
      if (varmatch[j] != 0) continue;
      if (pass == 2 && levname[j] == "?") continue;
      const std::string name = upper50(pass == 1 ? vcnam(j).view() : std::string_view(levname[j]), errmes);
      for (std::int32_t i = 1; i <= numeq; ++i) {
        if (equmatch[i] != 0 || enamu[i] != name) continue;
        equmatch[i] = j;
        varmatch[j] = i;
        if (!pair_line(format_line(fmt1, {vcname(j, nl), varsize[j], "  ", eqname(i), neq(i)}), varsize[j] != neq(i)))
          return false;
        break;
      }
    }
  }
  return blank() && line(" So far, found " + num(sizprob) + " size differences.");
}

bool matching::loose() {
  if (!(blank() && line(" ======== Loosely Matching one or more Equations to one Variable") && blank() &&
        line(hed1) && line(hed2)))
    return false;
  for (int pass = 1; pass <= 2; ++pass) {
    for (std::int32_t k = 1; k <= numvc; ++k) {
      const std::int32_t j = vord(k);
      if (varmatch[j] != 0) continue;
      if (pass == 2 && levname[j] == "?") continue;
      const std::string name(rt::trim(upper50(pass == 1 ? vcnam(j).view() : std::string_view(levname[j]), errmes)));
      std::int32_t mequ = 0;
      std::int64_t etot = 0;
      for (std::int32_t i = 1; i <= numeq; ++i) {
        if (equmatch[i] != 0) continue;
        const auto len = static_cast<std::int32_t>(rt::len_trim(enamu[i]));
        // Drops one, then two, final characters of the equation's name, so XAB1 and XAB10 both go
        // to XAB. Names too short to leave anything are passed over.
        for (std::int32_t d = 1; d <= 2; ++d) {
          if (len - d <= 0) break;
          // Names compare as the fields they are: trailing blanks do not count.
          if (rt::trim(std::string_view(enamu[i]).substr(0, static_cast<std::size_t>(len - d))) != name) continue;
          etot += neq(i);
          equmatch[i] = j;
          varmatch[j] = i;
          // The variable is shown beside its first equation only; fmt2 puts blanks of the same
          // widths before the later ones.
          const std::string text =
              mequ == 0 ? format_line(fmt1, {vcname(j, nl), varsize[j], "  ", eqname(i), neq(i)})
                        : format_line(fmt2, {std::string(static_cast<std::size_t>(nl), ' '),
                                             std::string(static_cast<std::size_t>(iw), ' '), "  ", eqname(i), neq(i)});
          if (!line(text)) return false;
          ++mequ;
          break;
        }
      }
      // One equation of the right size needs no total line. A variable of size 10 with equations
      // of 4 and 6 gets a plain total of 10; with 4 and 5 the total 9 is marked and counted as one
      // size difference.
      if (mequ == 0 || (mequ == 1 && varsize[j] == etot)) continue;
      if (!pair_line(format_line(fmt1, {field("Var size:", static_cast<std::size_t>(nl)), varsize[j], "  ",
                                        field("Equ total size:", static_cast<std::size_t>(nl)), etot}),
                     varsize[j] != etot) ||
          !blank())
        return false;
    }
  }
  return blank() && line(" Found " + num(sizprob) + " size differences.");
}

bool matching::unmatched_equations() {
  if (!(blank() && line(" ======== Unmatched Equations") && blank())) return false;
  // Leading blank, name and number: the headings are cut to these columns, and appear only once a
  // first unmatched equation is found.
  const auto head = static_cast<std::size_t>(1 + nl + iw);
  for (std::int32_t i = 1; i <= numeq; ++i) {
    if (equmatch[i] != 0) continue;
    if (unmequ == 0 && !(line(hed3.substr(0, head)) && line(hed2.substr(0, head)))) return false;
    ++unmequ;
    if (!line(" " + eqname(i) + rt::fmt_i(neq(i), iw))) return false;
  }
  return blank() && line(" Found " + num(unmequ) + " unmatched equations.") && blank();
}

bool matching::unmatched_variables() {
  rt::ftext<30> f;
  if (!(line("======== Unmatched Variables: maybe exogenous") && mkfmt("AAIA", f.ref(), iw, errmes) && blank()))
    return false;
  fmt1 = std::string(f.trimmed());
  // The text below depends on counts from all earlier steps, so this step has to run last.
  const bool valid = unmequ + sizprob == 0;
  if (!valid) {
    if (unmequ > 0 && !line(" " + num(unmequ) + " equations were NOT matched to variables")) return false;
    if (sizprob > 0 && !line(" " + num(sizprob) + " equations did NOT have matching size.")) return false;
    if (!(line("Hence, the list below of unmatched variables will NOT be") && line("a valid closure of the model.")))
      return false;
  } else if (!(line("ALL equations were matched by name and size to variables.") &&
               line("Hence, the list below of unmatched variables may serve as") &&
               line("a valid closure of the model. It is formatted so that you") &&
               line("can paste it straight into your CMF file.") && blank() &&
               line("  Exogenous    ! Automatic closure generated at runtime") &&
               line(field("! Variable", static_cast<std::size_t>(nl)) + " " + sizstr + "      Description"))) {
    return false;
  }

  // Alphabetical by the first four letters of the names, in upper case.
  for (std::int32_t j = 1; j <= numvc; ++j) {
    rt::ftext<4> u;
    mkupper(vcnam(j).view(), u.ref(), errmes);
    const auto c = [&](std::size_t k) { return static_cast<std::int32_t>(static_cast<unsigned char>(u.view()[k])); };
    // The first three letters form a number in base 128: "ABC" gives 65 * 16384 + 66 * 128 + 67 =
    // 1073475. Names shorter than the field supply blanks, which sort before letters.
    const auto whole = static_cast<float>(c(0) * 128 * 128 + c(1) * 128 + c(2));
    vrnk(j) = whole + static_cast<float>(c(3)) / 128.0f;
  }
  kxqsort(numvc, false, vrnk, vord);
  for (std::int32_t k = 1; k <= numvc; ++k) {
    const std::int32_t j = vord(k);
    if (varmatch[j] != 0) continue;
    std::string_view label = rt::trim(t::vclb(j).view());
    // For an empty label find_first_not_of returns npos, and the minimum turns that into a removal
    // of nothing.
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    // The name column gives up one place to the format's leading blank. prepare made nl at least
    // one more than the longest name, so nl - 1 cuts none.
    if (!line(format_line(fmt1, {vcname(j, nl - 1), "! ", varsize[j], " " + std::string(label)}))) return false;
  }
  if (valid && !(line(" ;") && line("Rest endogenous; ! end of automatic closure"))) return false;
  return true;
}

bool matching::write() {
  if (!(blank() && line(std::string(54, '=')) && line("Matching Variables to Equations (for closure analysis)") &&
        line(std::string(54, '=')) && blank()))
    return false;
  if (!(line("Only variables and equations in the condensed system are") &&
        line("compared -- not those substituted, backsolved or omitted.")))
    return false;
  if (fvcomp::numcp > 0 && !(line("Some variables and equations generated automatically as") &&
                             line("part of complementarities are also not listed below.")))
    return false;
  rt::ftext<30> f1, f2;
  if (!(mkfmt("AIAAI", f1.ref(), iw, errmes) && mkfmt("AAAAI", f2.ref(), iw, errmes))) return false;
  fmt1 = std::string(f1.trimmed());
  fmt2 = std::string(f2.trimmed());
  const auto nlw = static_cast<std::size_t>(nl);
  sizstr = std::string(static_cast<std::size_t>(iw - 4), ' ') + "Size";
  sizstr2 = std::string(static_cast<std::size_t>(iw - 4), ' ') + "----";
  // The columns follow fmt1: a blank, name, size, two blanks, name, size. With nl 15 and iw 5 that
  // is 1 + 15 + 5 + 2 + 15 + 5 = 43.
  hed1 = field(" " + field("Linear Variable", nlw) + sizstr + "  " + field("Equation", nlw) + sizstr, kWidth);
  hed2 = field(" " + field(std::string(15, '-'), nlw) + sizstr2 + "  " + field(std::string(8, '-'), nlw) + sizstr2,
               kWidth);
  hed3 = field(" " + field("Equation", nlw) + sizstr, kWidth);
  // Exact names must be settled before shortened ones may claim an equation, and both before the
  // leftovers are listed. The chain stops at the first step that returns false.
  return direct() && loose() && unmatched_equations() && unmatched_variables();
}

}  // namespace

bool canwrite(std::string_view string, std::int32_t unit, rt::text_ref errmes) {
  // Refuses to write once an error is pending. True means that there was none on entry; the
  // outcome of the write itself is not looked at.
  if (errmes.starts_with('E')) return false;
  kx_output::kx_to_out_1('f', unit, rt::trim(string));
  return true;
}

bool blankline(std::int32_t unit, rt::text_ref errmes) {
  if (errmes.starts_with('E')) return false;
  kx_output::kx_to_out_1('f', unit, "");
  return true;
}

bool mkupper(std::string_view instr, rt::text_ref outstr, rt::text_ref errmes) {
  if (errmes.starts_with('E')) return false;
  outstr = instr;
  nbtrcs(outstr, "UPPER", errmes);
  return !errmes.starts_with('E');
}

bool mkfmt(std::string_view instr, rt::text_ref outstr, std::int32_t w, rt::text_ref errmes) {
  if (errmes.starts_with('E')) return false;
  if (w <= 0) {
    errmes = "E--MkFmt negative width ERROR";
    return false;
  }
  std::string f = "(1x";
  for (char ch : rt::trim(instr)) {
    if (ch == 'A') {
      f += ",A";
    } else if (ch == 'I') {
      f += ",I" + num(w);
    } else {
      errmes = "E--MkFmt ERROR " + std::string(instr);
      return false;
    }
  }
  outstr = f + ")";
  return true;
}

void trunceq(rt::text_ref eqnam) {
  // Cuts "E_$" or "E_" but never the whole name: "E_$x" and "E_x" give "x", "E_$" alone gives "$",
  // and "E_" stays as it is. Lower-case "e_" is not recognised.
  const std::string_view name = rt::trim(eqnam.view());
  std::size_t cut = 0;
  if (name.size() > 3 && name.starts_with("E_$")) {
    cut = 3;
  } else if (name.size() >= 3 && name.starts_with("E_")) {
    cut = 2;
  }
  // The copy is needed because `name` looks into eqnam's own text, which the assignment
  // overwrites.
  if (cut > 0) eqnam = std::string(name.substr(cut));
}

void ngcnsi(std::string_view cdifil, std::int32_t /*mmnvc*/, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t /*mmneq*/,
            std::int32_t numeq, rt::text_array_view eqnam, rt::farray_view<std::int32_t, 1> neq,
            rt::farray_view<char, 1> eqstat, rt::text_ref errmes) {
  kx_callinfo::scope ci(kCondensationInfoName);
  std::int32_t cdiun = 0;
  kxuni2("new", cdiun, "CDIUN", errmes);
  kxuni2("w150", cdiun, "CDIUN", errmes);
  bool ok = false;
  opflpn(cdiun, rt::trim(cdifil), "new", "formatted", ok, errmes);
  if (!ok) {
    errmes = "E-Unable to open Condensation Info file";
    termination::error_stop(kCondensationInfoName, errmes.view(), termination::kError);
    return;
  }
  const auto out = [&](std::string_view m) { kx_output::kx_to_out_1('u', cdiun, m); };
  const auto stop = [&](std::string message) {
    hand_back(errmes, message);
    termination::error_stop(kCondensationInfoName, errmes.view(), termination::kInternalError);
  };

  // The equations, largest first: those in the condensed system, then the
  // others.
  {
    // At least one element, so a model without equations still has arrays to pass to the sort.
    rt::farray<float, 1> rankedneq(std::max(numeq, 1));
    rt::farray<std::int32_t, 1> order(std::max(numeq, 1));
    for (std::int32_t i = 1; i <= numeq; ++i) rankedneq(i) = static_cast<float>(neq(i));
    kxqsort(numeq, true, rankedneq, order);
    out(std::string(52, '='));
    out("Final status of Equations (in decreasing size order)");
    out(std::string(52, '='));
    out("      Equation name   |   Size     | Status of equation");
    out("----------------------|------------|--------------------");
    std::int64_t totale = 0;
    // Two runs through the same order split the table into groups while each stays in decreasing
    // size. Only the condensed group adds to the total; the 64-bit sum keeps many 32-bit sizes
    // from overflowing it.
    for (std::int32_t k = 1; k <= numeq; ++k) {
      const std::int32_t i = order(k);
      if (eqstat(i) != 'c') continue;
      totale += neq(i);
      out(" " + field(eqnam(i).view(), 20) + " | " + rt::fmt_i(neq(i), 10) + " |" +
          field("In condensed system", 19));
    }
    for (std::int32_t k = 1; k <= numeq; ++k) {
      const std::int32_t i = order(k);
      std::string status;
      switch (eqstat(i)) {
        case 'c': continue;
        case 'e': status = "ELIMINATED from system"; break;
        case 'b': status = "Used for BACKSOLVING"; break;
        default: stop(std::string("E-Invalid equation status value: ") + eqstat(i)); return;
      }
      out(" " + field(eqnam(i).view(), 20) + " |[" + rt::fmt_i(neq(i), 10) + "]|" + field(status, 22));
    }
    const std::string total = R"(\\n Number of equations in condensed system is )" + num(totale);
    kx_output::kx_to_out_1('t', 0, total);
    out(total);
  }

  // The variables, largest by their numbers of components first, each shown
  // with the size its argument sets give now.
  {
    rt::farray<float, 1> rankedncp(std::max(numvc, 1));
    rt::farray<std::int32_t, 1> order(std::max(numvc, 1));
    // The order comes from ncp, whereas the printed sizes and totals come from ngcvsiz, so printed
    // sizes need not fall strictly where the two differ.
    for (std::int32_t j = 1; j <= numvc; ++j) rankedncp(j) = static_cast<float>(ncp(j));
    kxqsort(numvc, true, rankedncp, order);
    out(std::string(46, '='));
    out("Status of Variables (in decreasing size order)");
    out(std::string(46, '='));
    out("    Variable     |  Size      | Status of variable");
    out("-----------------|------------|--------------------");
    std::int64_t totalc = 0, totalb = 0;
    for (std::int32_t k = 1; k <= numvc; ++k) {
      const std::int32_t j = order(k);
      std::int32_t size = 0;
      ngcvsiz("vc", j, size, errmes);
      if (vcstat(j) != 'c') continue;
      totalc += size;
      out(" " + field(vcnam(j).view(), 15) + " | " + rt::fmt_i(size, 10) + " | " + field("In condensed system", 19));
    }
    for (std::int32_t k = 1; k <= numvc; ++k) {
      const std::int32_t j = order(k);
      std::int32_t size = 0;
      ngcvsiz("vc", j, size, errmes);
      std::string status;
      if (!variable_status(vcstat(j), status)) {
        stop(std::string("E-Invalid variable status value: ") + vcstat(j));
        return;
      }
      if (vcstat(j) == 'c') continue;
      // Only 'b' counts as backsolved: with sizes 10 for 'b', 20 for 's' and 5 for 'o', the extra
      // total is 10.
      if (vcstat(j) == 'b') totalb += size;
      out(" " + field(vcnam(j).view(), 15) + " |[" + rt::fmt_i(size, 10) + "]| " + field(status, 16));
    }
    const std::string totals = R"(\\n\\n Number of variables in condensed system is )" + num(totalc);
    kx_output::kx_to_out_1('t', 0, totals);
    out(totals);
    if (totalb > 0) {
      const std::string extra = " Number of extra variables from backsolving is " + num(totalb) + R"(\\n )";
      kx_output::kx_to_out_1('t', 0, extra);
      out(extra);
    }
  }

  matching m(cdiun, numvc, numeq, vcnam, eqnam, neq, errmes);
  // prepare returns nothing, but an error it leaves in errmes is seen by the first line that write
  // tries to put out.
  m.prepare(vcstat, eqstat);
  if (!m.write()) {
    peret(kCondensationInfoName);
    return;
  }

  // The close and the release of the unit come last, since this call still refers to the file by
  // its unit.
  kxiefn(0, cdiun, "Condensation Information file is", errmes);
  clseq(cdiun, "keep", errmes);
  kxunit("end", cdiun, errmes);
}
