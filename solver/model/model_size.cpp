// Totals of the model's arrays for the memory set-up.
#include "solver/model/model_size.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/model/nbngcom1_equations.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/ngcvsiz.h"
#include "solver/manref/kxmanref.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"

namespace {

// Adds up the sizes of the model's coefficients, variables and equations from the nbngcom1 tables
// and turns them into array dimensions and work positions. ngapr2 derives each variable's extents
// from its argument sets, counts rows and columns, refuses totals above the "max int" setting and
// prints the model report. ngapr3 sums the memory for coefficients and simulation variables, then
// lays out vcwkst and dwkpos; its xmnrow input is the kind of row count that ngapr2 produces. Both
// select variables by the status letters in vcstat. Totals are summed in 8 bytes and narrowed only
// after a range check or a cap.
constexpr std::string_view kModelSizeName = "NGAPR3";
constexpr std::int32_t kTotals = 97;  // debug option: memory totals

// Does not return, so code after a failed check may rely on the condition. The default code marks
// an internal error; size errors caused by the user's model pass user_err_id instead.
[[noreturn]] void model_size_stop(rt::text_ref errmes, std::string_view message,
                                  std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kModelSizeName, errmes, message, code);
}

// Upper and lower case differ: 'B' is a substituted variable whose values are kept, while plain
// 's' and omitted 'o' variables take no space in the simulation arrays.
bool in_simulation(char status) { return status == 'c' || status == 'b' || status == 'B'; }

std::string i8(std::int64_t v) { return std::string(m_str::str_from_int8(v).view()); }

// A variable's components; a size error reported in errmes ends the run.
std::int64_t variable_size(std::int32_t vcno, rt::text_ref errmes) {
  std::int64_t size = 0;
  ngcvsizi8("vc", vcno, size, errmes);
  if (errmes.starts_with('E')) model_size_stop(errmes, errmes.view(), termination::user_err_id);
  return size;
}

// A total kept in a 4-byte column or result: beyond it the tables are wrong.
std::int32_t four_bytes(std::int64_t v, rt::text_ref errmes, std::string_view what) {
  // 2147483647 still passes; 2147483648 stops the run rather than wrapping to a negative position.
  if (v > INT32_MAX) model_size_stop(errmes, "E-" + std::string(what) + " beyond the 4-byte range");
  return static_cast<std::int32_t>(v);
}

}  // namespace

void ngapr3(std::string_view caller, bool /*prelim*/, bool didpre, bool runtcs, bool simarrays, bool ucshm,
            std::int32_t xmnrow, std::int64_t& tpucm, std::int64_t& xsmres, std::int32_t& xmcndr,
            std::int32_t& xbncol, std::int64_t& xrcow, std::int32_t mmdebg,
            const rt::farray_view<std::int32_t, 1>& debg, rt::text_ref errmes) {
  namespace t = nbngcom1;
  if (caller != "ng") model_size_stop(errmes, "E-Unexpected CALLER");
  // The results are cleared before the early return, so a call without simarrays gives zeros and
  // not old values.
  tpucm = xsmres = xrcow = 0;
  xmcndr = xbncol = 0;
  if (!simarrays) return;

  std::int64_t drcmem = 0, dicmem = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    // Coefficients marked here stay out of all totals, tpucm included. The layout loop further
    // down does not test this mark, so one that also has csiufm 'y' and a nonzero size would fail
    // the comparison with tpucm.
    if (t::cspostsim(cs) == 'y') continue;
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    if (t::cssmch(cs) == 'y') {
      const char tp = t::cstp(cs);
      if (tp == 'r') {
        drcmem += size;
      } else if (tp == 'i') {
        // Type 's' is accepted but adds nothing to either total; any other letter is a fault of
        // the tables.
        dicmem += size;
      } else if (tp != 's') {
        model_size_stop(errmes, "E-Unexpected CSTP: " + std::string(1, tp));
      }
    }
    if (t::csiufm(cs) == 'y') {
      if (ucshm) model_size_stop(errmes, "E-Expect UCSHM to be false");
      tpucm += size;
    }
  }
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    if (!in_simulation(t::vcstat(vc))) continue;
    std::int64_t size = 0;
    ngcvsizi8("vc", vc, size, errmes);
    xsmres += size;
  }
  const std::int64_t tmem = drcmem + dicmem + tpucm + xsmres;

  if (mmdebg >= kTotals && debg.size() >= kTotals && debg(kTotals) != 0) {
    kx_output::kx_to_out_1('t', 0, " DRCMEM=" + i8(drcmem) + ", DICMEM=" + i8(dicmem));
    kx_output::kx_to_out_1('t', 0, " DUCMEMI8=" + i8(tpucm) + ", XSMRESI8=" + i8(xsmres));
    kx_output::kx_to_out_1('t', 0, " TMEM=" + i8(tmem));
  }
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);
  if (isrpt) {
    kx_output::kx_to_out_1('f', rptun, "TPRCM = " + i8(drcmem));
    kx_output::kx_to_out_1('f', rptun, "TPICM = " + i8(dicmem));
    kx_output::kx_to_out_1('f', rptun, "TPUCM = " + i8(tpucm));
    kx_output::kx_to_out_1('f', rptun, "XSMRES = " + i8(xsmres));
    kx_output::kx_to_out_1('f', rptun, "TMEM = " + i8(tmem));
  }
  rt::ftext<8> prname;
  // prname is a fixed 8-character text, so the comparison includes the two padding blanks.
  kxprn(prname);
  if (prname.view() != "NGPROG  ") model_size_stop(errmes, "E-Unexpected PRNAME " + prname.str());

  // What follows changes the shared tables; the totals and the report above are complete without
  // it.
  if (!runtcs) return;
  if (!didpre) model_size_stop(errmes, "E-Expect DIDPRE to be true here");

  // p is the number of components placed so far and positions start at 1. Sizes 3 ('c'), 5 ('s')
  // and 2 ('b') give vcwkst 1, 0 and 4, where 0 means no place in the array.
  std::int64_t p = 0;
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    if (in_simulation(t::vcstat(vc))) {
      t::vcwkst(vc) = four_bytes(p + 1, errmes, "VCWKST");
      p += variable_size(vc, errmes);
    } else {
      t::vcwkst(vc) = 0;
    }
  }
  // The extra entry is one past the last used position, 6 in that example, so vcwkst needs numvc +
  // 1 entries.
  t::vcwkst(t::numvc + 1) = four_bytes(p + 1, errmes, "VCWKST");

  std::int64_t record = 1, check = 0;
  for (std::int32_t cs = 1; cs <= t::numcs; ++cs) {
    if (t::csiufm(cs) != 'y') {
      t::dwkpos(cs) = 0;
      continue;
    }
    // Positions advance by the result of ngcsmr, not by the element count: results 2 and 3 put two
    // coefficients at 1 and 3. The element counts go to check instead.
    t::dwkpos(cs) = record;
    record += ngcsmr(cs, errmes);
    std::int64_t size = 0;
    ngcvsizi8("cs", cs, size, errmes);
    check += size;
    xrcow = std::max(xrcow, size);
  }
  // Both passes over the coefficients must agree on the total, otherwise the positions would not
  // match the memory reported above.
  if (check != tpucm) model_size_stop(errmes, "E-Expect TPUCMI8=XUCMEM");

  // xsmres is summed afresh, this time through variable_size, which stops on a size error. With
  // xmnrow 10 and sizes 3 ('c'), 4 ('b') and 5 ('B'), xsmres becomes 12, xmcndr 7 and xbncol 14.
  std::int64_t mcndr = 0, bncol = xmnrow;
  xsmres = 0;
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const char st = t::vcstat(vc);
    if (!in_simulation(st)) continue;
    const std::int64_t size = variable_size(vc, errmes);
    xsmres += size;
    if (st == 'c' || st == 'b') mcndr += size;
    if (st == 'b') bncol += size;
  }
  xmcndr = four_bytes(mcndr, errmes, "XMCNDR");
  xbncol = four_bytes(bncol, errmes, "XBNCOL");
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const char st = t::vcstat(vc);
    if (st == 'c' || st == 'b') variable_size(vc, errmes);
  }
}

// The largest count the arrays may have: the named setting "max int".
std::int32_t model_size_maxint(std::string_view routine, rt::text_ref errmes) {
  rt::ftext<40> text;
  std::int32_t len = 0, value = 0;
  bool isint = false;
  kxbnfc("max int", text, len, errmes);
  // The length is clamped to the 40 characters of text, so substr stays inside the buffer whatever
  // length is reported.
  kxctip(text.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 40))), isint, value, errmes);
  if (!isint) model_stops::stop(routine, errmes, "E-Expect integer from max int call", termination::prog_err_id);
  return value;
}

namespace {

// A count kept both ways; beyond `maxint` (a 4-byte total could not hold it)
// the run stops with the case's message.
struct Count {
  // n gives the exact total for the limit and the 4-byte results; d gives the same total to
  // callers that want a double.
  std::int64_t n = 0;
  double d = 0;
  void add(std::int64_t k) {
    n += k;
    d += static_cast<double>(k);
  }
};

void check_limit(const Count& c, std::int32_t maxint, std::string_view ending, std::string_view message,
                 rt::text_ref errmes) {
  // The double is allowed about 1% above maxint, and the exact count is what makes the cut sharp.
  // With maxint 2147483647, a total of 2147483648 is under this limit but is refused by the test
  // on n.
  const double limit = static_cast<double>(static_cast<float>(maxint) * 1.01f);
  if (c.d <= limit && c.n <= maxint) return;
  kx_output::kx_to_out_1('t', 0, R"(\\n %% It seems that there are more than )" + std::to_string(maxint) +
                                     std::string(ending));
  kxmanref::manreftt("kxd9.4.1.1", "[See section 4.1.1 of KXD-9.]", errmes);
  model_stops::stop("NGAPR2", errmes, message, termination::user_err_id);
}

constexpr std::string_view kRowsEnd = R"( rows \\n     in the Equations Matrix.\\n    At present Kestran does not allow this.)";

// The totals are sums of whole numbers, and rounding to an integer first avoids the six decimals
// std::to_string writes for a double.
std::string nearest(double v) { return std::to_string(std::llround(v)); }

}  // namespace

void ngapr2(std::string_view /*caller*/, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            rt::text_ref errmes) {
  namespace t = nbngcom1;
  kx_callinfo::scope ci("NGAPR2");
  // The six results stay 0 until all limits have been passed; they are filled only just before the
  // report.
  xmnrow = xmncol = xmcomp = 0;
  xmnrowdouble = xmncoldouble = xmcompdouble = 0;
  if (!doeq) return;
  const std::int32_t maxint = model_size_maxint("NGAPR2", errmes);

  // Two lookups: the pool entry at the position gives a set number, and ssz gives that set's size.
  // Both indexes are checked, and the position is 8 bytes wide so that start plus offset cannot
  // wrap.
  auto argument_set_size = [&](const rt::farray<std::int32_t, 1>& pool, std::int64_t at) {
    if (at < 1 || at > pool.size()) model_stops::stop("NGAPR2", errmes, "E-Argument set out of range", termination::prog_err_id);
    const std::int32_t set = pool(at);
    if (set < 1 || set > t::ssz.size()) model_stops::stop("NGAPR2", errmes, "E-Argument set out of range", termination::prog_err_id);
    return t::ssz(set);
  };
  // Must run before the argument loops, because vcdim is filled for at most maxargs arguments.
  auto check_nind = [&](std::int32_t n) {
    if (n < 0 || n > t::maxargs) model_stops::stop("NGAPR2", errmes, "E-Too many arguments", termination::prog_err_id);
  };

  // Slot 0 is unused so that variable numbers index directly. The sizes are needed by every later
  // count, so this loop comes first.
  std::vector<std::int64_t> vcsize(static_cast<std::size_t>(std::max(t::numvc, 0)) + 1, 0);
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const std::int32_t nind = t::vcnind(vc);
    check_nind(nind);
    // Starting from 1 gives a variable without arguments one component.
    std::int64_t size = 1;
    for (std::int32_t i = 1; i <= nind; ++i) {
      t::vcdim(vc, i) = argument_set_size(t::vcstn, static_cast<std::int64_t>(t::vcstnp(vc)) + i - 1);
      size *= t::vcdim(vc, i);
      // The step between neighbours in argument i is the product of the extents before it, so the
      // first argument varies fastest. Extents 3, 4 and 5 give steps 1, 3 and 12 and a size of 60.
      // Arguments must be handled in ascending order, since each step uses the previous one.
      t::vcmult(vc, i) = i == 1 ? 1 : static_cast<std::int64_t>(t::vcdim(vc, i - 1)) * t::vcmult(vc, i - 1);
    }
    // Unused arguments get extent 1, which leaves a product over all maxargs extents unchanged.
    for (std::int32_t i = nind + 1; i <= t::maxargs; ++i) t::vcdim(vc, i) = 1;
    vcsize[static_cast<std::size_t>(vc)] = size;
  }
  auto status = [&](std::int32_t vc) { return t::vcstat(vc); };

  Count rows, cols;
  std::int32_t nceq = 0;
  for (std::int32_t eq = 1; eq <= t::numeq; ++eq) {
    if (t::eqstat(eq) != 'c') continue;
    ++nceq;
    const std::int32_t nind = t::eqnind(eq);
    check_nind(nind);
    std::int64_t size = 1;
    for (std::int32_t i = 1; i <= nind; ++i) size *= argument_set_size(t::eqstn, static_cast<std::int64_t>(t::eqstnp(eq)) + i - 1);
    rows.add(size);
  }
  check_limit(rows, maxint, kRowsEnd, "E-Too many rows", errmes);
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    if (status(vc) == 'c') cols.add(vcsize[static_cast<std::size_t>(vc)]);
  }
  check_limit(cols, maxint, R"( columns \\n     in the Equations Matrix.\\n    At present Kestran does not allow this.)",
              "E-Too many columns", errmes);
  if (pgdsim) {
    // endog starts as a copy of the row count, so it ends as rows plus backsolved components, the
    // sum ngapr3 returns in xbncol.
    Count cb, sim, endog = rows;
    for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
      const char st = status(vc);
      const std::int64_t size = vcsize[static_cast<std::size_t>(vc)];
      if (st == 'c' || st == 'b') cb.add(size);
      if (st == 'c' || st == 'b' || st == 'B') sim.add(size);
      if (st == 'b') endog.add(size);
    }
    // These components are also part of sim, so testing them first gives the narrower message when
    // both totals are too large.
    check_limit(cb, maxint,
                R"( total\\n     components in all condensed+backsolved variables.\\n    At present Kestran does not allow this.)",
                "E-Too many condensed+backsolved components", errmes);
    check_limit(sim, maxint,
                R"( total\\n     components in all variables in the simulation.\\n    At present Kestran does not allow this.)",
                "E-Too many components of simulation variables", errmes);
    check_limit(endog, maxint,
                R"( components \\n     of endogenous (including backsolved) variables.\\n    At present Kestran does not allow this.)",
                "E-Too many endog+backsolved components", errmes);
  }
  // Starting from 1 keeps xmcomp at least 1 when no variable is condensed or backsolved.
  std::int64_t comp = 1;
  std::int32_t ncv = 0, nb = 0, ns = 0, no = 0;
  // Used for the report only. A float holds whole numbers exactly up to 16777216, so the matrix
  // dimensions are taken from rows and cols instead.
  float bcomp = 0, scomp = 0, ocomp = 0;
  for (std::int32_t vc = 1; vc <= t::numvc; ++vc) {
    const char st = status(vc);
    const std::int64_t size = vcsize[static_cast<std::size_t>(vc)];
    if (st == 'b' || st == 'c') comp = std::max(comp, size);
    if (st == 'c') ++ncv;
    // The comma joins both updates into one statement, so the if governs the count and the sum
    // alike.
    if (st == 'b') ++nb, bcomp += static_cast<float>(size);
    // 'B' is reported as substituted out here, although it counts as a simulation variable in the
    // limits above.
    if (st == 's' || st == 'B') ++ns, scomp += static_cast<float>(size);
    if (st == 'o') ++no, ocomp += static_cast<float>(size);
  }
  // The casts cannot lose anything, because check_limit has already held both counts to maxint.
  xmnrow = static_cast<std::int32_t>(rows.n);
  xmncol = static_cast<std::int32_t>(cols.n);
  xmnrowdouble = rows.d;
  xmncoldouble = cols.d;
  // Without pgdsim no limit was applied to backsolved variables, so a large one is capped at
  // maxint here while xmcompdouble keeps the full size.
  xmcomp = static_cast<std::int32_t>(std::min<std::int64_t>(comp, maxint));
  xmcompdouble = static_cast<double>(comp);
  // Undoes the condensation: each backsolved or substituted component adds one equation and one
  // component, an omitted one only a component. With 100 rows, 120 columns, 20 backsolved, 30
  // substituted and 5 omitted, the report gives 150 equations and 175 components.
  const float toteq = static_cast<float>(xmnrowdouble) + bcomp + scomp;
  const float totcomp = static_cast<float>(xmncoldouble) + bcomp + scomp + ocomp;

  auto say = [](const std::string& s) { kx_output::kx_to_out_1('t', 0, s); };
  say(R"(\\n ------- MODEL REPORT ------)");
  say(" The un-condensed model contains:");
  say("     " + std::to_string(t::numvc) + " variables comprising " + nearest(totcomp) + R"( components\\n and )" +
      std::to_string(t::numeq) + " equation blocks comprising " + nearest(toteq) + " separate equations.");
  say("     " + std::to_string(nb) + " variables (comprising " + nearest(bcomp) + " components) will be backsolved for.");
  say("     " + std::to_string(ns) + " variables (comprising " + nearest(scomp) + " components) were substituted out.");
  say("     " + std::to_string(no) + " variables (comprising " + nearest(ocomp) + " components) were omitted.");
  say(R"(\\n So the condensed model contains:)");
  say("     " + std::to_string(ncv) + " variables comprising " + nearest(xmncoldouble) + R"( components\\n and )" +
      std::to_string(nceq) + " equation blocks comprising " + nearest(xmnrowdouble) + " separate equations.");
  say(R"( ------- END OF MODEL REPORT ------\\n)");
}
