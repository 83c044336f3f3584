/*
 * Writes the tables that describe a chosen group of variables to a file unit. ngwcva picks the
 * variables by status, packs their names, argument counts and argument sets into temporary arrays
 * and hands these to the record writers; action "b" adds the statuses and types. When some sets
 * are to be ignored, ngords first supplies the new set numbers.
 */
#include "solver/model/variable_tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_writes.h"
#include "solver/model/nbngcom1_coefvar.h"
#include "solver/print/sequential_items.h"
#include "solver/print/variable_headers.h"

// Numbers the sets marked 'n' consecutively from 1 and gives those marked 'y' the number 0, so
// marks n, y, n yield 1, 0, 2. Other marks are refused.
void ngords(std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim,
            rt::farray_view<std::int32_t, 1> ordsetno, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGORDS";
  kx_callinfo::scope ci(kRname);
  if (numst > mmnst || stpostsim.size() < numst || ordsetno.size() < numst)
    sequential_items::stop(kRname, "E-Set arrays shorter than NUMST", termination::prog_err_id, errmes);
  std::int32_t next = 0;
  for (std::int32_t i = 1; i <= numst; ++i) {
    if (stpostsim(i) == 'y') {
      ordsetno(i) = 0;
    } else if (stpostsim(i) == 'n') {
      ordsetno(i) = ++next;
    } else {
      sequential_items::stop(kRname, std::string("E-Unexpected STPOSTSIM: ") + stpostsim(i),
                             termination::prog_err_id, errmes);
    }
  }
}

void ngwcva(std::string_view action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            rt::farray_view<char, 1> vcstat, rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, rt::text_array_view vclb, bool ignorepostsimsets,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<char, 1> stpostsim, rt::text_ref errmes) {
  static constexpr char kRname[] = "NGWCVA";
  kx_callinfo::scope ci(kRname);
  const std::string act(rt::trim(action));
  if (act != "c" && act != "b") sequential_items::stop(kRname, "E-Unexpected ACTION", termination::prog_err_id, errmes);
  // The type array is checked for action "c" too, because the copy loop below reads it for both
  // actions.
  if (vcstat.size() < numvc || vcnind.size() < numvc || vclb.size() < numvc || vcstn.size() < dvcstn ||
      nbngcom1::vcvpqtype.size() < numvc)
    sequential_items::stop(kRname, "E-Variable arrays shorter than NUMVC", termination::prog_err_id, errmes);
  // Action "c" takes status 'c' only; action "b" takes both 'c' and 'b'.
  const auto chosen = [&](std::int32_t v) { return vcstat(v) == 'c' || (act == "b" && vcstat(v) == 'b'); };

  // How many variables and argument sets are written.
  std::int32_t nchosen = 0, nsets = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    if (chosen(v)) ++nchosen, nsets += vcnind(v);
  }
  // At least one entry is kept, so taking the data or first element is valid even when the chosen
  // variables have no arguments.
  const auto room = [](std::int32_t n) { return static_cast<std::size_t>(std::max(n, 1)); };
  std::vector<std::int32_t> tnind(room(nchosen), 0), tstn(room(nsets), 0);
  std::vector<rt::ftext<80>> tlb(room(nchosen));
  std::vector<char> tstat(room(nchosen), ' '), tvpq(room(nchosen), ' ');

  // Copy the chosen variables; the argument sets of every variable follow
  // one another in vcstn, so the position runs over all of them.
  std::int32_t k = 0, ks = 0, pos = 0;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::int32_t nind = vcnind(v);
    // Checked before any set is read, for skipped variables too, since a bad count would shift the
    // position of those after it.
    if (nind < 0 || pos + nind > dvcstn)
      sequential_items::stop(kRname, "E-Count problem", termination::prog_err_id, errmes);
    if (chosen(v) && k < nchosen) {
      tnind[static_cast<std::size_t>(k)] = nind;
      tlb[static_cast<std::size_t>(k)] = vclb(v).view();
      tstat[static_cast<std::size_t>(k)] = vcstat(v);
      tvpq[static_cast<std::size_t>(k)] = nbngcom1::vcvpqtype(v);
      ++k;
      for (std::int32_t a = 1; a <= nind && ks < nsets; ++a) tstn[static_cast<std::size_t>(ks++)] = vcstn(pos + a);
    }
    // Advances for skipped variables as well. With counts 2, 1, 1 and the second variable skipped,
    // the third still reads vcstn(4).
    pos += nind;
  }
  if (k != nchosen || ks != nsets) sequential_items::stop(kRname, "E-Count problem", termination::prog_err_id, errmes);

  if (ignorepostsimsets) {
    rt::farray<std::int32_t, 1> ordsetno(std::max(mmnst, 1));
    ngords(mmnst, numst, stpostsim, ordsetno, errmes);
    // Runs over nsets and not the array's size, since the placeholder 0 kept when there are no
    // sets would be refused. Only the temporary copy is renumbered; the caller's vcstn is
    // unchanged.
    for (std::int32_t s = 0; s < nsets; ++s) {
      auto& set = tstn[static_cast<std::size_t>(s)];
      if (set < 1 || set > numst)
        sequential_items::stop(kRname, "E-Unexpected set number " + std::to_string(set), termination::prog_err_id,
                               errmes);
      set = ordsetno(set);
    }
  }
  if (nchosen == 0) sequential_items::stop(kRname, "E-Unexpected TempNUMVCVPQT", termination::prog_err_id, errmes);

  // The views own nothing and point into the temporary vectors, which must not be resized while
  // the records are written.
  rt::farray_view<std::int32_t, 1> vnind(tnind.data(), static_cast<std::int64_t>(tnind.size()));
  rt::farray_view<std::int32_t, 1> vstn(tstn.data(), static_cast<std::int64_t>(tstn.size()));
  wrvcal(lunit, writetype, act, nchosen, vnind, static_cast<std::int32_t>(tstn.size()), vstn,
         rt::text_array_view(tlb.front().data(), 80, static_cast<std::int64_t>(tlb.size())), errmes);
  // Action "c" ends with the names and arguments. What follows for "b" uses the same variable
  // order, so entry k in each record describes the same variable.
  if (act != "b") return;
  wrvcst(lunit, writetype, nchosen, rt::text_array_view(tstat.data(), 1, static_cast<std::int64_t>(tstat.size())),
         errmes);
  sequential_items::record_lengths rl;
  const bool seq = sequential_items::sequential_form(kRname, writetype, rl, errmes);
  sequential_items::put_texts(kRname, lunit, seq, rl, "VPQT",
                              rt::text_array_view(tvpq.data(), 1, static_cast<std::int64_t>(tvpq.size())),
                              static_cast<std::int32_t>(tvpq.size()), nchosen, 1,
                              "VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
}
