/*
 * Computes the counts, flags, file versions and column lists that steer a stepwise simulation run,
 * from arguments alone. No state is kept between calls, so a caller must hand back what an earlier
 * call gave: the previous sitot for the fractions, or the solution count as nmstps for the pass
 * plan. The version functions form a pair, since what one pass writes as 3 or 4 the next pass
 * reads. Only move_update_status changes an argument in place.
 */
#include "model/program/main/decision_tables.h"

#include <algorithm>

#include "solver/base/fixed_text.h"
#include "solver/model/solution_method.h"

namespace model_program {

std::int32_t clamp_required_figures(std::int32_t reqf, std::int32_t machf) {
  // std::clamp needs its lower bound not above its upper one, so a negative machf is raised to 0
  // first and the result is then 0.
  return std::clamp(reqf, 0, std::max(machf, 0));
}

void move_update_status(std::string& status, std::int32_t numflo, std::int32_t numfl) {
  if (numfl <= numflo || numflo < 0) return;
  const auto old_end = static_cast<std::size_t>(numflo);
  // Saved before the resize and the fill, because the loop's first write lands on this very index.
  // With numflo 5 and numfl 7, index 5 is read, index 7 receives it, and indexes 5 and 6 become
  // 'n'. A list too short to hold the entry supplies a blank.
  const char trailing = old_end < status.size() ? status[old_end] : ' ';
  if (status.size() < static_cast<std::size_t>(numfl) + 1) status.resize(static_cast<std::size_t>(numfl) + 1, ' ');
  status[static_cast<std::size_t>(numfl)] = trailing;
  for (std::int32_t i = numflo + 1; i <= numfl; ++i) status[static_cast<std::size_t>(i - 1)] = 'n';
}

fractions subinterval_fractions(std::int32_t ksint, std::int32_t nsint, double previous_sitot) {
  fractions f;
  const double n = static_cast<double>(nsint);
  f.sidone = static_cast<double>(ksint - 1) / n;
  f.silen = 1.0 / n;
  if (ksint < nsint) {
    f.sitot = static_cast<double>(ksint) / n;
  } else if (ksint == nsint) {
    // Set as a literal so the end is exact and does not depend on how the division rounds.
    f.sitot = 1.0;
  } else {
    // Past the last subinterval the caller's earlier share is kept, so it cannot grow beyond what
    // was reached.
    f.sitot = previous_sitot;
  }
  return f;
}

bool ends_simulation(double sitot) { return sitot >= kEndOfSimulation; }

std::int32_t solutions_of_attempt(std::int32_t nmstsl, bool pgdoeq, bool pgdsim) {
  return pgdoeq && pgdsim ? nmstsl + 1 : 1;
}

pass_plan plan_passes(std::int32_t kmstsl, std::int32_t nmstps, std::int32_t nmstsl, bool extrap,
                      const std::array<std::int32_t, 3>& mstsl, std::string_view method, bool pgdoeq, bool pgdsim,
                      bool postsimjob) {
  pass_plan p;
  if (pgdoeq && pgdsim) {
    // Tested before the single-solution case, so with extrapolation on, the last solution is
    // always the extrapolation pass. With nmstsl 3 and nmstps 4, solutions 1 to 3 fall through to
    // the step counts and solution 4 stops here.
    if (extrap && kmstsl == nmstps) {
      p.npass = 1;
      p.isextp = true;
    } else if (nmstsl == 1 && kmstsl == 2) {
      p.npass = 1;
    } else {
      p.sets_nstep = true;
      // mstsl has three entries, so a solution number outside 1 to 3 yields 0 steps instead of
      // reading past the array.
      p.nstep = kmstsl >= 1 && kmstsl <= 3 ? mstsl[static_cast<std::size_t>(kmstsl - 1)] : 0;
      p.npass = solution_method::passes(solution_method::of(method), p.nstep);
    }
  }
  // Comes last because it overrides the choice above; npass stays as planned.
  if (postsimjob) p.isextp = false;
  return p;
}

std::int32_t first_pass_counter(std::int32_t kmstsl, std::int32_t ksinta, bool dopre, bool cpdoac) {
  return kmstsl == 1 && ksinta == 1 && dopre && !cpdoac ? -1 : 0;
}

bool announce_subinterval(std::int32_t nsint, bool autacc, bool cpdoap, bool postsimjob, bool isslave,
                          std::int32_t ksint, std::int32_t thisslaveksint) {
  return (nsint > 1 || autacc) && !cpdoap && !postsimjob && (!isslave || ksint == thisslaveksint);
}

std::vector<std::int32_t> backsolve_columns(std::int32_t nsubto) {
  std::vector<std::int32_t> cols;
  if (nsubto < 0) return cols;
  for (std::int32_t c = 2; c <= nsubto + 1; ++c) cols.push_back(c);
  // Column 1 goes in after the loop, so nsubto 0 still yields one column, and nsubto 2 gives 2, 3,
  // 1.
  cols.push_back(1);
  return cols;
}

std::int32_t updated_files_version(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl) {
  // Before the last pass the versions alternate, so a pass never overwrites the files it reads:
  // pass 2 reads 3 and writes 4, pass 3 reads 4 and writes 3. On the last pass with extrapolation
  // each solution gets its own version, 5 for solution 1 and 6 for solution 2.
  if (kstepa < npassa) return kstepa % 2 != 0 ? 3 : 4;
  return extrap ? kmstsl + 4 : 2;
}

data_versions pass_data_versions(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksint, bool prelim,
                                 bool usoebc, std::int32_t postsim_pass) {
  data_versions v;
  if (prelim || kstepa <= 1) {
    v.calc1 = kstepa == 1 && kmstsl == 1;
    // From subinterval 2 on, the version alternates between 8 for even and 9 for odd subintervals.
    v.rdfsno = ksint == 1 ? 1 : 8 + ksint % 2;
    v.wrfsno = kstepa == 1 && kmstsl == 1 && !usoebc ? 1 : 0;
  } else {
    v.calc1 = false;
    v.rdfsno = kstepa % 2 == 0 ? 3 : 4;
    v.wrfsno = 0;
  }
  // Replaces the versions chosen above but leaves calc1 as it was.
  switch (postsim_pass) {
    case 1:
      v.rdfsno = 3;
      v.wrfsno = 0;
      break;
    case 2:
    case 3:
      v.rdfsno = 1;
      v.wrfsno = 1;
      break;
    default:
      break;
  }
  return v;
}

std::array<bool, 3> servant_solutions(std::int32_t nmstsl, std::int32_t numberslaves, bool deb145) {
  std::array<bool, 3> by{};
  const std::int32_t down = deb145 ? 1 : 0;
  auto mark = [&](std::int32_t k) {
    // Out-of-range numbers are dropped: nmstsl 1 with deb145 set gives 0 and marks nothing.
    if (k >= 1 && k <= 3) by[static_cast<std::size_t>(k - 1)] = true;
  };
  if (numberslaves == 1) {
    mark(nmstsl - down);
  } else if (numberslaves >= 2) {
    mark(2 - down);
    mark(3 - down);
  }
  return by;
}

bool pass_echo(bool echall, bool pgdsim, bool isslave, std::int32_t ksinta, std::int32_t kstepa, std::int32_t kmstsl) {
  if (echall || !pgdsim) return echall;
  if (isslave) return ksinta == 1 && kstepa == 1;
  return ksinta == 1 && kstepa == 1 && kmstsl == 1;
}

bool exogenous_to_shock_side(bool usoebc, bool svef, bool homogeneity_check, std::int32_t ksint, std::int32_t kmstsl,
                             std::int32_t kstepa, bool deb12, bool pgdsim) {
  if (usoebc && ksint == 1) return false;
  if ((svef || homogeneity_check) && ksint == 1 && kmstsl == 1 && kstepa == 1) return false;
  if (deb12 || !pgdsim) return false;
  return true;
}

value_file_plan coefficient_file_calls(bool fstpas, std::int32_t ksinta, std::int32_t postsim_pass, bool wrslc,
                                       bool wrudc, bool wravc, bool wrcvl, bool dopostsimpass1, bool dopostsimpass2,
                                       bool dopostsimpass3) {
  value_file_plan plan;
  if (!(wrslc || wrcvl || wrudc)) return plan;
  // Pass 2 does not enter this block; it goes on to the first-pass rule at the end.
  if (postsim_pass == 1 || postsim_pass == 3) {
    std::string udc_sets;
    if (postsim_pass == 1) {
      udc_sets = dopostsimpass2 ? "notstss" : "all";
    } else {
      udc_sets = "juststss";
    }
    std::string slc_sets;
    if (!dopostsimpass1) {
      slc_sets = "all";
    } else if (postsim_pass == 3) {
      slc_sets = "juststss";
    } else {
      // When pass 3 is due it makes the "juststss" call, so pass 1 passes "none".
      slc_sets = dopostsimpass3 ? "none" : "juststss";
    }
    if (wrslc) plan.calls.push_back({"slc", slc_sets});
    if (wrudc) {
      plan.calls.push_back({"udc", udc_sets});
      if (wravc) plan.calls.push_back({"avc", udc_sets});
    }
    // Falls to the last pass that runs, pass 3, or pass 1 when pass 3 is not wanted.
    plan.avc_file = wravc && (postsim_pass == 3 || !dopostsimpass3);
    return plan;
  }
  if (fstpas && ksinta == 1) plan.calls.push_back({"slc", dopostsimpass1 ? "notstss" : "all"});
  return plan;
}

complementarity_attempt attempt_run(bool pgdocp, bool postsimjob, bool cpdoap) {
  if (!pgdocp || postsimjob) return complementarity_attempt::none;
  return cpdoap ? complementarity_attempt::accurate : complementarity_attempt::approximate;
}

std::int32_t complementarity_subtotals(bool approximate, bool cpsubtotonapprox, std::int32_t nsubtoac) {
  // Equal flags mean this run is the one that carries the subtotals, whether both are true or both
  // false.
  return approximate == cpsubtotonapprox ? nsubtoac : 0;
}

char approximate_as_subtotal(bool pgdocp, bool cpsubtotonapprox, char given, std::int32_t nsubto, bool cpalsc) {
  if (!pgdocp || !cpsubtotonapprox) return ' ';
  // An explicit choice wins even when nsubto is 0 or cpalsc is false.
  if (given == 'f' || given == 'l') return given;
  if (given == 'n') return ' ';
  return nsubto > 0 && cpalsc ? 'f' : ' ';
}

std::string_view master_refusal(std::int32_t numcp, bool cpalsc, bool cpskac, std::int32_t nsubto,
                                bool cpsubtotonapprox) {
  // The first failing condition decides the message, so the order matters when several fail.
  if (numcp <= 0) return {};
  if (!cpalsc) return "E-Not be master. Are complementarities but not doing approx run";
  if (cpskac) return "E-Not a master. Complementarities but not doing accurate run";
  if (nsubto > 0 && !cpsubtotonapprox) return "E-When a master, complement subtots must be done on approx run";
  return {};
}

bool approximate_run_ended(bool cpvrsl, double cpsdon, std::int32_t kstep, std::int32_t npass) {
  return cpvrsl ? cpsdon == 1.0 : kstep == npass;
}

std::int32_t approximate_passes(bool cpdoap, double cpstot, std::int32_t kstepa, std::int32_t npassa) {
  return cpdoap && cpstot == 1.0 && kstepa < npassa ? kstepa : npassa;
}

after_accept after_accepted_subinterval(bool pgdocp, bool cpdoap, bool cpskac) {
  if (!pgdocp || !cpdoap) return after_accept::on;
  return cpskac ? after_accept::end_of_simulation : after_accept::accurate_run;
}

std::vector<std::int32_t> differing_positions(const float* cumulative, const float* subtotal, std::int32_t n) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < n; ++i) {
    const float a = cumulative[i], b = subtotal[i];
    // A NaN is unequal even to itself, so two NaNs at one position are still reported.
    if (a != b || a != a || b != b) out.push_back(i + 1);
  }
  return out;
}

}  // namespace model_program
