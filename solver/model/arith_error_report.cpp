// The arithmetic-error report: the report itself, the name of a statement's
// token header, the failing sub-expression and the values written to the
// values file.
#include <algorithm>
#include "solver/base/unit_io.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/registered_calls.h"
#include "solver/base/conversions.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/how_much_data.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/aritherror.h"
#include "solver/model/component_names.h"
#include "solver/base/kxcnta.h"
#include "solver/model/failure_values.h"
#include "solver/model/formula_rewriter.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbstack.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngier.h"
#include "solver/model/statement_text.h"
#include "solver/model/token_scan.h"
#include "solver/model/value_writers.h"

namespace {

// Routine name given to model_stops::stop, fatal_stop and the call scope of the report.
// ngierheader and the failure_values helpers pass other names, so their stops can be told apart
// from the report's own.
constexpr std::string_view kRname = "NGIER";

using kx_output::say;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

[[noreturn]] void internal_error(rt::text_ref errmes, const std::string& message) {
  model_stops::stop(kRname, errmes, message, termination::prog_err_id);
}

// The kind of operation that failed, by error code: the rewriter's name of
// it, the counter of `aritherror` that numbers it, and its name in the debug
// line.
struct failing_kind {
  std::string_view type;
  // A pointer to member, so the constant table entries are tied to no particular state. The number
  // is read when it is needed, as `a.*(kind->counter)`.
  std::int32_t aritherror::State::*counter;
  std::string_view label;
};

// Several codes share one entry: 2 to 4 are all divisions, 11 to 14 and 21 to 24 all powers, while
// 31 to 35 are one function each. The entries are static, so the returned pointer outlives the
// call. Codes outside these groups, such as -100 and -120, give null, which ngiersubexpr treats as
// an internal error.
const failing_kind* failing_kind_of(std::int32_t ier) {
  using S = aritherror::State;
  static constexpr failing_kind divz{"divz", &S::errordivno, "ErrorDivNo"};
  static constexpr failing_kind power{"power", &S::errorpowerno, "ErrorPowerNo"};
  static constexpr failing_kind sqrt{"sqrt", &S::errorsqrtno, "ErrorSqrtNo"};
  static constexpr failing_kind loge{"loge", &S::errorlogeno, "ErrorLogeNo"};
  static constexpr failing_kind log10{"log10", &S::errorlog10no, "ErrorLog10No"};
  static constexpr failing_kind logn{"logn", &S::errorlognormalno, "ErrorLogNormalNo"};
  static constexpr failing_kind clogn{"clogn", &S::errorcumlognormalno, "ErrorCumLogNormalNo"};
  switch (ier) {
    case 2: case 3: case 4: return &divz;
    case 11: case 12: case 13: case 14: case 21: case 22: case 23: case 24: return &power;
    case 31: return &sqrt;
    case 32: return &loge;
    case 33: return &log10;
    case 34: return &logn;
    case 35: return &clogn;
    default: return nullptr;
  }
}

}  // namespace

// Prints the records first to last, both included, by handing the whole set of coefficient,
// variable, set and element tables to nbcndm2. The array is a parameter because ngiersubexpr
// prints from the workspace vesk, whereas ngier prints from its own copy of the statement.
void ngier_print_tokens(rt::text_array_view array, std::int32_t maxsiz, std::int32_t first, std::int32_t last,
                        rt::text_ref errmes) {
  using namespace nbngcom1;
  nbcndm2("ngfv", 0, maxsiz, array, first, last, "TER", 0, mmncs, numcs, csnam, csnind, mmnvc, numvc, vcnam, vcnind,
          mmnst, numst, stnam, stelst, ssz, stadd, fvinc3::mmel, fvinc3::stel, fvinc5::mmnin, fvinc5::numin,
          fvinc5::innam, errmes);
}

// Finds the operands of the failing operation by running the rewriter in "check" mode over a copy
// of the statement, with the counters that say which division, power or function call failed. It
// overwrites nbstack::vesk, so a caller that needs the statement afterwards must hold its own
// records, as ngier does.
void ngiersubexpr(std::int32_t ier, rt::text_array_view tokens, std::int32_t n, rt::text_ref errmes) {
  using namespace nbngcom1;
  const failing_kind* kind = failing_kind_of(ier);
  if (kind == nullptr) internal_error(errmes, "E-Unexpected ier");
  // The copy loop below reads tokens(1..n), so n must lie within the array. An empty statement is
  // refused too.
  if (n < 1 || n > tokens.size()) internal_error(errmes, "E-Unexpected number of statement records");

  // The statement's records at vesk(1..n), with room for the rewriter's
  // output (computed in 8 bytes: a huge statement must not wrap).
  const std::int64_t room = std::min<std::int64_t>(10 * static_cast<std::int64_t>(n), INT32_MAX);
  // The workspace must be sized before vesk is written. For n = 50 records it asks for 500; the
  // cap matters once 10 * n passes the 4-byte limit, because the arguments are cast back to 32
  // bits.
  nbstack::nbavek("p", static_cast<std::int32_t>(room), static_cast<std::int32_t>(room), errmes);
  for (std::int32_t k = 1; k <= n; ++k) nbstack::vesk(k) = tokens(k).view();
  // One 'k' for each variable slot. The max keeps a negative mmnvc from turning into an enormous
  // unsigned length.
  const std::string vkeep(static_cast<std::size_t>(std::max(mmnvc, 0)), 'k');

  // Four statement types are handled as "fm", the same mapping that ngier applies before it builds
  // the header name. The two lists must stay in step, or the records read and the type given to
  // the rewriter would disagree.
  std::string igtp(aritherror::state.currentigtp.view());
  if (igtp == "as" || igtp == "br" || igtp == "cy" || igtp == "st") igtp = "fm";

  auto& a = aritherror::state;
  bool isdvbz = false, errorfound = false;
  std::int32_t anxst = 0, anxend = 0, nquant = 0, errorexpend = 0, len1 = 0, len2 = 0;
  // Arguments go by position, and the seven counters are neighbours of the same kind, so a swap
  // would compile silently. The results used afterwards are errorfound, errorexpend, len1 and
  // len2.
  nbrwov2("ngfv", a.currentigno, igtp, 0, false, "check", 1, n, numvc, vkeep, false, isdvbz, 1, anxst, anxend, 1,
          nquant, mmncs, csnind, cstp, mmnvc, vcnind, mmnst, numst, stelst, ssz, stnam, false, true, kind->type,
          a.errordivno, a.errorpowerno, a.errorlog10no, a.errorlogeno, a.errorsqrtno, a.errorlognormalno,
          a.errorcumlognormalno, errorfound, errorexpend, len1, len2, errmes);

  // Failing to locate the operation is not fatal. The report loses its operand lines, but ngier
  // still prints the full expression and the values. With debug switch 45 on, the counter that was
  // looked for is shown as well.
  if (!errorfound) {
    say(" [Extra info about the error not found in NBRWOV2]");
    if (ngdebg::debg(45) != 0) {
      say(" [" + std::string(kind->label) + "=" + std::string(m_str::str_from_int(a.*(kind->counter)).view()) + "]");
    }
    return;
  }
  // The operands lie side by side and end at errorexpend. With errorexpend = 20, len2 = 4 and len1
  // = 6, the second operand is records 17 to 20 and the first is 11 to 16, which is why the first
  // is printed up to second - 1.
  const std::int32_t second = errorexpend - len2 + 1;
  const std::int32_t first = second - len1;
  // Positions refer to the rewriter's workspace, so the operands are printed from vesk and not
  // from the tokens passed in.
  const auto operand = [&](std::int32_t from, std::int32_t to) {
    ngier_print_tokens(nbstack::vesk, nbstack::mmvesk, from, to, errmes);
  };
  if (kind->type == "divz" || kind->type == "power") {
    const bool div = kind->type == "divz";
    say(div ? R"(\\n    Expression for numerator is:\\n)" : R"(\\n    Expression for value being raised to power is:\\n)");
    operand(first, second - 1);
    say(div ? R"(\\n    Expression for the denominator is:\\n)" : R"(\\n    Expression for the power is:\\n)");
  } else {
    say(R"(\\n    Expression for the function argument is:\\n)");
  }
  // Shared by all kinds: the denominator, the power or the function argument. For a function this
  // is the sole operand, and len1 plays no part in what is printed.
  operand(second, errorexpend);
}

// Collects the coefficients and variables used by all updates of one coefficient, without
// duplicates and in order of first appearance. A first pass sums the matching counts to size the
// vector; a second walks the packed list udcvi. The vector keeps its full size, so just the first
// numcoefvar entries are meaningful and the rest are zeros.
void ngierupdatelist(std::int32_t updatecsno, std::vector<std::int32_t>& coefvar, std::int32_t& numcoefvar,
                     rt::text_ref errmes) {
  using namespace nbngcom1;
  numcoefvar = 0;
  coefvar.clear();
  // Counts are summed in 8 bytes so that damaged counts cannot wrap.
  std::int64_t bound = 0;
  // With udncvi = 2, 3, 1 and updates 1 and 3 matching, bound is 3. A negative count adds nothing
  // here; if another update matches with a positive count, the second pass stops on it.
  for (std::int32_t u = 1; u <= numud; ++u) {
    if (udlscn(u) == updatecsno) bound += std::max(udncvi(u), 0);
  }
  if (bound == 0) return;
  coefvar.assign(static_cast<std::size_t>(bound), 0);
  std::int64_t skip = 0;
  for (std::int32_t u = 1; u <= numud; ++u) {
    // Checked for every update, matching or not, because skip depends on all the counts before it.
    // It comes before udcvi is read, so a damaged count cannot lead outside the table.
    if (udncvi(u) < 0 || skip + udncvi(u) > dimudcvi) internal_error(errmes, "E-UDCVISkip problem");
    if (udlscn(u) == updatecsno) {
      for (std::int64_t k = skip + 1; k <= skip + udncvi(u); ++k) {
        const std::int32_t entry = udcvi(k);
        const auto used = coefvar.begin() + numcoefvar;
        // The search covers the filled part alone. Searching the whole vector would also meet the
        // zeros that assign put in the unused tail.
        if (std::find(coefvar.begin(), used, entry) != used) continue;
        if (numcoefvar >= bound) internal_error(errmes, "E-NumCoefVar problem");
        coefvar[static_cast<std::size_t>(numcoefvar++)] = entry;
      }
    }
    // Advances for updates of other coefficients too, since their entries sit in the same list. In
    // the example with counts 2, 3, 1, the third update's entry is udcvi(6).
    skip += udncvi(u);
  }
}

namespace failure_values {

// Entries carry their kind in the sign: 3 is coefficient 3, -3 is variable 3. Zero is neither, and
// it stops the run, as does a number beyond the last coefficient or variable.
std::string name_of(std::int32_t entry, std::string_view routine, rt::text_ref errmes) {
  using namespace nbngcom1;
  // The magnitude in 8 bytes: negating the smallest integer must not wrap.
  const std::int64_t number = entry > 0 ? entry : -static_cast<std::int64_t>(entry);
  if (entry == 0 || number > (entry > 0 ? numcs : numvc)) {
    model_stops::stop(routine, errmes, "E-Unexpected ThisCVNO=" + std::string(m_str::str_from_int(entry).view()),
                      termination::prog_err_id);
  }
  return entry > 0 ? trimmed(csnam(number).view()) : trimmed(vcnam(number).view());
}

// Writes the values of one entry under the next numbered header and returns that header, or an
// empty string when the numbers have run out. The count lives in ngbas1, so numbering continues
// from call to call. The entry should already have passed name_of, as in ngiervalues: that check
// also rules out the smallest integer, which could not be negated in the call below.
std::string write_next(std::int32_t entry, std::string_view longname, rt::text_ref errmes) {
  // Headers are four digits wide. A count of 9998 still gives "9999"; after that a number would no
  // longer fit I4.4, so nothing more is written.
  if (ngbas1::numheadassertfailwritten > 9998) return {};
  // Once it holds something the file is kept, whatever ends the run.
  if (ngbas1::numheadassertfailwritten == 0) rt::put_in_place_at_close(ngbas1::assertfailunit);
  ++ngbas1::numheadassertfailwritten;
  // I4.4 pads with zeros, so the seventh header is "0007".
  std::string header(m_str::str_from_int(ngbas1::numheadassertfailwritten, "I4.4").view());
  const rt::ftext<70> lname(longname);
  ngwcuvv(entry > 0 ? "cs" : "vc", entry > 0 ? entry : -entry, "har", ngbas1::assertfailunit, header,
          lname.view(), false, true, errmes);
  return header;
}

}  // namespace failure_values

void ngiervalues(std::span<const std::int32_t> coefvar, std::int32_t numcoefvar, rt::text_ref errmes) {
  // The sign is tested first, because a negative count cast to size_t would become a huge number.
  // The count may be smaller than the span, which suits the list from ngierupdatelist with its
  // unused tail.
  if (numcoefvar < 0 || static_cast<std::size_t>(numcoefvar) > coefvar.size()) {
    internal_error(errmes, "E-NumCoefVar problem");
  }
  std::int32_t numheadwritten = 0, numcoefwritten = 0, numvarwritten = 0;
  std::string firstheader, lastheader;
  bool sorry = false;
  for (std::int32_t k = 0; k < numcoefvar; ++k) {
    const std::int32_t entry = coefvar[static_cast<std::size_t>(k)];
    const std::string name = failure_values::name_of(entry, kRname, errmes);
    const std::string header = failure_values::write_next(entry, "Values of " + name, errmes);
    if (header.empty()) {
      // The message is given once, for the first entry refused. The loop goes on, so later entries
      // are still checked by name_of.
      if (!sorry) say(R"( [Sorry unable to write values of ")" + name + R"(" - have run out of headers])");
      sorry = true;
      continue;
    }
    ++numheadwritten;
    ++(entry > 0 ? numcoefwritten : numvarwritten);
    // The first and last headers of this call are remembered because the numbering need not start
    // at 0001: earlier calls may have used some.
    if (numheadwritten == 1) firstheader = header;
    lastheader = header;
  }
  if (numheadwritten == 0) return;
  const std::string word = numcoefwritten != 0 && numvarwritten != 0 ? "Coeff/Variable"
                           : numcoefwritten != 0                     ? "Coefficient"
                                                                     : "Variable";
  if (numheadwritten == 1) {
    say(" [Have written " + word + R"( values to header ")" + firstheader + R"(")");
  } else {
    say(" [Have written " + word + R"( values to headers ")" + firstheader + R"(" to ")" + lastheader + R"(")");
  }
  say(R"(  of file ")" + trimmed(ngbas1::assertfailfilename.view()) + R"(".])");
}

namespace {

// The problem a code names: the text after the heading, the value line (none
// when empty) and the error text the run stops with.
struct problem {
  // The two views refer to string literals and so stay valid after problem_of returns. The value
  // line is put together at run time and has to own its text.
  std::string_view text;
  std::string value_line;
  std::string_view errmsx;
};

std::string real_text(float r) { return std::string(m_str::str_from_re(r).view()); }

// Fills p and returns true for a known code; for an unknown one it returns false and leaves p
// alone, and ngier then stops with an internal error. Codes such as 12 and 22 share one wording,
// but 14 and 24 differ: a non-integer power in one, a negative power of an integer in the other.
bool problem_of(std::int32_t ier, problem& p) {
  const auto& a = aritherror::state;
  const std::string v1 = real_text(a.errorrval1), v2 = real_text(a.errorrval2);
  switch (ier) {
    case 2:
      p = {R"(\\n    Division by zero when this is not allowed.\\n    This occurred first when:\\n)",
           "    numerator=" + v1, "E-Division by zero"};
      return true;
    case 3:
      p = {R"(\\n    Division of zero by zero when this is not allowed.\\n    This occurred first when:\\n)", "",
           "E-Unexpected division of zero by zero"};
      return true;
    case 4:
      p = {R"(\\n    Division of a nonzero by zero when this is not allowed.\\n    This occurred first when:\\n)",
           "    nonzero numerator=" + v1, "E-Unexpected division of nonzero by zero"};
      return true;
    case 11:
    case 21:
      p = {R"(\\n    Zero raised to the power zero.\\n    This occurred first when:\\n)", "",
           "E-Zero raised to power zero"};
      return true;
    case 12:
    case 22:
      p = {R"(\\n    Zero raised to a negative power.\\n    This occurred first when:\\n)", "    power = " + v2,
           "E-Zero raised to negative power"};
      return true;
    case 13:
    case 23:
      p = {R"(\\n    Negative number raised to the power zero.\\n    This occurred first when:\\n)",
           "    negative number = " + v1, "E-Negative number raised to power zero"};
      return true;
    case 14:
      p = {R"(\\n    Negative number raised to non-integer power.\\n    This occurred first when:\\n)",
           "    negative = " + v1 + ", non-integer power= " + v2, "E-Negative raised to non-integer power"};
      return true;
    case 24:
      p = {R"(\\n    Integer raised to negative power in an integer expression.\\n    This occurred first when:\\n)",
           "    integer = " + v1 + ", negative power = " + v2, "E-integer raised to negative power in int expression"};
      return true;
    case 31:
      p = {R"(\\n    Attempt to take square root of a negative number.\\n    This occurred first when:\\n)",
           "    value of square root argument is " + v1, "E-square root of a negative number"};
      return true;
    case 32:
      p = {R"(\\n    Attempt to take LOGE of zero or of a negative number.\\n    This occurred first when:\\n)",
           "    value of LOGE argument is " + v1, "E-loge of zero or of a negative number"};
      return true;
    case 33:
      p = {R"(\\n    Attempt to take LOG10 of zero or of a negative number.\\n    This occurred first when:\\n)",
           "    value of LOG10 argument is " + v1, "E-log10 of zero or of a negative number"};
      return true;
    case 34:
      p = {R"(\\n    Attempt to take LOGNORMAL of zero or of a negative number.\\n    This occurred first when:\\n)",
           "    value of LOGNORMAL argument is " + v1, "E-LOGNORMAL of zero or of a negative number"};
      return true;
    case 35:
      p = {R"(\\n    Attempt to take CUMLOGNORMAL of zero or of a negative number.\\n    This occurred first when:\\n)",
           "    value of CUMLOGNORMAL argument is " + v1, "E-CUMLOGNORMAL of zero or of a negative number"};
      return true;
    case -100:
    case -120:
      // These two codes have no text or value line, so ngier prints neither and goes straight on.
      // The error text is still needed for the final stop.
      p = {"", "", "E-Arithmetic error"};
      return true;
    default:
      return false;
  }
}

// One line per active index of the failing operation, with its element.
void print_active_indices(rt::text_ref errmes) {
  using namespace nbngcom1;
  const auto& a = aritherror::state;
  const std::int32_t k = a.numactiveind;
  if (k <= 0) return;
  // The routine records at most maxactiveind indices; more is a defect of it.
  if (k > aritherror::maxactiveind) {
    internal_error(errmes, "E-Unexpected NumActiveInd=" + std::string(m_str::str_from_int(k).view()));
  }
  say(k == 1 ? "    (There is 1 active index)"
             : "    (There are " + std::string(m_str::str_from_int(k).view()) + " active indices)");
  rt::farray<std::int32_t, 1> arg(1), argset(1);
  for (std::int32_t i = 1; i <= k; ++i) {
    const std::int32_t setno = a.errorindsetno[static_cast<std::size_t>(i - 1)];
    const std::int32_t value = a.errorindval[static_cast<std::size_t>(i)];
    arg(1) = value;
    argset(1) = setno;
    // The element and set numbers come from recorded state, so they go through the argument check
    // before kxatc2 and stnam use them as indices.
    component_names::check_arguments(kRname, 1, arg, argset, errmes);
    rt::ftext<80> element;
    std::int32_t lchar = 0;
    kxatc2(1, 1, arg, argset, mmnst, stelst, stadd, fvinc3::mmel, fvinc3::stel, ",", false, element, lchar,
           errmes);
    say(R"(    index ")" + trimmed(a.errorindname[static_cast<std::size_t>(i - 1)].view()) + R"(" from set ")" +
        trimmed(stnam(setno).view()) + R"(", value ")" + trimmed(element.view()) + R"(" (element )" +
        std::string(m_str::str_from_int(value).view()) + ")");
  }
}

// The statement's token records from its header of the Auxiliary Table file.
rt::farray<nbstack::cell, 1> read_tokens(std::int32_t axtun, std::string_view header, rt::text_ref errmes) {
  char found = ' ';
  std::int32_t numdim = 0, lenstrings = 0;
  std::int64_t dimsz[15] = {}, total = 0;
  kxbas1_variables::tphabasicinfo info;
  hahmdv3(axtun, header, true, true, true, 'c', found, numdim, dimsz, total, info, lenstrings, errmes);
  // A statement has at least its begin and end records; a size beyond the
  // 4-byte range cannot be one.
  if (numdim != 1 || lenstrings != 4 || dimsz[0] < 1 || dimsz[0] > INT32_MAX / 10) {
    internal_error(errmes, "E-Unexpected NUMDIM or LenStrings");
  }
  // The size limit in the test above leaves room for a factor of ten: at most 214748364 records,
  // so that ten times as many, the workspace ngiersubexpr asks for, still fits in 4 bytes.
  const std::int64_t n = dimsz[0];
  rt::farray<nbstack::cell, 1> tokens(n);
  std::int64_t dims[15], starts[15], counts[15];
  std::fill(std::begin(dims), std::end(dims), 1);
  std::fill(std::begin(starts), std::end(starts), 1);
  std::fill(std::begin(counts), std::end(counts), 1);
  // The read is one-dimensional. Dimensions 2 to 15 keep the value 1, and the whole of the first
  // is taken from its start.
  dims[0] = counts[0] = n;
  rt::ftext<70> lname;
  // The characters go straight into the array's storage, 4 for each record. The earlier test that
  // the strings are 4 long is what makes the span of 4 * n characters match the data.
  getv3cvc(axtun, header, dims, n, 1, 4, 1, 4, starts, counts, false, lname, errmes,
           std::span<char>(tokens.data()->data(), static_cast<std::size_t>(4 * n)));
  return tokens;
}

}  // namespace

// Builds the name under which a statement's records are stored, for example FM12 for "fm" with 12,
// or SME3V5 for "sm" with 3 and 5. actno2 counts for "sm" and "bs" alone. "as", "br", "cy" and
// "st" are not accepted here, so the caller must map them to "fm" first.
void ngierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, rt::text_ref thisheader,
                 std::int32_t& lenthisheader, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGIERHeader");
  const auto digits = [&](std::int32_t number) {
    rt::ftext<12> chr;
    std::int32_t len = 0;
    kxpitc(number, chr, len, errmes);
    return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
  };
  std::string name;
  if (actp == "fm") {
    name = "FM" + digits(actno1);
  } else if (actp == "sm" || actp == "bs") {
    name = (actp == "sm" ? "SME" : "BSE") + digits(actno1) + "V" + digits(actno2);
  } else if (actp == "ud") {
    name = "UD" + digits(actno1);
  } else {
    model_stops::stop("NGIERHeader", errmes,
                      "E-Unexpected ACTP: " + std::string(actp) + " [Expect fm,sm,bs or ud]",
                      termination::prog_err_id);
  }
  thisheader = name;
  lenthisheader = static_cast<std::int32_t>(name.size());
}

// Prints the whole report and then stops the run. The meaning of axtun depends on the code: for
// -120 it is the number of the updated coefficient, handed to ngierupdatelist; otherwise it is the
// unit from which the statement's records are read.
void ngier(std::int32_t ier, std::int32_t axtun, rt::text_ref errmes) {
  using namespace nbngcom1;
  kx_callinfo::scope ci(kRname);
  const auto& a = aritherror::state;
  // One flag for each table slot, 'n' until the token scan marks the coefficient or variable as
  // used.
  std::string cswch(static_cast<std::size_t>(std::max(mmncs, 0)), 'n');
  std::string vcwch(static_cast<std::size_t>(std::max(mmnvc, 0)), 'n');
  if (ier == 1) internal_error(errmes, "E-Do not expect IER=1 here");

  const std::string action = trimmed(a.currentaction.view()), action2 = trimmed(a.currentaction2.view());
  bool knowindexdetails = false, whilecompletingupdate = false;
  // Codes from -99 up come with index details and a located operation. -120 means an update was
  // being completed, where there is no single expression to show. What remains, in practice -100,
  // prints the expression but neither indices nor operands.
  if (ier >= -99) {
    say(R"(\\n    Arithmetic error report\\n    -----------------------)");
    say(R"(\\n %% Error doing )" + action + R"(,\\n    )" + action2 + ".");
    knowindexdetails = true;
  } else if (ier == -120) {
    say(R"(\\n   This occurred while completing )" + action + ".");
    whilecompletingupdate = true;
  } else {
    say(R"(\\n   This occurred doing )" + action + R"(,\\n    )" + action2 + ".");
  }

  problem p;
  // An unknown code is detected after the heading has been printed, so the internal error appears
  // beneath it.
  if (!problem_of(ier, p)) {
    rt::ftext<12> code;
    std::int32_t len = 0;
    kxaitc(ier, code, len, errmes);
    internal_error(errmes, "E-Unexpected IER=" + std::string(code.view().substr(0, static_cast<std::size_t>(len))));
  }
  if (!p.text.empty()) say(std::string(p.text));
  if (!p.value_line.empty()) say(p.value_line);

  if (knowindexdetails) print_active_indices(errmes);

  if (whilecompletingupdate) {
    std::vector<std::int32_t> coefvar;
    std::int32_t numcoefvar = 0;
    ngierupdatelist(axtun, coefvar, numcoefvar, errmes);
    if (numcoefvar != 0) ngiervalues(coefvar, numcoefvar, errmes);
  } else {
    // A copy is mapped, so that the error message below can still show the type as it was
    // recorded.
    std::string igtp(a.currentigtp.view());
    if (igtp == "as" || igtp == "br" || igtp == "cy" || igtp == "st") igtp = "fm";
    if (igtp != "fm" && igtp != "ud" && igtp != "sm" && igtp != "bs") {
      internal_error(errmes, "E-Unexpected currentIGTP:" + std::string(a.currentigtp.view()));
    }
    rt::ftext<40> header;
    std::int32_t lenheader = 0;
    ngierheader(igtp, a.currentactno1, a.currentactno2, header, lenheader, errmes);
    const auto tokens = read_tokens(axtun, header.trimmed(), errmes);
    const auto n = static_cast<std::int32_t>(tokens.size());

    // For "sm" the operand search is skipped, and the report goes directly to the full expression.
    if (knowindexdetails && igtp != "sm") ngiersubexpr(ier, tokens, n, errmes);

    // The report's own records: the search may have overwritten vesk.
    say(R"(\\n    Expression being evaluated is:\\n)");
    ngier_print_tokens(tokens, n, 1, n, errmes);

    // The right-hand side starts after the assignment.
    std::int32_t start = 0;
    rt::ftext<2> tktp;
    rt::ftext<6> tkop;
    rt::ftext<256> chr;
    for (std::int32_t pos = 1; pos <= n && start == 0;) {
      std::int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
      nbnxpt(0, n, tokens, pos, n, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
      // nxtpos is the position just after the current token, so start becomes the first record
      // after ":=". The loop relies on nbnxpt moving nxtpos forward; if no assignment turns up,
      // start stays 0 and the run stops below.
      if (tktp.view() == "op" && tkop.trimmed() == ":=") start = nxtpos;
      pos = nxtpos;
    }
    if (start == 0) internal_error(errmes, "E-Did not find assignment operator");

    // The views share the storage of the two flag strings, so what nbtoix marks through them can
    // be read from cswch and vcwch afterwards.
    rt::text_array_view csw(cswch.data(), 1, static_cast<std::int64_t>(cswch.size()));
    rt::text_array_view vcw(vcwch.data(), 1, static_cast<std::int64_t>(vcwch.size()));
    // Scanning from start leaves out the left-hand side. Both coefficient scans mark the same
    // flags, so a coefficient met in each is still listed once.
    nbtoix(0, n, tokens, start, n, "rv", "y", numcs, csw, errmes);
    nbtoix(0, n, tokens, start, n, "mp", "y", numcs, csw, errmes);
    if (igtp == "sm") nbtoix(0, n, tokens, start, n, "vv", "y", numvc, vcw, errmes);

    // Coefficients in increasing order, then variables negated.
    std::vector<std::int32_t> coefvar;
    // The flag string has mmncs characters, so the smaller of the two counts keeps the index
    // inside it. With coefficients 2 and 5 and variable 3 marked, the list becomes 2, 5, -3, the
    // signed form that ngiervalues expects.
    for (std::int32_t c = 1; c <= std::min(numcs, mmncs); ++c)
      if (cswch[static_cast<std::size_t>(c - 1)] == 'y') coefvar.push_back(c);
    for (std::int32_t v = 1; v <= std::min(numvc, mmnvc); ++v)
      if (vcwch[static_cast<std::size_t>(v - 1)] == 'y') coefvar.push_back(-v);
    if (!coefvar.empty()) ngiervalues(coefvar, static_cast<std::int32_t>(coefvar.size()), errmes);
    say(R"(\\n    This occurred doing )" + action + R"(,\\n    )" + action2 + ".");
  }

  kxmanref::manreftt("kxd9.7.4", "[See section 7.4 of KXD-9.]", errmes);
  say(R"(\\n    If you have a log file search for "Arithmetic error report" to locate the\\n    start of the report.)");
  say(R"(\\n    End of arithmetic error report\\n    ------------------------------)");
  // p.errmsx becomes the caller's error text as well as the stop message. The stop uses
  // user_err_id, unlike the internal errors above, which use prog_err_id.
  errmes = p.errmsx;
  termination::fatal_stop(kRname, errmes.view(), termination::user_err_id);
}

namespace {
// The arithmetic-problem poll hands a failure of the model's statements to
// the report through this.
const termination::call_registration arith_error_report_calls([](termination::registered_calls& c) {
  // Set through a namespace-scope object, so the hook is registered during static initialization,
  // and the poll needs no direct reference to ngier. The signature of ngier must keep matching
  // this pointer.
  c.arithmetic_error_report = &ngier;
});
}  // namespace
