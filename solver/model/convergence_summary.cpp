#include "solver/model/convergence_summary.h"

#include <array>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/warning_count.h"
#include "solver/model/component_names.h"
#include "solver/model/kxaccsum.h"
#include "solver/base/model_stops.h"

namespace {

constexpr std::string_view kConvergenceSummaryRoutine = "NGWEXS";
constexpr std::int32_t kConvergenceSummaryVerdicts = 18;
constexpr std::size_t kLine = 132;
constexpr std::size_t kSent = 128;

struct verdict {
  const char* code;
  const char* meaning;
};
constexpr std::array<verdict, kConvergenceSummaryVerdicts> kTable = {{
    {"EMA", "Last two results equal to machine accuracy"},
    {"ERA", "Last two results equal to required accuracy"},
    {"XMA", "Three extrapolations equal to machine accuracy"},
    {"XRA", "Three extrapolations equal to required accuracy"},
    {"C0 ", "Confidence that the result is zero"},
    {"FC0", "Fair confidence that the result is zero"},
    {"CX ", "Confidence in the extrapolated result"},
    {"FCX", "Fair confidence in the extrapolated result"},
    {"MVC", "Monotonic, results very close together"},
    {"MN0", "Monotonic, results near zero"},
    {"MC?", "Monotonic, appears to be converging"},
    {"MD?", "Monotonic, but may be diverging"},
    {"MD!", "Monotonic, but appears to be diverging"},
    {"OVC", "Oscillating, but results very close together"},
    {"ON0", "Oscillating, but results near zero"},
    {"OC?", "Oscillating, but appears to be converging"},
    {"OD?", "Oscillating and may be diverging"},
    {"OD!", "Oscillating and appears to be diverging"},
}};

std::string padded(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(n, s.size())));
  t.resize(n, ' ');
  return t;
}

std::int32_t at(std::span<const std::int32_t> v, std::int32_t i) {
  return static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0;
}

std::string figures_line(std::int32_t count, std::int32_t f) {
  return "  " + std::to_string(count) + " results are judged accurate to " + std::to_string(f) + " figures.";
}

}  // namespace

void ngwexs(char actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, std::span<rt::ftext<3>> code,
            std::int32_t mmfig, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kConvergenceSummaryRoutine);
  if (mmres != kConvergenceSummaryVerdicts || mmfig < machf)
    model_stops::stop(kConvergenceSummaryRoutine, errmes, "E-Dim error", termination::kInternalError);
  for (std::int32_t i = 0; i < kConvergenceSummaryVerdicts && static_cast<std::size_t>(i) < code.size(); ++i) {
    code[static_cast<std::size_t>(i)] = kTable[static_cast<std::size_t>(i)].code;
  }

  if (wrcm) {
    const auto direct = [&](const std::string& s) { kx_output::kx_to_out_1('u', actun, s); };
    direct(" ");
    direct("  CODE      MEANING");
    direct("  -----------------");
    direct("   ");
    for (std::int32_t i = 3; i <= kConvergenceSummaryVerdicts; ++i) {
      const verdict& v = kTable[static_cast<std::size_t>(i - 1)];
      direct(std::string("   ") + v.code + "      " + v.meaning);
    }
  }

  // The lines kept for the store: the largest summary has two lines of
  // figures for each number of figures up to machf and 27 others.
  const auto maxlines = static_cast<std::size_t>(2 * std::max(machf, 0) + 27);
  std::vector<std::string> kept;
  const auto keep = [&](std::string_view line) {
    if (formaccsumstrings && kept.size() < maxlines) kept.push_back(padded(padded(line, kSent), kLine));
  };
  const auto send = [&](const std::string& line) {
    const std::string t(line.substr(0, rt::len_trim(line)));
    kx_output::kx_to_out_1(actch, actun, t);
    keep(t);
  };
  const auto blank = [&] {
    kx_output::kx_to_out_1(actch, actun, " ");
    keep("");
  };

  if (wrsum) {
    kx_output::kx_to_out_1(actch, actun, R"(\\n)" + std::string(6, ' ') + " SUMMARY OF CONVERGENCE RESULTS" +
                                              std::string(17, ' ') + " Number   Min Figs Agree");
    keep(std::string(6, ' ') + " SUMMARY OF CONVERGENCE RESULTS" + std::string(17, ' ') + " Number   Min Figs Agree");
    send(std::string(6, ' ') + " ------------------------------" + std::string(17, ' ') + " ------   --------------");
    for (std::int32_t i = 1; i <= kConvergenceSummaryVerdicts; ++i) {
      if (at(sum, i - 1) <= 0) continue;
      const verdict& v = kTable[static_cast<std::size_t>(i - 1)];
      std::string line = std::string("  ") + v.code + "  " + padded(v.meaning, 47) + rt::fmt_i(at(sum, i - 1), 7);
      if (i != 5 && i != 6) line += std::string(7, ' ') + rt::fmt_i(at(minf, i - 1), 3);
      send(line);
    }
    blank();
    for (std::int32_t f = 0; f <= machf; ++f) {
      if (at(npfig, f) > 0) send(figures_line(at(npfig, f), f));
    }
  }
  blank();
  if (writelevelsvaraccsum) {
    kx_output::kx_to_out_1(actch, actun,
                           R"( Above is for linearised variables.\\n Below are for levels values of percent-change and change results.\\n)");
    keep(" Above is for linearised variables.");
    keep(" Below are for levels values of percent-change and change results.");
    keep("");
    for (std::int32_t f = 0; f <= machf; ++f) {
      if (at(lnpfig, f) > 0) send(figures_line(at(lnpfig, f), f));
    }
  }

  if (!formaccsumstrings) return;
  const std::string type(rt::trim(formaccsumtype));
  if (type != "v" && type != "ov" && type != "d" && type != "od") {
    model_stops::stop(kConvergenceSummaryRoutine, errmes, "E-Unexpected FormAccSumType:" + std::string(formaccsumtype),
                      termination::kInternalError);
  }
  const bool var = type == "v" || type == "ov";
  const auto n = static_cast<std::int32_t>(kept.size());
  kxaccsum::ngacsall(var ? "v" : "d", n, errmes);
  auto& lines = var ? kxaccsum::varaccsumstrings : kxaccsum::dataaccsumstrings;
  for (std::int32_t k = 1; k <= n; ++k) lines(k) = kept[static_cast<std::size_t>(k - 1)];
  (var ? kxaccsum::numvarsumstrings : kxaccsum::numdatasumstrings) = n;
  (var ? kxaccsum::varaccsumtype : kxaccsum::dataaccsumtype) = type.size() == 2 ? 'o' : '1';
  if (type == "ov") {
    kxaccsum::dataaccsumstrings.deallocate();
    kxaccsum::numdatasumstrings = 0;
    kxaccsum::dataaccsumtype = ' ';
  }
}

void ngwmve(std::int32_t numbvc, std::span<const std::int32_t> bvcncp, std::int32_t tbcol,
            std::span<const std::int32_t> mvsint, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGWMVE";
  kx_callinfo::scope ci(routine);
  bool listed = false;
  const auto nvar = std::min<std::size_t>(static_cast<std::size_t>(std::max(numbvc, 0)), bvcncp.size());
  const auto ncomp = std::min<std::size_t>(static_cast<std::size_t>(std::max(tbcol, 0)), mvsint.size());
  for (std::size_t i = 1; i <= ncomp; ++i) {
    const std::int32_t ksint = mvsint[i - 1];
    if (ksint <= 0) continue;
    // The variable holding component i and its number within it.
    std::int64_t before = 0;
    std::size_t var = 0;
    while (var < nvar && before + std::max(bvcncp[var], 0) < static_cast<std::int64_t>(i)) {
      before += std::max(bvcncp[var], 0);
      ++var;
    }
    if (var >= nvar) model_stops::stop(routine, errmes, "E-I,BVC problem", termination::kInternalError);
    if (!listed) {
      kx_output::kx_to_out_1('t', 0,
                             R"(%%WARNING. One or more convergence problems have been reported;\\n search for '%%Convergence problem' in your log file to see them.)");
      termination::kxwrn("in", 1, "convergence");
      listed = true;
    }
    rt::ftext<1024> name;
    std::int32_t lname = 0;
    ngcvac("vb", static_cast<std::int32_t>(var + 1), true, static_cast<std::int32_t>(static_cast<std::int64_t>(i) - before),
           0, 0, 0, 0, 0, 0, 0, ",", false, name, lname, errmes);
    kx_output::kx_to_out_1('t', 0, " %% " + std::string(name.trimmed()) + " in subinterval number " +
                                       std::to_string(ksint) + ".");
  }
  if (listed) errmes = "W-Convergence problems";
}
