// A servant's reads of its job file.
#include "solver/sim/ngrjsl.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/steps/ngpiv2lh2.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/sim/servant_file_checks.h"

namespace {

constexpr char kNgrjslName[] = "NGRJSL";
constexpr std::string_view kWhat = "Slave Job file";

// Carries the open unit, the file name and the caller's message text, so that the helpers can
// check a header and name the file when they stop.
struct job_file {
  std::int32_t unit = 0;
  std::string name;
  rt::text_ref errmes;

  void expect(std::string_view header, std::int64_t n) {
    servant_file_checks::expect_count(kNgrjslName, kWhat, name, unit, header, n, errmes);
  }
  // Declared as not returning, so callers go on below it as if the check had passed.
  [[noreturn]] void damaged(const std::string& problem) {
    servant_file_checks::damaged(kNgrjslName, kWhat, name, problem, errmes);
  }
  // The count is checked before the read, so the vector of n values matches what the header holds.
  std::vector<std::int32_t> ints(std::string_view header, std::int32_t n) {
    expect(header, n);
    std::vector<std::int32_t> v(static_cast<std::size_t>(n), 0);
    std::int32_t nr = 0, nc = 0;
    rt::ftext<80> lname;
    getivn(unit, header, v, n, 1, nr, nc, lname.ref(), errmes);
    return v;
  }
  // A 0/1 flag; anything else stops with `message`.
  bool flag(std::string_view header, std::string_view message) {
    const std::int32_t v = ints(header, 1)[0];
    if (v != 0 && v != 1) model_stops::stop(kNgrjslName, errmes, message, termination::kError);
    return v == 1;
  }
};

// Reads the subinterval and its shares. Both numbers must be at least 1, and they are checked
// before anything is stored in job or mslave::state.
void read_ksint(job_file& f, servant_job& job) {
  const auto ksnt = f.ints("KSNT", 2);
  if (ksnt[0] < 1 || ksnt[1] < 1)
    f.damaged("header \"KSNT\" holds subinterval " + std::to_string(ksnt[0]) + ", " + std::to_string(ksnt[1]));
  job.ksint = ksnt[0], job.ksinta = ksnt[1];
  mslave::state.thisslaveksint = job.ksint;
  mslave::state.thisslaveksinta = job.ksinta;

  f.expect("SIDN", 3);
  std::array<double, 3> sidn{};
  const std::array<std::int64_t, 1> dims{3}, one{1}, count{3};
  rt::ftext<80> lname;
  getv3dvc(f.unit, "SIDN", dims, 3, sidn, 1, one, count, false, lname.ref(), f.errmes);
  // The finiteness test is needed for NaN, which would slip through both comparisons.
  for (double x : sidn)
    if (!std::isfinite(x) || x < 0.0 || x > 1.0) f.damaged("header \"SIDN\" holds a share outside 0 to 1");
  job.sidone = sidn[0], job.silen = sidn[1], job.sitot = sidn[2];
}

// Reads what "rest" adds to read_ksint. fvinc1::totrow, fvinc5::nsubto and cumcol must be set up
// beforehand, since the size of "MSTS" is judged against them.
void read_rest(job_file& f, servant_job& job) {
  job.lhsnz1 = f.ints("LNZ1", 1)[0];
  const auto nzbg = f.ints("NZBG", 3);
  if (job.lhsnz1 < 0 || nzbg[0] < 0 || nzbg[1] < 0 || nzbg[2] < 0)
    f.damaged("headers \"LNZ1\" or \"NZBG\" hold a negative count");
  job.mmnz = nzbg[0], job.mmnz1 = nzbg[1], job.mmnz2 = nzbg[2];
  job.use48 = f.flag("US48", "E-Unexpected value for USE48");
  job.cpdoac = f.flag("CPDA", "E-Unexpected integer value for MasterCPDOAC");

  // The first-step results of this servant's multi-step solution: the
  // endogenous rows of the cumulative solution and of each subtotal.
  const std::int32_t nrow = fvinc1::totrow, ncol = fvinc5::nsubto + 1;
  auto& cumcol = fvinc5::cumcol;
  // A cumcol that is too small is this process's own error, not the file's, hence the internal
  // error code. With no rows there is nothing to store and the array may be unallocated.
  if (nrow > 0 && (!cumcol.allocated() || cumcol.extent(1) < nrow || cumcol.extent(2) < ncol))
    model_stops::stop(kNgrjslName, f.errmes, "E-CUMCOL too small for the first-step results",
                      termination::kInternalError);
  const auto dims = servant_file_checks::dims_of(kNgrjslName, kWhat, f.name, f.unit, "MSTS", f.errmes);
  // A one-dimensional header counts as a single column, which fits when there are no subtotals.
  const std::int32_t onrow = dims[0], oncol = dims.size() > 1 ? dims[1] : 1;
  // The total catches further dimensions: 4 x 3 x 2 agrees with 4 x 3 in its first two but holds
  // 24 values, not 12. The product is formed in 64 bits so that it cannot overflow.
  if (onrow != nrow || oncol != ncol || servant_file_checks::count_of(dims) != std::int64_t{nrow} * ncol)
    f.damaged("header \"MSTS\" holds " + std::to_string(onrow) + " x " + std::to_string(oncol) +
              " results, expected " + std::to_string(nrow) + " x " + std::to_string(ncol));
  if (nrow > 0) {
    // Read into a packed array first, because cumcol may have more rows than nrow and its columns
    // would then not line up with the file's. With 4 rows, cumcol(2, 3) comes from place 2 * 4 + 1
    // = 9.
    std::vector<float> work(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol));
    std::int32_t nr = 0, nc = 0;
    rt::ftext<80> lname;
    getrvn(f.unit, "MSTS", work, static_cast<std::int32_t>(work.size()), 1, nr, nc, lname.ref(), f.errmes);
    for (std::int32_t s = 1; s <= ncol; ++s)
      for (std::int32_t r = 1; r <= nrow; ++r)
        cumcol(r, s) = work[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(nrow) +
                            static_cast<std::size_t>(r - 1)];
  }
  ngpiv2lh2.piv2lh2valid = f.flag("P2L2", "E-Unexpected value for PIV2LH2Valid");
}

}  // namespace

// The local job is dropped on return, so this form suits "cmffile", whose result goes to
// mslave::state; "psp1" would lose its flag.
void ngrjsl(std::string_view action, rt::text_ref errmes) {
  servant_job job;
  ngrjsl(action, job, errmes);
}

void ngrjsl(std::string_view action, servant_job& job, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgrjslName);
  // Checked before a unit is taken or the file opened, which also lets the last branch below stand
  // for "rest" without a test.
  if (action != "cmffile" && action != "psp1" && action != "ksint" && action != "rest")
    model_stops::stop(kNgrjslName, errmes, "E-Unexpected ACTION: " + std::string(action), termination::kInternalError);
  // The unit is 0 until kxuni2 fills it in; opening, reading and closing then all use f.unit.
  job_file f{0, std::string(rt::trim(mslave::state.thisslavejobinfofile.view())), errmes};
  kxuni2("new", f.unit, "SLVJOB", errmes);
  bool ok = false;
  opflpn(f.unit, f.name, "old", "header", ok, errmes);
  if (!ok) model_stops::stop(kNgrjslName, errmes, "E-Unable to open Slave Job file", termination::kError);

  if (action == "cmffile") {
    f.expect("MCMF", 1);
    rt::farray<rt::ftext<512>, 1> name(1);
    rt::ftext<80> lname;
    getcvc(f.unit, "MCMF", name, 1, 1, 0, 512, lname.ref(), errmes);
    mslave::state.mastercmffile = name(1).view();
  } else if (action == "psp1") {
    job.dopostsimpass1 = f.flag("PSP1", "E-Unexpected integer value for MasterDoPostsimPass1");
  } else if (action == "ksint") {
    read_ksint(f, job);
  } else {
    // Repeats the "ksint" reads, so a caller of "rest" need not have asked for "ksint" before.
    read_ksint(f, job);
    read_rest(f, job);
  }
  // The file is kept because each call opens it afresh, and a servant may ask for several actions
  // in turn. The unit is given back after the close.
  clseq(f.unit, "keep", errmes);
  kxunit("end", f.unit, errmes);
}
