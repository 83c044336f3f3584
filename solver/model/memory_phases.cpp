// Memory estimates of the run's arrays by phase and the total memory report.
#include "solver/model/memory_phases.h"
#include "solver/model/memory_reports.h"

#include <algorithm>
#include <string>

#include "solver/base/numfmt.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/memory_report_text.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/model/psimmod2.h"
#include "solver/model/solution_method.h"

using namespace memory_report_text;

namespace {

// True for methods such as gragg and midpt, false for euler and johan. ngmem1 sizes the step
// vectors by this answer, and for a two-step method in a simulation it also counts xrcow more
// reals.
bool two_step_method() { return solution_method::two_step(solution_method::current()); }

}  // namespace

// Works by counting elements: nr gathers reals, ni integers and nc single bytes, and only the end
// turns them into bytes as tmem1. Alongside, each array that belongs to one phase gets its own
// byte figure, so that the phases can be added up and the rest found by subtraction. An array
// added to a counter must therefore match its byte figure. ngtmem reads the results from ngmemwf,
// so this runs first.
void ngmem1(std::string_view caller, bool doshck, bool doeq, bool doeqmd, bool scaleq, std::int32_t tlval,
            std::int32_t xmncol, std::int32_t xmnrow, std::int32_t xmcomp, std::int32_t newterr_dim,
            double xmnrowdouble, double xmncoldouble, double xmcompdouble, std::int64_t tpucm, std::int64_t xsmres,
            std::int32_t xbncol, std::int32_t xrcow, std::int32_t /*xmcndr*/, std::int32_t mmsbt, std::int32_t nsint,
            bool autacc, std::int32_t nmstsl, rt::text_ref errmes) {
  check_caller("NGMEM1", caller, errmes);
  namespace m = ngmemwf;
  const float R = bytes_of("chprl", errmes), I = bytes_of("chpi", errmes);
  // The dimensions are taken from their double versions and multiplied as floats, because products
  // such as (S + 1) * NR could overflow 32-bit integers.
  const float NR = static_cast<float>(xmnrowdouble), NC = static_cast<float>(xmncoldouble),
              NP = static_cast<float>(xmcompdouble), S = static_cast<float>(mmsbt), B = static_cast<float>(xbncol);
  const bool pgdsim = fvinc1::pgdsim;

  // These three are set only in the simulation or shocks branch, so they are cleared here for a
  // run that skips it. sol1mem is not cleared and then keeps its earlier value.
  m::mstsolmem = m::vnfgamem = m::dimmvmem = 0;
  // The counters start from the coefficient elements, which makes coeffmem part of tmem1.
  float nr = static_cast<float>(fvinc4::tprcmdouble), ni = static_cast<float>(fvinc4::tpicmdouble), nc = 0;

  float xmnrowmem = 0, xmncolmem = 0, mmlistmem = 0, mcomem = 0;
  // Widened before the 1 is added, so that the largest 32-bit column count does not overflow.
  const std::int64_t mmlist = static_cast<std::int64_t>(xmncol) + 1;
  if (doeqmd) {
    nc = NC * (S + 6);
    ni += 6 * NC + 5;
    nr += 4 * NC + (S + 1) * NR + 2 * NP;
    xmnrowmem = (S + 1) * R * NR + I;
    xmncolmem = (2 * I + 6 + 3 * R + S) * NC + 1;
    mmlistmem = 4 * (NC + 1) * I;
    // The only figure of this block used beyond the printout: it becomes submatricesmem and is
    // taken out of the unshareable rest.
    mcomem = NP * (R + 3 * I);
  }

  float mmshkmem = 0, oldbncolmem = 0, levresmem = 0;
  std::int64_t mmshkuse = 0, uses = 0, dlevresuse = 0;
  // Sizes of the LU-solve work arrays in integers and reals when there is no simulation: with
  // 4-byte elements, 26 * 4 + 5 * 4 = 124 bytes. A simulation replaces them below with sizes that
  // grow with the rows.
  float wi = 26, wr = 5;
  if (pgdsim || doshck) {
    nr += NC - NR + NP + 1;
    mmshkmem = (NC - NR + NP + 1) * R;
    mmshkuse = static_cast<std::int64_t>(xmncol) - xmnrow + xmcomp + 1;
    if (pgdsim) nr += static_cast<float>(tpucm);

    // One set of S + 1 vectors of length B for each multi-step solution: one subtotal, 15
    // components and two solutions give 2 * 15 * 2 = 60 reals, or 240 bytes.
    const float msol = (S + 1) * B * static_cast<float>(nmstsl);
    nr += static_cast<float>(xsmres) + 2 * B + static_cast<float>(newterr_dim) + msol;
    m::mstsolmem = msol * R;
    // Only printed for comparison; it enters no total.
    oldbncolmem = B * (R * (4 * (S + 1) + 13) + 28 + 2 * I);

    // Full-length accuracy arrays are needed only with several subintervals or automatic accuracy;
    // otherwise one entry stands in for them.
    uses = (nsint >= 2 || autacc) ? xbncol : 1;
    const auto u = static_cast<float>(uses);
    m::vnfgamem = 6 * u;
    m::dimmvmem = u * (4 * R + I + 1);
    // The 7 bytes, 4 reals and 1 integer per entry are vnfgamem and dimmvmem together: 6 bytes in
    // the first, 1 byte with the reals and the integer in the second.
    nc += 7 * u;
    nr += 4 * u;
    ni += u;

    dlevresuse = pgdsim ? xbncol : 1;
    levresmem = static_cast<float>(dlevresuse) * R;
    nr += static_cast<float>(dlevresuse);

    // Number of step vectors of length B. With one subtotal a two-step method has 4, so 15
    // components take 15 * 4 * 4 = 240 bytes, against 120 for euler.
    const float f = two_step_method() ? S + 3 : 2;
    m::sol1mem = B * f * R;
    nr += B * f;

    if (pgdsim) {
      wi = 19 * NR + 7;
      wr = 11 * NR;
      if (scaleq) wr += 2 * NR;
      if (two_step_method()) nr += static_cast<float>(xrcow);
    }
  }

  const float xbncolmem = 2 * B * R;
  const float mmlvalmem = 4 * static_cast<float>(tlval) * R;
  const float sim1mem = wi * I + wr * R;
  const float simwkmem = NC * (I + 5 + 4 * R) + xbncolmem + mmlvalmem;
  // wi and wr stay outside ni and nr up to here because sim1mem needs them by themselves.
  m::tmem1 = nc + (wi + ni) * I + (nr + wr + 4 * static_cast<float>(tlval)) * R;

  m::coeffmem = R * static_cast<float>(fvinc4::tprcmdouble) + I * static_cast<float>(fvinc4::tpicmdouble);
  m::updatedcoeffmem = pgdsim ? static_cast<float>(tpucm) * R : 0;
  m::formulasmem = m::coeffmem + m::updatedcoeffmem;
  m::variablesmem = R * static_cast<float>(xsmres);
  m::updatemem = m::formulasmem + m::variablesmem;
  // Leaves out the nonzero arrays, whose capacities are not known here; ngtmem adds them.
  m::lusolvememexcmmnz = sim1mem + m::mstsolmem;
  m::backsolvemem = m::coeffmem + m::variablesmem + m::dimmvmem + m::sol1mem + m::mstsolmem;
  m::extrapmem = m::mstsolmem + m::dimmvmem + m::vnfgamem;
  m::submatricesmem = mcomem;
  // What remains of tmem1 once everything tied to a phase is removed. In a simulation with 3303
  // bytes in all: 3303 - 680 - 387 - 1744 - 48 = 444.
  m::unshareablengmem1 = m::tmem1 - m::updatemem - (m::mstsolmem + m::dimmvmem + m::vnfgamem + m::sol1mem) -
                         (sim1mem + simwkmem) - mcomem;

  // All estimates are already stored, so leaving here skips only the printout.
  if (ngdebg::debg(kDetails) == 0) return;
  auto mb = [](float bytes) { return re(bytes * kMB); };
  // The raw strings pass the backslashes on unchanged; say turns the marker into a line break.
  say(R"(\\n Memory required for coefficient and sim-related\\n  arrays (NGMEM1 part) in this program will be\\n   approximately )" +
      headline(m::tmem1 * kMB, errmes) + " MB (megabytes).");
  say("  [This includes " + mb(m::coeffmem) + R"( MB for the Coefficients and\\n   )" + mb(m::updatedcoeffmem) +
      " MB for the Updated Coefficients.]");
  if (pgdsim) say("  [It also includes " + mb(2 * R * static_cast<float>(xsmres)) + " MB for the Variables.]");
  if (doeq) say("  [This does NOT include memory related to MMNZ,MMNZ1.]");
  say(R"(  [Some of the associated arrays may not have been allocated memory at this\\n   point.])");
  if (doeqmd) {
    say(R"(\\n  [XMNROWMEM=)" + mb(xmnrowmem) + " MB (MMNROW=" + in(xmnrow) + ").]");
    say("  [XMNCOLMEM=" + mb(xmncolmem) + " MB (MMNCOL=" + in(xmncol) + ").]");
    say("  [MMLISTMEM=" + mb(mmlistmem) + " MB (MMLIST=" + in(mmlist) + ").]");
    say("  [MCOMEM=" + mb(mcomem) + " MB (MMCOMP=" + in(xmcomp) + ").]");
  }
  if (pgdsim || doshck) {
    say("  [XBNCOLMEM=" + mb(xbncolmem) + " MB (MBNCOL=" + in(xbncol) + ").]");
    say("  [XBNCOLMEM was " + mb(oldbncolmem) + " MB for Release 8.0.]");
    say("  [MMSHKMEM=" + mb(mmshkmem) + " MB (MMSHKUSE=" + in(mmshkuse) + ").]");
    say("  [DIMMVMEM=" + mb(m::dimmvmem) + " MB (DIMMVUSE=" + in(uses) + ").]");
    say("  [VNFGAMEM=" + mb(m::vnfgamem) + " MB (DVNFGAUSE=" + in(uses) + ").]");
    say("  [LEVRESMEM is " + mb(levresmem) + " MB (DLEVRESUSE=" + in(dlevresuse) + ").]");
    say("  [SOL1MEM is " + mb(m::sol1mem) + " MB (MBNCOL=" + in(xbncol) + ").]");
    say("  [MSTSOLMEM is " + mb(m::mstsolmem) + " MB (MBNCOL=" + in(xbncol) + ").]");
    say("  [MMLVALMEM is " + mb(mmlvalmem) + " MB (TLVAL=" + in(tlval) + ").]");
    say("  [SIMWKMEM is " + mb(simwkmem) + " MB.]");
  }
  say("  [FormulasMem is " + mb(m::formulasmem) + " MB, LUSolveMemExcMMNZ is " + mb(m::lusolvememexcmmnz) + " MB.]");
  say("  [BacksolveMem is " + mb(m::backsolvemem) + " MB, UpdateMem is " + mb(m::updatemem) + " MB.]");
  say("  [ExtrapMem is " + mb(m::extrapmem) + " MB, UnShareableNGMem1 is " + mb(m::unshareablengmem1) + " MB.]");
  say("  [SubmatricesMem is " + mb(m::submatricesmem) + " MB, Sim1Mem is " + mb(sim1mem) + " MB.]");
}


// Works out two totals, the sum of all phases and the largest phase plus what cannot be shared,
// and then reports the one that applies. All figures are in megabytes from the first kMB on, while
// those in ngmemwf stay in bytes.
void ngtmem(bool autacc, std::int32_t nsint, bool pgdsim, bool svef, std::int64_t mmnz, std::int64_t mmnz1,
            std::int64_t mmnz2, std::int64_t mmnzbig, std::int64_t mmnz1big, std::int64_t mmnz2big, bool use48,
            std::int64_t lhsnzbig, std::int32_t mmdebg, const rt::farray_view<std::int32_t, 1>& debg,
            rt::text_ref errmes) {
  namespace m = ngmemwf;
  // A caller's error survives the report, which then shows its details.
  const bool had_error = errmes.starts_with('E');
  const std::string saved = errmes.str();
  // Blanked so that the calls below start without an error; the text is put back at the end.
  if (had_error) errmes.blank();

  const float R = bytes_of("chprl", errmes), I = bytes_of("chpi", errmes);
  const bool nzshm = m::nzshm != 0;
  const auto a = static_cast<float>(nzshm ? mmnzbig : mmnz), b = static_cast<float>(nzshm ? mmnz1big : mmnz1),
             c = static_cast<float>(nzshm ? mmnz2big : mmnz2);
  // MMNZ1 counts reals, MMNZ and MMNZ2 integers. With 4-byte elements and 262144 of each this is 3
  // MB.
  const float nz_noshare = (b * R + (c + a) * I) * kMB;
  float ma48b = 0, nz_ifshare = nz_noshare;
  if (use48) {
    ma48b = ((b + static_cast<float>(lhsnzbig)) * I + a * R) * kMB;
    // Shared memory has to hold the larger of the two layouts, not both. With capacities of 1 and
    // lhsnzbig 77, they take 12 and 316 bytes, so 316 counts.
    nz_ifshare = std::max(nz_noshare, ma48b);
  }
  const float lu_noshare = nz_noshare + m::lusolvememexcmmnz * kMB;
  const float lu_ifshare = nz_ifshare + m::lusolvememexcmmnz * kMB;
  const float nz_use = nzshm ? nz_ifshare : nz_noshare;
  const float lu_use = nzshm ? lu_ifshare : lu_noshare;

  bool sharing = nzshm && m::csshm != 0;
  // Sharing needs a work file for each array whose memory another phase takes over. If one is
  // missing, the report falls back to the sum of the phases, even with both sharing switches on.
  if (pgdsim && !(m::usesol1wk && m::usemstsolwk)) sharing = false;
  if ((autacc || nsint > 1) && !(m::usemvwk && m::usefgawk)) sharing = false;

  float noshare = (m::tmem2 + m::unshareablengmem1 + m::coeffmem) * kMB;
  if (pgdsim) noshare += (m::updatedcoeffmem + m::variablesmem) * kMB;
  // The solution arrays and the LU solve count for svef too, also without a simulation.
  if (pgdsim || svef) noshare += (m::dimmvmem + m::vnfgamem + m::sol1mem + m::mstsolmem) * kMB + lu_noshare;

  float ngmem1_ifshare = 0, tmem_ifshare = m::tmem2 * kMB;
  if (pgdsim || svef) {
    // Without a simulation the formulas compete with the LU solve alone. Formulas of 24 MB and an
    // LU solve of 11 MB, with 5 MB unshareable and tables of 10 MB, give 24 + 5 + 10 = 39 MB.
    float peak = m::formulasmem;
    if (pgdsim) peak = std::max({m::formulasmem, m::backsolvemem, m::updatemem, m::extrapmem});
    ngmem1_ifshare = std::max(lu_ifshare, peak * kMB) + m::unshareablengmem1 * kMB;
    tmem_ifshare = m::tmem2 * kMB + ngmem1_ifshare;
  }
  const float total = sharing ? tmem_ifshare : noshare;

  // The wording follows nzshm and not sharing: with shared nonzero arrays the largest capacities
  // were used, so the figure is an estimate rather than current use.
  say(std::string(nzshm ? R"(\\n Total memory estimate for all arrays is approximately )"
                        : R"(\\n Total memory currently used for all arrays is approximately )") +
      headline(total, errmes) + " megabytes.");
  if (pgdsim || svef) {
    // Capacities of 1 in all three mark nonzero arrays that are not allocated yet.
    if (a == 1 && b == 1 && c == 1) {
      say(R"( [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\\n  associated arrays are not allocated.])");
    } else {
      say(R"( [This includes memory relating to current values: \\b   MMNZ=)" + in(static_cast<std::int64_t>(a)) +
          ", MMNZ1=" + in(static_cast<std::int64_t>(b)) + " and MMNZ2=" + in(static_cast<std::int64_t>(c)) + ".]");
    }
  }
  say(" [Add about 5-10 megabytes for the memory used by the code.]");
  if (sharing) {
    say(" [If memory sharing was not being used, this would be approx " + headline(noshare, errmes) + " megabytes.]");
  }

  // The size checks come before debg is indexed, so a short option table simply means no details.
  // A caller's error shows them whatever the option says.
  const bool details = had_error || (mmdebg >= kDetails && debg.size() >= kDetails && debg(kDetails) != 0);
  if (details) {
    say(" [FormulasMem=" + re(m::formulasmem * kMB) + " MB, LUSolveMemExcMMNZ=" + re(m::lusolvememexcmmnz * kMB) +
        " MB.]");
    say(" [BacksolveMem=" + re(m::backsolvemem * kMB) + " MB, UpdateMem=" + re(m::updatemem * kMB) + " MB.]");
    say(" [ExtrapMem=" + re(m::extrapmem * kMB) + " MB.]");
    if (use48) say(" [LHSNZBIG=" + in(lhsnzbig) + ".]");
    say(" In megabytes, LUSolveMemUse_RMB = " + re(lu_use));
    say(" In megabytes, TmemUseIfShare_RMB = " + re(tmem_ifshare));
    say(" In megabytes, NGMem1UseIfShare_RMB= " + re(ngmem1_ifshare));
    if (use48) {
      say(" In megabytes, LUSolveMemUseIfShare_RMB = " + re(lu_ifshare) +
          R"(,\\n               LUSolveMemUseNoShare_RMB = )" + re(lu_noshare));
      say(" In megabytes, MA48AMMNZMemUseIfShare_RMB= " + re(nz_noshare) +
          R"(\\n               MA48BMMNZMemUseIfShare_RMB= )" + re(ma48b));
      say(" In megabytes, MMNZMemUseIfShare_RMB = " + re(nz_ifshare) + R"(,\\n               MMNZMemUseNoShare_RMB = )" +
          re(nz_noshare) + R"(\\n)");
    }
    if (sharing) {
      // The arrays written out while others use their memory, plus a tenth. Nonzero arrays of 3
      // MB, four solution arrays of 1 MB each and 20 MB of coefficients give 1.1 * 27 = 29.7 MB.
      const float w =
          1.1f * (nz_use + (m::vnfgamem + m::dimmvmem + m::sol1mem + m::mstsolmem + m::coeffmem) * kMB);
      if (w > 0.1f) {
        say(" [Total size of work files used to share memory is about " + std::string(rt::strip(rt::fmt_f(w, 10, 1))) +
            " MB.]");
      }
    }
  }

  // Has to come before the next message, which prints the amounts allocated now and not the
  // estimates in coeffmem and updatedcoeffmem.
  psimmod2::csucmemalloc(errmes);
  say(R"( [Total memory currently allocated for Coefficients and Updated\\n  Coefficients is about )" +
      std::string(rt::strip(rt::fmt_f(m::coeffmemalloc * kMB, 10, 1))) + " and " +
      std::string(rt::strip(rt::fmt_f(m::updatedcoeffmemalloc * kMB, 10, 1))) + " MB respectively.]");
  // Overwrites whatever the calls above left in errmes. Without an error on entry, their result
  // stays there for the caller.
  if (had_error) errmes = saved;
}
