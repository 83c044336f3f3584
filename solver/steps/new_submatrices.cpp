/*
 * Appends zero entries to the triplet LHS for each (equation, condensed variable) pair and then
 * sorts the whole LHS by column. A pair is first located as a block of rows and columns; if the
 * variable occurs once with arguments tied to the equation's ALL indices, the positions those ties
 * can reach are filled, otherwise the whole block is. The column starts are left as they stood on
 * entry until the final sort, so the presence tests see the entry pattern and not what this call
 * added. Once the arrays are full, further additions are skipped but the sort still runs.
 */
#include "solver/steps/new_submatrices.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/lu/sparse_lu.h"
#include "solver/model/components/clcmpa.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/steps/step_common.h"

namespace {

using i32 = std::int32_t;
namespace t = nbngcom1;

constexpr char kNewSubmatricesName[] = "NGSIM3SM";
// Length of the index-value arrays below. Positions past the real number of indices get size 1, so
// they take part in the loops without adding combinations; an equation or variable with more
// indices than this takes the whole block.
constexpr i32 kMaxLoop = 7;

using step_common::debug_on;
using step_common::num;
using step_common::say;
using step_common::stop_whole_message;

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The triplet arrays' room: the smallest of the three extents.
i32 triplet_room() {
  return static_cast<i32>(std::min({ngmnz::eqcoef.size(), ngmnz::eqrow.size(), ngmnz::eqcol.size()}));
}

// Where the block of one (equation, variable) pair lies in the LHS and how
// the variable's components reach their LHS columns.
struct block_place {
  i32 eqrows = 0;      // rows of the equation
  i32 eqbefore = 0;    // LHS rows of the condensed equations before it
  i32 vccols = 0;      // endogenous components of the variable
  i32 vcbefore = 0;    // LHS columns of the condensed variables before it
  i32 vcfullbefore = 0;  // component columns (exogenous included) before it
};

// Adds (row, col) with value zero unless it is there already or the arrays
// are full. `z` is the entry count on entry of the call, `a` the count added.
struct adder {
  i32 z = 0;
  i32 a = 0;
  i32 room = 0;
  i32 maxeqcoefposuse = 0;
  bool& ok;

  // The caller has to test for presence first; this appends without looking. With z=4 and room=5
  // the first call fills position 5, the second wants 6, takes its count back and clears the flag,
  // so z + a still equals the number of stored entries.
  bool add(i32 row, i32 col, std::string_view kind) {
    ++a;
    const i32 p = z + a;
    if (p > room) {
      --a;
      ok = false;
      say(std::string(kind) + ". Setting StoredSubmatEntriesOk false. ThisEqCoefPos=" + num(p) +
          ", MaxEqCoefPosUse=" + num(maxeqcoefposuse) + ".");
      return false;
    }
    ngmnz::eqcoef(p) = 0.0F;
    ngmnz::eqcol(p) = col;
    ngmnz::eqrow(p) = row;
    return true;
  }
};

// Whether `row` is among the rows of column `col` as the LHS stood on entry.
bool in_column(i32 row, i32 col) {
  for (i32 q = fvinc5::colptr(col); q < fvinc5::colptr(col + 1); ++q)
    if (ngmnz::eqrow(q) == row) return true;
  return false;
}

}  // namespace

void ngsim3sm(std::int32_t /*maxnewsubmat*/, std::int32_t numnewsubmat,
              rt::farray_view<std::int32_t, 1> newsubmatcvcno, rt::farray_view<std::int32_t, 1> newsubmateqno,
              bool ludecomposetranspose, std::int32_t& lhsnz, std::int32_t maxeqcoefposuse,
              std::int32_t /*maxeqrowposuse*/, std::int32_t /*maxeqcolposuse*/, bool& storedsubmatentriesok,
              rt::text_ref errmes) {
  storedsubmatentriesok = true;
  const i32 n = fvinc1::totrow;
  // The adder holds the caller's flag by reference, so a failed add is seen at once by the
  // conditions below. Its copy of lhsnz stays at the entry count.
  adder add{lhsnz, 0, triplet_room(), maxeqcoefposuse, storedsubmatentriesok};

  for (i32 k = 1; k <= numnewsubmat; ++k) {
    const i32 e = newsubmateqno(k);
    const i32 i = newsubmatcvcno(k);
    i32 x = 0;

    bool found = false;
    i32 v = 0;
    // The model tables number variables of every status, while i counts condensed ones; the name
    // links i to v.
    gicfd(fvinc1::cvcnam(i).view(), t::numvc, t::vcnam, 1, t::numvc, found, v, errmes);
    if (!found) stop_whole_message(kNewSubmatricesName, errmes, "E-NewEntryVCNO problem", 15300);

    block_place bp;
    bp.eqrows = t::neq(e);
    for (i32 q = 1; q < e; ++q)
      if (t::eqstat(q) == 'c') bp.eqbefore += t::neq(q);
    // The n-th variable of status "c" is condensed variable n.
    i32 ncv = 0;
    // For a variable that follows one with 3 components, 2 of them endogenous, this gives
    // vcbefore=2 and vcfullbefore=3.
    for (i32 q = 1; q < v; ++q)
      if (t::vcstat(q) == 'c') {
        ++ncv;
        bp.vcbefore += fvinc1::endcmp(ncv);
        bp.vcfullbefore += fvinc1::cvcncp(ncv);
      }
    bp.vccols = fvinc1::endcmp(i);
    const i32 r_rows = ludecomposetranspose ? bp.vccols : bp.eqrows;
    const i32 c_cols = ludecomposetranspose ? bp.eqrows : bp.vccols;
    const i32 rowsbefore = ludecomposetranspose ? bp.vcbefore : bp.eqbefore;
    const i32 colsbefore = ludecomposetranspose ? bp.eqbefore : bp.vcbefore;

    say("[New submatrix is of size " + num(r_rows) + " by " + num(c_cols) + ".]");
    say(" [Eq: " + trimmed(t::eqnam(e).view()) + ". Var: " + trimmed(t::vcnam(v).view()) + ".]");

    // The occurrence of v in e: its entry in e's submatrix list.
    i32 listpos = 0;
    // Each submatrix takes three integers (variable, number of occurrences, first argument
    // position), equation after equation. If equation 1 has two submatrices, the list of equation
    // 2 starts after 6 integers.
    for (i32 q = 1; q < e; ++q) listpos += 3 * t::eqnsubmat(q);
    i32 occ = 0;
    for (i32 s = 0; s < t::eqnsubmat(e); ++s)
      if (t::eqoccinfo(listpos + 3 * s + 1) == v) {
        occ = listpos + 3 * s + 1;
        break;
      }
    if (occ == 0) stop_whole_message(kNewSubmatricesName, errmes, "E-Did not find submatrix", 15300);
    const i32 nocc = t::eqoccinfo(occ + 1);
    const i32 argpos = t::eqoccinfo(occ + 2);
    const i32 nvarg = t::vcnind(v);

    bool special = false;
    i32 tie[kMaxLoop];
    // -1 marks an argument that runs over its whole set; a positive value is the ALL index the
    // argument follows.
    std::fill(tie, tie + kMaxLoop, -1);
    if (nocc != 1) {
      say("[NOCC=" + num(nocc) + " so not SpecialCase.]");
    } else {
      fvinc1b::neqall = t::eqnind(e);
      const i32 neqall = fvinc1b::neqall;
      if (neqall <= 0) {
        say("[NEQALL=" + num(neqall) + " so not SpecialCase.]");
      } else {
        bool allargsok = true;
        bool hasall = false;
        for (i32 a = 1; a <= nvarg; ++a) {
          const i32 pos = argpos + a - 1;
          // An argument over another set than the variable was declared with would give element
          // numbers that do not match the component numbering. The flag in the test keeps the
          // message to the first such argument.
          if (t::vcoccsinfo(pos) != t::vcstn(t::vcstnp(v) + a - 1) && allargsok) {
            allargsok = false;
            say("[Set AllArgsOk false due to arg number " + num(a) + ", so not SpecialCase.]");
          }
          const i32 ind = t::vcoccinfo(pos);
          if (ind <= neqall) {
            hasall = true;
            // The index counts are checked against kMaxLoop after this loop, so the write is
            // guarded here.
            if (ind > 0 && a <= kMaxLoop) tie[a - 1] = ind;
          }
        }
        if (!hasall) {
          say("[No EQALLs found in variable so not SpecialCase.]");
        } else if (!allargsok) {
          // already said why
        } else if (neqall > kMaxLoop || nvarg > kMaxLoop) {
          say("[One of NEQALL and NVARG more than " + num(kMaxLoop) + ", so not SpecialCase.]");
        } else {
          special = true;
        }
      }
    }

    if (special) {
      const i32 neqall = fvinc1b::neqall;
      rt::farray<i32, 1> allmax(kMaxLoop), vcssz(kMaxLoop), rval(kMaxLoop), aval(kMaxLoop);
      i32 bound[kMaxLoop];
      for (i32 m = 1; m <= kMaxLoop; ++m) {
        fvinc1b::allmax[m - 1] = m <= neqall ? t::ssz(t::eqstn(t::eqstnp(e) + m - 1)) : 1;
        fvinc1b::vcssz[m - 1] = m <= nvarg ? t::ssz(t::vcstn(t::vcstnp(v) + m - 1)) : 1;
        allmax(m) = fvinc1b::allmax[m - 1];
        vcssz(m) = fvinc1b::vcssz[m - 1];
        // A tied argument gets its value from the ALL index, so its own counter has one step.
        bound[m - 1] = tie[m - 1] < 0 ? vcssz(m) : 1;
      }
      // Every combination of ALL-index values (first index outermost), and
      // inside it every combination of the untied arguments.
      std::vector<i32> r(kMaxLoop, 1);
      bool rdone = false;
      while (!rdone) {
        for (i32 m = 1; m <= kMaxLoop; ++m) rval(m) = r[m - 1];
        const i32 eqpos = kxparg("l", kMaxLoop, neqall, allmax, rval, errmes);
        std::vector<i32> u(kMaxLoop, 1);
        bool udone = false;
        while (!udone) {
          for (i32 m = 1; m <= kMaxLoop; ++m) aval(m) = tie[m - 1] < 0 ? u[m - 1] : r[tie[m - 1] - 1];
          const i32 comp = kxparg("f", kMaxLoop, nvarg, vcssz, aval, errmes);
          // A component reaches its LHS column through the column map;
          // exogenous components have no column and are passed over.
          const i32 full = bp.vcfullbefore + comp;
          // With full=2 and a map of 1,0,2 the component has no column: 0 is not above vcbefore
          // and fails the block test.
          const i32 lhscol = full >= 1 && full <= fvinc5::lhsmap.size() ? fvinc5::lhsmap(full) : 0;
          const bool inblock = lhscol > bp.vcbefore && lhscol <= bp.vcbefore + bp.vccols && eqpos >= 1 &&
                               eqpos <= bp.eqrows;
          if (inblock) {
            const i32 eqside = bp.eqbefore + eqpos;
            const i32 row = ludecomposetranspose ? lhscol : eqside;
            const i32 col = ludecomposetranspose ? eqside : lhscol;
            // The range tests come before in_column, which indexes the column starts with col.
            if (storedsubmatentriesok && row >= 1 && row <= n && col >= 1 && col <= n && !in_column(row, col)) {
              if (add.add(row, col, "SpecialCase1"))
                say(" [SpecialCase1. New submatrix entry zero in row=" + num(row) + ", col=" + num(col) + ".]");
            }
          }
          // Next untied combination, last argument fastest.
          udone = true;
          // Works as an odometer: with bounds 2 and 3, (1,3) becomes (2,1). When no counter can
          // rise, the combinations are used up.
          for (i32 m = kMaxLoop; m >= 1; --m) {
            if (u[m - 1] < bound[m - 1]) {
              ++u[m - 1];
              for (i32 q = m + 1; q <= kMaxLoop; ++q) u[q - 1] = 1;
              udone = false;
              break;
            }
          }
        }
        rdone = true;
        for (i32 m = kMaxLoop; m >= 1; --m) {
          if (r[m - 1] < fvinc1b::allmax[m - 1]) {
            ++r[m - 1];
            for (i32 q = m + 1; q <= kMaxLoop; ++q) r[q - 1] = 1;
            rdone = false;
            break;
          }
        }
      }
    } else {
      std::vector<char> rowsalreadyhere(static_cast<std::size_t>(std::max(r_rows, 0)));
      for (i32 col = colsbefore + 1; col <= colsbefore + c_cols && storedsubmatentriesok; ++col) {
        std::fill(rowsalreadyhere.begin(), rowsalreadyhere.end(), 0);
        for (i32 q = fvinc5::colptr(col); q < fvinc5::colptr(col + 1); ++q) {
          const i32 rr = ngmnz::eqrow(q) - rowsbefore;
          if (rr >= 1 && rr <= r_rows) rowsalreadyhere[rr - 1] = 1;
        }
        for (i32 rr = 1; rr <= r_rows; ++rr) {
          if (rowsalreadyhere[rr - 1]) continue;
          // Counts missing positions even after a failed add, which is why the count is printed
          // only under a true flag.
          ++x;
          if (storedsubmatentriesok) add.add(rowsbefore + rr, col, "DoFullSubmatrix");
        }
      }
    }

    if (debug_on(147) && storedsubmatentriesok && x > 0)
      say(" [Added an extra " + num(x) + " entries from this submatrix.]");
  }

  say("NumberNewEntries2=" + num(add.a));
  lhsnz += add.a;

  if (n >= 1) {
    // The sort groups entries by column and sets the starts of columns 1..n. The end mark is set
    // by hand, since loops over column n read colptr(n+1); with 5 entries it becomes 6. The column
    // numbers are then written again from the starts.
    mc20a(n, lhsnz, &ngmnz::eqcoef(1), &ngmnz::eqrow(1), &fvinc5::colptr(1), &ngmnz::eqcol(1), 0);
    fvinc5::colptr(n + 1) = lhsnz + 1;
    for (i32 j = 1; j <= n; ++j)
      for (i32 q = fvinc5::colptr(j); q < fvinc5::colptr(j + 1); ++q) ngmnz::eqcol(q) = j;
  }
}
