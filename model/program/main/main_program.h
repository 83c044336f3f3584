// The main program every model program runs: one simulation from the command
// line to the final stop. It is one explicit state machine: each stretch of
// the program is a method that does its work and returns the next named step;
// `run` dispatches until the run ends (every end throws rt::ProcessExit).
// The named steps are the entry and re-entry points of the loop nest, so a
// redo, the accurate complementarity run, the post-simulation job and a
// Newton correction pass re-enter at a name, not by a jump. The steps taken
// are kept in order (`trace`) for tests.
//
// Run state lives in its modules (ngrun1, fvinc1, fvinc5, the COMMON
// structs); what is the main program's own is `main_locals`.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/program/main/command_line.h"
#include "model/program/main/main_internal.h"
#include "model/program/main/model_description.h"
#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/cmf/ngcop.h"
#include "solver/cmf/ngondf.h"
#include "solver/cmf/ngopcf.h"
#include "solver/lu/kept_analysis.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/datafiles/ngcdf.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/sim/multistep_results.h"
#include "solver/sim/ngrjsl.h"

namespace model_program {

enum class step {
  start_up,             // identity, run defaults, library start, command-line options
  command_file,         // Command file, auxiliary files, model tables, extra statements
  run_setup,            // what the run does, files, servants, start values of the loops
  subinterval_head,     // Next subinterval (also the post-simulation job)
  attempt_head,         // The target of every redo
  solution_head,        // Next multi-step solution
  pass_head_reset,      // Pass head with the reset of the updated-value pass flag
  pass_head,            // Pass head (the extra updated-value pass enters here)
  pass_prologue,        // The pass prologue
  pass_newton,          // A Newton correction pass re-enters here
  formula_phase,        // formulas, closure completion, shocks
  extra_replay,         // replay of the extra statements and the end of the formula phase
  result_writes,        // coefficient-value files after the formula phase
  after_result_writes,  // the way to the memory set-up or the submatrix phase
  bcv_start,            // set tables and coefficients from an existing BCV file
  bcv_coefficients,     // coefficients from the BCV file
  memory_setup,         // preliminary pass: sizes and allocation of the work arrays
  submatrix_phase,      // A0: nonzeros of the left-hand side
  solve_point,          // solve of the step
  servant_handover,     // 9: master starts servants / servant reads its job
  servant_rest,         // 9.2: a servant's own first pass
  backsolve,            // backsolves and combination
  update,               // between backsolve and update, the update chain
  after_update,         // after the update of the pass
  pass_decision,        // Next pass, Newton pass, out-of-range stop, redo
  pass_end,             // another pass or the end of the multi-step solution
  end_of_solution,      // end of a multi-step solution
  end_of_subinterval,   // accuracy verdict, accept or redo
  end_of_simulation,    // solutions on the Solution file
  accurate_run,         // From the approximate to the accurate complementarity run
  postsim_decision,     // the post-simulation job starts or finishes
  summaries,            // summaries of the simulation
  end_of_run,           // the end of the run
};

std::string_view step_name(step s);

// The main program's own values, kept for the whole run.
struct main_locals {
  option_results options;  // command-line options
  // Command file and report file.
  bool iscmdf = false;
  bool isrpt = false;
  std::int32_t rptun = 0;
  ngcop_args cop;     // start-up option selection and its switches
  ngopcf_args opcf;   // option statements of the Command file
  // Extra statements counted on the Command file.
  std::int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nextr = 0, nexig = 0;
  // The statement file's counts and flags.
  axs_values axs;
  rt::ftext<40> datext;    // creation time of the Auxiliary Table file
  rt::ftext<70> identity;  // informative identity
  // What the run does.
  bool pgdoeq = false, pgdods = false, pgdowr = false, pgdoas = false, pgdoud = false;
  bool pgdms = false, doud = false, svef = false, usenwt = false, pgdocp = false;
  bool extrap = false;
  std::int32_t nmstps = 1;
  // Fractions of the simulation.
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  bool accok = true, contsi = true, rtsiok = true;
  std::int32_t rustp1 = 0, rhonew = 0, strhs = 0, strhnz = 0, strhs_at_head = 0, rhonew_at_head = 0;
  std::int32_t nwens_at_attempt = 0, nwensalloksubint = 0;
  bool coefficient_range_ok = true;  // cleared by a formula block
  bool range_checked = false;        // the range checks of this pass have run
  std::int32_t block_counter = 0;
  // Start-up.
  std::int32_t el2un = 0;  // element work file
  bool exsuse = false;     // extra statements stored on the EXS work file
  bool saved_pgdocp_choice = false;
  // Closure and shocks.
  bool doclos = false, doshck = false, isfnlv = false;
  // Run set-up.
  bool echall = false;
  bool saved_dowr = false, saved_pgdods = false;
  bool autacc_after_setup = false;
  bool saved_ensop = false, saved_pnsop = false;
  bool suvfi = false, suvfiaskedbyuser = false;
  rt::ftext<512> suifil;
  std::int32_t ondf_ldspf = 1;
  std::int32_t cstsun = 0;
  bool cstsop = false;
  float minsil = 1.0e-6F;
  char minsfl = 's';
  bool scaleq = false;
  std::int32_t mmrdr = 0;
  std::int32_t accfig = 4;
  float accpc = 80.0F;
  char acctst = 'd';
  std::array<std::int32_t, 3> slavekmstsl{};
  // Loops.
  bool redo = false;        // automatic accuracy redoes this attempt
  bool cpsiok = true;
  // Step lengths of the approximate complementarity run kept between the
  // redoes of a step.
  double cpslor = 0.0, cpslfr = 0.0;
  // Open flags of the solution work files as the final pass left them.
  bool ceps_ensop = false, ceps_pnsop = false;
  std::int32_t nmstps_at_entry = 1;
  std::int32_t nmstsl_before_postsim = 1;
  bool repmastservelapsed = true;
  bool csifludexsi_done = false, csiflud_done = false;
  forced_failures_done forced_done;  // the command line's forced accuracy failures made
  // Accuracy summaries of extrapolation and updated data.
  std::array<std::int32_t, kMultistepVerdicts> vsum{}, dsum{};
  std::array<std::int32_t, kMultistepFigures + 1> vnpfig{}, dnpfig{};
  // CPU stamps and elapsed-time points.
  float cpu_subinterval = 0.0F, cpu_solution = 0.0F, cpu_pass = 0.0F, cpu_formula = 0.0F, cpu_submatrix = 0.0F,
        cpu_solve = 0.0F, cpu_backsolve = 0.0F, cpu_update = 0.0F, cpu_run = 0.0F;
  detail::elapsed_point elapsed_subinterval, elapsed_solution, elapsed_after_first_solve, elapsed_pass,
      elapsed_formula, elapsed_submatrix, elapsed_solve, elapsed_backsolve, elapsed_update;
  // Pass prologue.
  bool do_flags_settled = false;
  bool later_pass = false;
  char newtan = ' ';
  std::int32_t newtca = 0, newtcn = 0;
  bool dostep = true;
  // Formula phase.
  bool szendn = false, shdone = false;
  std::string closure_kind = "1 ", shock_kind = "1 ";
  std::int32_t closure_no = 0, shock_no = 0;
  bool closure_in_model = false, shock_in_model = false;
  std::string this_actp = "1 ";
  std::int32_t this_no = 0;
  // Solve.
  std::int32_t lhsnz1 = 0;
  float prevas = 0.0F;
  std::int32_t kept_mmnz = 0, kept_mmnz1 = 0;
  std::int32_t xbncol = 0;
  // With shared memory, whether the variable accuracy arrays and the
  // accuracy names have been written to their work files yet: until then
  // they live in memory (or do not exist) and are not read back.
  bool mv_parked = false, fga_parked = false;
  bool mastermuststop = false;
  rt::ftext<70> stopreason;
  rt::ftext<10> masterjumpsto;
  std::int32_t totcumendogretained = 0;
  std::int32_t simres_size = 0;
  std::int32_t numucs = 0;  // updated coefficients (from the table file)
  bool cpstatechthisstep = false;
  bool saved_echo1 = false;
  bool svfm = false;  // statement-execution work arrays in use
  std::int32_t master_mmnz = 0, master_mmnz1 = 0, master_mmnz2 = 0;
  servant_job servant_job_read;  // a servant's job file as last read
  std::int32_t xmcndr = 0;
  float maxresidratwholesim = 0.0F;
  // The multi-step results of the subinterval in hand, made at its head and
  // handed to every call of the multi-step chain (they follow the parking
  // and remaking of the solution arrays by themselves).
  multistep_results results;
  // The step solver's kept analysis (the pattern, block choices and pivots
  // of the own LU path, the older kernels' saved pivots), kept from step to
  // step for the whole run and handed to every pass.
  ma48mod::kept_analysis kept;
};

class main_program {
 public:
  explicit main_program(const model_description& model) : model_(model) {}

  // Runs the program to its end; every end throws rt::ProcessExit.
  [[noreturn]] void run();

  // Runs from `from` until `until` is the next step (not run) or the run
  // ends. For tests of one stretch.
  void run_until(step from, step until);

  const std::vector<step>& trace() const { return trace_; }
  main_locals& locals() { return l_; }
  const model_description& model() const { return model_; }

  // Stretches; each returns the next step.
  step start_up();
  step command_file();
  step run_setup();
  step subinterval_head();
  step attempt_head();
  step solution_head();
  step pass_head_reset();
  step pass_head();
  step pass_prologue();
  step pass_newton();
  step formula_phase();
  step extra_replay();
  step result_writes();
  step after_result_writes();
  step bcv_start();
  step bcv_coefficients();
  step memory_setup();
  step submatrix_phase();
  step solve_point();
  step servant_handover();
  step servant_rest();
  step backsolve();
  step update();
  step after_update();
  step pass_decision();
  step pass_end();
  step end_of_solution();
  step end_of_subinterval();
  step end_of_simulation();
  step accurate_run();
  step postsim_decision();
  step summaries();
  step end_of_run();

  // Pieces of the Command-file stretch, in their order (tests call them).
  void read_command_file();
  void open_auxiliary_files();
  void apply_switches();
  void read_model_tables();
  void run_extra_statements();
  void check_layout_fits();
  // Pieces of the run set-up.
  void set_up_method_and_files();
  bool newton_variable_found(std::int32_t* position = nullptr);
  void set_up_postsim();
  void set_up_master();
  // Pieces of the complementarity branches: the attempt prologue of the
  // runs and the end of a step of the approximate run.
  void complementarity_prologue();
  step approximate_step_end();
  // Pieces of the pass prologue: the submatrices the complementarity runs
  // need, the solution work files of the final pass.
  void mark_needed_submatrices();
  void final_pass_work_files();

 private:
  step dispatch(step s);
  // Shared pieces of the stretches.
  void completion_body(step& next, bool& ended);
  bool shock_step();
  step formula_end();
  void write_solutions(std::string_view where);
  void delete_temporary_sui();
  void delete_updated_value_files();
  data_file_life::run_flags data_file_flags() const;
  std::string_view write_type() const;
  void call_formula_blocks(std::span<const formula_block> blocks);
  void call_submatrix_blocks();
  void call_backsolve_blocks(std::int32_t column);
  void call_update_blocks();
  void write_information_file(std::string_view kind);
  void read_shocks();
  void build_shock_environment();
  void find_closure_and_shock_points();
  struct exs_record {
    std::string kind;
    std::int32_t number = 0;
  };
  exs_record read_exs_record();
  void select_statements();
  void point_version3_at_updated_data();
  // Master and servant runs.
  step servant_synchronisation();
  bool master_checks_servants(bool wait);
  void start_servants();
  void stop_running_servants();
  void stop_servants_for_redo();
  step servant_first_pass();
  void servant_reads_job_rest();
  step servant_checks_before_update();
  void take_servant_fractions();
  void preliminary_nonzero_allocation();
  void allocate_work_arrays();
  void park_empty_multistep_solutions();
  void restore_accuracy_arrays();
  void park_accuracy_arrays();
  void restore_accuracy_names();
  void park_accuracy_names();
  void use_equations_file_sizes();
  void extrapolate_column(std::int32_t col);
  multistep_work_files multistep_files() const;
  static std::int32_t fvcomp_numcp();
  // The model's storage: its layout through the storage engine, or its own
  // routines.
  void install_storage();
  void allocate_updates();
  void free_updates();
  void allocate_variables();
  void free_variables();
  void check_subtotal_definitions();
  [[noreturn]] void not_built(step s);

  const model_description& model_;
  main_locals l_;
  std::vector<step> trace_;
};

// The initial settings of the run state the main program owns or defaults,
// made before the library starts.
void initial_settings();

}  // namespace model_program
