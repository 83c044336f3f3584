// Argument lists from the model tables: the argument sets of a coefficient
// or variable, their sizes, and for one read, write or display which
// argument ranges over a whole set and which is fixed at one element.
#include <cstdint>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"

namespace fvinc5 {

namespace {

using namespace nbngcom1;

constexpr std::int32_t kMaxArgs = 15;
constexpr std::int32_t kMaxStatementArgs = 7;

[[noreturn]] void internal(std::string_view routine, rt::text_ref errmes, const std::string& message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

// Number of arguments and where their sets start in the pool.
struct arguments {
  std::int32_t nind = 0;
  std::int32_t first = 0;
  bool variable = false;
  std::int32_t set(std::int32_t k) const { return variable ? vcstn(first + k - 1) : csstn(first + k - 1); }
};

arguments arguments_of(std::string_view routine, std::string_view csvctp, std::int32_t csvcno, rt::text_ref errmes) {
  if (csvctp == "cs") {
    if (csvcno < 1 || csvcno > numcs) internal(routine, errmes, "E-CSVCNO out of range (cs)");
    return {csnind(csvcno), csstnp(csvcno), false};
  }
  if (csvctp == "vc") {
    if (csvcno < 1 || csvcno > numvc) internal(routine, errmes, "E-CSVCNO out of range (vc)");
    return {vcnind(csvcno), vcstnp(csvcno), true};
  }
  internal(routine, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp));
}

// The statement's coefficient or variable and its argument pair at
// (entry, argument) of the read, write or display table.
struct statement_table {
  char kind = ' ';
  std::int32_t subject(std::int32_t no) const {
    return kind == 'r' ? rdcsn(no) : kind == 'w' ? wrcsn(no) : dscsn(no);
  }
  std::int32_t arg(std::int32_t no, std::int32_t i) const {
    return kind == 'r' ? rdarg(no, i) : kind == 'w' ? wrarg(no, i) : dsarg(no, i);
  }
  std::int32_t set(std::int32_t no, std::int32_t i) const {
    return kind == 'r' ? rdseteltisin(no, i) : kind == 'w' ? wrseteltisin(no, i) : dsseteltisin(no, i);
  }
};

}  // namespace

void getfullargsetno(std::string_view csvctp, std::int32_t csvcno, std::int32_t& nind,
                     rt::farray_view<std::int32_t, 1> fullargsetno, rt::text_ref errmes) {
  const arguments a = arguments_of("GetFullArgSetNo", csvctp, csvcno, errmes);
  nind = a.nind;
  for (std::int32_t k = 1; k <= kMaxArgs; ++k) fullargsetno(k) = k <= a.nind ? a.set(k) : 0;
}

void getsizesarray(std::string_view csvctp, std::int32_t csvcno, rt::farray_view<std::int32_t, 1> sizesarray,
                   rt::text_ref errmes) {
  const arguments a = arguments_of("GetSizesArray", csvctp, csvcno, errmes);
  for (std::int32_t k = 1; k <= kMaxArgs; ++k) sizesarray(k) = k <= a.nind ? ssz(a.set(k)) : 1;
}

void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t thistableno,
                       rt::farray_view<std::int32_t, 1> argsetno, rt::farray_view<std::int32_t, 1> argeltno,
                       rt::text_ref errmes) {
  constexpr std::string_view r = "GetRWDSetEltArgNo";
  statement_table t;
  if (actp == "rd") {
    t.kind = 'r';
  } else if (actp == "wr") {
    t.kind = 'w';
  } else if (actp == "ds") {
    t.kind = 'd';
  } else {
    internal(r, errmes, "E-Unexpected ACTP: " + std::string(actp));
  }
  std::int32_t no = t.subject(thistableno);
  // A display of a variable holds the variable's number negated.
  if (t.kind == 'd' && csvctp == "vc") no = -no;
  const arguments a = arguments_of(r, csvctp, no, errmes);
  // The statement tables hold seven arguments an entry.
  if (a.nind > kMaxStatementArgs) internal(r, errmes, "E-Expect at most 7 arguments here " + std::string(actp));

  for (std::int32_t i = 1; i <= a.nind; ++i) {
    const std::int32_t arg = t.arg(thistableno, i);
    const std::int32_t set = t.set(thistableno, i);
    if (arg < 0) {
      argsetno(i) = set;
      argeltno(i) = -arg;
    } else if (arg == 0) {
      if (t.kind == 'w') {
        kx_output::kx_to_out_1('t', 0,
                               m_str::str_from_line_char("ArgEltNo(" + std::to_string(i) + ")=" + std::to_string(arg)));
      }
      internal(r, errmes, "E-Expect ArgEltNo positive here " + std::string(actp));
    } else if (t.kind != 'w' || set == 0) {
      argsetno(i) = arg;
      argeltno(i) = 0;
    } else if (set > 0) {
      // The argument is the index of loop `arg`: its current element in `set`.
      argsetno(i) = set;
      argeltno(i) = loopigarray(arg).loopvalue;
    } else {
      internal(r, errmes, "E-Expect wrSetEltIsIn to be non-negative");
    }
  }
  for (std::int32_t i = a.nind + 1; i <= kMaxStatementArgs; ++i) {
    argsetno(i) = 0;
    argeltno(i) = 0;
  }

  // A fixed element is given in the coefficient's or variable's own set.
  for (std::int32_t j = 1; j <= a.nind; ++j) {
    const std::int32_t e = argeltno(j), s = argsetno(j);
    if (e <= 0) continue;
    const std::int32_t declared = a.set(j);
    const rt::ftext<12> name = fvinc3::stel(stadd(s) + e - 1);
    bool found = false;
    std::int64_t pos = 0;
    gicfdi8(name.view(), fvinc3::stel.size(), fvinc3::stel, stadd(declared), ssz(declared), found, pos, errmes);
    if (!found) {
      internal(r, errmes,
               "E-Element " + std::string(name.trimmed()) + " not found in " + std::string(stnam(declared).trimmed()));
    }
    if (declared != s) {
      argsetno(j) = declared;
      argeltno(j) = static_cast<std::int32_t>(pos - stadd(declared) + 1);
    }
  }
}

}  // namespace fvinc5
