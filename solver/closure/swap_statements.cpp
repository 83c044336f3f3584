/*
 * Carries out one swap statement. encksw turns each side into a variable number, a component count
 * and a list of components, runs its checks, and then has enchvc rewrite the status letters and
 * the two counts. The lambdas inside encksw work on the same two side objects and on the letters
 * in subset. Both calls to enchvc come after the last check, because enchvc does not look at the
 * old letters. A failed check goes through stop, and the code after it relies on stop not
 * returning.
 */
#include "solver/closure/swap_statements.h"

#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/statement_words.h"
#include "solver/manref/kxmanref.h"
#include "solver/base/kxcnta.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kSwapStatementsRoutine = "ENCKSW";

using closure_common::num;
using closure_common::stop;

// Any letter other than 'x' reads as endogenous, so a letter that is neither 'x' nor 'n' has to be
// refused before its name is asked for.
const char* status_name(char letter) { return letter == 'x' ? "exogenous" : "endogenous"; }

// One side of the swap as the checks see it.
struct side {
  std::string_view written;  // the name as the statement has it
  std::int32_t var = 0;      // the variable's number
  std::int32_t skip = 0;
  rt::farray_view<std::int32_t, 1> list;
  std::int32_t ncmp = 0;  // -1: every component
  std::int32_t count = 0;  // components swapped

  // Maps position k, counted from 1, to a component number. With skip 4 and ncmp 2, positions 1
  // and 2 read list(5) and list(6); with ncmp -1 the list is not touched and may be empty.
  std::int32_t component(std::int32_t k) const { return ncmp == -1 ? k : list(skip + k); }
};

}  // namespace

// The counts stay in step with the letters only if each component held the other letter
// beforehand, since one is moved per component whatever was there. Giving 'n' to 4 components of a
// variable with exog 20 and endog 0 leaves 16 and 4.
void enchvc(char type, std::int32_t /*mmcomp*/, std::int32_t skcmp, rt::farray_view<std::int32_t, 1> comp,
            std::int32_t ncmp, std::int32_t ncomp, std::int32_t colbf, std::int32_t /*mmncol*/,
            rt::farray_view<char, 1> env, std::int32_t& exog, std::int32_t& endog, rt::text_ref /*errmes*/) {
  const std::int32_t n = ncmp == -1 ? ncomp : ncmp;
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t c = ncmp == -1 ? k : comp(skcmp + k);
    env(colbf + c) = type;
    if (type == 'n') {
      --exog;
      ++endog;
    } else {
      ++exog;
      --endog;
    }
  }
}

// Trace of "swap gdp = x 3" with gdp exogenous and x endogenous: gdp comes with ncmp -1, so its
// count is its total, 1; x has ncmp 1 and a list holding 3. The left letter is 'x', so the right
// side must be 'n'. At the end gdp gets 'n' and component 3 of x gets 'x'.
void encksw(std::int32_t mmcomp, std::string_view vname1, std::int32_t skcmp1, rt::farray_view<std::int32_t, 1> comm1,
            std::int32_t ncmp1, std::string_view vname2, std::int32_t skcmp2, rt::farray_view<std::int32_t, 1> comm2,
            std::int32_t ncmp2, rt::farray_view<std::int32_t, 1> colbf, std::int32_t nvar, rt::text_array_view vnam,
            rt::farray_view<std::int32_t, 1> ncomp, rt::farray_view<std::int32_t, 1> endog,
            rt::farray_view<std::int32_t, 1> exog, std::int32_t dsset, std::int32_t sksset,
            rt::farray_view<char, 1> subset, bool levok, rt::text_array_view cvclvn,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            bool knowseteltinfo, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t cmdnum, std::int32_t cmdpos, rt::text_ref errmes) {
  kx_callinfo::scope ci(kSwapStatementsRoutine);

  // 1. Only a Command file holds swap statements.
  bool iscmdf = false;
  kxcmdf(iscmdf, errmes);
  if (!iscmdf) stop(kSwapStatementsRoutine, "E-Expect Command file", termination::kInternalError, errmes);

  auto fail = [&]() { stop(kSwapStatementsRoutine, "E-Swap failed", termination::kError, errmes); };
  auto show = [&]() { closure_words::show_at(cmdnum, cmdpos, errmes); };

  // 2. Both names, a levels name naming its variable.
  side left{vname1, 0, skcmp1, comm1, ncmp1, 0};
  side right{vname2, 0, skcmp2, comm2, ncmp2, 0};
  for (side* s : {&left, &right}) {
    bool found = false;
    gicfd(s->written, nvar, vnam, 1, nvar, found, s->var, errmes);
    // Levels names share the numbering of the variables, so a hit here gives an index that also
    // fits vnam, ncomp and colbf.
    if (!found && levok) gicfd(s->written, nvar, cvclvn, 1, nvar, found, s->var, errmes);
    if (!found) {
      show();
      kx_output::kx_to_out_3('t', 0, R"(\\n There is no variable called ')", s->written, "'.");
      fail();
    }
  }
  // Taken from vnam and not from the statement, so "swap X_L = A" is reported as a swap of 'x' and
  // 'a'.
  const std::string name1(vnam(left.var).trimmed());
  const std::string name2(vnam(right.var).trimmed());

  auto failed_because = [&]() {
    kx_output::kx_to_out_5('t', 0, R"(\\n Swap of components of variables ')", vname1, "' and '", vname2,
                           "' failed because:");
  };

  // 3, 4. The counts on each side.
  for (side* s : {&left, &right}) {
    const std::int32_t total = ncomp(s->var);
    // Replacing -1 by the total lets the size check compare a whole variable with an explicit
    // list: all 20 components on one side match a list of 20 on the other.
    s->count = s->ncmp == -1 ? total : s->ncmp;
    if (s->ncmp > total) {
      show();
      failed_because();
      kx_output::kx_to_out_5('t', 0, " The number of swap components (", num(s->ncmp), ") of '", s->written,
                             "' is greater than");
      kx_output::kx_to_out_5('t', 0, " the total number of components of '", s->written, "', (", num(total), ").");
      fail();
    }
  }

  // 5. Both sides the same size.
  if (left.count != right.count) {
    show();
    kx_output::kx_to_out_5('t', 0, R"(\\n Number of components to be swapped between ')", vname1,
                           R"('\\n  and ')", vname2, "' not compatible.");
    kx_output::kx_to_out_3('t', 0, " This is because the number of swap components (", num(left.count),
                           ") of  on the left hand side");
    kx_output::kx_to_out_3('t', 0, " is not equal to the number (", num(right.count), ") on the right hand side.");
    fail();
  }

  // The same index formula is used by enchvc, which receives sksset + colbf(var) as its colbf; the
  // two must change together.
  auto letter = [&](const side& s, std::int32_t c) { return subset(sksset + colbf(s.var) + c); };
  auto text_of = [&](const side& s, std::int32_t c) {
    rt::ftext<128> text;
    std::int32_t lchar = 0;
    kxcta2(s.var, c, nvar, nvar, vnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel, stel, ",", true, text,
           lchar, errmes);
    return std::string(text.view().substr(0, static_cast<std::size_t>(std::min<std::int32_t>(lchar, 128))));
  };
  // Has to run before the letters of a side are read, since a component past the variable's end
  // would index outside its block of letters. A side with ncmp -1 needs no check: its components
  // are 1 to the total by construction.
  auto range_check = [&](const side& s) {
    if (s.ncmp == -1) return;
    for (std::int32_t k = 1; k <= s.count; ++k) {
      const std::int32_t c = s.component(k);
      if (c < 1 || c > ncomp(s.var)) {
        show();
        failed_because();
        kx_output::kx_to_out_4('t', 0, " Component ", num(c), " is not in range of valid components for ",
                               std::string(s.written) + ".");
        fail();
      }
    }
  };
  auto unspecified = [&](const side& s, std::int32_t c, std::string_view which) {
    show();
    // The side is recognised by its address, so s has to be left or right itself; a copy of left
    // would be reported under the right-hand name.
    const std::string& name = &s == &left ? name1 : name2;
    if (knowseteltinfo) {
      kx_output::kx_to_out_8('t', 0, R"(\\n )", text_of(s, c), " [this is component number ", num(c), "] on the ",
                             which, R"( of the swap\\n )", " statement has not been specified as exogenous or endogenous.");
    } else {
      kx_output::kx_to_out_8('t', 0, R"(\\n Component number )", num(c), " of ", name, " on the ", which,
                             R"( of the swap\\n )", " statement has not been specified as exogenous or endogenous.");
    }
    kx_output::kx_to_out_1('t', 0, "  [Remember that the order of exog/endog/swap statements is important.]");
    kxmanref::manreftt("kxd3.5.2.4", "[See section 5.2.4 of KXD-3]", errmes);
    fail();
  };

  char tp1 = ' ';
  char rhsdesiredtype = ' ';
  // With nothing to swap there is no first component to take a status from. The counts are equal
  // by now, so the right side is empty too.
  if (left.count > 0) {
    // 7. The left side: in range, specified, and all of one status.
    range_check(left);
    const std::int32_t k1 = left.component(1);
    tp1 = letter(left, k1);
    // Starts at 1 although tp1 came from there, so that the first letter is also tested for being
    // specified. That test precedes the comparison, or an unspecified letter would be reported as
    // a different type.
    for (std::int32_t k = 1; k <= left.count; ++k) {
      const std::int32_t c = left.component(k);
      const char l = letter(left, c);
      if (l != 'x' && l != 'n') unspecified(left, c, "LHS");
      if (l != tp1) {
        show();
        if (knowseteltinfo) {
          kx_output::kx_to_out_9('t', 0, R"(\\n )", text_of(left, k1), " [this is component number ", num(k1),
                                 R"(] and\\n  )", text_of(left, c), " [this is component number ", num(c),
                                 R"(] on the LHS side of the swap\\n  statement are of different exogenous/endogenous types.)");
        } else {
          kx_output::kx_to_out_7('t', 0, R"(\\n Component numbers )", num(k1), " and ", num(c), " of ", name1,
                                 R"(\\n  on the LHS side of the swap statement are\\n  of different exogenous/endogenous types.)");
        }
        kx_output::kx_to_out_5('t', 0, "   [First is ", status_name(tp1), " while the second is ", status_name(l),
                               ".]");
        fail();
      }
    }

    // 8. What the right side must be.
    if (tp1 == 'x') {
      rhsdesiredtype = 'n';
    } else if (tp1 == 'n') {
      rhsdesiredtype = 'x';
    } else {
      // Not reached while the loop above lets through 'x' and 'n' alone.
      stop(kSwapStatementsRoutine, "E-TP1 problem", termination::kInternalError, errmes);
    }

    // 9. The right side: in range, specified, and all of the other status.
    range_check(right);
    for (std::int32_t k = 1; k <= right.count; ++k) {
      const std::int32_t c = right.component(k);
      const char l = letter(right, c);
      if (l != 'x' && l != 'n') unspecified(right, c, "RHS");
      // This also refuses a component named on both sides: in "swap a 2 = a 2" both letters are
      // the same entry of subset, so the right one cannot be the opposite of the left.
      if (l != rhsdesiredtype) {
        show();
        if (knowseteltinfo) {
          kx_output::kx_to_out_6(
              't', 0, R"(\\n )", text_of(right, c), " [this is component number ", num(c),
              R"(] on the RHS side of the\\n  swap statement is of the SAME exogenous/endogenous type as all\\n  components on the LHS of the swap statement, namely )",
              std::string(status_name(tp1)) + ".");
        } else {
          kx_output::kx_to_out_9('t', 0, R"(\\n Component number )", num(c), " of ", name2,
                                 R"( on the RHS side of the\\n )",
                                 R"( swap statement is of the SAME exogenous/endogenous type as all\\n )",
                                 " components on the LHS of the swap statement, namely ", status_name(tp1), ".");
        }
        kx_output::kx_to_out_1('t', 0, "  [Those on RHS should be of opposite type from those on LHS.]");
        fail();
      }
    }

    // 10. Apply, left side first (both sides may be the same variable).
    enchvc(rhsdesiredtype, mmcomp, left.skip, left.list, left.ncmp, ncomp(left.var), sksset + colbf(left.var), dsset,
           subset, exog(left.var), endog(left.var), errmes);
    // tp1 still holds the left side's old status, which can no longer be read from subset. With
    // one variable on both sides, its exog and endog move one way in the first call and back by
    // the same number here.
    enchvc(tp1, mmcomp, right.skip, right.list, right.ncmp, ncomp(right.var), sksset + colbf(right.var), dsset,
           subset, exog(right.var), endog(right.var), errmes);
  }
  kx_output::kx_to_out_7('t', 0, " (Swapped ", num(left.count), " component(s) of '", name1, "' and '", name2,
                         "'.)");
}
