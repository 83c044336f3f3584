#include "solver/sim/extrapolation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>
#include <stdexcept>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc_closure.h"
#include "solver/model/model_stops.h"
#include "solver/model/ngmemwf.h"
#include "solver/output/cnd_work_file.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/named_settings.h"
#include "solver/sim/auto_accuracy.h"
#include "solver/sim/extrapolation_report.h"

namespace {
[[noreturn]] void not_built(std::string_view name, rt::text_ref errmes) {
  errmes = std::string("E-") + std::string(name) + " not built yet";
  std::string rname(name);
  for (char& c : rname) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  termination::error_stop(rname, errmes.view(), termination::prog_err_id);
  throw std::logic_error("error_stop returned");
}
}  // namespace

namespace extrapolation {

void weights(std::string_view method, std::span<const std::int32_t> steps, std::span<double> w) {
  const std::size_t m = std::min(steps.size(), w.size());
  const auto x = [&](std::int32_t n) {
    const double h = 1.0 / static_cast<double>(std::max(n, 1));
    return method == "midpt" || method == "gragg" ? h * h : h;
  };
  for (std::size_t i = 0; i < m; ++i) {
    // A later solution with the same steps takes this one's place.
    bool repeated = false;
    for (std::size_t j = i + 1; j < m; ++j) repeated = repeated || steps[j] == steps[i];
    if (repeated) {
      w[i] = 0.0;
      continue;
    }
    double wi = 1.0;
    for (std::size_t j = 0; j < m; ++j) {
      if (j == i) continue;
      bool dup = false;
      for (std::size_t k = j + 1; k < m; ++k) dup = dup || steps[k] == steps[j];
      if (dup || steps[j] == steps[i]) continue;
      wi *= x(steps[j]) / (x(steps[j]) - x(steps[i]));
    }
    w[i] = wi;
  }
}

double carry(double prior, double x, char type) {
  if (type == 'p') return ((1.0 + prior / 100.0) * (1.0 + x / 100.0) - 1.0) * 100.0;
  return prior + x;
}

double at_zero(std::string_view method, std::span<const std::int32_t> steps, std::span<const double> values) {
  std::array<double, 8> w{};
  const std::size_t m = std::min({steps.size(), values.size(), w.size()});
  weights(method, steps.first(m), std::span(w.data(), m));
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) sum += w[i] * values[i];
  return sum;
}

}  // namespace extrapolation

namespace {

constexpr char kPext[] = "NGPEXT";
constexpr std::string_view kFill = "    ";

[[noreturn]] void pext_stop(std::string_view message, rt::text_ref errmes) {
  model_stops::stop(kPext, errmes, message, termination::prog_err_id);
}

// The type ('p' or 'c') of every component position of the
// condensed-plus-backsolved variables.
std::vector<char> position_types(std::int32_t tbcol, rt::text_ref errmes) {
  std::vector<char> t;
  t.reserve(static_cast<std::size_t>(std::max(tbcol, 0)));
  for (std::int32_t i = 1; i <= fvinc1::numbvc; ++i) {
    for (std::int32_t k = 1; k <= fvinc1::bvcncp(i); ++k) t.push_back(fvinc1::bvctp(i));
  }
  if (static_cast<std::int32_t>(t.size()) != tbcol) pext_stop("E-TBCOL differs from the components of the variables", errmes);
  return t;
}

}  // namespace

namespace solution_records {

void write(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<const float> values,
           std::int32_t total, std::string_view rname, rt::text_ref errmes) {
  std::array<std::byte, 8> lead{};
  std::memcpy(lead.data(), kFill.data(), 4);
  std::memcpy(lead.data() + 4, &k, 4);
  if (const rt::io_status st = rt::write_record(unit, std::span<const std::byte>(lead)); !st.ok()) {
    termination::error_stop(rname, errmes.view(), termination::write_err_id, st.code, unit);
    rt::end_process(rt::kExitError);
  }
  std::int32_t mmrlr = 0;
  kxbnf1("mmrlr", mmrlr, errmes);
  wr1r1b(unit, mbncol, values, 1, total, mmrlr, kFill, errmes);
}

void read(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<float> values, std::int32_t total,
          std::string_view rname, rt::text_ref errmes) {
  std::array<std::byte, 8> lead{};
  const rt::io_status st = rt::read_record(unit, std::span<std::byte>(lead));
  if (st.end_of_file()) {
    termination::error_stop(rname, errmes.view(), termination::end_in_read_err_id, st.code, unit);
    rt::end_process(rt::kExitError);
  }
  if (!st.ok()) {
    termination::error_stop(rname, errmes.view(), termination::read_err_id, st.code, unit);
    rt::end_process(rt::kExitError);
  }
  std::int32_t got = 0;
  std::memcpy(&got, lead.data() + 4, 4);
  if (got != k) model_stops::stop(rname, errmes, "E-Unexpected subtotal number on a solution work file", termination::prog_err_id);
  std::int32_t nread = 0;
  rt::ftext<4> tfilpb;
  r1r1bd(unit, mbncol, "MBNCOL", values, 1, nread, kFill, tfilpb.ref(), errmes);
  if (nread != total) model_stops::stop(rname, errmes, "E-TBCOL problem on a solution work file", termination::prog_err_id);
}

}  // namespace solution_records

void ngpext(bool /*isextp*/, std::int32_t dmstsl, std::int32_t nmstsl, std::int32_t /*kmstsl*/, std::int32_t mbncol,
            std::int32_t tbcol, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t mmsbt, std::int32_t nsubto,
            std::int32_t ksubto, rt::farray_view<float, 3> mstsol, std::string_view method, std::int32_t tsxlst,
            bool autacc, bool scshm, bool slxop, bool /*echo1*/, std::int32_t ksint, std::int32_t nsint,
            std::int32_t mmres, std::int32_t mmfig, std::int32_t slxun, std::int32_t pnsun, bool pnsop,
            std::int32_t ensun, bool ensop, rt::farray_view<float, 1> pndsol, rt::farray_view<float, 1> endsol,
            std::span<std::int32_t> vsum, std::span<std::int32_t> vnpfig, std::int32_t dimmv,
            rt::text_array_view mvxtpc, std::int32_t dvnfga, rt::text_array_view vnfga, rt::text_ref errmes) {
  kx_callinfo::scope ci(kPext);
  if (scshm) pext_stop("E-SCSHM should not be true", errmes);
  if (nmstsl < 1 || nmstsl > 3 || nmstsl > dmstsl || mstsl.size() < nmstsl) pext_stop("E-Unexpected NMSTSL", errmes);
  if (ksubto < 1 || ksubto > nsubto + 1 || nsubto > mmsbt) pext_stop("E-Unexpected KSUBTO", errmes);
  if (tbcol < 0 || tbcol > mbncol || mstsol.extent(1) < tbcol || mstsol.extent(2) < ksubto ||
      mstsol.extent(3) < nmstsl || pndsol.size() < tbcol || endsol.size() < tbcol) {
    pext_stop("E-Solution arrays smaller than their counts", errmes);
  }
  const std::vector<char> types = position_types(tbcol, errmes);

  // Without automatic accuracy every subinterval is accepted: the results
  // of the one before become the start of this one, before any column of
  // this subinterval overwrites them.
  auto& carried = extrapolation::carried;
  if (ksint == 1) {
    for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = 0.0f;
    carried.accepted_through = 0;
  } else if (!autacc && carried.accepted_through < ksint - 1) {
    for (std::int32_t y = 1; y <= tbcol; ++y) pndsol(y) = endsol(y);
    bool eo = ensop, po = pnsop;
    ngceps(mbncol, pndsol, ensun, pnsun, eo, po, tbcol, nsubto, autacc, true, ksint - 1, errmes);
    pnsop = po;
    ensop = eo;
  }

  // The extrapolated column.
  std::array<std::int32_t, 3> steps{};
  for (std::int32_t k = 1; k <= nmstsl; ++k) steps[static_cast<std::size_t>(k - 1)] = mstsl(k);
  std::array<double, 3> w{};
  extrapolation::weights(method, std::span(steps.data(), static_cast<std::size_t>(nmstsl)),
                         std::span(w.data(), static_cast<std::size_t>(nmstsl)));
  rt::farray<float, 1> extsol(std::max(tbcol, 1));
  for (std::int32_t y = 1; y <= tbcol; ++y) {
    double v = 0.0;
    for (std::int32_t k = 1; k <= nmstsl; ++k) v += w[static_cast<std::size_t>(k - 1)] * mstsol(y, ksubto, k);
    extsol(y) = static_cast<float>(v);
    if (!std::isfinite(extsol(y)) && std::isfinite(v)) {
      pext_stop("E-Extrapolated value out of the range of reals", errmes);
    }
  }

  // The report of the agreement of the solutions.
  if (nmstsl > 1 || slxop) {
    const std::int32_t numbvc = fvinc1::numbvc;
    rt::farray<std::int32_t, 1> slxcmp(std::max(numbvc, 1)), slxlst(std::max(tsxlst, 1));
    std::int32_t nlist = 0;
    if (ngmemwf::iscndwkfil && ngmemwf::slxoncndwk) {
      nlist = read_cnd_list(kPext, "SLXR", "TSXLST", termination::prog_err_id, numbvc, fvinc1::bvcncp, slxcmp,
                            slxlst, errmes);
      if (nlist != tsxlst) pext_stop("E-FoundTSXLSTValue problem", errmes);
    } else {
      // No retained list: every component is judged.
      for (std::int32_t i = 1; i <= numbvc; ++i) slxcmp(i) = fvinc1::bvcncp(i);
    }
    rt::farray<std::int32_t, 1> noshocks(1);
    const bool withshocks = fvinc5::shlst.size() > 0;
    ngexsl(slxun, slxop, dmstsl, nmstsl, mstsl, static_cast<std::int32_t>(mstsol.extent(1)), mstsol, extsol, slxcmp,
           static_cast<std::int32_t>(slxlst.size()), nlist, slxlst,
           withshocks ? static_cast<std::int32_t>(fvinc5::shlst.size()) : 0, withshocks ? fvinc5::shlst : noshocks,
           withshocks ? fvinc5::tshlst : 0, 0, ksint, nsint, mmres, vsum, mmfig, vnpfig, autacc, dimmv, mvxtpc,
           mmsbt, nsubto, ksubto, dvnfga, vnfga, errmes);
  }

  // Carried on from the earlier subintervals.
  if (ksubto == 1) {
    for (std::int32_t y = 1; y <= tbcol; ++y) {
      endsol(y) = static_cast<float>(extrapolation::carry(pndsol(y), extsol(y), types[static_cast<std::size_t>(y - 1)]));
    }
    return;
  }
  // A subtotal: its share of this subinterval's change grows with the
  // cumulative result before it, so that the subtotals add up to the
  // cumulative result.
  const std::int32_t k = ksubto - 1;
  if (!ensop) pext_stop("E-Expect ENSOP to be true", errmes);
  std::vector<float> prior(static_cast<std::size_t>(std::max(mbncol, 1)), 0.0f);
  if (ksint > 1) {
    if (!pnsop) pext_stop("E-Expect PNSOP to be true", errmes);
    if (k == 1) kxrew(pnsun, errmes);
    solution_records::read(pnsun, k, mbncol, prior, tbcol, kPext, errmes);
  }
  std::vector<float> sub(static_cast<std::size_t>(std::max(mbncol, 1)), 0.0f);
  for (std::int32_t y = 1; y <= tbcol; ++y) {
    const auto i = static_cast<std::size_t>(y - 1);
    const double grow = types[i] == 'p' ? 1.0 + pndsol(y) / 100.0 : 1.0;
    sub[i] = static_cast<float>(prior[i] + extsol(y) * grow);
  }
  if (k == 1) kxrew(ensun, errmes);
  solution_records::write(ensun, k, mbncol, sub, tbcol, kPext, errmes);
}

void ngextdat(std::int32_t, std::int32_t, std::span<std::int32_t>, std::int32_t, std::span<std::int32_t>, bool,
              char, double, float, char, bool&, bool&, rt::text_ref errmes) {
  not_built("ngextdat", errmes);
}
