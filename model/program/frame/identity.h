// The identity of a generated routine: its numbers and the texts the frame
// hands to the services (call-info name, current-action record, the texts
// of the arithmetic-problem checks), built at compile time:
//
//   static constexpr auto id = frame::formula_identity("VFP", 188, 4, 716);
//
// The texts live in the routine's own constant, so the call-info pop sees
// the very characters the push saw and nothing is built while the model
// runs. The family's differences (which timing kind and numbers, which
// gate, which counts are reported, whether an update is completed) are
// data of the identity's profile, read by the one frame in routine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace frame {

// A text built at compile time, cut at N characters. The characters past
// its length are blanks, so that the whole buffer is the text as a field
// of N characters holds it (`padded`): the frame copies it whole into the
// records without measuring or padding anything while the model runs.
template <std::size_t N>
struct ctext {
  static constexpr std::size_t length = N;
  char buf[N + 1]{};
  std::size_t len = 0;

  constexpr ctext() {
    for (std::size_t k = 0; k < N; ++k) buf[k] = ' ';
  }
  constexpr ctext(std::string_view s) : ctext() { add(s); }  // NOLINT: texts convert
  constexpr ctext& add(std::string_view s) {
    for (char c : s) {
      if (len < N) buf[len++] = c;
    }
    return *this;
  }
  constexpr ctext& add_int(std::int32_t v) {
    char digits[12]{};
    int n = 0;
    const bool negative = v < 0;
    std::int64_t u = negative ? -static_cast<std::int64_t>(v) : v;
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (negative) add("-");
    while (n > 0) add(std::string_view(&digits[--n], 1));
    return *this;
  }
  // The text quoted with double-quote characters.
  constexpr ctext& add_quoted(std::string_view s) { return add("\"").add(s).add("\""); }
  constexpr std::string_view view() const { return {buf, len}; }
  // All N characters, blank-padded.
  constexpr std::string_view padded() const { return {buf, N}; }
};

// The routine families.
enum class family : std::uint8_t { formula, submatrix, backsolve, update };

// Which flag lets a routine compute.
enum class gate : std::uint8_t {
  statement_flag,   // nbngcom1::doig(IG) == 'n' skips (formulas, assertions, set formulas)
  variable_and_doeq,  // nbngcom1::smnd(VCNO) == 'n' or doeq false skips (submatrices)
  none,             // always computes (backsolves, updates)
};

// Which counts a routine reports after its body (with echo, while ier is 0).
enum class counts : std::uint8_t {
  none,
  zero_divides,  // nbedz (formulas with a division in a zero-divide mode)
  nonzeros,      // ngenz2 with fmrhsc, else nbecnz (submatrices)
};

// What differs between the families, as data.
struct profile {
  family fam;
  char timing[3];       // action kind of ngicpu1act/ngcpu1act: "fm", "sm", "bs", "ud"
  char igtp[3];         // currentigtp: "fm", "st", "as", "sm", "bs", "ud"
  gate gate_kind;
  counts counts_kind;
  bool assertion;       // holds flag, ngasf2 after the check
  bool poll_before_record;  // an update polls once before it fills the record
};

struct identity {
  profile prof;
  ctext<32> callinfo;    // call-info name (the push pads it to 32)
  ctext<120> action;     // currentaction
  ctext<120> place;      // currentaction2, and the second text of the checks
  ctext<120> before;     // first text of kxaprw
  ctext<120> during;     // first text of kxaprw2
  ctext<120> completing; // updates: first text of the second kxaprw2
  std::int32_t igno = 0;     // statement number
  std::int32_t actno1 = 0;   // currentactno1
  std::int32_t actno2 = 0;   // currentactno2
  std::int32_t timing_no = 0;  // second number of ngcpu1act (VCNO or 0)
  std::int32_t csno = 0;     // updates: the updated coefficient
  char update_kind = ' ';    // updates: 'p' percentage change, 'c' change
  // Formula texts (the identity's object) kept for the echo line.
  ctext<120> object;
};

namespace detail {
inline constexpr std::size_t kCheckTextCut = 61;

constexpr identity formula_like(profile p, std::string_view callinfo_head, std::string_view action_head,
                                std::string_view name, bool quote_name, std::string_view place,
                                std::int32_t igno, std::int32_t routine_no) {
  identity id{};
  id.prof = p;
  id.callinfo.add(callinfo_head).add(name);
  id.action.add(action_head);
  if (quote_name) {
    id.action.add_quoted(name);
  } else {
    id.action.add(name);
  }
  id.place.add(place);
  ctext<kCheckTextCut> before(" before calculating ");
  before.add(id.action.view());
  id.before.add(before.view());
  ctext<kCheckTextCut> during(" while calculating ");
  during.add(id.action.view());
  id.during.add(during.view());
  id.igno = igno;
  id.actno1 = routine_no;
  id.object.add(name);
  return id;
}

// The common form of the routines written for one variable and one equation
// (submatrices and backsolves): actno1 the equation number, actno2 the VCNO,
// timed under the VCNO.
constexpr identity variable_routine(profile p, std::string_view head, std::string_view variable,
                                    std::int32_t vcno, std::string_view equation_head,
                                    std::string_view equation, std::int32_t eqno, std::int32_t igno) {
  identity id{};
  id.prof = p;
  id.callinfo.add(head).add(" ").add(variable);
  id.action.add(head).add(" for variable ").add_quoted(variable);
  id.place.add(equation_head).add_quoted(equation);
  id.before.add(" before calculating ").add(id.action.view());
  id.during.add(" while calculating ").add(id.action.view());
  id.igno = igno;
  id.actno1 = eqno;
  id.actno2 = vcno;
  id.timing_no = vcno;
  id.object.add(variable);
  return id;
}

constexpr ctext<120> line_place(std::int32_t nro_line) {
  ctext<120> t("at line ");
  t.add_int(nro_line).add(" in the NRO file");
  return t;
}
}  // namespace detail

inline constexpr profile formula_profile{family::formula, "fm", "fm", gate::statement_flag, counts::none, false, false};
inline constexpr profile dividing_formula_profile{family::formula,        "fm", "fm", gate::statement_flag,
                                                  counts::zero_divides, false, false};
inline constexpr profile set_formula_profile{family::formula, "fm", "st", gate::statement_flag, counts::none, false, false};
inline constexpr profile assertion_profile{family::formula, "fm", "as", gate::statement_flag, counts::none, true, false};
inline constexpr profile submatrix_profile{family::submatrix,  "sm", "sm", gate::variable_and_doeq,
                                           counts::nonzeros, false, false};
inline constexpr profile backsolve_profile{family::backsolve, "bs", "bs", gate::none, counts::none, false, false};
inline constexpr profile update_profile{family::update, "ud", "ud", gate::none, counts::none, false, true};

// Whether a formula divides in a zero-divide mode (it then takes zdzval and
// ndzval and reports its counts with nbedz).
enum class divides : std::uint8_t { no, zero_divide_mode };

// A formula of the NRO file: "Coef formula NAME", "formula for coefficient
// "NAME"", "at line L in the NRO file".
constexpr identity formula_identity(std::string_view name, std::int32_t igno, std::int32_t routine_no,
                                    std::int32_t nro_line, divides d = divides::no) {
  return detail::formula_like(d == divides::no ? formula_profile : dividing_formula_profile, "Coef formula ",
                              "formula for coefficient ", name, true, detail::line_place(nro_line).view(), igno,
                              routine_no);
}

// A formula introduced during condensation (no NRO line).
constexpr identity condensation_identity(std::string_view name, std::int32_t igno, std::int32_t routine_no,
                                         divides d = divides::no) {
  return detail::formula_like(d == divides::no ? formula_profile : dividing_formula_profile, "Coef formula ",
                              "formula for coefficient ", name, true, "introduced during condensation", igno,
                              routine_no);
}

// A set formula: "Set formula NAME", "formula for set "NAME"".
constexpr identity set_formula_identity(std::string_view set_name, std::int32_t igno, std::int32_t routine_no,
                                        std::int32_t nro_line) {
  return detail::formula_like(set_formula_profile, "Set formula ", "formula for set ", set_name, true,
                              detail::line_place(nro_line).view(), igno, routine_no);
}

// An assertion: "assertion", or with a text "assertion "TEXT"" (call-info
// name cut at 32, the check texts at 61, the action whole up to 120).
constexpr identity assertion_identity(std::string_view text, std::int32_t igno, std::int32_t routine_no,
                                      std::int32_t nro_line) {
  identity id{};
  if (text.empty()) {
    id = detail::formula_like(assertion_profile, "assertion", "assertion", "", false,
                              detail::line_place(nro_line).view(), igno, routine_no);
  } else {
    ctext<120> quoted(" \"");
    quoted.add(text).add("\"");
    id = detail::formula_like(assertion_profile, "assertion", "assertion", quoted.view(), false,
                              detail::line_place(nro_line).view(), igno, routine_no);
  }
  id.object = ctext<120>(text);
  return id;
}

// A submatrix: "submatrix VAR"; "submatrix for variable "VAR"", " in
// equation "EQ""; actno1 the equation number, actno2 the VCNO; timed under
// IGNO and VCNO.
constexpr identity submatrix_identity(std::string_view variable, std::int32_t vcno, std::string_view equation,
                                      std::int32_t eqno, std::int32_t igno) {
  return detail::variable_routine(submatrix_profile, "submatrix", variable, vcno, " in equation ", equation, eqno,
                                  igno);
}

// A backsolve: "backsolve VAR"; "backsolve for variable "VAR"", " using
// equation "EQ""; actno1 the equation number, actno2 the VCNO.
constexpr identity backsolve_identity(std::string_view variable, std::int32_t vcno, std::string_view equation,
                                      std::int32_t eqno, std::int32_t igno) {
  return detail::variable_routine(backsolve_profile, "backsolve", variable, vcno, " using equation ", equation, eqno,
                                  igno);
}

// An update: "update NAME"; "update of coefficient "NAME"", "at line L in
// the NRO file"; actno1 the update number; kind 'p' or 'c'.
constexpr identity update_identity(std::string_view name, std::int32_t csno, std::int32_t igno,
                                   std::int32_t update_no, std::int32_t nro_line, char kind) {
  identity id{};
  id.prof = update_profile;
  id.callinfo.add("update ").add(name);
  id.action.add("update of coefficient ").add_quoted(name);
  id.place = detail::line_place(nro_line);
  id.before.add(" before calculating ").add(id.action.view());
  id.during.add(" while calculating ").add(id.action.view());
  id.completing.add(" while completing ").add(id.action.view());
  id.igno = igno;
  id.actno1 = update_no;
  id.csno = csno;
  id.update_kind = kind;
  id.object.add(name);
  return id;
}

}  // namespace frame
