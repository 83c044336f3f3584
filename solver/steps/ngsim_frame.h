// The by-blocks / older-kernels step solver as a state machine: one object
// per call of `ngsim`, a method per phase, and a loop that runs the current
// phase and takes the next one from its result.
//
// Re-entry points: a reallocation of the nonzero memory sends the step back
// to `restart_head`; a modified structurally singular LHS comes back to
// `announce` for a fresh analysis; an unsuccessful reuse of pivots comes
// back to `reuse_pivots_48` with `pvfail` set, which then analyses afresh.
//
//   step_solver s(args);
//   s.run();          // leaves errmes set on an error return
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/lu/kept_analysis.h"
#include "solver/steps/step_lu_analysis.h"
#include "solver/steps/step_ma28.h"
#include "solver/steps/step_memory_growth.h"

// The 25 arguments of a call, by reference where the step hands values back,
// and the older kernels' pivots kept from one call to the next (`older` of
// the kept analysis `ngsim` is handed).
struct ngsim_args {
  std::string_view caller;
  bool lhrhdn = false;
  bool& use48;
  bool& scaleq;
  bool rustp1 = false;
  rt::text_ref sbtdes;
  bool ludecomposetranspose = false;
  std::string_view newtan;
  std::int32_t kstepa = 1, npassa = 1;
  std::int32_t& newtcn;
  std::int32_t ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool rhonew = false;
  std::int32_t strhnz = 0;
  std::int32_t& lhsnz1;  // the first step's LHS entry count, set when its pattern is kept
  float& prevas;
  std::string_view keepaddingrupivcmffile, modifypivotinfocmffile;
  bool likeserv1 = false, likeserv2 = false;
  rt::text_ref errmes;
  ma48mod::saved_pivots& saved;
};

class step_solver {
 public:
  enum class phase {
    restart_head,     // every attempt of the step starts here
    later_solution,   // first step of a later multi-step solution: copy
    step_setup,       // condensed tables, LHS read back, start messages
    rhs,              // right-hand sides
    lhs_decision,     // whether the LHS is formed in this step
    form_lhs,         // forming, transpose, scaling, older kernels' copy
    lhs_checks,       // debug dumps, capacity check, omitted entries
    reuse_pivots_48,  // by-blocks pivot reuse decision
    reuse_pivots_28,  // older kernels' pivots from the work file
    announce,         // "(Calculating the LU decomposition.)"
    lu_test_pass,     // one pass of the comparison of LU alternatives
    analyse,          // by-blocks analysis
    block_reports,    // debug reports on the diagonal blocks
    factorise_48,     // by-blocks factorisation or refactorisation
    factorise_28,     // older kernels' factorisation path
    memory_growth,    // larger nonzero arrays, then the restart head
    statistics,       // LU statistics, comparison passes, LU file
    read_stored_lu,   // decomposition from the LU file or pivot work file
    solve,            // solve of the factorised step
    end_step,         // sums, convergence check, end of the step
    singular,         // structurally singular LHS
    error_return,     // the step hands errmes back to its caller
    done,
  };

  explicit step_solver(const ngsim_args& args);

  // Runs the entry options, then the phases from the restart head until
  // the step is done or returns with an error.
  void run();

  // The call's entry options (pivot-reuse settings, the comparison of LU
  // alternatives), once per call before the restart head.
  void entry_options();

  // One phase; returns the next.
  phase step(phase p);

  // Where the step goes after the by-blocks pivot reuse, from its result
  // code: "6600" refactorises with the kept pivots, "6499" and blank go to
  // a full analysis; any other code is an internal error (15300).
  phase after_pivot_reuse(std::string_view gotostring);

  // The phase names, for traces and test messages.
  static std::string_view name(phase p);

  // Per-call state the phases share (read by tests after a phase).
  bool keepaddingtorupivlhsma48 = false, modifypivotinfo = false, modifypivotinfoallabove = false;
  bool use48ajob2 = false, use28 = false, uselu = false, reuslu = false, canupv = true;
  bool pvfail = false, nd28a = false, us28a = false, restorelhs28 = false;
  rt::ftext<4> shrdhd;
  std::int32_t lhscst = 1, lhsrst = 1, lhsnz = 0, lhnzor = 0, strank = 0;
  rt::ftext<20> slnsuf, envsuf, lusuf;
  std::int32_t lslnsuf = 0, lenvsuf = 0, llusuf = 0;
  bool isrec = false, iscmdf = false;
  lu_test_state test;
  ma48_analysis a;  // the by-blocks controls, reports and analysis flags
  ma28_least_sizes least28;

 private:
  phase restart_head();
  void files_and_arrays();
  void old_lu_file_checks();
  void kernel_initialisation();
  void pivot_reuse_state();
  phase later_solution();
  phase step_setup();
  void lhs_read_back();
  void start_messages();
  phase rhs();
  phase lhs_decision();
  phase form_lhs();
  phase lhs_checks();
  phase reuse_pivots_48();
  phase reuse_pivots_28();
  phase announce();
  phase lu_test_pass();
  phase analyse();
  phase block_reports();
  phase factorise_48();
  phase factorise_28();
  phase memory_growth();
  phase statistics();
  phase read_stored_lu();
  phase solve();
  phase end_step();
  phase singular();

  [[noreturn]] void fail(std::string_view message, std::int32_t code);

  ngsim_args g_;
  std::int32_t kmstsl_ = 1, ksint_ = 1;
  bool first11_ = false, first111_ = false;
  std::int32_t newtcn_in_ = 0;
  bool first_attempt_ = true;
  // What the arrays hold for a redo after the nonzero memory grew: the kind
  // of save the growth makes, and whether the redo starts from the LHS it
  // carried over (`restored_nz_` entries).
  lhs_save growth_save_ = lhs_save::none;
  bool lhs_restored_ = false;
  std::int32_t restored_nz_ = 0;
};
