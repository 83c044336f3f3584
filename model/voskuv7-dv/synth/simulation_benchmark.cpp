// voskuv7_dv_simulation_benchmark: whole simulations of voskuv7-dv on its
// synthetic files (a benchmark, not a test). For tiny, 10/10/10 and
// 20/20/20 (30/40/40 with --large; or the sizes given with --sizes) it
// makes the files with voskuv7_dv_synth in a folder of their own, runs a
// copy of the program on gragg.cmf (Gragg 2-4-6) and prints
//
//   - the rows, columns and nonzeros of the left-hand side, as the program
//     reports them and as the Equations file and Environment file hold the
//     first step's matrix (exported as lhs-SIZE.mtx, the square part in the
//     endogenous columns);
//   - per pass, the program's own CPU and elapsed lines: formulas ("[CPU
//     for reads, formulas etc is"), submatrices ("[CPU for equations is"),
//     both together ("[CPU for formulas and equations is"),
//     LU analysis and factorisation (their "CPU time for" lines), the LU
//     decomposition, the solve (the rest of "[CPU for simulation is"),
//     backsolve, update and the whole step;
//   - the LU's share of the first pass and of a later one;
//   - how many passes analysed afresh (and how many of them after the
//     pivots kept from an earlier pass were turned down, or tried and found
//     not to solve the pass's matrix) against those that kept earlier
//     pivots, with the CPU their analyses took (a phase run twice in a pass
//     shows the sum of both runs, CPU and elapsed);
//   - what each pass that kept every earlier pivot cost (its analysis and
//     factorisation) over the first pass's factorisation.
//
// With --before PROGRAM a copy of an earlier build's voskuv7-dv runs the
// same simulation first (its own Command file, every file it writes named
// "before-..."), and the two pass tables follow side by side with a check
// that both builds give the same results and updated data bit for bit;
// each run's peak resident memory and CPU are printed, and their ratios
// to the earlier build's; then each build runs the simulation once more
// under the same names in the same folder and every file it writes is
// compared byte for byte with the other's, time stamps masked (a file that
// differs fails the check, unless --tolerance allows other results).
// With --data DIR the files of each size are made once in DIR/SIZE and
// used again by later runs (SIZE with "-" for "/"). With --runs N the
// timed simulation runs N times (by turns with the earlier build's: the
// earlier build, then this one, N times over), and the figures pooled
// over the turns follow for each build: the whole run's CPU (from outside,
// the program's user and system time), the first factorisation, a pass
// that kept every earlier pivot (its analysis and factorisation, over the
// first factorisation, and its step outside the LU); with --before also
// this build's whole run and kept pass's step outside the LU over the
// earlier build's. --by-blocks runs the
// by-blocks step solver ("KestranLU = no ;") instead of the system's own
// LU path.
//
// At every size it checks what the CI tests check at tiny: the Johansen
// and Gragg runs end with exit 0 and Status "ok"; with every shock 0 every
// result is exactly 0 and the updated data equal the base (bit for bit
// after Johansen and Euler, 1E-6 relative after Gragg); Johansen with
// every shock doubled doubles every result (1E-6 relative); Euler's
// distance to Gragg shrinks by 1.6 to 2.4 from 2 to 4 and from 4 to 8
// steps; Gragg with two and three subintervals under automatic accuracy
// gives a sufficient verdict per subinterval (the orchestrator's reader of
// the log's summaries). Beyond those, how the simulation behaves
// (check_behaviour); and, where it made the files, that the generator's
// peak memory is at most the Johansen run's. It prints the largest result
// of Johansen and Gragg, and the time and peak memory of the generator and
// of the runs timed. A failed check is printed and makes the exit code 1.
//
// With --lu the exported matrices go through the LU's timing driver
// (`lu_benchmark --peers lu_peers`, when built) beside the presets of the
// shared matrix generator (small and medium, seed 1, and large, seed 3,
// whose analysis has a late dense phase), each in a folder of
// its own; its lines include, for each matrix, a kept pass over the first
// factorisation and the "slow" growth rate over the default.
//
//   voskuv7_dv_simulation_benchmark [--large] [--lu] [--keep] [--seed N]
//                                   [--no-checks] [--sizes tiny,R/C/A,...]
//                                   [--data DIR] [--before PROGRAM] [--by-blocks]
//                                   [--tolerance REL] [--runs N]
//                                   [--servants 1,2 [--cmf NAME] [--goal RATIO] [--program PROGRAM]]
//   voskuv7_dv_simulation_benchmark --log FILE   (the table of a log kept)
//
// With --servants the Command file (gragg.cmf, or --cmf) runs without
// servants and with each count given ("-serv1", "-serv2" on the command
// line), by turns (--runs N times over), and nothing else: each run's
// wall, CPU (the servants' included) and the sum of its processes' peak
// memory, the phases of the master's and of each servant's passes (their
// folders kept with "-deb=124"), the means and the ratio of the wall
// without over the wall with servants against --goal (1.5), and beside
// each turn's ratio the bound the servants' order gives, computed from
// that turn's run without servants (bound_of), with the ratio's share of
// it; then every
// file each count's run writes against the run without, byte for byte in
// one folder, the time stamps and the servants word masked. --program runs
// another build's voskuv7-dv so (the figures before a change).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/dvaccsum.h"
#include "gui/data/hardata.h"
#include "gui/data/kxheader.h"
#include "model/voskuv7-dv/synth/export_lhs.h"
#include "model/voskuv7-dv/synth/synth_runs.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace sy = voskuv7_dv::synth;
using sy::runs::files_of;
using sy::runs::lines_of;
using sy::runs::lower;
using sy::runs::results;
using sy::runs::run;
using sy::runs::run_result;
using sy::runs::slurp;
using sy::runs::statements;

// ---- the log ------------------------------------------------------------------

// One figure of a pass: the program's CPU seconds and its elapsed phrase.
// A phase that runs more than once in a pass (an analysis redone afresh)
// adds both: `seconds` sums the elapsed phrases read, and `elapsed` is
// their sum written as the program writes one.
struct figure {
  double cpu = -1;
  std::string elapsed;
  long seconds = 0;
  bool awaits_elapsed = false;  // a CPU line read, its elapsed line not yet
  bool seen() const { return cpu >= 0; }
};

// The seconds of an elapsed phrase ("less than one second.", "2 minutes,
// 50 seconds.", ...).
long seconds_of(const std::string& phrase) {
  static const std::regex part(R"((\d+) (days|hours|minutes|seconds))");
  long total = 0;
  for (auto it = std::sregex_iterator(phrase.begin(), phrase.end(), part); it != std::sregex_iterator(); ++it) {
    const long v = std::stol((*it)[1].str());
    const std::string unit = (*it)[2].str();
    total += unit == "days" ? v * 86400 : unit == "hours" ? v * 3600 : unit == "minutes" ? v * 60 : v;
  }
  return total;
}

// Seconds as the program's elapsed phrase.
std::string phrase_of(long total) {
  if (total < 1) return "less than one second.";
  std::string p;
  if (total >= 86400) p += std::to_string(total / 86400) + " days, ";
  if (total % 86400 >= 3600) p += std::to_string(total % 86400 / 3600) + " hours, ";
  if (total % 3600 >= 60) p += std::to_string(total % 3600 / 60) + " minutes, ";
  if (total % 60 >= 1) p += std::to_string(total % 60) + " seconds.";
  return p;
}

// What a pass did with the pivots kept from an earlier one: nothing kept
// to try (the first pass, or a pattern other than the kept one), kept them
// all, kept them for some blocks only, or turned them down and analysed
// afresh.
enum class reuse { none, kept, partly, turned_down };

// The figures of one pass, from the line announcing it to the next.
struct pass_figures {
  std::string title;  // "pass 2 of 3" (", subinterval 1")
  figure formulas, equations, both, organising, analysis, factorisation, decomposition, simulation, backsolve, update,
      step;
  reuse pivots = reuse::none;
  bool other_pattern = false;  // the by-blocks path found entries the kept pattern lacks
  bool missed_check = false;   // its kept pivots did not solve its whole matrix: analysed again afresh
  double turned_down_cpu = 0;  // an unsuccessful refactorisation's CPU (by-blocks path)
};

// The seconds of a "[CPU ... is X seconds.]" line after `lead`.
std::optional<double> cpu_after(const std::string& line, const std::string& lead) {
  const auto at = line.find(lead);
  if (at == std::string::npos) return std::nullopt;
  try {
    return std::stod(line.substr(at + lead.size()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string elapsed_after(const std::string& line, const std::string& lead) {
  const auto at = line.find(lead);
  if (at == std::string::npos) return {};
  std::string s = line.substr(at + lead.size());
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<pass_figures> read_passes(const std::vector<std::string>& log) {
  // ", subinterval N" only when the run has several.
  static const std::regex begin(R"(--->  Beginning pass number (\d+) of (\d+)-pass calculation(, subinterval (\d+))?\.)");
  struct rule {
    figure pass_figures::*slot;
    const char* cpu;
    const char* elapsed;
  };
  // The CPU line and the elapsed line after it; the LU kernels' own lines
  // are those of the analysis (the own path's or the original one's) and
  // of the factorisation.
  static const rule rules[] = {
      {&pass_figures::formulas, "[CPU for reads, formulas etc is ", "Elapsed time for reads, formulas etc is:"},
      {&pass_figures::equations, "[CPU for equations is ", "Elapsed time for equations is:"},
      {&pass_figures::both, "[CPU for formulas and equations is ", "Elapsed time for formulas and equations is:"},
      {&pass_figures::analysis, "[CPU time for KXLU analysis is ", "Elapsed time for  KXLU analysis is:"},
      {&pass_figures::analysis, "[CPU time for MA48A is ", "Elapsed time for MA48A is:"},
      {&pass_figures::factorisation, "[CPU time for MA48B is ", "Elapsed time for MA48B is:"},
      {&pass_figures::decomposition, "[CPU time for LU decomposition is ", "Elapsed time for LU decomposition is:"},
      {&pass_figures::simulation, "[CPU for simulation is ", "Elapsed time for simulation is:"},
      {&pass_figures::backsolve, "[CPU for backsolve is ", "Elapsed time for backsolve is:"},
      {&pass_figures::update, "[CPU for update is ", "Elapsed time for update is:"},
  };
  std::vector<pass_figures> passes;
  for (const std::string& line : log) {
    std::smatch m;
    if (std::regex_search(line, m, begin)) {
      passes.push_back({});
      passes.back().title =
          "pass " + m[1].str() + " of " + m[2].str() + (m[4].matched ? ", subinterval " + m[4].str() : std::string());
      continue;
    }
    if (passes.empty()) continue;
    pass_figures& p = passes.back();
    // The own path's analysis says whether it kept the earlier pivots; the
    // by-blocks path tries them in its refactorisation and says when that
    // failed and the step was analysed afresh.
    if (line.find(" Reusing strong connect permutations") != std::string::npos) {
      p.pivots = reuse::turned_down;  // unless the analysis says it kept some
    } else if (line.find(" ReUse of pivots successful") != std::string::npos) {
      p.pivots = reuse::kept;
    } else if (line.find(" Only part of previous pivots have been reused") != std::string::npos) {
      p.pivots = reuse::partly;
    } else if (line.find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos) {
      p.pivots = reuse::kept;
    } else if (line.find("partial reuse of pivots") != std::string::npos) {
      p.pivots = reuse::partly;
    } else if (line.find("(Unable to reuse pivots") != std::string::npos) {
      p.other_pattern = true;
    } else if (line.find("(The pivots kept from an earlier pass do not solve this pass's matrix: analysing it "
                         "afresh.)") != std::string::npos) {
      p.missed_check = true;
    } else if (line.find("reusing pivots unsuccessful") != std::string::npos) {
      p.pivots = reuse::turned_down;
    } else if (const auto cpu = cpu_after(line, "[CPU time for (unsuccessful) MA48B is ")) {
      p.turned_down_cpu += *cpu;
    } else if (const auto cpu = cpu_after(line, "[CPU for organising equations is ")) {
      p.organising.cpu = (p.organising.seen() ? p.organising.cpu : 0.0) + *cpu;
      p.organising.elapsed = "-";
    }
    for (const rule& r : rules) {
      figure& f = p.*(r.slot);
      if (const auto cpu = cpu_after(line, r.cpu)) {
        // A kernel that runs twice in a pass (a redone factorisation or
        // analysis) adds, its CPU and its elapsed time alike.
        f.cpu = (f.seen() ? f.cpu : 0.0) + *cpu;
        f.awaits_elapsed = true;
      } else if (f.awaits_elapsed && line.find(r.elapsed) != std::string::npos) {
        f.seconds += seconds_of(elapsed_after(line, r.elapsed));
        f.elapsed = phrase_of(f.seconds);
        f.awaits_elapsed = false;
      }
    }
    if (const auto cpu = cpu_after(line, "[CPU for step ")) {
      // " [CPU for step 3 is 0.01 seconds.]"
      const auto is = line.find(" is ", line.find("[CPU for step "));
      if (is != std::string::npos) p.step.cpu = std::stod(line.substr(is + 4));
    } else if (p.step.seen() && p.step.elapsed.empty() && line.find("Elapsed time for step ") != std::string::npos) {
      const auto is = line.find(" is:");
      p.step.elapsed = is == std::string::npos ? std::string() : elapsed_after(line, line.substr(0, is + 4));
    }
  }
  return passes;
}

// A figure as "CPU/elapsed" ("-" where the pass has none).
std::string cell(const figure& f) {
  if (!f.seen()) return "-";
  char buf[64];
  std::string e = f.elapsed == "less than one second." ? "<1s" : f.elapsed;
  if (e.size() > 1 && e.back() == '.') e.pop_back();
  for (const char* word : {" seconds", " minutes,", " hours,"}) {
    for (auto at = e.find(word); at != std::string::npos; at = e.find(word)) {
      e.replace(at, std::string(word).size(), std::string(1, word[1]));
    }
  }
  e.erase(std::remove(e.begin(), e.end(), ' '), e.end());
  std::snprintf(buf, sizeof buf, "%.2f/%s", f.cpu, e.empty() ? "?" : e.c_str());
  return buf;
}

void print_passes(const std::vector<pass_figures>& passes) {
  std::printf("  %-28s %11s %11s %11s %11s %11s %11s %11s %11s %11s %11s %11s %6s\n", "CPU s/elapsed", "formulas",
              "submatrices", "both", "organising", "LU analyse", "factorise", "LU", "solve", "backsolve", "update",
              "step", "LU %");
  for (const pass_figures& p : passes) {
    figure solve;
    if (p.simulation.seen()) {
      solve.cpu = std::max(0.0, p.simulation.cpu - (p.decomposition.seen() ? p.decomposition.cpu : 0.0));
      solve.elapsed = "rest";
    }
    std::string share = "-";
    if (p.decomposition.seen() && p.step.seen() && p.step.cpu > 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.0f", 100.0 * p.decomposition.cpu / p.step.cpu);
      share = buf;
    }
    std::string solve_cell = solve.seen() ? cell(solve) : "-";
    if (solve.seen()) solve_cell = solve_cell.substr(0, solve_cell.find('/'));
    std::string organising = p.organising.seen() ? cell(p.organising) : "-";
    organising = organising.substr(0, organising.find('/'));
    std::printf("  %-28s %11s %11s %11s %11s %11s %11s %11s %11s %11s %11s %11s %6s\n", p.title.c_str(),
                cell(p.formulas).c_str(), cell(p.equations).c_str(), cell(p.both).c_str(), organising.c_str(),
                cell(p.analysis).c_str(), cell(p.factorisation).c_str(),
                cell(p.decomposition).c_str(), solve_cell.c_str(), cell(p.backsolve).c_str(), cell(p.update).c_str(),
                cell(p.step).c_str(), share.c_str());
  }
}

// The LU's share of a pass that factorised: CPU of the LU decomposition
// over the step's, and the parts of the step.
void print_share(const char* which, const pass_figures* p) {
  if (p == nullptr) {
    std::printf("  LU share, %s: no such pass\n", which);
    return;
  }
  const double step = p->step.seen() ? p->step.cpu : 0.0;
  const auto pct = [&](const figure& f) { return f.seen() && step > 0 ? 100.0 * f.cpu / step : 0.0; };
  std::printf("  LU share, %s (%s): %.0f%% of the step's %.2f s CPU (formulas %.0f%%, submatrices %.0f%%, "
              "backsolve %.0f%%, update %.0f%%)\n",
              which, p->title.c_str(), pct(p->decomposition), step, pct(p->formulas), pct(p->equations),
              pct(p->backsolve), pct(p->update));
}

// How often the passes that factorised analysed afresh and what their
// analyses cost, beside the passes that kept earlier pivots.
void print_reanalysis(const std::vector<pass_figures>& passes) {
  int factorised = 0, fresh = 0, turned_down = 0, other_pattern = 0, missed_check = 0, kept = 0, partly = 0;
  double fresh_cpu = 0, kept_cpu = 0, step_cpu = 0, unsuccessful_cpu = 0;
  for (std::size_t k = 0; k < passes.size(); ++k) {
    const pass_figures& p = passes[k];
    if (!p.decomposition.seen()) continue;
    ++factorised;
    step_cpu += p.step.seen() ? p.step.cpu : 0.0;
    const double a = p.analysis.seen() ? p.analysis.cpu : 0.0;
    unsuccessful_cpu += p.turned_down_cpu;
    if (p.missed_check) {
      // Its kept pivots were tried, then it was analysed afresh: both
      // analyses are its cost.
      ++fresh;
      ++missed_check;
      fresh_cpu += a;
    } else if (p.pivots == reuse::kept) {
      ++kept;
      kept_cpu += a;
    } else if (p.pivots == reuse::partly) {
      ++partly;
      kept_cpu += a;
    } else {
      ++fresh;
      fresh_cpu += a;
      turned_down += p.pivots == reuse::turned_down;
      other_pattern += p.other_pattern;
    }
  }
  std::printf("  analyses: %d of the %d passes that factorised analysed afresh (%d after the kept pivots were turned "
              "down, %d for entries outside the kept pattern, %d after the kept pivots did not solve the pass's "
              "matrix), %.2f s CPU of analysis (%.0f%% of the factorising passes' %.2f s)%s; %d kept every earlier pivot "
              "and %d some, %.2f s CPU of analysis\n",
              fresh, factorised, turned_down, other_pattern, missed_check, fresh_cpu + unsuccessful_cpu,
              step_cpu > 0 ? 100.0 * (fresh_cpu + unsuccessful_cpu) / step_cpu : 0.0, step_cpu,
              unsuccessful_cpu > 0 ? (" with " + std::to_string(unsuccessful_cpu) + " s of unsuccessful refactorisations").c_str()
                                   : "",
              kept, partly, kept_cpu);
}

// What a pass that kept every earlier pivot costs beside a fresh
// factorisation: its analysis (the trial on the kept pivots) and its
// factorisation together, over the first pass's factorisation alone (the
// factorisation after its analysis), each kept pass and their mean.
void print_kept_ratio(const std::vector<pass_figures>& passes) {
  if (passes.empty() || !passes.front().factorisation.seen() || passes.front().factorisation.cpu <= 0) {
    std::printf("  kept pass / first factorisation: no first factorisation timed\n");
    return;
  }
  const double first = passes.front().factorisation.cpu;
  std::vector<double> ratio;
  for (std::size_t k = 1; k < passes.size(); ++k) {
    const pass_figures& p = passes[k];
    if (p.pivots != reuse::kept || p.missed_check || !p.analysis.seen()) continue;
    ratio.push_back((p.analysis.cpu + (p.factorisation.seen() ? p.factorisation.cpu : 0.0)) / first);
  }
  if (ratio.empty()) {
    std::printf("  kept pass / first factorisation: no pass kept every earlier pivot\n");
    return;
  }
  double sum = 0;
  std::string each;
  for (const double r : ratio) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%.2f", each.empty() ? "" : " ", r);
    each += buf;
    sum += r;
  }
  std::printf("  kept pass / first factorisation (%.2f s CPU): mean %.2f over %zu kept passes (%s)\n", first,
              sum / static_cast<double>(ratio.size()), ratio.size(), each.c_str());
}

// Before and after, pass by pass: the step and the parts the set-up and the
// LU take, the earlier build's figure first.
void print_side_by_side(const std::vector<pass_figures>& before, const std::vector<pass_figures>& after) {
  const auto cpu = [](const figure& f) {
    if (!f.seen()) return std::string("-");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", f.cpu);
    return std::string(buf);
  };
  const auto both = [&](const figure& b, const figure& a) { return cpu(b) + " -> " + cpu(a); };
  std::printf("  %-28s %16s %16s %16s %16s %16s %16s\n", "CPU s, before -> after", "submatrices", "organising",
              "LU analyse", "factorise", "LU", "step");
  for (std::size_t k = 0; k < std::max(before.size(), after.size()); ++k) {
    static const pass_figures none;
    const pass_figures& b = k < before.size() ? before[k] : none;
    const pass_figures& a = k < after.size() ? after[k] : none;
    std::printf("  %-28s %16s %16s %16s %16s %16s %16s\n", (k < after.size() ? a.title : b.title).c_str(),
                both(b.equations, a.equations).c_str(), both(b.organising, a.organising).c_str(),
                both(b.analysis, a.analysis).c_str(), both(b.factorisation, a.factorisation).c_str(),
                both(b.decomposition, a.decomposition).c_str(), both(b.step, a.step).c_str());
  }
  double sb = 0, sa = 0;
  for (const auto& p : before) sb += p.step.seen() ? p.step.cpu : 0.0;
  for (const auto& p : after) sa += p.step.seen() ? p.step.cpu : 0.0;
  std::printf("  %-28s %16s %16s %16s %16s %16s %16s\n", "all passes", "", "", "", "", "",
              (cpu(figure{sb, {}}) + " -> " + cpu(figure{sa, {}})).c_str());
}

// The figures of one build pooled over the turns of a size: the whole
// run's CPU (the program's own, from outside), the first pass's
// factorisation, and the passes that kept every earlier pivot: their
// analysis and factorisation together and their step outside the LU (the
// step's CPU less the LU decomposition's). Each a mean over every turn's
// passes.
struct pooled_figures {
  int turns = 0, kept = 0;
  double run_cpu = 0, first = 0, kept_lu = 0, kept_outside = 0, peak_mb = 0;
  double mean_run() const { return turns > 0 ? run_cpu / turns : 0.0; }
  double mean_peak() const { return turns > 0 ? peak_mb / turns : 0.0; }
  double mean_first() const { return turns > 0 ? first / turns : 0.0; }
  double mean_kept_lu() const { return kept > 0 ? kept_lu / kept : 0.0; }
  double mean_kept_outside() const { return kept > 0 ? kept_outside / kept : 0.0; }
};

void pool(pooled_figures& f, const std::vector<pass_figures>& passes, double run_cpu, double peak_mb) {
  ++f.turns;
  f.run_cpu += run_cpu;
  f.peak_mb += peak_mb;
  if (!passes.empty() && passes.front().factorisation.seen()) f.first += passes.front().factorisation.cpu;
  for (std::size_t k = 1; k < passes.size(); ++k) {
    const pass_figures& p = passes[k];
    if (p.pivots != reuse::kept || p.missed_check || !p.analysis.seen()) continue;
    ++f.kept;
    f.kept_lu += p.analysis.cpu + (p.factorisation.seen() ? p.factorisation.cpu : 0.0);
    if (p.step.seen() && p.decomposition.seen()) f.kept_outside += p.step.cpu - p.decomposition.cpu;
  }
}

void print_pooled(const char* which, const pooled_figures& f) {
  std::printf("  pooled over %d turn(s), %s: whole run %.2f s CPU, peak resident memory %.0f MB; first "
              "factorisation %.3f s; a kept pass "
              "(%d) %.3f s of analysis and factorisation, %.2f of the first factorisation; its step outside the LU "
              "%.3f s\n",
              f.turns, which, f.mean_run(), f.mean_peak(), f.mean_first(), f.kept, f.mean_kept_lu(),
              f.mean_first() > 0 ? f.mean_kept_lu() / f.mean_first() : 0.0, f.mean_kept_outside());
}

// The run's peak resident memory and CPU over the earlier build's, each a
// mean over the turns (goals: at most 0.65 of its memory, at most 1.10 of
// its CPU).
void print_memory_goal(const pooled_figures& before, const pooled_figures& after) {
  const double peak = before.mean_peak() > 0 ? after.mean_peak() / before.mean_peak() : 0.0;
  const double run = before.mean_run() > 0 ? after.mean_run() / before.mean_run() : 0.0;
  std::printf("  this build over the earlier one: peak resident memory %.0f MB against %.0f MB, %.3f (goal 0.65: "
              "%s); whole run's CPU %.3f (at most 1.10: %s)\n",
              after.mean_peak(), before.mean_peak(), peak, peak <= 0.65 ? "met" : "not met", run,
              run <= 1.10 ? "met" : "not met");
}

// This build against the earlier one by the goal's figures: the whole
// run's CPU (goal: at most 0.80 of the earlier build's) and a kept pass's
// step outside the LU (goal: at most half).
void print_goal(const pooled_figures& before, const pooled_figures& after) {
  const double run = before.mean_run() > 0 ? after.mean_run() / before.mean_run() : 0.0;
  const double outside = before.mean_kept_outside() > 0 ? after.mean_kept_outside() / before.mean_kept_outside() : 0.0;
  std::printf("  this build over the earlier one: whole run's CPU %.3f (goal 0.80: %s); a kept pass's step outside "
              "the LU %.3f (goal 0.50: %s); kept pass / first factorisation %.2f -> %.2f (goal 0.85)\n",
              run, run > 0 && run <= 0.80 ? "met" : "not met", outside,
              outside > 0 && outside <= 0.50 ? "met" : "not met",
              before.mean_first() > 0 ? before.mean_kept_lu() / before.mean_first() : 0.0,
              after.mean_first() > 0 ? after.mean_kept_lu() / after.mean_first() : 0.0);
}

// ---- the runs -------------------------------------------------------------------

// The largest result in size of a run and how many exceed 10 and 100.
std::string result_sizes(const fs::path& dir, const std::string& cmf) {
  std::string emes;
  const auto x = results(dir / files_of(dir, cmf).solution, emes);
  if (x.empty()) return "no results (" + emes + ")";
  double largest = 0;
  std::size_t above10 = 0, above100 = 0;
  for (double v : x) {
    largest = std::max(largest, std::fabs(v));
    above10 += std::fabs(v) > 10;
    above100 += std::fabs(v) > 100;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "largest |result| %.4g, %zu above 10 and %zu above 100 of %zu", largest, above10,
                above100, x.size());
  return buf;
}

// ---- the checks -----------------------------------------------------------------

struct checker {
  int failed = 0;
  void report(bool ok, const std::string& what, const std::string& detail = {}) {
    std::printf("  check %-62s %s%s%s\n", what.c_str(), ok ? "ok" : "FAILED", detail.empty() ? "" : ": ",
                detail.c_str());
    if (!ok) ++failed;
  }
};

bool ran_ok(checker& c, const std::string& what, const run_result& r) {
  const bool ok = r.exit_code == 0 && r.status == "ok";
  c.report(ok, what + ": exit 0, Status ok",
           ok ? "" : "exit " + std::to_string(r.exit_code) + ", Status " + (r.status.empty() ? "?" : r.status));
  return ok;
}

void check_zero_shocks(checker& c, const fs::path& dir, const std::string& cmf, double rel) {
  if (!fs::exists(dir / cmf)) return c.report(false, cmf, "no such Command file");
  const run_result r = run(dir, cmf);
  if (!ran_ok(c, cmf, r)) return;
  const sy::runs::cmf_files f = files_of(dir, cmf);
  std::string emes;
  const auto x = results(dir / f.solution, emes);
  std::size_t nonzero = 0;
  for (double v : x) nonzero += v != 0.0;
  c.report(!x.empty() && nonzero == 0, cmf + ": every result exactly 0",
           x.empty() ? "no results (" + emes + ")" : std::to_string(nonzero) + " of " + std::to_string(x.size()) + " not 0");
  if (f.updated.empty()) return c.report(false, cmf + ": updated data", "no updated file statement");
  for (const auto& [logical, name] : f.updated) {
    const auto base = f.data.find(logical);
    if (base == f.data.end()) {
      c.report(false, cmf + ": updated " + logical, "no base file");
      continue;
    }
    const std::string d = sy::runs::data_difference(dir / base->second, dir / name, rel);
    c.report(d.empty(), cmf + ": " + name + (rel == 0 ? " equals the base bit for bit" : " equals the base to 1E-6"), d);
  }
}

// Returns the peak resident memory of the Johansen run (MB; 0 where it
// did not end ok).
double check_doubling(checker& c, const fs::path& dir) {
  for (const char* cmf : {"johansen.cmf", "johansen-double.cmf"}) {
    if (!fs::exists(dir / cmf)) {
      c.report(false, cmf, "no such Command file");
      return 0;
    }
  }
  const run_result one = run(dir, "johansen.cmf"), two = run(dir, "johansen-double.cmf");
  const bool ok1 = ran_ok(c, "johansen.cmf", one), ok2 = ran_ok(c, "johansen-double.cmf", two);
  if (!ok1 || !ok2) return 0;
  std::string emes;
  const auto x1 = results(dir / files_of(dir, "johansen.cmf").solution, emes);
  const auto x2 = results(dir / files_of(dir, "johansen-double.cmf").solution, emes);
  std::string detail;
  if (x1.empty() || x1.size() != x2.size()) {
    detail = "results of " + std::to_string(x1.size()) + " and " + std::to_string(x2.size()) + " components";
  }
  double largest = 0;
  for (double v : x1) largest = std::max(largest, std::fabs(v));
  for (std::size_t i = 0; detail.empty() && i < x1.size(); ++i) {
    if (std::fabs(x2[i] - 2 * x1[i]) > 1e-6 * std::fabs(2 * x1[i]) + 1e-12 * largest) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "component %zu: %.9g doubled to %.9g", i + 1, x1[i], x2[i]);
      detail = buf;
    }
  }
  c.report(detail.empty() && largest > 0, "johansen-double.cmf doubles every result (1E-6)",
           detail.empty() && largest == 0 ? "every result 0" : detail);
  std::printf("  johansen.cmf: %s; %.1f s, peak resident memory %.0f MB\n", result_sizes(dir, "johansen.cmf").c_str(),
              one.wall, one.peak_mb);
  return one.peak_mb;
}

// How the simulation behaves (runs::measure_behaviour): Euler 2, 4 and 8
// approach Gragg 2-4-6 at first order (the distance over the components
// whose Gragg result exceeds 0.01 shrinks by 1.6 to 2.4 per doubling),
// Gragg with two subintervals under automatic accuracy ends within four
// and agrees with one Gragg run to 1 per cent, Gragg's largest result
// is at most ten times the largest shock, Gragg 2-4-6 agrees with 4-6-8 to
// 1 per cent and the Johansen tangent at the path's end lies within a
// factor 1.5 of the first (each component of at least a tenth of the first's
// largest keeps its sign and its size to that factor).
void check_behaviour(checker& c, const fs::path& dir) {
  const sy::runs::behaviour b = sy::runs::measure_behaviour(dir);
  if (!b.failure.empty()) return c.report(false, "behaviour runs", b.failure);
  for (std::size_t k = 0; k < b.euler_ratio.size(); ++k) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "distances %.4g to %.4g, ratio %.3g", b.euler_distance[k], b.euler_distance[k + 1],
                  b.euler_ratio[k]);
    c.report(b.euler_ratio[k] >= 1.6 && b.euler_ratio[k] <= 2.4,
             "Euler " + std::to_string(2 << k) + " to " + std::to_string(4 << k) + " steps: shrinks by 1.6 to 2.4", buf);
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d subintervals, largest difference %.3g", b.subintervals, b.subinterval_difference);
  c.report(b.subintervals >= 2 && b.subintervals <= 4 && b.subinterval_difference <= 0.01,
           "gragg-sub2.cmf: within 4 subintervals, Gragg's results to 1%", buf);
  std::snprintf(buf, sizeof buf, "largest result %.4g, largest shock %.4g", b.largest_result, b.largest_shock);
  c.report(b.largest_shock > 0 && b.largest_result <= 10 * b.largest_shock,
           "gragg.cmf: largest result at most 10 times the largest shock", buf);
  std::snprintf(buf, sizeof buf, "largest difference %.3g", b.gragg_difference);
  c.report(b.gragg_difference <= sy::runs::kGraggAgreement, "gragg.cmf: Gragg 4-6-8's results to 1%", buf);
  std::snprintf(buf, sizeof buf, "largest factor %.3g", b.tangent_factor);
  c.report(b.tangent_factor <= sy::runs::kTangentFactor,
           "johansen-end.cmf: the tangent at the end within a factor 1.5 of the first", buf);
}

// Gragg with subintervals under automatic accuracy: the orchestrator's
// reader of the log's accuracy summaries gives a verdict (results counted,
// a face from 0 to 10) for every subinterval the log begins, each of which
// the log finds sufficient.
void check_subintervals(checker& c, const fs::path& dir) {
  for (const char* cmf : {"gragg-sub2.cmf", "gragg-sub3.cmf"}) {
    const run_result r = run(dir, cmf);
    if (!ran_ok(c, cmf, r)) continue;
    const std::string log = slurp(dir / (sy::runs::stem_of(cmf) + ".log"));
    std::set<std::int32_t> sufficient;
    std::int32_t done = 0;
    for (const std::string& line : lines_of(log)) {
      std::smatch m;
      if (std::regex_search(line, m, std::regex(R"(\+\+\+>  Beginning subinterval number (\d+)\.)"))) {
        done = std::max(done, std::stoi(m[1].str()));
      } else if (std::regex_search(line, m, std::regex(R"(Accuracy for subinterval (\d+) is sufficient)"))) {
        sufficient.insert(std::stoi(m[1].str()));
      }
    }
    dvaccsum::TAccSummary acc;
    std::string e;
    const bool read = dvaccsum::GetAccSummary((dir / (sy::runs::stem_of(cmf) + ".log")).string(),
                                              static_cast<std::int32_t>(files_of(dir, cmf).updated.size()), true, &acc, e);
    std::string detail = read ? "" : "summaries not read: " + e;
    if (read && (done < 2 || acc.NSubInt != done + 1 || !acc.IsOverallSummary)) {
      detail = std::to_string(done) + " subintervals begun, " + std::to_string(acc.NSubInt) + " summaries";
    }
    for (std::int32_t k = 1; read && detail.empty() && k <= done + 1; ++k) {
      std::int32_t counted = 0;
      for (std::int32_t n : acc.DecPlaces[static_cast<std::size_t>(k)][dvaccsum::tstVars]) counted += n;
      const std::int32_t face = acc.TheFaceNo[static_cast<std::size_t>(k)][dvaccsum::tstVars];
      if ((k <= done && sufficient.count(k) == 0) || counted == 0 || face < 0 || face > 10) {
        detail = "summary " + std::to_string(k) + ": no sufficient verdict or no results counted";
      }
    }
    c.report(detail.empty(), std::string(cmf) + ": a verdict per subinterval",
             detail.empty() ? std::to_string(done) + " subintervals, " + result_sizes(dir, cmf) : detail);
  }
}

// ---- the sizes ------------------------------------------------------------------

bool parse_size(const std::string& s) {
  if (s == "tiny") return true;
  int r = 0, c = 0, a = 0;
  char tail = 0;
  return std::sscanf(s.c_str(), "%d/%d/%d%c", &r, &c, &a, &tail) == 3;
}

std::string folder_name(std::string size) {
  std::replace(size.begin(), size.end(), '/', '-');
  return size;
}

// gragg.cmf, asking where it does not for the CPU lines, the Equations file
// and the Environment file (in a copy of its own).
std::string timing_command_file(const fs::path& dir, bool by_blocks) {
  const std::string text = slurp(dir / "gragg.cmf");
  bool cpu = false, eq = false, env = false;
  for (const std::string& s : statements(text)) {
    const std::string l = lower(s);
    cpu = cpu || std::regex_match(l, std::regex(R"(cpu\s*=\s*yes)"));
    eq = eq || std::regex_match(l, std::regex(R"(equations\s+file\s*=.*)"));
    env = env || std::regex_match(l, std::regex(R"(save\s+environment\s+file.*)"));
  }
  if (cpu && eq && env && !by_blocks) return "gragg.cmf";
  std::ofstream out(dir / "bench-gragg.cmf");
  out << text << "\n";
  if (by_blocks) out << "KestranLU = no ;\n";
  if (!cpu) out << "CPU = yes ;\n";
  if (!eq) out << "equations file = bench-gragg ;\n";
  if (!env) out << "save environment file bench-gragg ;\n";
  return "bench-gragg.cmf";
}

// A copy of the timing Command file for the earlier build: every file it
// writes (Solution, updated data, Equations and Environment files) under a
// name of its own, "before-" in front. Line by line, each such statement
// on a line of its own (as the generator and timing_command_file write
// them); names with <cmf> follow the copy's name by themselves.
std::string before_command_file(const fs::path& dir, const std::string& cmf) {
  static const std::regex written(
      R"(^(\s*(updated\s+file\s+\w+\s*=|equations\s+file\s*=|save\s+environment\s+file|solution\s+file\s*=)\s*)([^\s;]+)(\s*;.*)$)",
      std::regex::icase);
  std::ofstream out(dir / ("before-" + cmf));
  for (const std::string& line : lines_of(slurp(dir / cmf))) {
    std::smatch m;
    const bool named = std::regex_match(line, m, written) && m[3].str().find("<cmf>") == std::string::npos;
    out << (named ? m[1].str() + "before-" + m[3].str() + m[4].str() : line) << "\n";
  }
  return "before-" + cmf;
}

// The earlier build and this one give the same results and updated data:
// bit for bit (`rel` 0), or each result within `rel` of the largest
// |result| and each datum within `rel` of the larger of its two values
// (builds that choose other pivots round otherwise). The differences are
// printed either way.
void check_same_results(checker& c, const fs::path& dir, const std::string& before_cmf, const std::string& cmf,
                        double rel) {
  std::string emes;
  const auto fb = files_of(dir, before_cmf), fa = files_of(dir, cmf);
  const auto xb = results(dir / fb.solution, emes), xa = results(dir / fa.solution, emes);
  std::size_t differ = 0;
  double largest = 0, worst = 0;
  for (std::size_t i = 0; i < std::min(xb.size(), xa.size()); ++i) {
    differ += xb[i] != xa[i];
    largest = std::max(largest, std::fabs(xb[i]));
    worst = std::max(worst, std::fabs(xb[i] - xa[i]));
  }
  char detail[160];
  std::snprintf(detail, sizeof detail, "%zu differ, by at most %.3g (%.3g of the largest |result|)", differ, worst,
                largest > 0 ? worst / largest : 0.0);
  char within[32];
  std::snprintf(within, sizeof within, "to %g", rel);
  const std::string what = rel == 0 ? "bit for bit" : within;
  c.report(!xa.empty() && xa.size() == xb.size() && (rel == 0 ? differ == 0 : worst <= rel * largest),
           "the earlier build's results " + what,
           xa.empty() || xa.size() != xb.size()
               ? "results of " + std::to_string(xb.size()) + " and " + std::to_string(xa.size()) + " components"
               : detail);
  for (const auto& [logical, name] : fa.updated) {
    const auto b = fb.updated.find(logical);
    if (b == fb.updated.end()) continue;
    const std::string d = sy::runs::data_difference(dir / b->second, dir / name, rel);
    c.report(d.empty(), "the earlier build's " + name + " " + what, d);
  }
}

// Every file the two builds write, byte for byte: each build runs the
// Command file once more as "voskuv7-dv" in the same folder (`same-files`,
// its inputs copied in), so that the names and folders the files record
// are the same, and the files each run writes are kept apart. The run's
// time stamps ("at 06:12:41 on 02-JAN-2027") are the one thing allowed to
// differ; a file that differs otherwise, or that one build wrote and the
// other did not, fails the check where `exact`.
std::string masked_time_stamps(std::string bytes) {
  static const std::regex stamp(R"(at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4})");
  return std::regex_replace(bytes, stamp, "at 00:00:00 on 00-XXX-0000");
}

void compare_written_files(checker& c, const fs::path& dir, const std::string& cmf, const fs::path& before,
                           bool exact) {
  const fs::path work = dir / "same-files";
  std::map<std::string, std::map<std::string, std::string>> written;  // build -> file -> bytes
  for (const auto& [build, program] : {std::pair<std::string, fs::path>{"earlier", before},
                                       std::pair<std::string, fs::path>{"this", fs::path(KX_VOSKUV7_DV)}}) {
    fs::remove_all(work);
    fs::create_directories(work);
    for (const std::string& name : {std::string("voskuv7-dv.axs"), std::string("voskuv7-dv.axt"),
                                   std::string("basedata.har"), cmf})
      if (fs::exists(dir / name)) fs::copy_file(dir / name, work / name);
    fs::copy_file(program, work / "voskuv7-dv");
    std::set<std::string> inputs;
    for (const auto& e : fs::directory_iterator(work)) inputs.insert(e.path().filename().string());
    const run_result r = run(work, cmf);
    std::printf("  %s build once more in %s: exit %d, Status %s\n", build.c_str(), work.c_str(), r.exit_code,
                r.status.c_str());
    const std::string stem = sy::runs::stem_of(cmf);
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string name = e.path().filename().string();
      // The run's own files that are not its output: its control file, log
      // and report (which hold CPU and elapsed times).
      if (inputs.count(name) != 0 || name == stem + ".sti" || name == stem + ".log" || name == stem + ".rpt" ||
          !e.is_regular_file())
        continue;
      written[build][name] = slurp(e.path());
    }
  }
  fs::remove_all(work);
  std::set<std::string> names;
  for (const auto& [build, files] : written)
    for (const auto& [name, bytes] : files) names.insert(name);
  std::size_t differ = 0;
  std::printf("  every file written, the earlier build's against this one's (time stamps masked):\n");
  for (const std::string& name : names) {
    const auto b = written["earlier"].find(name), a = written["this"].find(name);
    std::string verdict;
    if (b == written["earlier"].end() || a == written["this"].end()) {
      verdict = b == written["earlier"].end() ? "written by this build only" : "written by the earlier build only";
    } else if (b->second == a->second) {
      verdict = "the same bytes (" + std::to_string(a->second.size()) + ")";
    } else if (masked_time_stamps(b->second) == masked_time_stamps(a->second)) {
      verdict = "the same bytes but for the time stamps (" + std::to_string(a->second.size()) + ")";
    } else {
      verdict = "DIFFERENT (" + std::to_string(b->second.size()) + " and " + std::to_string(a->second.size()) +
                " bytes)";
    }
    const bool same = verdict.rfind("the same", 0) == 0;
    differ += !same;
    std::printf("    %-28s %s\n", name.c_str(), verdict.c_str());
  }
  if (exact)
    c.report(differ == 0 && !names.empty(), "every file written the same as the earlier build's",
             std::to_string(names.size()) + " files, " + std::to_string(differ) + " differ");
}

// ---- servants ----------------------------------------------------------------

// A run of the program and every process below it (a master and its
// servants): wall and CPU (user and system, the servants' included: the
// master reaps them) and the peak resident memory of each process, read
// every 10 ms; their sum and the largest.
struct tree_run {
  int exit_code = -1;
  double wall = 0, cpu = 0, peak_sum_mb = 0, peak_largest_mb = 0;
  std::string log;
};

void high_water_of_tree(pid_t pid, std::map<pid_t, long>& marks) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) marks[pid] = std::max(marks[pid], std::atol(line.c_str() + 6));
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (long child = 0; children >> child;) high_water_of_tree(static_cast<pid_t>(child), marks);
}

tree_run run_tree(const fs::path& dir, const std::string& cmf, const std::vector<std::string>& extra) {
  const std::string stem = sy::runs::stem_of(cmf);
  std::vector<std::string> args{"-cmf", cmf, "-los", stem + ".log"};
  args.insert(args.end(), extra.begin(), extra.end());
  tree_run r;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = kx_testing::start_program((dir / "voskuv7-dv").string(), args, dir);
  if (pid < 0) return r;
  std::map<pid_t, long> marks;
  int status = 0;
  for (;;) {
    high_water_of_tree(pid, marks);
    struct rusage usage {};
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
      break;
    }
    if (done < 0) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (const auto& [p, kb] : marks) {
    r.peak_sum_mb += static_cast<double>(kb) / 1024.0;
    r.peak_largest_mb = std::max(r.peak_largest_mb, static_cast<double>(kb) / 1024.0);
  }
  r.log = slurp(dir / (stem + ".log"));
  return r;
}

// The CPU of every phase of a process's passes, summed over its passes:
// where its time went.
void print_phase_sums(const char* who, const std::vector<pass_figures>& passes, const std::string& whole) {
  double f = 0, e = 0, both = 0, org = 0, an = 0, fa = 0, so = 0, bs = 0, up = 0, st = 0;
  const auto add = [](double& sum, const figure& x) { sum += x.seen() ? x.cpu : 0.0; };
  for (const pass_figures& p : passes) {
    add(f, p.formulas);
    add(e, p.equations);
    add(both, p.both);
    add(org, p.organising);
    add(an, p.analysis);
    add(fa, p.factorisation);
    add(bs, p.backsolve);
    add(up, p.update);
    add(st, p.step);
    if (p.simulation.seen()) so += std::max(0.0, p.simulation.cpu - (p.decomposition.seen() ? p.decomposition.cpu : 0.0));
  }
  std::printf("  %-10s %3zu passes, CPU s: formulas %.2f, submatrices %.2f (with formulas %.2f), organising %.2f, "
              "analysis %.2f, factorisation %.2f, solve %.2f, backsolve %.2f, update %.2f; steps %.2f%s\n",
              who, passes.size(), f, e, both, org, an, fa, so, bs, up, st, whole.c_str());
}

// The line of `log` that holds `text` (trimmed), or "".
std::string line_with(const std::string& log, const std::string& text) {
  for (const std::string& line : lines_of(log))
    if (line.find(text) != std::string::npos) return line.substr(std::min(line.find_first_not_of(' '), line.size()));
  return {};
}

// `bytes` with the run's time stamps and the command line's servants word
// (which the Solution file records) masked.
std::string masked_for_servants(std::string bytes) {
  bytes = masked_time_stamps(bytes);
  for (const char* word : {" -serv1", " -serv2"})
    for (auto at = bytes.find(word); at != std::string::npos; at = bytes.find(word, at))
      bytes.replace(at, std::string(word).size(), std::string(std::string(word).size(), ' '));
  return bytes;
}

// What the order of a run with servants bounds its wall at, from the run
// without servants' own passes: the servants start after the master's
// first solve of a subinterval, which gives every solution's first step,
// so what is before it, and after the last pass, stays (F + t), and of
// the later passes only the longest process's share stays. One servant
// takes the last solution, two the last two (the master keeps the rest);
// in each subinterval the longest of those shares counts. A solution's
// later passes are its passes but the first; its cost, the CPU of its
// steps (one thread a process: CPU for wall). The bound is the run's CPU
// over that CPU with only the longest shares of the later passes.
struct servant_bound {
  double whole = 0, later = 0, kept = 0;  // the run's CPU, its later passes', the longest shares'
  double ratio() const { return whole - later + kept > 0 ? whole / (whole - later + kept) : 0.0; }
};

double pass_cpu(const pass_figures& p) {
  if (p.step.seen()) return p.step.cpu;
  double sum = 0;
  for (const figure* f : {&p.both, &p.simulation, &p.backsolve, &p.update})
    if (f->seen()) sum += f->cpu;
  if (!p.both.seen())
    for (const figure* f : {&p.formulas, &p.equations})
      if (f->seen()) sum += f->cpu;
  return sum;
}

servant_bound bound_of(const std::vector<pass_figures>& passes, double whole_cpu, int servants) {
  static const std::regex title(R"(pass (\d+) of (\d+)(, subinterval (\d+))?)");
  // subinterval -> solution's pass count -> its later passes' CPU
  std::map<int, std::map<int, double>> later;
  servant_bound b;
  b.whole = whole_cpu;
  for (const pass_figures& p : passes) {
    std::smatch m;
    if (!std::regex_match(p.title, m, title) || std::stoi(m[1].str()) < 2) continue;
    const int sub = m[4].matched ? std::stoi(m[4].str()) : 1;
    const double c = pass_cpu(p);
    later[sub][std::stoi(m[2].str())] += c;
    b.later += c;
  }
  for (const auto& [sub, by_solution] : later) {
    std::vector<double> share;  // the solutions in order of their pass counts
    for (const auto& [count, cpu] : by_solution) share.push_back(cpu);
    double master = 0, longest = 0;
    for (std::size_t k = 0; k < share.size(); ++k) {
      if (k + static_cast<std::size_t>(servants) >= share.size()) longest = std::max(longest, share[k]);
      else master += share[k];
    }
    b.kept += std::max(master, longest);
  }
  return b;
}

// The Command file `cmf` run without servants and with each count of
// `counts`, by turns (`turns` times over), on one thread each
// (OMP_NUM_THREADS as the caller set it); each run's wall, CPU and the
// sum of its processes' peaks, the phases of the master's and of each
// servant's passes (the servants' folders kept with "-deb=124" to read
// their logs), the mean over the turns and the ratio against `goal`; then
// each count's every file against the run without, byte for byte.
void servants_turns(checker& c, const fs::path& dir, const std::string& cmf, const std::vector<int>& counts,
                    int turns, double goal) {
  const std::string stem = sy::runs::stem_of(cmf);
  std::map<int, std::vector<tree_run>> runs;  // 0: without servants
  std::map<int, std::vector<servant_bound>> bounds;  // each turn's, from its run without servants
  std::vector<int> order{0};
  order.insert(order.end(), counts.begin(), counts.end());
  for (int turn = 1; turn <= turns; ++turn) {
    for (const int n : order) {
      std::vector<std::string> extra;
      if (n > 0) extra = {"-serv" + std::to_string(n), "-deb=124"};
      const tree_run r = run_tree(dir, cmf, extra);
      runs[n].push_back(r);
      std::printf("  turn %d, %s: exit %d, %.1f s wall, %.2f s CPU, peak %.0f MB (the sum of its processes'; "
                  "largest %.0f MB)\n",
                  turn, n == 0 ? "no servants" : ("servants = " + std::to_string(n)).c_str(), r.exit_code, r.wall,
                  r.cpu, r.peak_sum_mb, r.peak_largest_mb);
      if (r.exit_code != 0) c.report(false, cmf + (n ? " -serv" + std::to_string(n) : ""), "exit " + std::to_string(r.exit_code));
      const auto passes = read_passes(lines_of(r.log));
      if (n == 0)
        for (const int m : counts) bounds[m].push_back(bound_of(passes, r.cpu, m));
      if (turn != turns) continue;
      const std::string first = line_with(r.log, "Elapsed time to do up to first solve");
      print_phase_sums(n == 0 ? "the run" : "master", passes, first.empty() ? "" : "; " + first);
      if (n == 0) continue;
      for (int k = 1; k <= 3; ++k) {
        const fs::path log = dir / (stem + "-ms" + std::to_string(k)) / "servant-log.ms0";
        const std::string took = line_with(r.log, "[Elapsed time for servant doing multi-step calculation " + std::to_string(k));
        if (!fs::exists(log) || took.empty()) continue;
        const std::string text = slurp(log);
        const auto sp = read_passes(lines_of(text));
        const std::string who = "servant " + std::to_string(k);
        print_phase_sums(who.c_str(), sp, "; " + took);
        print_passes(sp);
        print_reanalysis(sp);
      }
      const std::string waited = line_with(r.log, "[Master waited");
      if (!waited.empty()) std::printf("  %s\n", waited.c_str());
    }
  }
  const auto mean = [](const std::vector<tree_run>& v, double tree_run::*m) {
    double s = 0;
    for (const auto& r : v) s += r.*m;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  };
  const double plain = mean(runs[0], &tree_run::wall);
  std::printf("  over %d turn(s): no servants %.1f s wall, %.2f s CPU, peak %.0f MB\n", turns, plain,
              mean(runs[0], &tree_run::cpu), mean(runs[0], &tree_run::peak_sum_mb));
  for (const int n : counts) {
    const double w = mean(runs[n], &tree_run::wall);
    std::printf("  over %d turn(s): servants = %d %.1f s wall, %.2f s CPU, peak %.0f MB (sum of the processes'); "
                "%.2fx the wall without (goal %.2fx: %s)\n",
                turns, n, w, mean(runs[n], &tree_run::cpu), mean(runs[n], &tree_run::peak_sum_mb), w > 0 ? plain / w : 0.0,
                goal, w > 0 && plain / w >= goal ? "met" : "not met");
    // Beside each turn's ratio, the bound its own run without servants
    // gives, and how much of it the run with servants reached.
    for (std::size_t t = 0; t < runs[n].size() && t < bounds[n].size() && t < runs[0].size(); ++t) {
      const servant_bound& b = bounds[n][t];
      const double ratio = runs[n][t].wall > 0 ? runs[0][t].wall / runs[n][t].wall : 0.0;
      std::printf("    turn %zu: %.2fx; bound %.2fx (the run without: %.2f s CPU, its later passes %.2f s, of which "
                  "the longest process's shares %.2f s stay), %.2f of the bound\n",
                  t + 1, ratio, b.ratio(), b.whole, b.later, b.kept, b.ratio() > 0 ? ratio / b.ratio() : 0.0);
    }
  }

  // Every file, in one folder so that the names the files record are the
  // same: the run without servants, then with each count.
  const fs::path work = dir / "same-files";
  std::map<int, std::map<std::string, std::string>> written;
  fs::remove_all(work);
  fs::create_directories(work);
  for (const std::string& name : {std::string("voskuv7-dv.axs"), std::string("voskuv7-dv.axt"), std::string("basedata.har"),
                                  std::string("voskuv7-dv"), cmf})
    if (fs::exists(dir / name)) fs::copy_file(dir / name, work / name);
  std::set<std::string> inputs;
  for (const auto& e : fs::directory_iterator(work)) inputs.insert(e.path().filename().string());
  for (const int n : order) {
    const tree_run r = run_tree(work, cmf, n ? std::vector<std::string>{"-serv" + std::to_string(n)} : std::vector<std::string>{});
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string name = e.path().filename().string();
      if (inputs.count(name) != 0) continue;
      if (e.is_regular_file() && name != stem + ".log" && name != stem + ".rpt" && name != "terminal.out")
        written[n][name] = slurp(e.path());
      fs::remove_all(e.path());
    }
    if (r.exit_code != 0) c.report(false, "the run in " + work.string(), "exit " + std::to_string(r.exit_code));
  }
  fs::remove_all(work);
  for (const int n : counts) {
    std::size_t differ = 0;
    std::printf("  every file written with servants = %d against the run without (time stamps and the servants "
                "word masked):\n", n);
    std::set<std::string> names;
    for (const int m : {0, n})
      for (const auto& [name, bytes] : written[m]) names.insert(name);
    for (const std::string& name : names) {
      const auto a = written[0].find(name), b = written[n].find(name);
      std::string verdict;
      if (a == written[0].end() || b == written[n].end()) {
        verdict = a == written[0].end() ? "written with servants only" : "written without servants only";
      } else if (a->second == b->second) {
        verdict = "the same bytes (" + std::to_string(a->second.size()) + ")";
      } else if (masked_for_servants(a->second) == masked_for_servants(b->second)) {
        verdict = "the same bytes but for the masked ones (" + std::to_string(a->second.size()) + ")";
      } else {
        verdict = "DIFFERENT (" + std::to_string(a->second.size()) + " and " + std::to_string(b->second.size()) + " bytes)";
      }
      differ += verdict.rfind("the same", 0) != 0;
      std::printf("    %-28s %s\n", name.c_str(), verdict.c_str());
    }
    c.report(differ == 0 && !names.empty(), "every file with servants = " + std::to_string(n) + " the same",
             std::to_string(names.size()) + " files, " + std::to_string(differ) + " differ");
  }
}

void run_lu_benchmark(const fs::path& dir, const fs::path& mtx) {
#ifdef KX_LU_BENCHMARK
  std::vector<std::string> args;
#ifdef KX_LU_PEERS
  args = {"--peers", KX_LU_PEERS};
#endif
  args.push_back(mtx.string());
  const int code = kx_testing::run_program(KX_LU_BENCHMARK, args, dir);
  std::printf("  lu_benchmark%s %s (exit %d):\n", args.size() > 1 ? " --peers lu_peers" : "", mtx.filename().c_str(),
              code);
  for (const std::string& line : lines_of(slurp(dir / "terminal.out"))) std::printf("    %s\n", line.c_str());
#else
  (void)dir;
  (void)mtx;
  std::printf("  (lu_benchmark not built)\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes = {"tiny", "10/10/10", "20/20/20"};
  bool large = false, lu = false, keep = false, checks = true, by_blocks = false;
  std::string seed = "1";
  double tolerance = 0;
  int turns = 1;
  fs::path data, before;
  std::vector<int> servant_counts;
  std::string servants_cmf = "gragg.cmf";
  double goal = 1.5;
  fs::path servants_program = KX_VOSKUV7_DV;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "--large") {
      large = true;
    } else if (a == "--lu") {
      lu = true;
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--by-blocks") {
      by_blocks = true;
    } else if (a == "--no-checks") {
      checks = false;
    } else if (a == "--log" && k + 1 < argc) {
      const auto passes = read_passes(lines_of(slurp(argv[++k])));
      print_passes(passes);
      print_reanalysis(passes);
      print_kept_ratio(passes);
      return passes.empty() ? 1 : 0;
    } else if (a == "--data" && k + 1 < argc) {
      data = fs::absolute(argv[++k]);
    } else if (a == "--before" && k + 1 < argc) {
      before = fs::absolute(argv[++k]);
    } else if (a == "--tolerance" && k + 1 < argc) {
      tolerance = std::stod(argv[++k]);
    } else if (a == "--runs" && k + 1 < argc) {
      turns = std::max(1, std::atoi(argv[++k]));
    } else if (a == "--servants" && k + 1 < argc) {
      std::istringstream in(argv[++k]);
      for (std::string n; std::getline(in, n, ',');)
        if (n == "1" || n == "2") servant_counts.push_back(std::stoi(n));
    } else if (a == "--program" && k + 1 < argc) {
      servants_program = fs::absolute(argv[++k]);
    } else if (a == "--cmf" && k + 1 < argc) {
      servants_cmf = argv[++k];
    } else if (a == "--goal" && k + 1 < argc) {
      goal = std::stod(argv[++k]);
    } else if (a == "--seed" && k + 1 < argc) {
      seed = argv[++k];
    } else if (a == "--sizes" && k + 1 < argc) {
      sizes.clear();
      std::istringstream in(argv[++k]);
      for (std::string s; std::getline(in, s, ',');) sizes.push_back(s);
    } else {
      std::cerr << "usage: voskuv7_dv_simulation_benchmark [--large] [--lu] [--keep] [--seed N] [--no-checks]\n"
                   "                                       [--sizes tiny,R/C/A,...] [--data DIR] [--before PROGRAM]\n"
                   "                                       [--by-blocks] [--tolerance REL] [--runs N]\n"
                   "                                       [--servants 1,2 [--cmf NAME] [--goal RATIO] [--program PROGRAM]]\n"
                   "       voskuv7_dv_simulation_benchmark --log FILE\n";
      return 2;
    }
  }
  if (large) sizes.push_back("30/40/40");
  for (const std::string& s : sizes) {
    if (!parse_size(s)) {
      std::cerr << "voskuv7_dv_simulation_benchmark: not a size: " << s << "\n";
      return 2;
    }
  }

  if (!before.empty() && !fs::is_regular_file(before)) {
    std::cerr << "voskuv7_dv_simulation_benchmark: no program " << before
              << (fs::is_directory(before) ? " (a folder: name the program inside it)" : "") << "\n";
    return 2;
  }
  // Files kept in a folder of the caller's are made once and run again.
  const fs::path root =
      data.empty() ? fs::temp_directory_path() / ("voskuv7-dv-simulation-" + std::to_string(::getpid())) : data;
  if (!data.empty()) keep = true;
  fs::create_directories(root);
  ::chmod(root.c_str(), 0700);
  checker c;
  std::vector<std::pair<std::string, fs::path>> matrices;
  for (const std::string& size : sizes) {
    const fs::path dir = root / folder_name(size);
    fs::create_directories(dir);
    std::printf("\n== %s (seed %s) ==\n", size.c_str(), seed.c_str());
    std::fflush(stdout);
    const fs::path made_mark = dir / ("made-with-seed-" + seed);
    double make_mb = 0;  // the generator's peak, where it ran here
    if (data.empty() || !fs::exists(made_mark)) {
      const auto t0 = std::chrono::steady_clock::now();
      const int made = sy::runs::run_measured(KX_VOSKUV7_DV_SYNTH, {size, seed, dir.string()}, dir, make_mb);
      const double make_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (made != 0) {
        c.report(false, "voskuv7_dv_synth " + size, "exit " + std::to_string(made) + ": " + slurp(dir / "terminal.out"));
        continue;
      }
      std::printf("  files made in %.1f s, peak resident memory %.0f MB (the program's runs in it included)\n", make_s,
                  make_mb);
      if (!data.empty()) std::ofstream(made_mark) << size << "\n";
    } else {
      std::printf("  files made earlier in %s\n", dir.c_str());
    }
    // The program under test beside the files (the generator leaves the
    // copy it ran, which a folder made earlier may hold from another build).
    fs::copy_file(KX_VOSKUV7_DV, dir / "voskuv7-dv", fs::copy_options::overwrite_existing);
    if (!fs::exists(dir / "gragg.cmf")) {
      c.report(false, "gragg.cmf", "the generator wrote none");
      continue;
    }
    if (!servant_counts.empty()) {
      // Another build's program in its place (the figures before a change).
      fs::copy_file(servants_program, dir / "voskuv7-dv", fs::copy_options::overwrite_existing);
      servants_turns(c, dir, servants_cmf, servant_counts, turns, goal);
      std::fflush(stdout);
      continue;
    }
    const std::string cmf = timing_command_file(dir, by_blocks);
    // The earlier build first, on a copy of the Command file whose output
    // files have names of their own; with --runs the two builds run by
    // turns, each turn the earlier build and then this one.
    std::string before_cmf;
    if (!before.empty()) {
      // The program finds its auxiliary files by its own name.
      fs::copy_file(before, dir / "voskuv7-dv-before", fs::copy_options::overwrite_existing);
      for (const char* suffix : {".axs", ".axt"}) {
        if (fs::exists(dir / ("voskuv7-dv" + std::string(suffix))))
          fs::copy_file(dir / ("voskuv7-dv" + std::string(suffix)), dir / ("voskuv7-dv-before" + std::string(suffix)),
                        fs::copy_options::overwrite_existing);
      }
      before_cmf = before_command_file(dir, cmf);
    }
    pooled_figures pooled_before, pooled_after;
    std::vector<pass_figures> passes;
    for (int turn = 1; turn <= turns; ++turn) {
      if (turns > 1) std::printf("  -- turn %d of %d --\n", turn, turns);
      std::vector<pass_figures> earlier;
      if (!before.empty()) {
        const run_result b = run(dir, before_cmf, "voskuv7-dv-before");
        std::printf("  %s (earlier build): exit %d, Status %s, %.1f s in all, %.2f s CPU, peak resident memory %.0f "
                    "MB\n",
                    before_cmf.c_str(), b.exit_code, b.status.c_str(), b.wall, b.cpu, b.peak_mb);
        earlier = read_passes(lines_of(b.log));
        pool(pooled_before, earlier, b.cpu, b.peak_mb);
      }
      const run_result g = run(dir, cmf);
      std::printf("  %s: exit %d, Status %s, %.1f s in all, %.2f s CPU, peak resident memory %.0f MB\n", cmf.c_str(),
                  g.exit_code, g.status.c_str(), g.wall, g.cpu, g.peak_mb);
      if (checks) ran_ok(c, "gragg.cmf (Gragg 2-4-6)", g);
      passes = read_passes(lines_of(g.log));
      pool(pooled_after, passes, g.cpu, g.peak_mb);
      if (turn == 1) {
        std::printf("  %s: %s\n", cmf.c_str(), result_sizes(dir, cmf).c_str());
        for (const std::string& line : lines_of(g.log)) {
          if (line.find("(Total number of endogenous variables is") != std::string::npos ||
              line.find("in the left hand side matrix is") != std::string::npos) {
            std::printf("  %s\n", line.c_str() + std::min(line.find_first_not_of(' '), line.size()));
            break;
          }
        }
        const auto named = files_of(dir, cmf);
        const fs::path eq4 = dir / named.equations, en4 = dir / named.environment;
        if (!named.equations.empty() && !named.environment.empty() && fs::exists(eq4) && fs::exists(en4)) {
          try {
            const auto lhs = sy::read_endogenous_lhs(eq4.string(), en4.string());
            const fs::path mtx = dir / ("lhs-" + folder_name(size) + ".mtx");
            sy::write_matrix_market(lhs, mtx.string());
            std::printf("  first step's left-hand side: %d rows, %zu endogenous columns (of %d), %lld nonzeros "
                        "(%lld entries on the Equations file)\n",
                        lhs.rows, lhs.endogenous_columns.size(), lhs.columns, static_cast<long long>(lhs.nonzeros()),
                        static_cast<long long>(lhs.file_entries));
            matrices.emplace_back(size, mtx);
          } catch (const std::exception& e) {
            std::printf("  no matrix exported: %s\n", e.what());
          }
        } else {
          std::printf("  no Equations file or Environment file written\n");
        }
      }
      print_passes(passes);
      print_reanalysis(passes);
      print_kept_ratio(passes);
      if (!before.empty()) {
        std::printf("  the earlier build (%s):\n", before.c_str());
        print_passes(earlier);
        print_reanalysis(earlier);
        print_kept_ratio(earlier);
        print_side_by_side(earlier, passes);
        check_same_results(c, dir, before_cmf, cmf, tolerance);
      }
    }
    if (!before.empty()) print_pooled("the earlier build", pooled_before);
    print_pooled("this build", pooled_after);
    if (!before.empty()) {
      print_goal(pooled_before, pooled_after);
      print_memory_goal(pooled_before, pooled_after);
      compare_written_files(c, dir, cmf, before, tolerance == 0);
    }
    // The first pass factorises afresh; a later pass of the same
    // multi-step calculation refactorises with the pivots kept.
    const pass_figures* first = passes.empty() ? nullptr : &passes.front();
    const pass_figures* later = nullptr;
    for (std::size_t k = 1; k < passes.size() && later == nullptr; ++k) {
      if (passes[k].decomposition.seen()) later = &passes[k];
    }
    print_share("first pass", first);
    print_share("a later pass", later);
    std::fflush(stdout);

    if (checks) {
      const double johansen_mb = check_doubling(c, dir);
      // The generator holds every column's entries where the run holds
      // only its closure's, and still takes no more room.
      if (make_mb > 0 && johansen_mb > 0) {
        char detail[80];
        std::snprintf(detail, sizeof detail, "%.0f MB against %.0f MB", make_mb, johansen_mb);
        c.report(make_mb <= johansen_mb, "the generator's peak memory at most Johansen's", detail);
      }
      check_zero_shocks(c, dir, "johansen-zero.cmf", 0.0);
      check_zero_shocks(c, dir, "euler2-zero.cmf", 0.0);
      check_zero_shocks(c, dir, "gragg-zero.cmf", 1e-6);
      check_behaviour(c, dir);
      check_subintervals(c, dir);
    }
    std::fflush(stdout);
  }

  if (lu) {
    std::printf("\n== the LU on the exported matrices and the generator's presets ==\n");
    // Large with seed 3 is the set's matrix with a late dense phase: its
    // reduced matrix is a third full with a thousand rows left before the
    // switch to full processing, so the analysis's late steps dominate.
    for (const auto& [preset, seed] : {std::pair{"small", "1"}, std::pair{"medium", "1"}, std::pair{"large", "3"}}) {
      const std::string stem = std::string(preset) + "_" + seed;
      const fs::path dir = root / ("preset-" + stem);
      fs::create_directories(dir);
      const fs::path mtx = dir / (stem + ".mtx");
      const int code = kx_testing::run_program("/usr/bin/python3", {KX_CGE_MATRIX, preset, seed, mtx.string()}, dir);
      if (code == 0) matrices.emplace_back(stem, mtx);
      else std::printf("  preset %s not made (exit %d)\n", stem.c_str(), code);
    }
    for (const auto& [name, mtx] : matrices) {
      const fs::path dir = mtx.parent_path() / "lu";
      fs::create_directories(dir);
      run_lu_benchmark(dir, mtx);
    }
  }
  if (keep) {
    std::printf("\nfolders kept under %s\n", root.c_str());
  } else {
    fs::remove_all(root);
  }
  if (c.failed > 0) std::printf("\n%d check(s) FAILED\n", c.failed);
  return c.failed > 0 ? 1 : 0;
}
