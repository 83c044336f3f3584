// The main program's decision tables as pure functions of their inputs, so
// each table is tested on its own: figures of accuracy, the fractions of a
// subinterval, the passes of a multi-step solution, the data-file versions of
// a pass, the share of the servants, the echo of a pass, the shock side of
// exogenous columns and the coefficient-value files after the formula phase.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model_program {

// Required figures of accuracy clamped into 0 .. machf.
std::int32_t clamp_required_figures(std::int32_t reqf, std::int32_t machf);

// The file update-status list after the extra statements added logical files:
// the trailing entry moves from numflo + 1 to numfl + 1 and the added files get
// "n". `status` holds one character per file and one after the last (index 0
// is file 1). Nothing changes when no file was added.
void move_update_status(std::string& status, std::int32_t numflo, std::int32_t numfl);

// Share of the simulation done at the start of subinterval `ksint` of `nsint`,
// its length and the share done at its end (exactly 1.0 at the last one).
struct fractions {
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
};
fractions subinterval_fractions(std::int32_t ksint, std::int32_t nsint, double previous_sitot);

// Under automatic accuracy a subinterval ends the simulation when the share
// done at its end reaches the 4-byte real nearest 0.9999995 (compared in 8
// bytes).
inline constexpr double kEndOfSimulation = static_cast<double>(0.9999995F);
bool ends_simulation(double sitot);

// Multi-step solutions of an attempt plus the final pass.
std::int32_t solutions_of_attempt(std::int32_t nmstsl, bool pgdoeq, bool pgdsim);

// The passes of multi-step solution `kmstsl`.
struct pass_plan {
  std::int32_t npass = 1;
  std::int32_t nstep = 0;  // steps of the solution (unchanged when not set)
  bool isextp = false;     // the extrapolation pass
  bool sets_nstep = false;
};
pass_plan plan_passes(std::int32_t kmstsl, std::int32_t nmstps, std::int32_t nmstsl, bool extrap,
                      const std::array<std::int32_t, 3>& mstsl, std::string_view method, bool pgdoeq, bool pgdsim,
                      bool postsimjob);

// First pass number of a multi-step solution: -1 (so the first pass is the
// preliminary pass 0) on solution 1 of the run's first attempt when a
// preliminary pass is wanted and the accurate complementarity run is not
// under way, else 0.
std::int32_t first_pass_counter(std::int32_t kmstsl, std::int32_t ksinta, bool dopre, bool cpdoac);

// Whether the subinterval head announces the subinterval.
bool announce_subinterval(std::int32_t nsint, bool autacc, bool cpdoap, bool postsimjob, bool isslave,
                          std::int32_t ksint, std::int32_t thisslaveksint);

// The solution columns a pass backsolves, in the order it visits them: the
// subtotal columns 2 .. nsubto + 1 first, the cumulative column 1 last; none
// when nsubto is negative.
std::vector<std::int32_t> backsolve_columns(std::int32_t nsubto);

// The version of the updated-data files an update writes.
std::int32_t updated_files_version(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl);

// Read and write versions of the data files in a pass and its first-pass
// switches. `postsim_pass` is 0 outside the post-simulation job, else 1 to 3.
struct data_versions {
  bool calc1 = false;
  std::int32_t rdfsno = 1, wrfsno = 0;
};
data_versions pass_data_versions(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksint, bool prelim,
                                 bool usoebc, std::int32_t postsim_pass);

// Which multi-step solutions servants compute (index 0 .. 2 for solutions
// 1 .. 3); `numberslaves` is the count after the two-solution reduction.
std::array<bool, 3> servant_solutions(std::int32_t nmstsl, std::int32_t numberslaves, bool deb145);

// The echo of a simulation pass outside the preliminary pass and the
// post-simulation job.
bool pass_echo(bool echall, bool pgdsim, bool isslave, std::int32_t ksinta, std::int32_t kstepa, std::int32_t kmstsl);

// Whether entries of exogenous columns go to the shock side.
bool exogenous_to_shock_side(bool usoebc, bool svef, bool homogeneity_check, std::int32_t ksint, std::int32_t kmstsl,
                             std::int32_t kstepa, bool deb12, bool pgdsim);

// The calls of the coefficient-value writer after the formula phase: action
// type ("slc", "udc", "avc") and set and subset action, in order, and whether
// the AVC file follows.
struct value_file_call {
  std::string type;
  std::string sets;
};
struct value_file_plan {
  std::vector<value_file_call> calls;
  bool avc_file = false;
};
value_file_plan coefficient_file_calls(bool fstpas, std::int32_t ksinta, std::int32_t postsim_pass, bool wrslc,
                                       bool wrudc, bool wravc, bool wrcvl, bool dopostsimpass1, bool dopostsimpass2,
                                       bool dopostsimpass3);

// The complementarity runs. Which run an attempt of a complementarity
// simulation begins: none (no complementarity runs in this process, or the
// post-simulation job), the accurate run (the approximate run was under way)
// or the approximate run.
enum class complementarity_attempt { none, accurate, approximate };
complementarity_attempt attempt_run(bool pgdocp, bool postsimjob, bool cpdoap);

// Subtotal columns of a complementarity run: the Command file's `nsubtoac`
// on the approximate run when subtotals are done there, on the accurate run
// when they are not; otherwise none.
std::int32_t complementarity_subtotals(bool approximate, bool cpsubtotonapprox, std::int32_t nsubtoac);

// Where the approximate solution becomes a subtotal ('f' first, 'l' last,
// blank not): the "approx_as_subtot" choice `given` ('f', 'l', 'n' or blank
// when not given), else first when there are subtotals and the approximate
// run is done. Only when the runs are done here with subtotals on the
// approximate run.
char approximate_as_subtotal(bool pgdocp, bool cpsubtotonapprox, char given, std::int32_t nsubto, bool cpalsc);

// Why a run with complementarities cannot be a master of servants (empty
// when it can): no approximate run, no accurate run, or subtotals not done
// on the approximate run.
std::string_view master_refusal(std::int32_t numcp, bool cpalsc, bool cpskac, std::int32_t nsubto,
                                bool cpsubtotonapprox);

// Whether the approximate run has reached its end after a pass: the share
// done reaches exactly 1.0 with varying step lengths, else the last pass.
bool approximate_run_ended(bool cpvrsl, double cpsdon, std::int32_t kstep, std::int32_t npass);

// Passes of the approximate run once the coming step ends it: the run
// shortens to `kstepa` passes when the share done by the end of that step is
// exactly 1.0.
std::int32_t approximate_passes(bool cpdoap, double cpstot, std::int32_t kstepa, std::int32_t npassa);

// Where an accepted subinterval goes: on (the next subinterval or the end of
// the simulation), the end of the run (the approximate run without an
// accurate one), or the switch to the accurate run.
enum class after_accept { on, end_of_simulation, accurate_run };
after_accept after_accepted_subinterval(bool pgdocp, bool cpdoap, bool cpskac);

// Positions (1-based, up to `n`) where the cumulative column and subtotal 1
// differ; a position where either is not a number counts as different.
std::vector<std::int32_t> differing_positions(const float* cumulative, const float* subtotal, std::int32_t n);

}  // namespace model_program
