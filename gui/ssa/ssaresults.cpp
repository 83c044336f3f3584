// The conclusion of an analysis: the results of every SSA sim cumulated
// over the periods, their means and standard deviations, the solution files
// made of them by the reporting program, and the reports.
#include <cfenv>
#include <cmath>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/jobparts.h"
#include "gui/data/harhelp.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/qmdialogs.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/sim/simnames.h"
#include "gui/ssa/harvec.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssalocal.h"
#include "gui/ssa/ssarun.h"

#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace ssa {

namespace {

// Bound on the magnitude of a result. It lies below the single-precision maximum of about 3.4E38,
// so a value cut to it converts to a 4-byte real without overflowing.
constexpr double kKXRealMax = 3.3E38;

std::string NoExt(const std::string& F) { return rtl::ChangeFileExt(F, ""); }

// Copies element for element, index 0 included, so a caller with a 1-based vector has to drop the
// unused first entry beforehand. The flag that tells of a cut is ignored here, so the bound goes
// into the file without a message.
std::vector<double> Limited(const std::vector<double>& V) {
  std::vector<double> out(V.size());
  bool f;
  for (std::size_t i = 0; i < V.size(); ++i) out[i] = ZTDoubleToKXReal(V[i], f);
  return out;
}

bool ReadInts(const std::string& F, const char* H, std::vector<std::int32_t>& V, std::string& E) {
  return ReadIntHeader(F, H, V, E);
}

// The dimensions are thrown away and the header is taken as a flat list. Where the shape matters,
// as for CUMS in WriteResults, ReadRealHeader is called directly.
bool ReadReals(const std::string& F, const char* H, std::vector<double>& V, std::string& E) {
  std::vector<std::int64_t> dims;
  return ReadRealHeader(F, H, V, dims, E);
}

std::string Now() { return kxutil::KXDateTimeAsString(rtl::Now()); }

// The names of the results of SSA sim n: its solution and "-cm.slz" files.
std::string CmFile(int t, int p, int n) { return NoExt(OutputSolutionFileNameForSSARun(t, p, n)) + "-cm.slz"; }
// The difference between policy and base is stored once per period and simulation, under the name
// of the policy run, hence the fixed type 3.
std::string CdFile(int p, int n) { return NoExt(OutputSolutionFileNameForSSARun(3, p, n)) + "-cd.slz"; }
// The name comes from the simulation's own solution file, not from that of one SSA sim, because a
// statistic covers all n. CalcMeanSDOneSimType writes these files and WriteRipselSti lists them as
// input, so both have to pass the same k ("yy" or "cd") and s ("mn" or "sd").
std::string StatFile(int t, int p, const std::string& k, const std::string& s) {
  const std::string stem = rtl::ExtractFileName(NoExt(simdet::GetSolutionFileName(dravol::SimRec(), p, t, Skip())));
  return Work(stem + "-" + k + "-" + s + ".slz");
}

}  // namespace

// Cuts X to the bound: 5E40 becomes 3.3E38 and -4E38 becomes -3.3E38, both with Limited set. A NaN
// fails both comparisons, so it comes back unchanged with Limited false.
double ZTDoubleToKXReal(double X, bool& Limited) {
  Limited = false;
  if (X > kKXRealMax) {
    Limited = true;
    return kKXRealMax;
  }
  if (X < -kKXRealMax) {
    Limited = true;
    return -kKXRealMax;
  }
  return X;
}

// Rebuilds the full result vector of one solution. Values gets R + 1 entries with result i at
// index i and entry 0 unused; components that are neither kept nor shocked stay 0. With VNCP
// 2,3,1, ORND 2,1,0, ORNL 3 and CUMS 1.5,2.5,7 the first pass gives 1.5,2.5,0,0,7,0. SHCK 0,1,1,
// SHCL 2 and SHOC 9,4 then put 9 at index 4 and 4 at index 6.
bool GetResults(const std::string& SolFile, std::int32_t R, std::vector<double>& Values, std::string& ErrMsg) {
  std::vector<double> cums, shoc;
  std::vector<std::int32_t> vncp, ornd, ornl, shck, shcl;
  // An empty m keeps the text that the reader left in ErrMsg. The routine's name is appended in
  // both cases, so nested failures leave a trail of names.
  auto fail = [&](const std::string& m) {
    if (!m.empty()) ErrMsg = m;
    ErrMsg += "[GetResults]";
    return false;
  };
  if (!ReadReals(SolFile, "CUMS", cums, ErrMsg) || !ReadReals(SolFile, "SHOC", shoc, ErrMsg) ||
      !ReadInts(SolFile, "VNCP", vncp, ErrMsg) || !ReadInts(SolFile, "ORND", ornd, ErrMsg) ||
      !ReadInts(SolFile, "SHCK", shck, ErrMsg) || !ReadInts(SolFile, "ORNL", ornl, ErrMsg) ||
      !ReadInts(SolFile, "SHCL", shcl, ErrMsg))
    return fail("");
  const std::size_t V = vncp.size();
  // The pass indexes the count headers with the same v as VNCP, so the lengths have to agree
  // before it starts.
  if (ornd.size() != V || shck.size() != V) return fail("ORND or SHCK does not have one entry per variable");
  Values.assign(static_cast<std::size_t>(R) + 1, 0.0);
  // Two passes of the same shape: the kept cumulative results, then the shocks.
  auto pass = [&](const std::vector<std::int32_t>& num, const std::vector<std::int32_t>& list,
                  const std::vector<double>& vals, const char* skipMsg, const char* listMsg) {
    // offset counts the components of the variables already done, vp the values used and lp the
    // list entries used. They are kept apart because a complete variable uses values but no list
    // entries.
    std::int64_t offset = 0, vp = 0, lp = 0;
    for (std::size_t v = 0; v < V; ++v) {
      const std::int64_t n = vncp[v], k = num[v];
      if (k < 0 || k > n) return fail(std::string(skipMsg));
      // A complete variable has no entries in the list: its components are simply 1 to n in order.
      // A variable with no components also lands here and uses nothing.
      if (k == n) {
        for (std::int64_t j = 1; j <= n; ++j) {
          if (vp + j > static_cast<std::int64_t>(vals.size()) || offset + j > R) return fail(skipMsg);
          Values[static_cast<std::size_t>(offset + j)] = vals[static_cast<std::size_t>(vp + j - 1)];
        }
      } else {
        for (std::int64_t j = 1; j <= k; ++j) {
          if (lp + j > static_cast<std::int64_t>(list.size())) return fail(listMsg);
          // The list holds component numbers counted from 1 within the variable, so offset turns
          // them into positions in the whole vector.
          const std::int64_t c = list[static_cast<std::size_t>(lp + j - 1)];
          if (vp + j > static_cast<std::int64_t>(vals.size())) return fail(skipMsg);
          if (c < 1 || c > n || offset + c > R) return fail(listMsg);
          Values[static_cast<std::size_t>(offset + c)] = vals[static_cast<std::size_t>(vp + j - 1)];
        }
        lp += k;
      }
      offset += n;
      vp += k;
    }
    // Each index may have been in range while the headers still disagree, so leftovers count as
    // errors too. An ORNL of 3,1 where ORND asks for one entry ends with lp at 1 against a list of
    // 2.
    if (vp != static_cast<std::int64_t>(vals.size())) return fail(skipMsg);
    if (lp != static_cast<std::int64_t>(list.size())) return fail(listMsg);
    return true;
  };
  if (!pass(ornd, ornl, cums, "CumsSkip/NumEndogResults problem", "ListSkip/NumORNDList problem")) return false;
  // Variables fully shocked have no list entries; others list theirs.
  return pass(shck, shcl, shoc, "ShockSkip/NumShocks problem", "ListSkip/NumShockList problem");
}

// The reverse of GetResults: packs Values, indexed 1 to R, into the layout of a solution file. The
// template decides which components are kept, and those go to CUMS even when they are 0. Every
// other non-zero value is written as a shock, and zeros are left out because GetResults fills them
// in. VNCP, ORND and ORNL are not written to the SLZ file, so it can only be understood together
// with a solution of the template's layout.
bool WriteResults(const std::string& Template, std::int32_t R, const std::vector<double>& Values,
                  const std::string& SLZFile, std::string& ErrMsg) {
  std::vector<std::int32_t> vncp, ornd, ornl;
  std::vector<double> tcums;
  std::vector<std::int64_t> dims;
  auto fail = [&](const std::string& m) {
    if (!m.empty()) ErrMsg = m;
    ErrMsg += "[WriteResults]";
    return false;
  };
  if (!ReadInts(Template, "VNCP", vncp, ErrMsg) || !ReadInts(Template, "ORND", ornd, ErrMsg) ||
      !ReadInts(Template, "ORNL", ornl, ErrMsg) || !ReadRealHeader(Template, "CUMS", tcums, dims, ErrMsg))
    return fail("");
  // With two or more dimensions the first must be 1, that is, one set of results. A header with
  // fewer dimensions passes without this test.
  if (dims.size() >= 2 && dims[0] != 1) return fail("Expect NR1=1 when read CUMS header");
  const std::size_t V = vncp.size();
  if (ornd.size() != V) return fail("ORND does not have one entry per variable");
  // One mark per result, indexed like Values: 'o' for not kept, 'k' for kept and 's' for written
  // as a shock.
  std::vector<char> kind(static_cast<std::size_t>(R) + 1, 'o');
  std::vector<double> cums;
  std::int64_t offset = 0, lp = 0;
  for (std::size_t v = 0; v < V; ++v) {
    const std::int64_t n = vncp[v], k = ornd[v];
    if (k < 0 || k > n || offset + n > R) return fail("CumsSkip/NumEndogResults problem");
    for (std::int64_t j = 1; j <= k; ++j) {
      // In a complete variable j is the component itself; otherwise the list translates it. With k
      // = 1, n = 3 and a list entry of 3, the only kept component is 3.
      std::int64_t c = j;
      if (k != n) {
        if (lp + j > static_cast<std::int64_t>(ornl.size())) return fail("ListSkip/NumORNDList problem");
        c = ornl[static_cast<std::size_t>(lp + j - 1)];
        if (c < 1 || c > n) return fail("ListSkip/NumORNDList problem");
      }
      // The mark keeps the shock loop below from writing a kept value a second time.
      kind[static_cast<std::size_t>(offset + c)] = 'k';
      cums.push_back(Values[static_cast<std::size_t>(offset + c)]);
    }
    if (k != n) lp += k;
    offset += n;
  }
  // The counts and lists of the template are to describe the new CUMS as well, so the number of
  // values has to be exactly the same.
  if (cums.size() != tcums.size()) return fail("CumsSkip/NumEndogResults problem");
  if (lp != static_cast<std::int64_t>(ornl.size())) return fail("ListSkip/NumORNDList problem");
  std::vector<double> shoc;
  std::vector<std::int32_t> shck(V, 0), shcl;
  // The shock loop walks the variables again from the first one, so the running offset has to
  // start over.
  offset = 0;
  for (std::size_t v = 0; v < V; ++v) {
    const std::int64_t n = vncp[v];
    std::vector<std::int32_t> comps;
    for (std::int64_t j = 1; j <= n; ++j) {
      const std::size_t i = static_cast<std::size_t>(offset + j);
      // A value that is not a number counts as not 0.
      if (kind[i] == 'o' && !(Values[i] == 0)) {
        kind[i] = 's';
        shoc.push_back(Values[i]);
        comps.push_back(static_cast<std::int32_t>(j));
      }
    }
    shck[v] = static_cast<std::int32_t>(comps.size());
    // A variable shocked in full gets no list entries, which is how GetResults reads it back. With
    // n = 3, a single non-zero component 2 gives SHCK 1 and SHCL 2, while three non-zero ones give
    // SHCK 3 and add nothing to SHCL.
    if (!comps.empty() && static_cast<std::int64_t>(comps.size()) < n) shcl.insert(shcl.end(), comps.begin(), comps.end());
    offset += n;
  }
  std::vector<THarOut> out = {{"CUMS", "CUMS", false, Limited(cums), {}, 0},
                              {"SHOC", "SHOC", false, Limited(shoc), {}, 0},
                              {"SHCK", "SHCK", true, {}, shck, 0},
                              {"SHCL", "SHCL", true, {}, shcl, 0}};
  if (!WriteHarHeaders(SLZFile, out, ErrMsg)) return fail("");
  return true;
}

// Reads back a vector stored by WriteValuesToResultsHeaderOnFile. RSLT must have exactly R rows
// and, if it has a second dimension, one column. Values is left as it was on failure.
bool GetResultsFromSLZFile(const std::string& SLZFile, std::int32_t R, std::vector<double>& Values,
                           std::string& ErrMsg) {
  std::vector<double> v;
  std::vector<std::int64_t> dims;
  if (!ReadRealHeader(SLZFile, "RSLT", v, dims, ErrMsg) ||
      !(static_cast<std::int64_t>(v.size()) == R && (dims.size() < 2 || dims[1] == 1))) {
    if (ErrMsg.empty() || static_cast<std::int64_t>(v.size()) != R)
      ErrMsg = "RSLT of " + SLZFile + " has " + std::to_string(v.size()) + " rows, expected " + std::to_string(R);
    ErrMsg += "[GetRealVectorHACheckSizeDoNotAllocate][GetResultsFromSLZFile]";
    return false;
  }
  // Puts back the unused entry 0 that was dropped on writing, so result i is at index i again.
  Values.assign(1, 0.0);
  Values.insert(Values.end(), v.begin(), v.end());
  return true;
}

bool WriteValuesToResultsHeaderOnFile(const std::string& File, const std::vector<double>& Values,
                                      std::string& ErrMsg) {
  // Leaves out entry 0, so that the row number in the file equals the result number: 0,1,2,3 is
  // stored as 1,2,3. The test for an empty vector keeps begin() + 1 from going past the end.
  std::vector<double> v(Values.begin() + (Values.empty() ? 0 : 1), Values.end());
  return WriteHarHeaders(File, {{"RSLT", "My Vector", false, Limited(v), {}, 0}}, ErrMsg);
}

// Spreads the type letter of each variable over its components, so that Types[i] belongs to result
// i, and sets First[v] to the position of the first result of variable v. Both are used from index
// 1. With VNCP 2,3,1, First holds 1,3,6.
bool GetVCTPForResults(const std::string& SolFile, std::vector<char>& Types, std::int32_t& V,
                       std::vector<std::int32_t>& First, std::string& ErrMsg) {
  auto fail = [&](const std::string& m) {
    if (!m.empty()) ErrMsg = m;
    ErrMsg += "[GetVCTPForResults]";
    return false;
  };
  if (!kxsysutils::FileExists(SolFile)) return fail("Solution file " + SolFile + " does not exist");
  std::vector<std::int32_t> vncp;
  std::vector<std::string> vctp, vcna;
  std::int64_t n = 0, len = 0;
  // VCNA has one entry per variable: the solver writes the numbers of
  // their arguments (integers); a file of names (characters) counts alike.
  std::string intErr;
  // The first attempt has its own message variable, so its failure leaves no text in ErrMsg when
  // the second attempt succeeds.
  if (!harhelp::GetLenIntVecHA(SolFile, "VCNA", n, intErr) &&
      !harhelp::GetCharacterVectorHAFindSizes(SolFile, "VCNA", vcna, n, len, ErrMsg))
    return fail("");
  V = static_cast<std::int32_t>(n);
  if (!harhelp::GetCharacterVectorHACheckNString(SolFile, "VCTP", vctp, n, ErrMsg) ||
      !ReadInts(SolFile, "VNCP", vncp, ErrMsg))
    return fail("");
  if (static_cast<std::int64_t>(vncp.size()) != n) return fail("VNCP does not have one entry per variable");
  Types.assign(1, ' ');
  First.assign(static_cast<std::size_t>(V) + 1, 0);
  std::int64_t pos = 1;
  for (std::int32_t v = 1; v <= V; ++v) {
    First[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(pos);
    // vctp is indexed from 1 here, while vncp is indexed from 0.
    const std::string& t = vctp[static_cast<std::size_t>(v)];
    for (std::int32_t j = 0; j < vncp[static_cast<std::size_t>(v - 1)]; ++j) Types.push_back(t.empty() ? ' ' : t[0]);
    pos += vncp[static_cast<std::size_t>(v - 1)];
  }
  // pos is one past the last result: counts of 2,3,1 leave it at 7 for 6 results. A total other
  // than state.NumResults would put the types out of step with the vectors that GetResults builds.
  if (pos - 1 != state.NumResults) return fail("Skip/NumResults problem");
  return true;
}

// Works in two stages. First the year-on-year results of each SSA sim are cumulated over the
// policy periods, separately for base and policy, and saved per period as "-cm.slz". Then each
// pair is read back and the difference between policy and base is saved as "-cd.slz".
// CalcMeanSDOneSimType reads those files for kind "cd", so this has to run before it.
bool CalcCumDevResults(std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = SSAState.NumSSASims, B = SSABaseSimType(), P0 = runeng::engine.PolStartYearNo, PN = R.NumYear;
  const std::int32_t NR = state.NumResults;
  auto fail = [&]() {
    ErrMsg += "[CalcCumDevResults]";
    return false;
  };
  std::vector<char> types;
  std::vector<std::int32_t> first;
  std::int32_t V = 0;
  // The types are taken once, from the policy solution of the first period and first sim, and used
  // for every sim, type and period below.
  if (!GetVCTPForResults(OutputSolutionFileNameForSSARun(3, P0, 1), types, V, first, ErrMsg)) return fail();
  std::vector<double> r, C, base, pol, D;
  for (int n = 1; n <= N; ++n)
    for (int t : {B, 3}) {
      // Cumulation starts afresh for each sim and type and then carries on from period to period,
      // so the periods must be taken in ascending order.
      C.assign(static_cast<std::size_t>(NR) + 1, 0.0);
      for (int p = P0; p <= PN; ++p) {
        const std::string f = OutputSolutionFileNameForSSARun(t, p, n);
        if (!kxsysutils::FileExists(f)) return ErrMsg = "Solution file " + f + " does not exist", fail();
        if (!GetResults(f, NR, r, ErrMsg)) return fail();
        for (std::int32_t j = 1; j <= NR; ++j) {
          const std::size_t i = static_cast<std::size_t>(j);
          // Percentage changes compound while other results simply add up. A cumulated 10 followed
          // by 5 gives 10 + 5 + 10 * 5 / 100 = 15.5 for a percentage change and 15 otherwise.
          C[i] = types[i] == 'p' ? C[i] + r[i] + C[i] * r[i] / 100 : C[i] + r[i];
        }
        if (!WriteValuesToResultsHeaderOnFile(CmFile(t, p, n), C, ErrMsg)) return fail();
      }
    }
  for (int n = 1; n <= N; ++n)
    for (int p = P0; p <= PN; ++p) {
      for (int t : {B, 3}) {
        const std::string f = CmFile(t, p, n);
        if (!kxsysutils::FileExists(f)) return ErrMsg = "SLZ file " + f + " does not exist", fail();
        if (!GetResultsFromSLZFile(f, NR, t == 3 ? pol : base, ErrMsg)) return fail();
      }
      // Results whose type is neither 'p' nor 'c' keep this 0 as their difference.
      D.assign(static_cast<std::size_t>(NR) + 1, 0.0);
      for (std::int32_t j = 1; j <= NR; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        if (types[i] == 'p') {
          const double b = base[i] + 100;
          // b is the base level with the starting level taken as 100. A base that has fallen by
          // 100 per cent leaves nothing to divide by, so the difference is set to 0.
          if (b >= -1E-7 && b <= 1E-7) {
            D[i] = 0;
          } else {
            // Percentages are compared as levels, not subtracted: policy 15.5 against base 10
            // gives 115.5 / 110, a difference of 5 per cent and not 5.5.
            const double q = ((pol[i] + 100) / b - 1) * 100;
            // An infinite quotient becomes the bound and a NaN becomes 0, so this branch yields
            // finite numbers only.
            D[i] = std::isfinite(q) ? q : (std::isinf(q) ? kKXRealMax : 0);
          }
        } else if (types[i] == 'c') {
          D[i] = pol[i] - base[i];
        }
      }
      if (!WriteValuesToResultsHeaderOnFile(CdFile(p, n), D, ErrMsg)) return fail();
    }
  // Entry 0 of first is unused and is dropped. The pointers themselves stay 1-based, matching the
  // rows of RSLT.
  std::vector<std::int32_t> ptr(first.begin() + 1, first.end());
  const std::string slp = Work(rtl::ExtractFileName(simdet::LongFilePattern(R, -1, 3, Skip())) + ".slp");
  if (!WriteHarHeaders(slp, {{"RSLP", "Pointers into RSLT arrays", true, {}, ptr, 0}}, ErrMsg)) return fail();
  return true;
}

// Goes through all sims twice for each period, once for the mean and once for the squared
// distances from it, so only one sim's results are in memory at a time. Each sim has the same
// weight and the sum is divided by N, not N - 1: values 1 and 3 give mean 2 and standard deviation
// 1.
bool CalcMeanSDOneSimType(const std::string& Kind, int SimType, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  dravol::SetupPolStartYearNo2(3, true);
  const int N = SSAState.NumSSASims, P0 = runeng::engine.PolStartYearNo, PN = R.NumYear;
  const std::int32_t NR = state.NumResults;
  auto fail = [&]() {
    ErrMsg += "[CalcMeanSDOneSimType]";
    return false;
  };
  // The tests below only ask whether the kind is "yy", so without this check an unknown kind would
  // be handled as "cd".
  if (Kind != "yy" && Kind != "cd") return ErrMsg = "Unexpected YYOrCumDiffType: " + Kind, fail();
  std::vector<double> S, mean, x;
  for (int p = P0; p <= PN; ++p) {
    auto read = [&](int n) {
      const std::string f = Kind == "yy" ? OutputSolutionFileNameForSSARun(SimType, p, n) : CdFile(p, n);
      if (!kxsysutils::FileExists(f)) return ErrMsg = "Solution file " + f + " does not exist", false;
      return Kind == "yy" ? GetResults(f, NR, x, ErrMsg) : GetResultsFromSLZFile(f, NR, x, ErrMsg);
    };
    S.assign(static_cast<std::size_t>(NR) + 1, 0.0);
    for (int n = 1; n <= N; ++n) {
      if (!read(n)) return fail();
      for (std::size_t i = 1; i < S.size(); ++i) S[i] += x[i];
    }
    mean = S;
    for (std::size_t i = 1; i < S.size(); ++i) mean[i] = S[i] / N;
    // S is used twice: it held the plain sums for the mean and now collects the squares.
    S.assign(static_cast<std::size_t>(NR) + 1, 0.0);
    for (int n = 1; n <= N; ++n) {
      if (!read(n)) return fail();
      for (std::size_t i = 1; i < S.size(); ++i) S[i] += (x[i] - mean[i]) * (x[i] - mean[i]);
    }
    for (std::size_t i = 1; i < S.size(); ++i) S[i] = std::sqrt(S[i] / N);
    // Year-on-year statistics of the base type take that type's own solution as template.
    // Everything else, the cumulative differences included, follows the policy solution.
    const int tt = Kind == "yy" && SimType == SSABaseSimType() ? SimType : 3;
    const std::string templ = simdet::GetSolutionFileName(R, p, tt, Skip());
    bool f;
    for (std::size_t i = 1; i < S.size(); ++i) {
      mean[i] = ZTDoubleToKXReal(mean[i], f);
      S[i] = ZTDoubleToKXReal(S[i], f);
    }
    // Both files keep the same components in CUMS because they share the template, but their
    // shocks can differ. A shock that is equal in all sims has standard deviation 0 and so is
    // absent from SHOC of the "sd" file.
    if (!WriteResults(templ, NR, mean, StatFile(SimType, p, Kind, "mn"), ErrMsg) ||
        !WriteResults(templ, NR, S, StatFile(SimType, p, Kind, "sd"), ErrMsg))
      return fail();
  }
  return true;
}

namespace {

// The text ends with a colon because both callers put the folder on the next line.
std::string SimNamesLine(const simdet::TSimRecord& R) {
  return (Skip() ? "Sim names are " + R.SimName[1] + "(Base) and " + R.SimName[3] + "(Policy)"
                 : "Sim names are " + R.SimName[1] + "(Base), " + R.SimName[2] + "(Rerun) and " + R.SimName[3] +
                       "(Policy)") +
         ".  Working Directory is:";
}

// Builds the stored input for one run of the reporting program, which makes the final solution
// files of one statistic. The lines are answers taken in sequence, so adding, dropping or moving
// one shifts the meaning of those after it.
bool WriteRipselSti(const std::string& Stat, const std::string& Sti, std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = SSAState.NumSSASims, B = SSABaseSimType(), P0 = runeng::engine.PolStartYearNo, PN = R.NumYear;
  std::vector<std::string> L = {"bat", "rpt", rtl::ChangeFileExt(Sti, filekind::kReport)};
  if (Stat == "sd" && SSAState.SSAType == 'p') L.push_back("zsh");
  L.push_back("    ! End of program options");
  // Has to equal the number of blocks written by the loops below, three kinds for each period:
  // periods 2 to 4 give 9.
  L.push_back(std::to_string(3 * (PN - P0 + 1)) + "   ! Number of new solution files to make this run");
  L.push_back("RE   ! Expect RE data at header CUMS in SLZ files here");
  std::vector<std::string> summary;
  if (!ReadTextLines(Work("ssashkv.lis"), summary, ErrMsg)) return false;
  std::string folder, msg;
  EllipsifyIfNecessary(R.SimDir, 'c', 'c', 79, folder, msg);
  const std::pair<int, std::string> kinds[] = {{B, "yy"}, {3, "yy"}, {3, "cd"}};
  for (const auto& [t, k] : kinds)
    for (int p = P0; p <= PN; ++p) {
      const std::string own = simdet::GetSolutionFileName(R, p, t, Skip());
      if (!kxsysutils::FileExists(own)) return ErrMsg = "Original solution file " + own + " does not exist", false;
      // Each block names the existing solution, then the new one, both without extension, and
      // after the retention answer the SLZ file with the statistic.
      L.push_back(NoExt(own));
      L.push_back(NoExt(GetFinalSSASolutionFileName(R.SimDir, p, t, R, k, Stat)));
      L.push_back("a    ! Keep all cum-retained endog variables");
      L.push_back(StatFile(t, p, k, Stat));
      L.push_back("y   ! must do shocks");
      L.push_back((k == "yy" ? "Year-on-year SSA results from " : "Cumulative difference SSA results from ") +
                  R.StringDescForPeriod[p] + " (" + runeng::YearOrPeriodString() + " number " + std::to_string(p) +
                  ")" + " of the " + simdet::SimTypeName(t) + ".");
      if (k == "cd") L.push_back("Differences between cumulative results from Policy and " + simdet::SimTypeName(B) + ".");
      L.push_back(SimNamesLine(R));
      L.push_back(folder);
      L.push_back(" ");
      L.push_back(Stat == "mn" ? "Means of the SSA results as parameters vary."
                               : "Standard deviations of the SSA results as parameters vary.");
      if (SSAState.SSAQuadType == "s") L.push_back("   Stroud's quadrature (solve model " + std::to_string(N) + " times).");
      if (SSAState.SSAQuadType == "l") L.push_back("   Liu's quadrature (solve model " + std::to_string(N) + " times).");
      L.push_back(" These results were calculated " + Now());
      L.insert(L.end(), summary.begin(), summary.end());
      // The description varies in length with the kind, the quadrature and the summary, so this
      // line marks where it stops.
      L.push_back("**end");
    }
  for (const std::string& l : L)
    for (unsigned char c : l)
      if (c < 32) return ErrMsg = "A line of " + Sti + " holds a control character", false;
  return WriteTextLines(Sti, L, ErrMsg);
}

// Writes one list each for base, policy and cumulative differences. The count in the first line
// must match the names that follow: three per period for "yy" (original, mean, standard deviation)
// and two for "cd", which has no original solution. Three periods give 9 and 6.
bool WriteResultSeqFiles(std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int B = SSABaseSimType(), P0 = runeng::engine.PolStartYearNo, PN = R.NumYear;
  const std::pair<int, std::string> kinds[] = {{B, "yy"}, {3, "yy"}, {3, "cd"}};
  auto part = [](const std::string& f) { return rtl::ExtractFileName(NoExt(f)); };
  for (const auto& [t, k] : kinds) {
    std::vector<std::string> L = {std::to_string((k == "yy" ? 3 : 2) * (PN - P0 + 1)) + " 0"};
    for (int p = P0; p <= PN; ++p) {
      if (k == "yy") L.push_back(part(simdet::GetSolutionFileName(R, p, t, Skip())));
      L.push_back(part(GetFinalSSASolutionFileName(R.SimDir, p, t, R, k, "mn")));
      L.push_back(part(GetFinalSSASolutionFileName(R.SimDir, p, t, R, k, "sd")));
    }
    if (!WriteTextLines(GetSSASeqFileName(R.SimDir, t, R, k, dravol::state.SSAName), L, ErrMsg)) return false;
  }
  return true;
}

bool WriteSrpReport(std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = SSAState.NumSSASims, B = SSABaseSimType();
  // The empty kind leaves that part out of the name, so one report stands beside the three
  // sequence files.
  const std::string srp = rtl::ChangeFileExt(GetSSASeqFileName(R.SimDir, 3, R, "", dravol::state.SSAName), ".srp");
  std::vector<std::string> L = {SSAState.SSAType == 's' ? "Report of Systematic Sensitivity Analysis varying Shocks."
                                                        : "Report of Systematic Sensitivity Analysis varying Parameters."};
  if (SSAState.SSAQuadType == "s") L.push_back("Stroud quadrature, " + std::to_string(N) + " solves.");
  if (SSAState.SSAQuadType == "l") L.push_back("Liu quadrature, " + std::to_string(N) + " solves.");
  L.push_back(SimNamesLine(R));
  L.push_back(" " + R.SimDir);
  L.push_back("This report is: " + srp);
  L.push_back(" ");
  L.push_back("+++ Summary of the Variations (from Sensitivity Choice Form) +++");
  std::vector<std::string> lines;
  if (!ReadTextLines(Work("ssashkv.lis"), lines, ErrMsg)) return false;
  L.insert(L.end(), lines.begin(), lines.end());
  L.push_back("+++ End of Summary of the Variations (from Sensitivity Choice Form) +++");
  if (!SSAState.SSADetailsFile.empty()) {
    L.push_back(" ");
    L.push_back("The following SSA Details file is relevant to these SSA runs:");
    L.push_back("  " + SSAState.SSADetailsFile);
    L.push_back("[This file may have been loaded or saved while specifying this SSA job.]");
  }
  // This section is optional: if the file is missing or cannot be read the report is still
  // written, whereas the summary above is required.
  if (kxsysutils::FileExists(SSAState.SSAInfoFile) && ReadTextLines(SSAState.SSAInfoFile, lines, ErrMsg)) {
    L.push_back(" ");
    L.push_back("+++ The Sensitivity Information File used +++");
    L.insert(L.end(), lines.begin(), lines.end());
    L.push_back("+++ End of the Sensitivity Information File used +++");
  }
  L.push_back(" ");
  L.push_back("The .SEQ files for loading into Brintel in order to view these SSA results are:");
  for (const auto& [t, k] : std::initializer_list<std::pair<int, std::string>>{{B, "yy"}, {3, "yy"}, {3, "cd"}})
    L.push_back("  " + rtl::ExtractFileName(GetSSASeqFileName(R.SimDir, t, R, k, dravol::state.SSAName)));
  L.push_back(" ");
  L.push_back(" These results were calculated " + Now());
  return WriteTextLines(srp, L, ErrMsg);
}

}  // namespace

// The answer is the position of the chosen pair in this list, and ConcludeSSA tests those numbers,
// so reordering the pairs means changing the tests there: 1 differences, 2 policy, 3 base, 4 none.
int AskWhichSSAResults(int NumSims, const std::string& BName) {
  return qmdialogs::ShowQMDialogNoCheckBox(
      "Which SSA results to look at now",
      "All " + std::to_string(NumSims) + " SSA sims have been completed.\r\nWhich SSA results do you want to look at now?",
      7172,
      {"Cum diff", "Cumulative differences across all periods", "YY Policy",
       "Year-on-year Policy results across all periods", "YY " + BName,
       "Year-on-year " + BName + " results across all periods", "None",
       "None (in which case you can look at them later)"},
      0.5f, 4);  // Escape: None
}

// Runs once all sims are done. The order matters: the SLZ statistics must exist before the
// reporting program is run on them, and the sequence files are written only after both of its runs
// have passed. Problems are shown to the user here, so the caller needs only the return value.
bool ConcludeSSA(std::string& ErrMsg) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int B = SSABaseSimType();
  state.SSAAllDone = true;
  auto failed = [&]() {
    workarea::KXMsgDlg("Sorry, there was an error doing SSA.\r\nError message is: \r\n" + ErrMsg, wnd::mtError,
                       wnd::Btn(wnd::mbOK), 0);
    if (dravol::state.SSABatchRequested) SSABatchFailed("Sorry, there was an error doing SSA.\r\n" + ErrMsg);
    return false;
  };
  dravol::SetupPolStartYearNo2(3, true);
  CalcRawMeansSDs();
  CalcSSAMeansSDs();
  CalcRawMinMax();
  CalcSSAMinMax();
  CleanUpVaryStrings();
  LastSSAReportFile = kxsysutils::MakeFullFileName(SSAState.SSASimDir, "LastSSA-Report.csv");
  if (!WriteSSAReport(ErrMsg)) return failed();
  FreeSSAReport(true, ErrMsg);
  // The calls run from left to right and stop at the first failure. The last one depends on the
  // first, while the two "yy" calls read the solution files of the sims directly.
  if (!CalcCumDevResults(ErrMsg) || !CalcMeanSDOneSimType("yy", B, ErrMsg) || !CalcMeanSDOneSimType("yy", 3, ErrMsg) ||
      !CalcMeanSDOneSimType("cd", 3, ErrMsg))
    return failed();
  for (const char* s : {"mn", "sd"}) {
    const std::string sti = Work(std::string("ripsel2a-") + s + filekind::kStoredInput);
    if (!WriteRipselSti(s, sti, ErrMsg)) return failed();
    if (!RunSSAProgram(kxsysutils::MakeFullFileName(SSAState.SSAProgDir, kRipselProgram), sti, state.SSAWorkDir,
                       "Could not launch windows RIPSEL job !", ErrMsg))
      return failed();
    const std::string rpt = rtl::ChangeFileExt(sti, filekind::kReport);
    // RunSSAProgram only tells that the program started and ended by itself, so success has to be
    // read from its report file.
    if (!kxutil::CheckRPTRanOk(rpt)) {
      const std::string log = rtl::ChangeFileExt(rpt, filekind::kLog);
      std::string text = "Sorry, there was an error running one of the SSA programs but there is no log file available.";
      if (kxsysutils::FileExists(log)) {
        dravol::RunEditor2(log, false);
        text = "Sorry there was an error running one of the SSA programs.\r\n" +
               (dravol::state.BatchMode ? "Log file: " + log : std::string("Log file is shown."));
      }
      workarea::KXMsgDlg(text, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      // This path does not go through failed(), because its own text has already been shown and a
      // second dialog would follow.
      if (dravol::state.SSABatchRequested) SSABatchFailed(text);
      return false;
    }
  }
  if (!WriteResultSeqFiles(ErrMsg) || !WriteSrpReport(ErrMsg)) return failed();
  runeng::InitialiseAfterJobFinished();
  runeng::CleanUpAfterBigSimJob(false);
  // A batch run has nobody to answer the question below, so it closes the form and leaves here.
  if (dravol::state.SSABatchRequested) {
    dravol::Form().CloseInBatchMode(false, "");
    return true;
  }
  const int r = AskWhichSSAResults(SSAState.NumSSASims, simdet::SimTypeName(B));
  if (r == 1) dravol::LaunchBrintel(GetSSASeqFileName(R.SimDir, 3, R, "cd", dravol::state.SSAName));
  if (r == 2) dravol::LaunchBrintel(GetSSASeqFileName(R.SimDir, 3, R, "yy", dravol::state.SSAName));
  if (r == 3) dravol::LaunchBrintel(GetSSASeqFileName(R.SimDir, B, R, "yy", dravol::state.SSAName));
  // Choice 4 launches nothing and is not an error. Even an unexpected answer leaves the function
  // returning true, since the results are already written.
  if (r < 1 || r > 4)
    workarea::KXMsgDlg("Program error\r\nbad return from ShowMHDialog", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
  return true;
}

void ConcludeSSAIfDue() {
  if (!state.SSAConclusionDue) return;
  // Cleared before the call, because ConcludeSSA opens dialogs and handles window messages while
  // it waits. If this function were entered again meanwhile, the conclusion would otherwise run
  // twice.
  state.SSAConclusionDue = false;
  std::string err;
  // The message is dropped because ConcludeSSA has already shown it.
  ConcludeSSA(err);
}

}  // namespace ssa
