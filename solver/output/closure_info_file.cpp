/*
 * Checks the kind of file, opens it, and compacts the model's variable table into a smaller table
 * of reported entries, which enwcli then writes. The work takes two passes: a count that proves
 * there is room, then a copy that advances separate positions for output rows, condensed variables
 * and set numbers. Labels and statuses are compacted inside their own arrays, so between the copy
 * and the final read from axtun those two columns no longer line up with the rest of the model's
 * table.
 */
#include "solver/output/closure_info_file.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"
#include "solver/output/information_files.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr std::string_view kClosureInfoFileRoutine = "NGWCLI";

// The match is case-sensitive: a variable of status 'B' is not reported.
bool reported(char status) { return status == 'c' || status == 'b'; }

}  // namespace

void ngwcli(std::string_view action, std::int32_t axtun, std::string_view clifil, std::int32_t& cliun,
            std::int32_t mmnst, std::int32_t numst, rt::text_array_view stnam, rt::farray_view<std::int32_t, 1> ssz,
            rt::text_array_view stlb, rt::farray_view<std::int32_t, 1> /*szub*/, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel,
            std::int32_t /*mmnvc*/, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            rt::farray_view<std::int32_t, 1> vcnind, rt::text_array_view vclb, std::int32_t /*dvcstn*/,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t /*mmncvc*/, rt::farray_view<std::int32_t, 1> excmp,
            std::int32_t mmnbvc, std::int32_t& numbvc, rt::text_array_view bvcnam,
            rt::farray_view<std::int32_t, 1> bvcncp, rt::farray_view<std::int32_t, 1> bvcnin,
            rt::farray_view<char, 1> bvctp, std::int32_t dbvcsn, rt::farray_view<std::int32_t, 1> bvcstn,
            std::int32_t mmlist, rt::farray_view<std::int32_t, 1> exlst, bool wrss, std::int32_t mmnss,
            std::int32_t numss, rt::farray_view<std::int32_t, 1> ssltsn, rt::farray_view<std::int32_t, 1> ssbgsn,
            rt::text_ref errmes) {
  kx_callinfo::scope ci(kClosureInfoFileRoutine);
  const std::string_view kind = rt::trim(action);
  if (kind != "cli" && kind != "svi") {
    model_stops::stop(kClosureInfoFileRoutine, errmes, "E-Unexpected ACTION " + std::string(action),
                      termination::prog_err_id);
  }

  kxuni2("new", cliun, "CLIUN ", errmes);
  kxunit("w132", cliun, errmes);
  bool ok = false;
  opflpn(cliun, clifil, "new", "formatted", ok, errmes);
  if (!ok)
    model_stops::stop(kClosureInfoFileRoutine, errmes, "E-Unable to open Closure Info file", termination::kError);

  // The reported-variable table must hold every condensed and backsolved
  // variable before it is filled: a short table would be written past its end.
  std::int32_t wanted = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) wanted += reported(vcstat(i)) ? 1 : 0;
  // On entry numbvc may exceed the count, since it is lowered after the copy, but it may not be
  // smaller: exco is sized from it and indexed by the same j.
  if (wanted > numbvc) model_stops::stop(kClosureInfoFileRoutine, errmes, "E-NUMBVC error", termination::prog_err_id);
  if (wanted > mmnbvc) model_stops::stop(kClosureInfoFileRoutine, errmes, "E-MMNBVC error", termination::prog_err_id);

  rt::farray<std::int32_t, 1> exco;
  // At least one entry is allocated, even when numbvc is zero.
  alloc_protocol::allocate_or_stop(kClosureInfoFileRoutine, exco, std::max(numbvc, 1), errmes);

  std::int32_t j = 0, condensed = 0, copied = 0;
  std::int64_t before = 0;  // set numbers of the variables before this one
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const char status = vcstat(i);
    if (reported(status)) {
      ++j;
      bvcnin(j) = vcnind(i);
      bvcnam(j) = vcnam(i);
      bvcncp(j) = ncp(i);
      // excmp has entries for condensed variables alone, so a backsolved one gets zero and does
      // not advance the position. Statuses c, b, c give excmp(1), 0, excmp(2).
      if (status == 'b') {
        exco(j) = 0;
      } else {
        ++condensed;
        exco(j) = excmp(condensed);
      }
      // Packing in place works because j never exceeds i: the entry overwritten has already been
      // read.
      vclb(j) = vclb(i);
      vcstat(j) = status;
      for (std::int32_t k = 1; k <= vcnind(i); ++k) {
        ++copied;
        // Checked before each store, because the earlier count covers variables and not their set
        // numbers.
        if (copied > dbvcsn)
          model_stops::stop(kClosureInfoFileRoutine, errmes, "E-DBVCSN error", termination::prog_err_id);
        bvcstn(copied) = vcstn(before + k);
      }
    }
    // Skipped variables advance this too. With index counts 1, 2, 1 and the second variable
    // omitted, the third reads vcstn(4) and stores it in bvcstn(2).
    before += vcnind(i);
  }
  numbvc = j;

  enwcli(kind, cliun, mmnst, numst, stnam, ssz, stlb, stelst, elad, rt::farray_view<std::int32_t, 1>(), mmel, stel,
         0, mmnbvc, numbvc, bvcnam, bvcnin, vclb, bvcncp, exco, dbvcsn, bvcstn, mmlist, exlst, true, vcstat, bvctp,
         wrss, mmnss, numss, ssltsn, ssbgsn, errmes);

  kxiefn(0, cliun, kind == "cli" ? "Closure Information file is" : "Set/Variable Information file is", errmes);

  // Put the packed labels and statuses back as they were.
  if (numbvc < numvc) {
    // This must follow enwcli, which reads the packed columns. If every variable was reported, j
    // equalled i throughout and nothing moved.
    rt::ftext<70> lname;
    getcvc(axtun, "VCLB", vclb, numvc, 1, numvc, static_cast<std::int32_t>(vclb.elem_len()), lname.ref(), errmes);
    getcvc(axtun, "VCST", rt::text_array_view(vcstat.data(), 1, vcstat.size()), numvc, 1, numvc, 1, lname.ref(),
           errmes);
  }
}
