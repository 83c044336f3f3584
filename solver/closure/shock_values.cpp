/*
 * Turns the values of shock statements into shocks of the variable's own type and merges them into
 * one table, ordered by variable and then by component. start() clears the table,
 * finish_statement() takes one statement through selection, conversion, combination with earlier
 * shocks and storing, and end_statements() derives the final component list. For automated
 * homogeneity runs next_made_up_statement() puts generated statements in place of the Command
 * file's text, and coefficient_values() supplies values held in a coefficient. The steps share the
 * state object: its table views `a`, the current statement `st`, and the status letters in sset,
 * which tell new components from those shocked before. Refusals do not return to the caller.
 */
#include "solver/closure/shock_values.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/closure_common.h"
#include "solver/runstate/ngclospluszeros.h"
#include "solver/closure/pointer_lists.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/kxcnta.h"
#include "solver/model/kxrwk.h"
#include "solver/model/nbsmis.h"
#include "solver/model/value_writers.h"

namespace shock_values {

namespace {

using cmchsh_data::state;

constexpr std::string_view kShockValuesName = "CMCHSH";
constexpr std::int32_t kShockValuesMaxArgs = 15;
constexpr std::int32_t kEchoLimit = 200;   // values listed at most, unless debug option 168
constexpr std::int32_t kAddedEchoes = 10;  // additional or target shocks echoed per statement
constexpr std::int32_t kChainStore = 60;   // subset steps of one argument

// hand_back runs first because error_stop is given the text through errmes.view(), not through the
// message argument.
[[noreturn]] void shock_values_stop(std::string_view message, std::int32_t code, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(kShockValuesName, errmes.view(), code);
  // error_stop returns only for unexpected input, never used here.
  std::abort();
}
[[noreturn]] void internal(std::string_view message, rt::text_ref errmes) {
  shock_values_stop(message, termination::kInternalError, errmes);
}
[[noreturn]] void user(std::string_view message, rt::text_ref errmes) {
  shock_values_stop(message, termination::kError, errmes);
}

// Narrows to float before formatting, so intermediate results held in double are printed with
// single-precision digits.
std::string re(double v) { return std::string(m_str::str_from_re(static_cast<float>(v)).view()); }
std::string in(std::int64_t v) { return std::to_string(v); }

using closure_common::say;

std::string var_name(const state& s, std::int32_t v) { return std::string(s.a.cvcnam(v).trimmed()); }

// Components of the condensed variables before v.
std::int32_t components_before(const state& s, std::int32_t v) {
  // This is the offset of variable v in sset. With component counts 5, 1 and 3, variable 3 has
  // offset 6, so its component 2 is at sset(8).
  std::int32_t n = 0;
  for (std::int32_t u = 1; u < v; ++u) n += s.a.cvcncp(u);
  return n;
}
// Entries of the exogenous list before variable v: only variables that are
// exogenous in part have entries.
std::int32_t exogenous_list_before(const state& s, std::int32_t v) {
  // A fully exogenous variable adds nothing here even though its exocom is not 0. With exogenous
  // counts 2 of 5, 1 of 1 and 1 of 3, the entries of variable 3 start after 2, not after 3.
  std::int32_t n = 0;
  for (std::int32_t u = 1; u < v; ++u) {
    if (s.a.exocom(u) < s.a.cvcncp(u)) n += s.a.exocom(u);
  }
  return n;
}
std::int32_t shocks_before(const state& s, std::int32_t v) {
  // The offset of variable v's block in the shock table. It depends on the counts of earlier
  // variables and not on shkcmp(v), so it holds whether or not v's own count already includes the
  // current statement.
  std::int32_t n = 0;
  for (std::int32_t u = 1; u < v; ++u) n += s.a.shkcmp(u);
  return n;
}

// Shows the current statement with the marker under its character `pos`.
void show_shock_at(const state& s, std::int32_t pos) {
  const std::int32_t k = s.st.cmdnum;
  if (k < 1 || k > s.a.ncm) return;
  // The magnitude of cmst(k) is used as the start, so a negative entry gives the same position.
  // Character 1 is the start itself: a start of 40 and pos 7 put the marker at 46.
  cmsep("sm", s.a.mmcm, k, s.a.cmst, s.a.cmen, s.a.mmcmch, std::abs(s.a.cmst(k)) + pos - 1, s.a.cmch, s.a.errmes);
}

// Shows the current statement with the marker under the variable it names
// (its second word): the report that goes before a refusal of its values.
void show_statement(const state& s) {
  const std::int32_t k = s.st.cmdnum;
  if (k < 1 || k > s.a.ncm) return;
  rt::ftext<512> w;
  std::int32_t nextp = 0;
  cmgnwc(w.ref(), k, 1, nextp, 1, s.a.mmcmch, s.a.cmch, s.a.mmcm, s.a.cmst, s.a.cmen, s.a.errmes);
  // The word's first character is found by going back its length from nextp: with nextp 12 and a
  // five-letter word the marker goes to 7.
  show_shock_at(s, nextp - static_cast<std::int32_t>(w.trimmed().size()));
}

// The values as read or as converted: pairs of component and value, one
// line for many equal values, nothing listed beyond the echo limit.
void echo_values(const state& s, bool equal_line) {
  const std::int32_t n = s.st.ncsh;
  // Equality is tested before the echo limit, so a long uniform list still gets its single line.
  // One or two values are always listed in pairs, even when equal. The comparison is exact, on the
  // stored floats.
  if (equal_line && n >= 3) {
    const float first = s.value(1);
    bool same = true;
    for (std::int32_t i = 2; i <= n && same; ++i) same = s.value(i) == first;
    if (same) {
      kx_output::kx_to_out_5('t', 0, "  All ", in(n), " are equal to ", re(first), ".");
      return;
    }
  }
  if (n > kEchoLimit && s.a.debg(168) == 0) {
    kx_output::kx_to_out_3('t', 0, "  [Values not echoed - more than ", in(kEchoLimit), " of them]");
    return;
  }
  for (std::int32_t i = 1; i <= n; i += 2) {
    if (i + 1 <= n) {
      kx_output::kx_to_out_8('t', 0, " Component ", in(s.a.comps(i)), ", value ", re(s.value(i)), " ;  component ",
                             in(s.a.comps(i + 1)), ", value ", re(s.value(i + 1)));
    } else {
      kx_output::kx_to_out_4('t', 0, " Component ", in(s.a.comps(i)), ",  value ", re(s.value(i)));
    }
  }
}

// Step: the values of the shocked components out of a list that gives one
// value for every component of the variable.
void pick_selected(state& s) {
  // On entry the value area holds one value for each component of the variable, nextra in number;
  // on return its first ncsh places hold the values of the shocked components, in the order in
  // which these are listed. The values are collected in a separate vector because a listed order
  // need not increase. For components 3, 1, writing value(3) straight into place 1 would destroy
  // the value wanted next.
  auto& st = s.st;
  const auto& a = s.a;
  const std::int32_t n = st.ncsh;
  std::vector<float> picked;
  if (st.which == 's') {
    if (n != st.number) internal("E-Expect NCSH=NUMBER", a.errmes);
    picked.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::int32_t c = a.comps(k);
      if (c < 1 || c > st.nextra) internal("E-Expect NCSH=NUMBER", a.errmes);
      picked[static_cast<std::size_t>(k - 1)] = s.value(c);
    }
  } else if (st.which == 'a') {
    // With the whole variable shocked, the values already stand in component order and nothing has
    // to move.
    if (n >= st.nextra) return;
    const std::int32_t exlsk = exogenous_list_before(s, st.vnum);
    if (exlsk + n > a.texlis) internal("E-EXOLIS problem", a.errmes);
    picked.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::int32_t c = a.exolis(exlsk + k);
      // The entries must rise strictly and stay within 1 to nextra. This also catches a wrong
      // offset that runs into the next variable's entries, whenever the numbers fall or repeat
      // there.
      if ((k > 1 && c <= a.exolis(exlsk + k - 1)) || c < 1 || c > st.nextra) internal("E-EXOLIS problem", a.errmes);
      picked[static_cast<std::size_t>(k - 1)] = s.value(c);
    }
  } else {
    internal("E-Unexpected WHICH", a.errmes);
  }
  for (std::int32_t k = 1; k <= n; ++k) s.value(k) = picked[static_cast<std::size_t>(k - 1)];
}

// Step: the component numbers of a statement that shocks every exogenous
// component of its variable.
void fill_components(state& s) {
  // After this step comps(1 .. number) names the component of each value, which convert,
  // apply_added_and_target and store_shocks rely on. For a whole-variable statement number arrives
  // as 0 and is set to ncsh here. An explicit list is left as it is.
  auto& st = s.st;
  const auto& a = s.a;
  const std::int32_t v = st.vnum;
  if (st.which == 'a' && st.number == 0) {
    if (st.ncsh != a.exocom(v)) internal("E-Expect NCSH=EXOCOM(VNUM)", a.errmes);
    st.number = st.ncsh;
    incpar(st.number, a.mmcomp, a.name3, a.errmes);
    // A fully exogenous variable has no entries in exolis, so its components are simply 1, 2, 3
    // and so on. Reading exolis for it would pick up another variable's entries.
    if (a.cvcncp(v) == st.ncsh) {
      for (std::int32_t k = 1; k <= st.number; ++k) a.comps(k) = k;
    } else {
      const std::int32_t skip = exogenous_list_before(s, v);
      if (skip + st.number > a.texlis) internal("E-SKIP/TEXLIS problem", a.errmes);
      for (std::int32_t k = 1; k <= st.number; ++k) a.comps(k) = a.exolis(skip + k);
    }
  } else if (st.which == 's' && (st.number > 0 || st.ncsh == 0)) {
    // The components are listed already (or there are none).
  } else {
    kx_output::kx_to_out_4('t', 0, "WHICH=", std::string(1, st.which), ", NUMBER=", in(st.number));
    kx_output::kx_to_out_4('t', 0, "VNAME=", var_name(s, v), ", NCSH=", in(st.ncsh));
    internal("E-WHICH/NUMBER problem", a.errmes);
  }
}

// The pre-simulation levels of the statement's variable: from its levels
// coefficient, or the one constant its declaration gives.
struct levels {
  bool from_coefficient = false;
  double constant = 0.0;
  std::string source;  // the coefficient's name, or the constant's text
  // The constant serves whatever component is asked for. Otherwise rwork must still hold the
  // coefficient's values, so convert calls kxdrw after its last use of at().
  double at(std::int32_t k) const { return from_coefficient ? static_cast<double>(kxrwk::rwork(k)) : constant; }
};

// The number in vclev decides the source. A positive one is a levels coefficient, whose values are
// loaded into rwork. A value of -1 without a levels name means one constant, read from the text in
// vclevc. Zero means that no levels are available, which is reported as a user error, and other
// combinations are internal errors.
levels pre_simulation_levels(state& s) {
  const auto& a = s.a;
  const std::int32_t v = s.st.vnum;
  bool found = false;
  std::int32_t vcno = 0;
  // vclev and vclevc are indexed by the non-condensed variable number, so the condensed variable
  // is first looked up by name.
  gicfd(a.cvcnam(v).view(), static_cast<std::int32_t>(a.vcnam.size()), a.vcnam, 1, a.numvc, found, vcno, a.errmes);
  if (!found) internal("E-Error finding non-condensed number", a.errmes);
  const std::int32_t csno = a.vclev(vcno);
  const bool nolevname = a.cvclvn(v).trimmed().empty();
  levels lv;
  if (csno > 0) {
    const std::string csname(a.csnam(csno).trimmed());
    if (a.cscalc(csno) != 'y') internal("E-Values of coeff " + csname + " not calculated", a.errmes);
    // The levels coefficient has the variable's arguments; fewer values than
    // components would leave levels unread.
    if (a.cssize(csno) < a.cvcncp(v)) internal("E-VCLEV/CVCLVN problem", a.errmes);
    kxrwk::kxarwi8(a.cssize(csno), a.errmes);
    std::array<double, 1> d{};
    std::array<std::int32_t, 1> i{};
    ngccuvv("cs", csno, false, "arr-gaps", true, a.cssize(csno),
            std::span<float>(kxrwk::rwork.data(), static_cast<std::size_t>(a.cssize(csno))), 1, false, 1, d, 1,
            false, 1, i, 1, a.errmes);
    lv.from_coefficient = true;
    lv.source = csname;
  } else if (csno == 0) {
    const std::string name = var_name(s, v);
    show_statement(s);
    if (nolevname) {
      kx_output::kx_to_out_5('t', 0, R"(\\n %% No levels values have been specified for variable ")", name,
                             R"(".\\n )", R"( This linear variable is not associated with a\\n    levels variable, and there is no ORIG_LEVEL\\n )",
                             "    qualifier in its declaration.");
    } else {
      kx_output::kx_to_out_5('t', 0, R"(\\n %% The values of the coefficient ")", a.cvclvn(v).trimmed(),
                             R"(" giving the levels   values assocated with linear variable ")", name,
                             R"(" are not available.)");
    }
    // rate is tested first because it is a flag of its own beside value_kind. The message should
    // name the keyword of the statement that the user wrote.
    std::string_view kind = s.st.rate                 ? "rate%"
                            : s.st.value_kind == 'l' ? "final_level"
                            : s.st.value_kind == 'c' ? "change"
                                                     : "percent_change";
    kx_output::kx_to_out_3('t', 0, R"(  Hence the corresponding ")", kind, R"(" statement is not allowed.)");
    user("E-Values of coeff not available", a.errmes);
  } else if (csno == -1 && nolevname) {
    bool ok = false;
    float value = 0.0f;
    kxchtr(a.vclevc(vcno).trimmed(), ok, value, a.errmes);
    if (!ok) internal("E-VCLEVC conversion error", a.errmes);
    lv.constant = value;
    lv.source = std::string(rt::trim(a.vclevc(vcno).view()));
    // Leading blanks are removed so that messages quote the bare number. A text of blanks gives an
    // empty string instead of a failing substr.
    const auto first = lv.source.find_first_not_of(' ');
    lv.source = first == std::string::npos ? std::string() : lv.source.substr(first);
  } else {
    internal("E-VCLEV/CVCLVN problem", a.errmes);
  }
  return lv;
}

// For each listed component, its place among the components of the
// variable that carry a shock already (letters in `letters`), counted in
// increasing component order: the existing value is then at SHKSK + place.
std::vector<std::int32_t> existing_places(const state& s, std::string_view letters) {
  const std::int32_t v = s.st.vnum, base = components_before(s, v);
  std::vector<std::int32_t> place(static_cast<std::size_t>(s.a.cvcncp(v)) + 1, 0);
  std::int32_t count = 0;
  // The count rises at a component whose letter is wanted and is carried over the others. For
  // letters N, A, N, y and the wanted set "Aay" the places are 0, 1, 1, 2, so a place means
  // something only for a component that is itself counted. Index 0 of the vector is unused, to
  // keep component numbers as subscripts.
  for (std::int32_t k = 1; k <= s.a.cvcncp(v); ++k) {
    if (letters.find(s.a.sset(base + k)) != std::string_view::npos) ++count;
    place[static_cast<std::size_t>(k)] = count;
  }
  return place;
}

// The name of component k of the statement's variable, with its elements.
std::string component_name(const state& s, std::int32_t k) {
  const auto& a = s.a;
  rt::ftext<200> text;
  std::int32_t lchar = 0;
  kxcta2(s.st.vnum, k, a.numcvc, a.numcvc, a.cvcnam, a.cvcnin, a.dcvcsn, a.cvcstn, a.mmnst, a.stelst, a.ssz, a.elad,
         a.mmel, a.stel, ",", false, text.ref(), lchar, a.errmes);
  // The returned length is checked against the 200-character buffer before it is used to cut the
  // text.
  if (lchar < 1 || lchar > 200) internal("E-Problem converting component to string", a.errmes);
  return std::string(text.view().substr(0, static_cast<std::size_t>(lchar)));
}

// Step: final levels, changes, percentage changes and rate% values become
// the shocks of the variable's type.
void convert(state& s) {
  // Rewrites value(1 .. number) in place, working in double and storing float. The target depends
  // on the variable's type: a change variable needs an absolute change, a percentage-change
  // variable a percentage of the level. It must run before apply_added_and_target, which combines
  // shocks in the variable's own type and also replaces the 'A' letters that are tested here.
  auto& st = s.st;
  const auto& a = s.a;
  const std::int32_t v = st.vnum;
  const levels lv = pre_simulation_levels(s);
  const char type = a.cvctp(v);
  const std::string name = var_name(s, v);
  const std::int32_t base = components_before(s, v), shksk = shocks_before(s, v);
  std::vector<std::int32_t> place;
  if (st.family == 'a') place = existing_places(s, "Aay");

  for (std::int32_t i = 1; i <= st.number; ++i) {
    const std::int32_t k = a.comps(i);
    const double value = s.value(i);
    double level = lv.at(k);
    // An additional change or percentage change builds on the level the
    // existing shock already reaches.
    if (st.family == 'a' && a.sset(base + k) == 'A') {
      // 'A' marks a component of this statement that already has a shock, so there is a stored
      // value to read at its place.
      const double existing = a.shock(shksk + place[static_cast<std::size_t>(k)]);
      if (type == 'c' && st.value_kind == 'p') level = level + existing;
      // With level 200 and an existing 10 percent shock the base becomes 220. An added change of
      // 11 is then 5 percent, and compounding 10 with 5 later gives 15.5 percent, which is 231 =
      // 220 + 11. Taking 5.5 percent of the original level would compound to the wrong total. When
      // statement and variable are both in percent no adjustment is needed.
      if (type == 'p' && st.value_kind == 'c') level = level * (1.0 + existing / 100.0);
    }
    double result = 0.0;
    if (type == 'c') {
      if (st.rate) {
        show_statement(s);
        kx_output::kx_to_out_3('t', 0, R"(\\n %% Change variables such as ")", name,
                               R"(" are not allowed in\\n    Rate% shock statements.)");
        user("E-Change variables not allowed with Rate%", a.errmes);
      }
      // For a pre-simulation level of 200, a final level of 250 gives 50, a change of 50 stays 50,
      // and a percentage change of 10 gives 20.
      result = st.value_kind == 'l' ? value - level : st.value_kind == 'c' ? value : value * level / 100.0;
    } else if (type == 'p') {
      if (st.rate) {
        if (level <= 0.0) {
          show_statement(s);
          kx_output::kx_to_out_3('t', 0,
                                 R"(\\n %% A pre-simulation value in this Rate% shock is zero or negative.\\n  This is not allowed. [Pre-sim value is )",
                                 re(level), ".]");
          user("E-Pre-sim value must be positive for Rate%", a.errmes);
        }
        // The level is one plus the rate, and the statement changes the rate by a percentage. A
        // level of 1.2 is a rate of 20 percent; a value of 50 raises it to 30 percent, so the new
        // level is 1.3 and the shock is 100 * (1.3 - 1.2) / 1.2, about 8.33 percent.
        const double origrate = 100.0 * (level - 1.0);
        const double newrate = origrate * (1.0 + value / 100.0);
        // A new rate of -100 percent or less would make the new level zero or negative.
        if (newrate <= -100.0) {
          show_statement(s);
          kx_output::kx_to_out_5('t', 0,
                                 R"(\\n %% A post-simulation rate in this Rate% shock is negative\\n  and larger than 100. This is not allowed.\\n  [Pre-sim power is )",
                                 re(level), ", Post-sim ad valorem rate would be ", re(newrate), ".]");
          user("E-Post-sim rate out of range in Rate% case", a.errmes);
        }
        result = 100.0 * (1.0 + newrate / 100.0 - level) / level;
      } else if (st.value_kind == 'p') {
        result = value;
      } else if (level == 0.0) {
        // No percentage change can move a level away from zero, and the formula below would divide
        // by it. A requested value of 0 asks for no movement, so it is accepted as a shock of 0.
        if (value != 0.0) {
          show_statement(s);
          kx_output::kx_to_out_8('t', 0, R"(\\n %% Coefficient ")", lv.source, R"(" corresponding to linear variable ")",
                                 name, R"(".\\n )", " Original levels value of ", component_name(s, k), " is zero.");
          const bool tolevel = st.value_kind == 'l';
          kx_output::kx_to_out_5('t', 0, "  Cannot ", tolevel ? "move to levels value" : "change value by", " ",
                                 re(value), " via a percentage-change shock.");
          user(tolevel ? "E-LEVEL not possible via %-change shock" : "E-CHANGE not possible via %-change shock",
               a.errmes);
        }
        result = 0.0;
      } else {
        // From a level of 200, both a final level of 250 and a change of 50 give 25 percent.
        result = st.value_kind == 'l' ? 100.0 * (value - level) / level : 100.0 * value / level;
      }
    } else {
      internal("E-Unexpected CVCTP: " + std::string(1, type), a.errmes);
    }
    s.value(i) = static_cast<float>(result);
  }
  // Called after the loop because at() may read rwork for any component in it.
  kxrwk::kxdrw(a.errmes);
}

// Step: additional shocks add to, target shocks replace, the shock a
// component has already; the components newly shocked stay in the list.
// False when none is left to store.
bool apply_added_and_target(state& s) {
  auto& st = s.st;
  const auto& a = s.a;
  const bool added = st.family == 'a';
  const std::int32_t v = st.vnum, base = components_before(s, v), shksk = shocks_before(s, v);
  const char type = a.cvctp(v);
  const std::string name = var_name(s, v);
  const char mark = added ? 'A' : 'T';
  const std::vector<std::int32_t> place = existing_places(s, added ? "Aay" : "Taty");
  std::int32_t echoed = 0;
  for (std::int32_t i = 1; i <= st.number; ++i) {
    const std::int32_t k = a.comps(i);
    // Components without the mark have no earlier shock. They are left for the compaction below,
    // which passes them on to store_shocks.
    if (a.sset(base + k) != mark) continue;
    // A reference into the table: the existing entry is changed where it stands, so neither the
    // positions of other shocks nor tshock change.
    float& existing = a.shock(shksk + place[static_cast<std::size_t>(k)]);
    const float v_new = s.value(i);
    if (added) {
      if (type == 'p') {
        // Percentage changes compound: an existing 10 with an added 5 gives (1.10 * 1.05 - 1) *
        // 100 = 15.5, not 15.
        existing = static_cast<float>(((1.0 + existing / 100.0) * (1.0 + v_new / 100.0) - 1.0) * 100.0);
      } else if (type == 'c') {
        existing = existing + v_new;
      } else {
        show_statement(s);
        kx_output::kx_to_out_3('t', 0,
                               R"(\\n %% ashock only allowed for change and percentage-change variables.\\n  Hence not allowed for variable ')",
                               name, "'.");
        user("E-Invalid ashock statement", a.errmes);
      }
    } else {
      existing = v_new;
    }
    ++echoed;
    // The first ten updates are shown, the eleventh prints the notice instead, and later ones are
    // silent. The updates themselves go on regardless.
    if (echoed <= kAddedEchoes) {
      if (added) {
        kx_output::kx_to_out_7('t', 0, "(Accumulated shock for component number ", in(k), R"( of\\n  variable ")",
                               name, R"(" is )", re(existing), ".)");
      } else {
        kx_output::kx_to_out_7('t', 0, "(Target shock of ", re(v_new), " for component number ", in(k),
                               R"( of\\n  variable ")", name, R"x(" overrides other shock to this.)")x");
      }
    } else if (echoed == kAddedEchoes + 1) {
      kx_output::kx_to_out_3('t', 0,
                             added ? "[Will No longer echo accumulated shock values for this shock statement.  Have already echoed "
                                   : "[Will no longer echo target shock values for this shock statement.  Have already echoed ",
                             in(kAddedEchoes), " values.]");
    }
  }

  // Compaction: what had a shock is done; what is new stays to be stored.
  const char done = added ? 'a' : 't';
  std::vector<std::pair<std::int32_t, float>> kept;
  // The lower-case letter records that the component now has a shock, for later statements. A
  // component listed twice stops here, because its first occurrence has already turned the letter
  // to lower case and the second finds neither the mark nor 'N'.
  for (std::int32_t i = 1; i <= st.number; ++i) {
    const std::int32_t k = a.comps(i);
    char& letter = a.sset(base + k);
    if (letter == mark) {
      letter = done;
    } else if (letter == 'N') {
      letter = done;
      kept.emplace_back(k, s.value(i));
    } else {
      internal("E-Expect SSET equal to N", a.errmes);
    }
  }
  // Both counts shrink together, since store_shocks insists that they agree. If the list 2, 4, 5
  // has component 4 shocked already, 2 and 5 remain with their values and both counts become 2.
  st.ncsh = static_cast<std::int32_t>(kept.size());
  st.number = st.ncsh;
  for (std::int32_t i = 1; i <= st.ncsh; ++i) {
    a.comps(i) = kept[static_cast<std::size_t>(i - 1)].first;
    s.value(i) = kept[static_cast<std::size_t>(i - 1)].second;
  }
  // False tells finish_statement to skip store_shocks, as the existing entries have been updated
  // in place and the table does not grow.
  return st.ncsh > 0;
}

// The debug check of the storing: the same insertion done a second way.
void check_storing(const state& s, std::vector<float> copy, std::int32_t shksk) {
  // Repeats the merge by single insertions into a copy and compares the result with the table
  // entry by entry, exactly. The copy must have been taken after later variables were moved up but
  // before this variable's block was rewritten, and tshock must still be the old total.
  const auto& st = s.st;
  const auto& a = s.a;
  const std::int32_t v = st.vnum, base = components_before(s, v);
  const std::int32_t tshock = *a.tshock;
  // The new values, in increasing component order.
  std::vector<std::pair<std::int32_t, float>> added;
  for (std::int32_t i = 1; i <= st.ncsh; ++i) added.emplace_back(a.comps(i), copy[static_cast<std::size_t>(tshock + st.ncsh + i - 1)]);
  // Sorting is needed because the letters already show the new components. The count of shocked
  // components below k matches what the copy holds only if the smaller new ones have been inserted
  // first.
  std::sort(added.begin(), added.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::int32_t inserted = 0;
  for (std::size_t j = 0; j < added.size(); ++j) {
    const std::int32_t k = added[j].first;
    // After sorting, a repeated component stands next to its twin, so comparing neighbours is
    // enough to find it.
    if (j > 0 && k <= added[j - 1].first) internal("E-Problem inserting shocks", a.errmes);
    std::int32_t before = 0;
    for (std::int32_t c = 1; c < k; ++c) {
      const char letter = a.sset(base + c);
      if (letter == 'a' || letter == 't' || letter == 'y') ++before;
    }
    const std::int32_t held = st.orshkc + inserted;  // values of the variable in the copy so far
    if (before > held) internal("E-SHKPOS problem", a.errmes);
    // Opens one place inside the variable's block. With components 2 and 5 held and 4 new, one
    // shocked component lies before 4, so the value of 5 moves up and 4 takes the second place.
    // Later variables are not touched, as their gap already exists.
    for (std::int32_t p = shksk + held; p > shksk + before; --p) {
      copy[static_cast<std::size_t>(p)] = copy[static_cast<std::size_t>(p - 1)];
    }
    copy[static_cast<std::size_t>(shksk + before)] = added[j].second;
    ++inserted;
  }
  if (st.orshkc + inserted != a.shkcmp(v)) internal("E-Expect ORSHKC=0", a.errmes);
  for (std::int32_t p = 1; p <= tshock + st.ncsh; ++p) {
    if (copy[static_cast<std::size_t>(p - 1)] == a.shock(p)) continue;
    kx_output::kx_to_out_2('t', 0, "CMCHSH. ** Problem is with I=", in(p));
    for (std::int32_t j = 1; j <= tshock + st.ncsh; ++j) {
      kx_output::kx_to_out_8('t', 0, "CMCHSH. SHOCK(", in(j), ")=", re(a.shock(j)), ", ShockCheck(", in(j), ")=",
                             re(copy[static_cast<std::size_t>(j - 1)]));
    }
    internal("E-Shock values problem", a.errmes);
  }
}

// Step: the statement's shocks merged into the tables, the shocks of the
// variable in increasing component order, those of later variables moved up.
void store_shocks(state& s) {
  auto& st = s.st;
  const auto& a = s.a;
  const std::int32_t v = st.vnum, ncsh = st.ncsh;
  std::int32_t& tshock = *a.tshock;
  const std::int32_t shksk = shocks_before(s, v);
  // Runs downwards because source and target ranges can overlap, and going upwards would overwrite
  // entries not yet moved. With tshock 5, one shock before the variable, two of its own and two
  // new ones, entry 5 goes to 7 and then 4 to 6.
  for (std::int32_t j = tshock; j >= shksk + st.orshkc + 1; --j) a.shock(j + ncsh) = a.shock(j);
  std::vector<float> copy;
  const bool check = a.debg(257) != 0;
  if (check) {
    copy.resize(static_cast<std::size_t>(tshock + 2 * ncsh));
    for (std::int32_t p = 1; p <= tshock + 2 * ncsh; ++p) copy[static_cast<std::size_t>(p - 1)] = a.shock(p);
  }
  if (ncsh != st.number) internal("E-Expect NCSH=NUMBER version 2", a.errmes);

  const std::int32_t ncomp = a.cvcncp(v);
  // Old and new shocks are dropped into slots by component number, and the later scan of the slots
  // gives the increasing order, so comps need not be sorted. The flags are separate from the
  // values because a shock of 0 is still a shock. Old shocks at 2 and 5 with a new one at 4 come
  // out as 2, 4, 5.
  std::vector<float> value(static_cast<std::size_t>(ncomp) + 1, 0.0f);
  std::vector<char> flagged(static_cast<std::size_t>(ncomp) + 1, 0);
  for (std::int32_t j = 1; j <= st.orshkc; ++j) {
    const std::int32_t c = st.shocked_before(j);
    if (c < 1 || c > ncomp) internal("E-Unexpected NextPos", a.errmes);
    // The old values are copied out before the block is rewritten, since the rewrite below goes
    // over the same places.
    value[static_cast<std::size_t>(c)] = a.shock(shksk + j);
    flagged[static_cast<std::size_t>(c)] = 1;
  }
  for (std::int32_t i = 1; i <= st.number; ++i) {
    const std::int32_t c = a.comps(i);
    if (c < 1 || c > ncomp) internal("E-Unexpected NextPos", a.errmes);
    value[static_cast<std::size_t>(c)] = s.value(i);
    flagged[static_cast<std::size_t>(c)] = 1;
  }
  std::int32_t next = shksk + 1;
  for (std::int32_t c = 1; c <= ncomp; ++c) {
    if (flagged[static_cast<std::size_t>(c)] != 0) a.shock(next++) = value[static_cast<std::size_t>(c)];
  }
  // A component given twice, or both old and new, fills one slot and leaves next short of the
  // expected end, so the merge stops here instead of leaving a hole in the table.
  if (next != shksk + st.orshkc + ncsh + 1) internal("E-Unexpected NextPos", a.errmes);
  // Must come before tshock is raised, because check_storing counts from the old total.
  if (check) check_storing(s, std::move(copy), shksk);
  if (shksk + st.orshkc + ncsh != shksk + a.shkcmp(v)) internal("E-TPSHK error", a.errmes);
  tshock += ncsh;
}

}  // namespace

// Must run before the first statement is handled: store_shocks adds to tshock, and
// next_made_up_statement continues from next_made_up.
void start(state& s) {
  *s.a.tshock = 0;
  s.made_up = false;
  s.next_made_up = 1;
  s.homogeneity = s.a.autohomosimtodo == 'r' || s.a.autohomosimtodo == 'n';
  if (s.homogeneity) say(R"(\\n Shocks are for your automated homogeneity simulation.)");
}

// Works as an iterator: a true return means that one generated statement stands in the command
// store, ready to be processed, and the next call moves on. The Command file's store is put back
// by the call that finds no further variable, so a caller has to go on until false. Calls after
// that return false without touching the store, as next_made_up is then past numcvc.
bool next_made_up_statement(state& s) {
  auto& a = s.a;
  auto& saved = s.saved;
  if (!s.homogeneity) return false;
  s.made_up = false;
  if (!saved.active) {
    if (s.next_made_up > a.numcvc) return false;
    // The Command file's store steps aside; the views are kept to put back.
    saved.a_cmch = a.cmch, saved.a_cmst = a.cmst, saved.a_cmen = a.cmen;
    saved.a_ncm = a.ncm, saved.a_mmcm = a.mmcm, saved.a_mmcmch = a.mmcmch;
    saved.cmch = std::move(kxcm::cmch);
    saved.cmst = std::move(kxcm::cmst);
    saved.cmen = std::move(kxcm::cmen);
    // A made-up statement stands on no line of the Command file.
    saved.cmln1 = std::move(kxcm::cmln1);
    saved.cmln2 = std::move(kxcm::cmln2);
    kxcm::cmln1.deallocate();
    kxcm::cmln2.deallocate();
    saved.ncm = kxcm::ncm, saved.mmcm = kxcm::mmcm, saved.mmcmch = kxcm::mmcmch;
    saved.active = true;
  }
  for (; s.next_made_up <= a.numcvc; ++s.next_made_up) {
    const std::int32_t v = s.next_made_up;
    const char vpq = a.cvcvpqtype(v);
    const bool suitable = (a.autohomosimtodo == 'r' && (vpq == 'v' || vpq == 'q')) ||
                          (a.autohomosimtodo == 'n' && (vpq == 'v' || vpq == 'p'));
    // A variable without exogenous components is passed over, since there is nothing in it to
    // shock.
    if (!suitable || a.exocom(v) <= 0) continue;
    const std::string name = var_name(s, v);
    if (name.empty()) continue;
    std::string text;
    // Either form asks for a uniform one percent. For a change variable the statement has to be
    // converted through its level: at a level of 200, one percent becomes a change of 2.
    if (a.cvctp(v) == 'p') {
      text = "shock " + name + " = uniform 1.0 ;";
    } else if (a.cvctp(v) == 'c') {
      text = "percent_change " + name + " = uniform 1.0 ;";
    } else {
      internal("E-Only change and percent-change allowed here", a.errmes);
    }
    if (text.size() > 512) internal("E-Only change and percent-change allowed here", a.errmes);
    // Room of its own: the statement alone, however small the Command file.
    const auto len = static_cast<std::int32_t>(text.size());
    kxcm::cmch.allocate(len);
    kxcm::cmst.allocate(1);
    kxcm::cmen.allocate(1);
    for (std::int32_t p = 1; p <= len; ++p) kxcm::cmch(p) = text[static_cast<std::size_t>(p - 1)];
    kxcm::cmst(1) = 1;
    kxcm::cmen(1) = len;
    kxcm::ncm = 1, kxcm::mmcm = 1, kxcm::mmcmch = len;
    // The views in `a` are taken again after the allocation, so that they refer to the new arrays
    // and not to the storage set aside.
    a.cmch = kxcm::cmch, a.cmst = kxcm::cmst, a.cmen = kxcm::cmen;
    a.ncm = 1, a.mmcm = 1, a.mmcmch = len;
    kx_output::kx_to_out_3('t', 0, R"(\\n Next auto homo sim shock statement is\\b  ")", text, R"(")");
    // The return skips the loop's own increment. Without this step the next call would generate
    // the same variable's statement again.
    ++s.next_made_up;
    s.made_up = true;
    return true;
  }
  // Every variable visited: the Command file's store comes back.
  kxcm::cmch = std::move(saved.cmch);
  kxcm::cmst = std::move(saved.cmst);
  kxcm::cmen = std::move(saved.cmen);
  kxcm::cmln1 = std::move(saved.cmln1);
  kxcm::cmln2 = std::move(saved.cmln2);
  kxcm::ncm = saved.ncm, kxcm::mmcm = saved.mmcm, kxcm::mmcmch = saved.mmcmch;
  // The global store and the views in `a` are restored together. Code reading through either one
  // must see the same Command file text and sizes.
  a.cmch = saved.a_cmch, a.cmst = saved.a_cmst, a.cmen = saved.a_cmen;
  a.ncm = saved.a_ncm, a.mmcm = saved.a_mmcm, a.mmcmch = saved.a_mmcmch;
  saved.active = false;
  return false;
}

// Checks that the named coefficient can supply the statement's values, copies them into the value
// area if they fit, and returns how many there are. The count is returned even when nothing was
// copied, so a caller must compare it with the number it expects before using the values. It also
// leaves in st.nextp the position reached after the coefficient.
std::int32_t coefficient_values(state& s, std::string_view word, std::int32_t startpos) {
  auto& st = s.st;
  const auto& a = s.a;
  const std::string text(rt::trim(word));
  const auto paren = text.find('(');
  // Without a parenthesis `paren` is npos, and substr then yields the whole word.
  const std::string csname = text.substr(0, paren);
  auto refuse = [&](std::string_view message) {
    show_shock_at(s, startpos);
    user(message, a.errmes);
  };

  bool found = false;
  std::int32_t csno = 0;
  gicfd(csname, static_cast<std::int32_t>(a.csnam.size()), a.csnam, 1, a.numcs, found, csno, a.errmes);
  if (!found) {
    kx_output::kx_to_out_3('t', 0, R"(    Sorry, ")", csname, R"(" is not a Coefficient.)");
    refuse("E-Not a coeff");
  }
  const std::string cname(a.csnam(csno).trimmed());
  if (a.cspostsim(csno) != 'n') {
    say("    Sorry, post-simulation Coefficients cannot be used here.");
    refuse("E-Postsim coefficients not allowed");
  }
  if (csno > a.numucs) {
    say("    Sorry, system-initiated Coefficients cannot be used here.");
    refuse("E-System-initiated coefficients not allowed");
  }

  // The coefficient's arguments: each its whole set unless the statement
  // names a subset or an element.
  const std::int32_t nind = a.csnind(csno);
  // For each argument, `expected` is the set in the coefficient's declaration, `given` the set the
  // statement uses, and `element` a position within the expected set, where 0 means that no single
  // element was named.
  std::array<std::int32_t, kShockValuesMaxArgs> expected{}, given{}, element{};
  for (std::int32_t i = 1; i <= nind && i <= kShockValuesMaxArgs; ++i) {
    expected[static_cast<std::size_t>(i - 1)] = a.csstn(a.csstnp(csno) + i - 1);
    given[static_cast<std::size_t>(i - 1)] = expected[static_cast<std::size_t>(i - 1)];
  }
  rt::farray<std::int32_t, 1> arg(kShockValuesMaxArgs);
  rt::farray<rt::ftext<12>, 1> arge(kShockValuesMaxArgs);
  std::int32_t narg = nind;
  if (paren != std::string::npos) {
    if (!a.ssinav) {
      kx_output::kx_to_out_3('t', 0, "Cannot process '", text,
                             R"('.\\n Set,subset and/or variable argument info is not available.)");
      refuse("E-Set or variable info for coefficient not available");
    }
    std::int32_t nextp = 0;
    cmgas(st.cmdnum, startpos, nextp, a.mmnst, a.numst, a.stnam, true, kShockValuesMaxArgs, narg, arg, arge, a.mmcmch,
          a.cmch, a.mmcm, a.cmst, a.cmen, a.errmes);
    st.nextp = nextp;
    if (narg != nind) {
      kx_output::kx_to_out_7('t', 0, R"(   Coefficient ")", cname, R"(" should have )", in(nind),
                             R"( arguments,\\n    but it has )", in(narg), " arguments in the above statement.");
      refuse("E-Wrong number of arguments for coeff");
    }
    for (std::int32_t i = 1; i <= narg; ++i) {
      const auto ix = static_cast<std::size_t>(i - 1);
      const std::int32_t want = expected[ix];
      // A positive entry is a set number. Otherwise the argument is an element, whose name is in
      // arge(i).
      if (arg(i) > 0) {
        if (arg(i) == want) continue;
        bool answer = false;
        std::int32_t level = 0;
        rt::farray<std::int32_t, 1> chain(kChainStore);
        nbsmis(arg(i), want, false, a.mmnss, a.numss, a.ssltsn, a.ssbgsn, answer, level, kChainStore,
               kChainWalkStack, 0, chain, a.errmes);
        if (!answer) {
          kx_output::kx_to_out_9('t', 0, "  Sorry, argument number ", in(i), R"(, ")", a.stnam(arg(i)).trimmed(),
                                 R"(", of ")", cname, R"(" is not a subset\\n    of the expected set ")",
                                 a.stnam(want).trimmed(), R"(".)");
          refuse("E-Not a subset");
        }
        given[ix] = arg(i);
      } else {
        bool in_set = false;
        std::int32_t pos = 0;
        gicfd(arge(i).trimmed(), static_cast<std::int32_t>(a.stel.size()), a.stel, a.elad(want), a.ssz(want), in_set,
              pos, a.errmes);
        if (!in_set) {
          kx_output::kx_to_out_5('t', 0, R"(  Sorry, element ")", arge(i).trimmed(), R"(" is not in the expected set ")",
                                 a.stnam(want).trimmed(), R"(".)");
          refuse("E-Element not in expected set");
        }
        // The search gives a position in the element list shared by the sets; this makes it
        // relative to the expected set. If that set starts at 21 and the element is found at 23,
        // its number is 3.
        element[ix] = pos - a.elad(want) + 1;
      }
    }
  } else {
    if (nind > kShockValuesMaxArgs) internal("E-Wrong number of arguments for coeff", a.errmes);
    rt::ftext<512> w;
    std::int32_t nextp = 0;
    cmgnwc(w.ref(), st.cmdnum, startpos, nextp, 0, a.mmcmch, a.cmch, a.mmcm, a.cmst, a.cmen, a.errmes);
    st.nextp = nextp;
  }

  // The variable's arguments: as the statement writes them, or its own sets.
  const std::int32_t v = st.vnum;
  std::vector<std::int32_t> varsets;
  // In the select case the coefficient has to cover the whole variable, because pick_selected
  // takes the shocked components out of the full list. The variable's own sets are then the ones
  // to match, not the arguments written in the statement.
  if (st.by_arguments && !st.select) {
    rt::ftext<512> w;
    std::int32_t nextp = 0;
    cmgnwc(w.ref(), st.cmdnum, 1, nextp, 1, a.mmcmch, a.cmch, a.mmcm, a.cmst, a.cmen, a.errmes);
    const std::int32_t at = nextp - static_cast<std::int32_t>(w.trimmed().size());
    rt::farray<std::int32_t, 1> varg(kShockValuesMaxArgs);
    rt::farray<rt::ftext<12>, 1> varge(kShockValuesMaxArgs);
    std::int32_t nvarg = 0, after = 0;
    cmgas(st.cmdnum, at, after, a.mmnst, a.numst, a.stnam, true, kShockValuesMaxArgs, nvarg, varg, varge, a.mmcmch,
          a.cmch, a.mmcm, a.cmst, a.cmen, a.errmes);
    for (std::int32_t i = 1; i <= nvarg; ++i) {
      // Single elements and sets of size 1 are dropped on both sides of the comparison: they
      // affect neither the number of values nor their order.
      if (varg(i) > 0 && a.ssz(varg(i)) != 1) varsets.push_back(varg(i));
    }
  } else {
    std::int32_t skip = 0;
    // cvcstn holds the argument sets of the variables one after another, so the arguments of
    // earlier variables are skipped.
    for (std::int32_t u = 1; u < v; ++u) skip += a.cvcnin(u);
    for (std::int32_t i = 1; i <= a.cvcnin(v); ++i) {
      const std::int32_t set = a.cvcstn(skip + i);
      if (a.ssz(set) != 1) varsets.push_back(set);
    }
  }
  std::vector<std::int32_t> cssets;
  for (std::int32_t i = 1; i <= nind; ++i) {
    const auto ix = static_cast<std::size_t>(i - 1);
    if (element[ix] == 0 && a.ssz(given[ix]) != 1) cssets.push_back(given[ix]);
  }
  const std::string vname = var_name(s, v);
  if (cssets.size() != varsets.size()) {
    kx_output::kx_to_out_5('t', 0, R"(    Sorry, the number of arguments in coeff ")", cname,
                           R"(" is not as\\n     expected. Expect )", in(static_cast<std::int64_t>(varsets.size())),
                           R"( arguments (after ignoring \\n     elements and sets of size 1).)");
    refuse("E-Var and coeff args do not match");
  }
  for (std::size_t j = 0; j < cssets.size(); ++j) {
    // The sets themselves must be the same, in the same order. Two different sets of equal size
    // are refused, although the number of values would agree.
    if (cssets[j] == varsets[j]) continue;
    kx_output::kx_to_out_7('t', 0, "    Sorry, argument number ", in(static_cast<std::int64_t>(j + 1)), R"( ")",
                           a.stnam(cssets[j]).trimmed(), R"(" in coeff ")", cname,
                           R"("\\n     (after ignoring elements and sets of size 1)\\n )");
    say("    is not identical to (ie, has a different name from)");
    kx_output::kx_to_out_5('t', 0, R"(     the corresponding argument ")", a.stnam(varsets[j]).trimmed(),
                           R"(" of the variable ")", vname, R"(".)");
    if (st.select) {
      kx_output::kx_to_out_4('t', 0, R"(     [Remember that, in the ")", "select from",
                             R"(" case it is the sets)", R"(\\n      over which the whole variable ranges which matter.])");
    }
    refuse("E-Var and coeff args do not match");
  }

  // The values, packed, into the value area when they fit.
  std::int64_t count = 1;
  std::array<std::int32_t, kShockValuesMaxArgs> setno{}, eltno{};
  for (std::int32_t i = 1; i <= nind; ++i) {
    const auto ix = static_cast<std::size_t>(i - 1);
    if (element[ix] > 0) {
      // The element number was counted from the start of the expected set, so that set must go
      // with it.
      setno[ix] = expected[ix];
      eltno[ix] = element[ix];
    } else {
      setno[ix] = given[ix];
      count *= a.ssz(given[ix]);
    }
  }
  const std::int64_t from = s.value_base() + 1;
  // When there are more values than the variable has components and they do not fit, nothing is
  // written and just the count is returned. A number within nextra that does not fit is an
  // internal error, since room for that many is taken for granted.
  if (count <= st.nextra || from - 1 + count <= a.mmshk) {
    if (from - 1 + count > a.mmshk) internal("E-MMSHK/NTEMP/NEXTRA problem 1", a.errmes);
    std::array<double, 1> d{};
    std::array<std::int32_t, 1> i{};
    ngwcvva("cs", csno, false, "arr-nogaps", 0, "", "", false, "", "", true, a.mmshk,
            std::span<float>(a.shock.data(), static_cast<std::size_t>(a.mmshk)), from, false, 1, d, 1, false, 1, i, 1,
            true, setno, eltno, false, a.numss, a.errmes);
  }
  // Capped instead of wrapped, so that an enormous count cannot come back as a small or negative
  // one.
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

// The order of steps matters. Selection needs the full list of values, conversion needs the
// component numbers to find levels, combination with earlier shocks needs values in the variable's
// own type, and storing takes what is left as new. An error in any step stops the run, so later
// steps need not allow for half-finished values.
void finish_statement(state& s) {
  auto& st = s.st;
  const auto& a = s.a;
  if (st.select) pick_selected(s);
  fill_components(s);

  if (st.ncsh > 0) {
    if (st.family == 'l') say("Final Level values:");
    if (st.family == 'c') say("Change values:");
    if (st.family == 'p') say("Percent_change values:");
    if (st.family == 's' && st.rate) say("Rate% values:");
    echo_values(s, true);
  }
  // Values already in the variable's own type skip the conversion, so pre-simulation levels are
  // not required for them.
  const bool converted = st.value_kind == 'l' || st.value_kind == 'c' || st.value_kind == 'p' || st.rate;
  if (converted) {
    convert(s);
    if (st.ncsh > 0) {
      say(a.cvctp(st.vnum) == 'c' ? "Shock values (changes):" : "Shock values (percent changes):");
      // Listed without the "All equal" line, so up to the echo limit the converted values appear
      // component by component.
      echo_values(s, false);
    }
  }
  bool keep = true;
  if (st.family == 'a' || st.family == 't') keep = apply_added_and_target(s);
  if (keep) store_shocks(s);

  // made_up is true while a generated statement is being handled. If it is false here in a
  // homogeneity run, the statement came from the Command file and is refused.
  if (s.homogeneity && !s.made_up) {
    show_statement(s);
    say(R"(\\n %% Because you are carrying out an automated homogeneity simulation,\\n   normal shock statements (or ashock or final_level etc) are not allowed.)");
    say("  Please comment out (or delete) such statements from your Command file.");
    user("E-Normal shocks not allowed with auto homo sim", a.errmes);
  }
}

// Closes the statements. Normally it brings the letters into their final form and builds the shock
// list from them. Without statements it stops with a user error, except in the closure-only cases,
// where one zero shock is put in directly.
void end_statements(state& s) {
  const auto& a = s.a;
  if (!s.any_statement) {
    const bool closure_only =
        ngclospluszeros.solnisclosurepluszeros != 0 || nganalpolclosure.analysepolclosure != 0;
    const std::string_view caller(a.caller);
    if ((caller == "ng" || caller == "fv") && closure_only) {
      // The counts are cleared first, so that the one set to 1 below is the only shock in the
      // tables.
      for (std::int32_t v = 1; v <= a.numcvc; ++v) a.shkcmp(v) = 0;
      for (std::int32_t v = 1; v <= a.numcvc; ++v) {
        if (a.exocom(v) <= 0) continue;
        a.shkcmp(v) = 1;
        // This is the first variable with exogenous components. Earlier ones have none and so no
        // entries in exolis, which means that this variable's entries, if it is partly exogenous,
        // begin at 1.
        const std::int32_t component = a.exocom(v) == a.cvcncp(v) ? 1 : a.exolis(1);
        // A one-component variable is shocked completely by its single shock, and a complete
        // variable has no entries in the list. With more components the shocked one has to be
        // named.
        if (a.cvcncp(v) > 1) {
          *a.tshlis = 1;
          a.shockl(1) = component;
        } else {
          *a.tshlis = 0;
        }
        a.shock(1) = 0.0f;
        *a.tshock = 1;
        say(" [No shock statements so put in one shock of zero.]");
        say(" ");
        return;
      }
      internal("E-Did not find exogenous component", a.errmes);
    }
    say(R"(\\n %% There are no "shock" statements in the Command file.\\n At least one shock must be specified.)");
    user("E-No shock statements", a.errmes);
  }
  // ssctl looks for one letter, so the marks left by additional and target shocks must become 'y'
  // first. Otherwise those components would be missing from the list and the counts would disagree
  // with the letters.
  for (std::int32_t p = 1; p <= s.ncol; ++p) {
    char& letter = a.sset(p);
    if (letter == 'a' || letter == 't') letter = 'y';
  }
  // Here the counts kept in shkcmp are checked against the letters. Variables shocked in part get
  // their component numbers in shockl, and tshlis receives the length.
  ssctl('y', a.dsset, 1, a.sset, a.numcvc, a.cvcncp, a.numcvc, 0, a.shkcmp, a.mmlist, a.name1, 0, a.shockl,
        *a.tshlis, a.errmes);
  say(" ");
}

}  // namespace shock_values
