// The analysis phase of the by-blocks step solver: the announcement of an
// LU decomposition, the six-pass comparison of LU alternatives, the call of
// the analysis with its controls, the reaction to a structurally singular
// LHS, and the debug reports on the diagonal blocks the analysis found.
//
//   lu_start_times t;
//   ngsim_announce(kstepa, npassa, ksint, sidone, silen, us48a, uselu, reuslu, t, errmes);
//   if (test.testlualternatives) { ngsim_lu_test_begin(totrow, lhnzor, test, errmes);
//                                  ngsim_lu_test_pass(totrow, lhnzor, lhsnz, test, use48, ..., errmes); }
//   switch (ngsim_analyse(use48, test, a, errmes)) { ... }
//   ngsim_block_reports(totrow, a.us48a, list_pivots, errmes);
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "solver/base/fixed_text.h"

// CPU time and the start of the elapsed time handed to the analysis.
struct lu_start_times {
  float xxx1 = 0.0F;
  std::int32_t year = 0, day = 0, seconds = 0;
};

// The comparison of LU alternatives: the pass (1 to 6), the unit holding
// the LHS saved before pass 1, and per pass the least capacities and CPU.
struct lu_test_state {
  bool testlualternatives = false;
  std::int32_t lutestpass = 0;
  std::int32_t unit = 0;
  std::array<std::int32_t, 6> minmmnz{}, minmmnz1{}, minmmnz2{};
  std::array<float, 6> cpu{};
  lu_start_times pass_start;
};

// The heading of a pass's LU decomposition, shared by both step solvers:
// the pass counters, the advice after reallocations of the nonzero arrays
// and, under automatic accuracy, how far the simulation has come.
void print_pass_heading(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, double sidone, double silen,
                        rt::text_ref errmes);

// Clears us48a, uselu and reuslu, notes the times and prints the
// announcement (reallocation advice, progress under automatic accuracy).
void ngsim_announce(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, double sidone, double silen,
                    bool& us48a, bool& uselu, bool& reuslu, lu_start_times& times, rt::text_ref errmes);

// Prints the comparison's heading, saves the LHS (`lhnzor` entries of
// ngmnz's arrays) on a new temporary unit and starts with pass 1.
void ngsim_lu_test_begin(std::int32_t totrow, std::int32_t lhnzor, lu_test_state& test, rt::text_ref errmes);

// Sets up pass test.lutestpass: its line; from pass 2 the saved LHS back
// (`lhsnz` = its count); the transpose in passes 2, 4 and 6; the kernel
// and its controls (MA48 with Markowitz pivots in 5 and 6, MA28 in 3 and 4).
void ngsim_lu_test_pass(std::int32_t totrow, std::int32_t& lhsnz, lu_test_state& test, bool& use48, bool& use28,
                        bool& nd28a, std::int32_t& lhscst, std::int32_t& lhsrst, float* cntl, std::int32_t* icntl,
                        rt::text_ref errmes);

// What the analysis call needs and gives back, held by the step solver.
struct ma48_analysis {
  bool nd48a = false;  // in from the pivot reuse, out from the analysis
  std::int32_t totrow = 0, mmnrow = 0, lhsnz = 0, nsint = 0, pwkun = 0, kstepa = 0, mmi = 0, iflag = 0;
  bool autacc = false;
  lu_start_times times;
  float xxx2 = 0.0F, rinfo = 0.0F;
  std::int32_t job = 1, info3 = 0, luno = 0, numdiagblocks = 0, nkeep1 = 0;
  std::array<float, 5> cntl{};
  std::array<std::int32_t, 9> icntl{};
  std::array<std::int32_t, 12> info{};
  rt::ftext<4> pivath;
  bool modifypivotinfo = false, use48ajob2 = false, ikeep1read = false;
  bool realnz = false, us48a = false;
  std::int32_t strank = 0;  // structural rank when singular
};

// Where the step goes after the analysis phase. After `factorise` a
// shortage of nonzero memory is in a.realnz (nwnz.nwmnz, nwnz.nwmnz1).
enum class analysis_next { ma28_path, structurally_singular, factorise };

// With `use48` sets the controls, calls the analysis, keeps a test pass's
// least MMNZ2 and reacts to its result; DEBG(46) stops with a simulated
// numerically singular LHS. Clears uselu and reuslu on a singular LHS.
analysis_next ngsim_analyse(bool use48, lu_test_state& test, ma48_analysis& a, bool& uselu, bool& reuslu,
                            rt::text_ref errmes);

// Called for each diagonal block of the DEBG(110) report after its lines:
// block number, first row (running position) and size.
using block_pivot_lister = std::function<void(std::int32_t block, std::int32_t first, std::int32_t size)>;

// The reports on the diagonal blocks (DEBG 102, 150, 110), only when MA48A
// was used in this attempt; they read fvinc5::ikeep1 and ngmnz::eqrow and
// leave the block ends (102) or the inverse row order (110) in fvinc5::iww.
void ngsim_block_reports(std::int32_t totrow, bool us48a, const block_pivot_lister& list_pivots,
                         rt::text_ref errmes);
