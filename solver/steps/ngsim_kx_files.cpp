// The files through which the own-LU step solver reuses factors: the LU file
// named by the user (read, or written anew), the pivot work file that keeps
// the factors of the first pass for redone subintervals, and the triplet
// work file with the left-hand side of that pass.
//
// The two work files are the run's own but still outside the program's
// memory: every count read is checked against the arrays it fills, and a
// damaged record stops the run with the read-error report naming the file.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/steps/lu_file.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/memory_phases.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim_kx.h"
#include "solver/steps/ngsim_kx_internal.h"
#include "solver/steps/step_common.h"

namespace ngsim_kx {

namespace {

using step_common::first;
using step_common::io_stop;
using step_common::say;
using step_common::whole;

void put4(std::int32_t unit, std::string_view tag, rt::text_ref errmes) {
  const auto st = rt::write_record(unit, rt::as_record_bytes(tag));
  if (!st.ok()) io_stop(kRname, "E-Write error on PWK file", termination::write_err_id, st, unit, errmes);
}

std::string get4(std::int32_t unit, rt::text_ref errmes) {
  std::array<std::byte, 4> b{};
  const auto st = rt::read_record(unit, b);
  if (st.end_of_file()) io_stop(kRname, "E-End of PWK file", termination::end_in_read_err_id, st, unit, errmes);
  if (!st.ok()) io_stop(kRname, "E-Read error on PWK file", termination::read_err_id, st, unit, errmes);
  std::string s(4, ' ');
  std::memcpy(s.data(), b.data(), 4);
  return s;
}

}  // namespace

void fail(std::string_view message, std::int32_t code, rt::text_ref errmes) { fail_in(kRname, message, code, errmes); }

void allocation_stop(std::string_view routine, rt::text_ref errmes) {
  errmes = "Allocation would exceed memory limit";
  alloc_protocol::allocation_failed(routine, errmes);
}

void check_lu_file_headers(bool& scaleq, rt::text_ref errmes) {
  // The file is asked through its header index (a Header Array file) or
  // by its name records: a scan of the bytes may miss a header.
  const std::int32_t un = ngun1.envun;
  if (!lu_file_has_header(un, "MA48", errmes)) {
    say(" %% Old LU file is not from MA48. So please adjust");
    say(R"(    "M28" flag in from your Command file and rerun this.)");
    fail("E-LU not from MA48", termination::user_err_id, errmes);
  }
  const bool found = lu_file_has_header(un, "SCAL", errmes);
  if (found && !scaleq) say(R"(\\n Scaling the equations since this was done when producing the LU file.)\\n)");
  if (!found && scaleq) say(R"(\\n Not scaling the equations since this happened when producing the LU file.\\n)");
  scaleq = found;
}

void close_lu_file(rt::text_ref errmes) {
  clseq(ngun1.envun, "keep", errmes);
  nglg1.luop = false;
}

bool read_lu_file(bool autacc, bool scaleq, std::int32_t& lhscst, std::int32_t& lhsnz, rt::text_ref errmes) {
  if (!ngrun1::usoebc) fail("E-Expect USOEBC true for ZBRNLU", termination::prog_err_id, errmes);
  bool is48 = false;
  std::int32_t lunz = 0;
  zbrnlu(ngun1.envun, is48, lunz, errmes);
  if (!is48) fail("E-LU must be done with ma48 to use new kestran routines", termination::user_err_id, errmes);

  if (lunz > ngmnz::mmnz || lunz > ngmnz::mmnz1) {
    // The factors do not fit: allocate the nonzero arrays anew at the size
    // the file needs and do the pass again (the triplets are lost, so the
    // left-hand side is read again from the Equations file).
    nwnz.nwmnz = nwnz.nwmnz1 = lunz;
    zbnz2.minnz = std::max(zbnz2.minnz, lunz);
    zbnz2.minnz1 = std::max(zbnz2.minnz1, lunz);
    ngmnz::allmnz("e", nwnz.nwmnz, nwnz.nwmnz1, errmes);
    ++nwnz.nmnzal;
    ++ngmnz::numnwalnz;
    ngtmem(autacc, ngrun1::nsint, fvinc1::pgdsim, false, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngnzbg.mmnzbig,
           ngnzbg.mmnz1big, ngnzbg.mmnz2big, true, ngnzbg.lhsnzbig, static_cast<std::int32_t>(ngdebg::debg.size()),
           ngdebg::debg, errmes);
    kx_output::kx_to_out_3('t', 0, R"(\\n (Redoing simulation with MMNZ allocation number )",
                           m_str::str_from_int(ngmnz::numnwalnz), R"(.)\\n)");
    return true;
  }

  zbnz2.minnz = std::max(zbnz2.minnz, lunz);
  zbnz2.minnz1 = std::max(zbnz2.minnz1, lunz);
  std::array<std::int32_t, 2> idisp{};
  bool use48 = true, lscleq = false;
  zbrlu(ngun1.envun, "all", fvinc1::totrow, idisp.data(), ngmnz::mmnz1, "MMNZ1", ngmnz::eqcoef, ngmnz::eqcol,
        fvinc5::dkeep1, "DKEEP1", fvinc5::ikeep1, use48, ngmnz::mmnz48, "MMNZ48", ngmnz::eqrow, lscleq, fvinc5::dscal,
        "DSCAL", fvinc5::rscal, fvinc5::cscal, lhscst, lhsnz, errmes);
  if (scaleq != lscleq) fail("E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, errmes);
  if (!autacc) close_lu_file(errmes);
  return false;
}

void save_lu_file(std::int32_t info4, bool scaleq, rt::text_ref errmes) {
  const std::array<std::int32_t, 2> idisp{1, info4};
  save_lu_file(true, idisp.data(), scaleq, errmes);
}

void save_lu_file(bool use48, const std::int32_t* idisp, bool scaleq, rt::text_ref errmes) {
  zbwlu(ngun1.saveun, use48, ngpf1.uma28, fvinc1::totrow, idisp, ngmnz::mmnz1, ngmnz::eqcoef, ngmnz::mmnz2,
        ngmnz::eqcol, ngmnz::mmnz, ngmnz::eqrow, fvinc5::dkeep1, fvinc5::ikeep1, scaleq, fvinc5::dscal,
        fvinc5::rscal, fvinc5::cscal, errmes);
  kxiefn(0, ngun1.saveun, " New LU file is", errmes);
  clseq(ngun1.saveun, "keep", errmes);
  nglg1.savelu = false;
}

void write_pivot_work_file(std::int32_t lhsnz, std::int32_t info4, bool scaleq, rt::text_ref errmes) {
  const std::int32_t un = ngun1.pwkun;
  const std::int32_t totrow = fvinc1::totrow;
  const std::int32_t mmi = ngpf1.mmi, mmr = ngpf1.mmr;
  kxrew(un, errmes);
  put4(un, "PIV1", errmes);
  put4(un, "MA48", errmes);
  wr1i1b(un, ngmnz::mmnz, whole(ngmnz::eqrow), 1, info4, mmi, "    ", errmes);
  wr1i1b(un, ngmnz::mmnz2, whole(ngmnz::eqcol), 1, lhsnz, mmi, "    ", errmes);
  const std::int64_t nbpos = 6LL * totrow + 5;
  if (nbpos > fvinc5::ikeep1.size()) fail("E-NumDiagBlocks problem", termination::prog_err_id, errmes);
  const std::int32_t nblocks = fvinc5::ikeep1(nbpos);
  if (nblocks > totrow) fail("E-NumDiagBlocks problem", termination::prog_err_id, errmes);
  put4(un, "IKP1", errmes);
  const std::int32_t nkeep1 = 6 * totrow + 2 + 3 * nblocks;
  wr1i1b(un, fvinc5::dkeep1, whole(fvinc5::ikeep1), 1, nkeep1, mmi, "    ", errmes);
  wr1r1b(un, ngmnz::mmnz1, whole(ngmnz::eqcoef), 1, info4, mmr, "    ", errmes);
  if (scaleq) {
    wr1r1b(un, fvinc5::dscal, whole(fvinc5::rscal), 1, totrow, mmr, "    ", errmes);
    wr1r1b(un, fvinc5::dscal, whole(fvinc5::cscal), 1, totrow, mmr, "    ", errmes);
  }
  put4(un, "LH2 ", errmes);
  ngpiv2lh2.piv2lh2valid = false;
}

void read_pivot_work_file(bool scaleq, std::int32_t& lhsnz, rt::text_ref errmes) {
  const std::int32_t un = ngun1.pwkun;
  const std::int32_t totrow = fvinc1::totrow;
  auto& tfilpb = kxbas1_variables::state.tfilpb;
  rt::ftext<4> seen;
  kxrew(un, errmes);
  posfil(un, "PIV1", seen, errmes);
  if (get4(un, errmes) != "MA48") fail("E-THEAD should be MA48", termination::prog_err_id, errmes);
  std::int32_t nrow = 0, nkeep = 0, nval = 0;
  r1i1bd(un, ngmnz::mmnz48, "MMNZ48", first(ngmnz::eqrow, ngmnz::mmnz48), 1, nrow, "    ", tfilpb, errmes);
  r1i1bd(un, ngmnz::mmnz2, "MMNZ2", whole(ngmnz::eqcol), 1, lhsnz, "    ", tfilpb, errmes);
  if (get4(un, errmes) != "IKP1") fail("E-Expect IKP1 here", termination::prog_err_id, errmes);
  r1i1bd(un, fvinc5::dkeep1, "DKEEP1", first(fvinc5::ikeep1, fvinc5::dkeep1), 1, nkeep, "    ", tfilpb, errmes);
  if (nkeep <= 6LL * totrow + 4) fail("E-N1 problem", termination::prog_err_id, errmes);
  const std::int64_t nkeep1 = 6LL * totrow + 2 + 3LL * fvinc5::ikeep1(6LL * totrow + 5);
  if (nkeep != nkeep1) fail("nkeep1 is not equal n1", termination::prog_err_id, errmes);
  r1r1bd(un, ngmnz::mmnz48, "MMNZ48", first(ngmnz::eqcoef, ngmnz::mmnz48), 1, nval, "    ", tfilpb, errmes);
  if (nrow != nval) fail("n2 is not equal n3", termination::prog_err_id, errmes);
  // The solve indexes with what the file holds: a damaged file stops here.
  const std::string wrong = check_lu_factors(totrow, nrow, nkeep, lhsnz, &fvinc5::ikeep1(1), &ngmnz::eqrow(1),
                                             &ngmnz::eqcol(1));
  if (!wrong.empty()) {
    har_records::damaged_in(un, "PIV1", kRname, wrong + " out of range");
    errmes = "E-Damaged pivot work file";
    throw stop_returned{};
  }
  if (scaleq) {
    std::int32_t n = 0;
    r1r1bd(un, fvinc5::dscal, "DSCAL", first(fvinc5::rscal, fvinc5::dscal), 1, n, "    ", tfilpb, errmes);
    if (n != totrow) fail("totrow is not equal n3", termination::prog_err_id, errmes);
    r1r1bd(un, fvinc5::dscal, "DSCAL", first(fvinc5::cscal, fvinc5::dscal), 1, n, "    ", tfilpb, errmes);
    if (n != totrow) fail("totrow is not equal n3", termination::prog_err_id, errmes);
  }
  say(" (Read LU decomposition from PWK file.)");
}

void read_triplet_work_file(std::int32_t strhnz, rt::text_ref errmes) {
  const std::int32_t un = ngun1.ewkun;
  const std::int32_t totcol = fvinc1::totcol;
  kxrew(un, errmes);
  // All three arrays receive the entries, so the smallest of their
  // capacities bounds the count.
  if (strhnz > ngmnz::mmnz || strhnz > ngmnz::mmnz1 || strhnz > ngmnz::mmnz2)
    fail("E-STRHNZ exceeds MMNZ", termination::prog_err_id, errmes);
  if (totcol + 1 > fvinc5::colptr.size()) fail("E-STRHNZ exceeds MMNZ", termination::prog_err_id, errmes);
  for (std::int32_t k = 1; k <= strhnz; ++k) {
    std::array<std::byte, 12> b{};
    const auto st = rt::read_record(un, b);
    if (st.end_of_file())
      io_stop(kRname, "E-End of triplet work file", termination::end_in_read_err_id, st, un, errmes);
    if (!st.ok()) io_stop(kRname, "E-Read error on triplet work file", termination::read_err_id, st, un, errmes);
    float v = 0.0F;
    std::int32_t r = 0, c = 0;
    std::memcpy(&v, b.data(), 4);
    std::memcpy(&r, b.data() + 4, 4);
    std::memcpy(&c, b.data() + 8, 4);
    // The sort below indexes by the column, and the solve by the row.
    if (r < 1 || c < 1 || c > totcol)
      io_stop(kRname, "E-Bad entry on triplet work file", termination::read_err_id,
              rt::io_status{rt::iostat::corrupt_record}, un, errmes);
    ngmnz::eqcoef(k) = v;
    ngmnz::eqrow(k) = r;
    ngmnz::eqcol(k) = c;
  }
  mc20a(totcol, strhnz, ngmnz::eqcoef.data(), ngmnz::eqrow.data(), fvinc5::colptr.data(), ngmnz::eqcol.data(), 0);
  fvinc5::colptr(totcol + 1) = strhnz + 1;
  // The sort leaves the column numbers where they were: put each entry's
  // own column back beside it.
  for (std::int32_t j = 1; j <= totcol; ++j)
    for (std::int32_t k = fvinc5::colptr(j); k < fvinc5::colptr(j + 1); ++k) ngmnz::eqcol(k) = j;
  ngmnz::eqnz = strhnz;
}

}  // namespace ngsim_kx
