#include "solver/print/empty_rows_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/manref/kxmanref.h"
#include "solver/print/prcmp.h"
#include "solver/print/lhs_texts.h"

namespace {

constexpr char kEmptyRowsReportName[] = "EQRCZ2";

using kx_output::say;
using lines = std::vector<std::string_view>;
void say_all(const lines& ls) {
  for (std::string_view l : ls) say(l);
}

// The two manual references every serious finding points to, with the text
// shown when the reference table is not in use.
void references(std::string_view oldtext, rt::text_ref errmes) {
  kxmanref::manreftt("kxd3.15.1", oldtext, errmes);
  kxmanref::manreftt("kxd3.15.2", oldtext, errmes);
}

// A compact list of numbers on the terminal ("1-3, 7, 9"), started afresh
// for each pass.
class number_list {
 public:
  void add(std::int32_t n, rt::text_ref errmes) {
    kxlstc(0, 78, line_.ref(), true, n, islast_, last_, rngst_, curend_, errmes);
  }
  void finish(rt::text_ref errmes) {
    kxlstc(0, 78, line_.ref(), false, 0, islast_, last_, rngst_, curend_, errmes);
  }

 private:
  rt::ftext<80> line_;
  bool islast_ = false;
  std::int32_t last_ = 0, rngst_ = 0, curend_ = 0;
};

}  // namespace

void eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int32_t /*llicn*/,
            std::int32_t /*llirn*/, std::int32_t eqnz, rt::farray_view<float, 1> eqcoef,
            rt::farray_view<std::int32_t, 1> eqrow, rt::farray_view<std::int32_t, 1> eqcol, std::int32_t mmnvar,
            std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<std::int32_t, 1> ncomp,
            rt::farray_view<std::int32_t, 1> endcmp, std::int32_t mmlist, rt::farray_view<std::int32_t, 1> endlst,
            bool vcarav, std::int32_t mmnvr2, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, bool stav, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, bool stelav, std::int32_t mmel, rt::text_array_view stel, bool eqav,
            std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, bool useqst,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t dmrwpt,
            rt::farray_view<std::int32_t, 1> /*rowptr*/, std::int32_t dmclpt,
            rt::farray_view<std::int32_t, 1> /*colptr*/, bool& rowne, bool& rowaez, bool& colne, bool& colaez,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kEmptyRowsReportName);
  const std::string_view kind = type.substr(0, std::min<std::size_t>(3, type.size()));
  const bool eqs = kind == "eqs";
  if (!eqs && kind != "lhs") {
    errmes = "E-Unexpected type";
    termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kInternalError);
    return;
  }
  rowne = rowaez = colne = colaez = false;
  if (vcarav && mmnvar != mmnvr2) {
    errmes = "E-MMNVR2 problem";
    termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kInternalError);
    return;
  }
  if (dmrwpt <= static_cast<std::int64_t>(totrow) + 1) {
    errmes = "DMRWPT too small";
    termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kError);
    return;
  }
  if (dmclpt <= static_cast<std::int64_t>(totcol) + 1) {
    errmes = "DMCLPT too small";
    termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kError);
    return;
  }

  // Whether each row and column has an entry (kEntry) and a nonzero entry
  // (kNonzero): a byte per row, so that the marks of a large system stay in
  // the cache while the entries stream past. A value that is not a number is
  // nonzero; a negative zero is zero.
  constexpr unsigned char kEntry = 1, kNonzero = 2;
  std::vector<unsigned char> row_has(static_cast<std::size_t>(std::max(totrow, 1)) + 1, 0);
  std::vector<unsigned char> col_has(static_cast<std::size_t>(std::max(totcol, 1)) + 1, 0);
  if (eqnz < 0 || eqnz > eqcoef.size() || eqnz > eqrow.size() || eqnz > eqcol.size()) {
    errmes = "E-EQNZ beyond the entry arrays";
    termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kInternalError);
    return;
  }
  for (std::int32_t k = 1; k <= eqnz; ++k) {
    const std::int32_t r = eqrow(k), c = eqcol(k);
    // The callers' triplets come from the assembly that set the counts; one
    // outside them is a defect, never a count stored past the work arrays.
    if (r < 1 || r > totrow || c < 1 || c > totcol) {
      errmes = "E-Entry " + std::to_string(k) + " at row " + std::to_string(r) + ", column " + std::to_string(c) +
               " lies outside the matrix";
      termination::error_stop(kEmptyRowsReportName, errmes.view(), termination::kInternalError);
      return;
    }
    const unsigned char mark = eqcoef(k) != 0.0f ? kEntry | kNonzero : kEntry;
    row_has[static_cast<std::size_t>(r)] |= mark;
    col_has[static_cast<std::size_t>(c)] |= mark;
  }

  const bool eqcmav = eqav && stav && stelav;
  rt::ftext<256> text;
  std::int32_t ltext = 0;

  // Shows row `r`: its equation text, or its number in the pass's list.
  const auto show_row = [&](std::int32_t r, number_list& list) {
    if (!eqcmav) return list.add(r, errmes);
    kxeqn0(r, stav, mmnst, numst, ssz, stelst, elad, stelav, mmel, stel, eqav, mmneq, numeq, eqnam, eqnind, eqstat,
           useqst, deqstn, eqstn, text.ref(), ltext, errmes);
    say("   " + std::string(text.trimmed()));
  };
  // Shows column `c`: its number for the whole system, its variable text
  // for a left-hand side.
  const auto show_col = [&](std::int32_t c, number_list& list) {
    if (eqs) return list.add(c, errmes);
    eqdvlh(c, mmnvar, nvar, vnam, ncomp, endcmp, mmlist, endlst, vcarav, vcnind, dvcstn, vcstn, stav, mmnst, numst,
           ssz, stelst, elad, stelav, mmel, stel, text.ref(), ltext, errmes);
    say("   " + std::string(text.trimmed()));
  };

  // One pass: the first finding prints the heading and sets the flag; every
  // finding is shown; a list of numbers is printed to its end.
  const auto pass = [&](std::int32_t n, const std::vector<unsigned char>& has, unsigned char what, bool& flag,
                        const lines& heading, auto show) {
    number_list list;
    for (std::int32_t i = 1; i <= n; ++i) {
      if ((has[static_cast<std::size_t>(i)] & what) != 0) continue;
      if (!flag) say_all(heading);
      flag = true;
      show(i, list);
    }
    list.finish(errmes);
    return flag;
  };

  // Rows without entries.
  if (pass(totrow, row_has, kEntry, rowne,
           eqs ? lines{R"(\\n %% SERIOUS PROBLEM.)",
                                                         "  Each of the following equations has no coefficients shown:"}
               : lines{
                     R"(\\n %% SERIOUS PROBLEM.)",
                     R"(  The endogenous part of each of the following equations has \\n   no coefficients shown:)"},
           show_row)) {
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    if (eqs) {
      say_all({"   using this Equations file since any LHS Matrix will be", "   structurally singular."});
    } else {
      say_all({"   using this closure since the LHS Matrix is", "   structurally singular."});
    }
    references("[see sections 15.1 and 15.2 of KXD-3]", errmes);
    if (!eqcmav) {
      say_all({R"(\\n  Look at a map of the equations (use the program Tallox)",
           "   to produce such a map) to see which equations in",
           "   your Nimro Input file these numbers correspond to."});
      if (!eqs) say_all({"   (Equation numbers in that map are the same as", "    equation or row numbers in the LHS Matrix.)"});
    }
  }

  // Rows whose entries are all zero.
  if (pass(totrow, row_has, kNonzero, rowaez,
           eqs ? lines{R"(\\n %% SERIOUS PROBLEM.)",
                                                         "  In each of the following equations, the",
                                                         "   only coefficients shown are zero."}
               : lines{
                     R"(\\n %% SERIOUS PROBLEM.)",
                     "  In the endogenous part of each of the following equations, the",
                     "   only coefficients shown are zero."},
           show_row)) {
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    if (eqs) {
      say_all({"   using this Equations file since any LHS Matrix will be",
           "   numerically singular and may be structurally singular."});
    } else {
      say_all({"   using this closure since the LHS Matrix is",
           "   numerically singular and may be structurally singular."});
    }
    references("[see sections 15.1 and 15.2 of KXD-3]", errmes);
    if (!eqcmav) {
      say(R"(\\n  Look at a map of the equations (use the program Tallox\\n   to produce such a map) to see which equations in\\n   your Nimro Input file these numbers correspond to.)");
      if (!eqs) say(R"(   (Equation numbers in that map are the same as\\n    equation or row numbers in the LHS Matrix.))");
    }
  }

  // The advice for columns of the whole system: the components must be
  // exogenous, and where to look the numbers up.
  const auto exogenous_advice = [&] {
    say_all({R"(  In a simulation, the corresponding components of the\\n   relevant variables must be made EXOGENOUS.)",
         R"(\\n  Look at a map of the variables (use the program Tallox\\n   to produce such a map) to see which components of\\n   which variables these numbers correspond to.)"});
  };

  // Columns without entries.
  if (pass(totcol, col_has, kEntry, colne,
           eqs ? lines{R"(\\n FOR INFORMATION ONLY)",
                                                         "  Each of the following columns has no coefficients shown."}
               : lines{
                     R"(\\n %% SERIOUS PROBLEM.)",
                     R"(  Each of the following columns in the LHS Matrix has no \\n   coefficients shown.)"},
           show_col)) {
    if (eqs) {
      exogenous_advice();
    } else {
      say("  This means the LHS Matrix is structurally singular.");
      references("[See sections 15.1 and 15.2 of KXD-3]", errmes);
    }
  }

  // Columns whose entries are all zero.
  if (pass(totcol, col_has, kNonzero, colaez,
           eqs ? lines{R"(\\n FOR INFORMATION ONLY)",
                                                         R"(  In each of the following columns,\\n   the only coefficients shown are zero.)"}
               : lines{
                     R"(\\n %% SERIOUS PROBLEM.)",
                     R"(  In each of the following columns on the LHS,\\n   the only coefficients shown are zero.)"},
           show_col)) {
    if (eqs) {
      exogenous_advice();
    } else {
      say("  This means the LHS Matrix is numerically singular, and may be structurally singular.");
      references("[see sections 15.1 and 15.2 of KXD-3]", errmes);
    }
  }
}
