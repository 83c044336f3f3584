#include "solver/output/set_headers.h"

#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/classic_reads.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_records.h"
#include "solver/har/header_positioning.h"
#include "solver/har/how_much_data.h"
#include "solver/har/records_4b.h"
#include "solver/model/model_stops.h"
#include "solver/runctl/kxbas1_variables.h"

namespace {

constexpr std::string_view routine = "RDSTE2";

// What the file holds contradicts itself: the run stops naming the file
// and the header, with the reader's own message.
[[noreturn]] void damaged(std::int32_t unit, std::string_view header, std::string_view message, rt::text_ref errmes) {
  errmes = message;
  har_records::damaged_in(unit, header, routine, message);
  rt::end_process(rt::kExitError);
}

auto int_text(std::int64_t n) { return m_str::str_from_int(static_cast<std::int32_t>(n)); }

// Finds the name record `name` of a sequential file.
bool find_item(std::int32_t unit, std::string_view name, rt::text_ref errmes) {
  bool found = false;
  psfils(unit, name, kxbas1_variables::state.tfilpb.ref(), found, errmes);
  return found;
}

// The number of values of the item whose name record was just found; the
// file stays at the start of the data.
std::int32_t item_count(std::int32_t unit, rt::text_ref errmes) {
  std::int32_t n = 0;
  rhmd1v2(unit, true, true, n, errmes);
  return n;
}

// A view of the one-character statuses as strings of length 1.
rt::text_array_view as_texts(rt::farray_view<char, 1> a) { return {a.data(), 1, a.size()}; }

}  // namespace

void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, rt::farray_view<std::int32_t, 1> stsz,
            rt::farray_view<std::int32_t, 1> elad, bool& eladfound, bool& avail, rt::farray_view<char, 1> stelst,
            std::int32_t mmel, std::string_view dname2, rt::text_array_view stel, std::int32_t& sizestel,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("RDSTE2");
  rt::ftext<2> rtype;
  if (knowreadtype) {
    rtype = readtype.substr(0, std::min<std::size_t>(readtype.size(), 2));
  } else {
    kxflwt("rd", lunit, rtype.ref(), errmes);
  }
  const bool ha = rtype == "ha", seq = rtype == "4b";
  avail = false;
  eladfound = false;
  sizestel = 0;
  // A read type of neither form reads nothing.
  if (!ha && !seq) {
    model_stops::stop(routine, errmes, "E-Unexpected ReadType:" + std::string(rtype.view()), termination::prog_err_id);
  }
  // The caller's arrays must hold what the capacities promise.
  if (stsz.size() < mmnst || elad.size() < mmnst || stelst.size() < mmnst || stel.size() < mmel) {
    model_stops::stop(routine, errmes, "E-Arrays shorter than MMNST/MMEL", termination::prog_err_id);
  }
  rt::ftext<70> lname;

  // Statuses.
  std::int32_t n1 = 0;
  if (seq) {
    if (!find_item(lunit, "ELST", errmes)) return;
    r1c1bd(lunit, mmnst, dname, as_texts(stelst), 1, n1, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
    if (n1 != numst) damaged(lunit, "ELST", "N1 /= NUMST", errmes);
  } else {
    std::int32_t ndata = 0;
    hahmd1(lunit, "ELST", ndata, errmes);
    incpar(ndata, mmnst, dname, errmes);
    std::int32_t chl = 0;
    getcvn(lunit, "ELST", as_texts(stelst), mmnst, 1, n1, chl, lname.ref(), errmes);
    if (chl != 1) damaged(lunit, "ELST", "E-NCRead problem", errmes);
    numst = n1;
  }
  if (numst > mmnst) incpar(numst, mmnst, dname, errmes);

  // Addresses: from ELAD, or laid out over the sets with known elements.
  std::int32_t nelad = 0;
  if (seq) {
    eladfound = find_item(lunit, "ELAD", errmes);
    if (eladfound) {
      r1i1bd(lunit, mmnst, dname, {elad.data(), static_cast<std::size_t>(mmnst)}, 1, nelad, "    ",
             kxbas1_variables::state.tfilpb.ref(), errmes);
    }
  } else {
    rhmdv2(lunit, "ha", "ELAD", false, eladfound, nelad, errmes);
    if (eladfound) {
      if (nelad != numst) damaged(lunit, "ELAD", "E-ELAD and ELST differ in length", errmes);
      std::int32_t nr = 0, nc = 0;
      getivn(lunit, "ELAD", {elad.data(), static_cast<std::size_t>(mmnst)}, mmnst, 1, nr, nc, lname.ref(), errmes);
    }
  }
  if (eladfound && nelad != numst) damaged(lunit, "ELAD", "E-ELAD and ELST differ in length", errmes);
  if (!eladfound) {
    std::int32_t next = 1;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz(i) < 0) model_stops::stop(routine, errmes, "E-Expect STSZ at least zero", termination::prog_err_id);
      if (stelst(i) == 'k') {
        elad(i) = next;
        next += stsz(i);
      } else if (stelst(i) == 'u') {
        elad(i) = 0;
      } else {
        damaged(lunit, "ELST", std::string("E-Unexpected STELST:") + stelst(i), errmes);
      }
    }
  }

  // Names.
  const bool stelhere = ha || find_item(lunit, "STEL", errmes);
  if (stelhere) {
    std::int32_t nfound = 0;
    if (ha) {
      hahmd1(lunit, "STEL", nfound, errmes);
    } else {
      nfound = item_count(lunit, errmes);
    }
    sizestel = nfound;
    std::int64_t expect = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz(i) >= 0 && stelst(i) == 'k') expect += stsz(i);
    }
    if (nfound < expect) {
      kx_output::kx_to_out_4('t', 0, "NEltExpect=", int_text(expect), ", NEltFound=", int_text(nfound));
      damaged(lunit, "STEL", "E-NEltExpect too large", errmes);
    }
    if (mmel < nfound) {
      kx_output::kx_to_out_4('t', 0, "MMEL=", int_text(mmel), ", NEltFound=", int_text(nfound));
      damaged(lunit, "STEL", "E-MMEL not large enough", errmes);
    }
    std::int32_t nread = 0;
    if (ha) {
      std::int32_t chl = 0;
      getcvn(lunit, "STEL", stel, mmel, 1, nread, chl, lname.ref(), errmes);
    } else {
      r1c1bd(lunit, mmel, dname2, stel, 1, nread, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
    }
    if (eladfound) {
      for (std::int32_t i = 1; i <= numst; ++i) {
        if (stelst(i) != 'k' || stsz(i) < 0 || elad(i) <= 0) continue;
        if (static_cast<std::int64_t>(elad(i)) + stsz(i) - 1 > nfound) {
          kx_output::kx_to_out_2('t', 0, "Set number ", int_text(i));
          damaged(lunit, "STEL", "E-Not room for elements of set in STEL", errmes);
        }
      }
    }
  } else {
    // Sequential file without STEL: one group of names per set, "E001" ...
    for (std::int32_t i = 1; i <= numst; ++i) {
      if (stsz(i) < 0 || stelst(i) != 'k') continue;
      if (i > 999) {
        kx_output::kx_to_out_2('t', 0, "Unable to write header Eddd for set ", int_text(i));
        model_stops::stop(routine, errmes, "E - too many sets ", termination::prog_err_id);
      }
      std::string group = std::to_string(i);
      group = "E" + std::string(3 - group.size(), '0') + group;
      if (!find_item(lunit, group, errmes)) return;
      if (elad(i) < 1) damaged(lunit, group, "E-Unexpected ELAD", errmes);
      incpar(elad(i) + stsz(i) - 1, mmel, dname2, errmes);
      std::int32_t nread = 0;
      r1c1bd(lunit, mmel, dname2, stel, elad(i), nread, "    ", kxbas1_variables::state.tfilpb.ref(), errmes);
      if (nread != stsz(i)) damaged(lunit, group, "N1 /= STSZ(I)", errmes);
      sizestel += nread;
    }
  }
  avail = true;
}
