// Memory control around the statements of a data job.
#include "solver/model/memory_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/kx_output.h"
#include "solver/model/coefficient_allocation.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngchel.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngrdpcu.h"
#include "solver/model/range_checks.h"
#include "solver/print/ngslc.h"
#include "solver/model/value_writers.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/kxunit.h"
#include "solver/runstate/ngrcw.h"
#include "solver/runstate/ngrun1.h"

namespace {

namespace t = nbngcom1;
using memory_control::state;

constexpr std::int32_t kWritesNotUses = 234;  // debug option: writes and displays are no later uses

[[noreturn]] void memory_control_internal(std::string_view routine, rt::text_ref errmes, std::string_view message) {
  model_stops::stop(routine, errmes, message, termination::prog_err_id);
}

bool low_memory() { return ngbas1::datamaniplowmem || ngbas1::datamanipminmem; }

// One statement's coefficient list: csrig(first + 1 .. first + count).
struct statement_list {
  std::int64_t first = 0;
  std::int32_t count = 0;
  std::int32_t entry(std::int32_t k) const { return t::csrig(first + k); }
};

// The list of statement `igno`, after the lists of the statements before
// it; the statement number and the list must lie inside the tables.
statement_list list_of(std::string_view routine, std::int32_t igno, rt::text_ref errmes) {
  if (igno < 1 || igno > t::numig)
    memory_control_internal(routine, errmes, "E-Unexpected statement number " + std::to_string(igno));
  std::int64_t before = 0;
  for (std::int32_t ig = 1; ig < igno; ++ig) before += t::ncsrig(ig);
  const std::int32_t n = t::ncsrig(igno);
  if (before < 0 || n < 0 || before + n > t::csrig.size()) {
    memory_control_internal(routine, errmes, "E-Coefficient list outside CSRIG");
  }
  return {before, n};
}

// A coefficient number of a list; numbers past the table are a defect.
bool is_coefficient(std::string_view routine, std::int32_t csno, rt::text_ref errmes) {
  if (csno < 1) return false;
  if (csno > t::numcs) memory_control_internal(routine, errmes, "E-Unexpected CSNO " + std::to_string(csno));
  return true;
}

void size_state() {
  const auto n = static_cast<std::size_t>(std::max(t::numcs, 0));
  if (state.unsaved.size() < n) state.unsaved.resize(n, false);
  if (state.scratch_written.size() < n) state.scratch_written.resize(n, false);
}
bool unsaved(std::int32_t csno) { return state.unsaved[static_cast<std::size_t>(csno - 1)]; }
bool scratch_written(std::int32_t csno) { return state.scratch_written[static_cast<std::size_t>(csno - 1)]; }

// Whether a later statement of this pass uses `csno`: `other` for any use
// but a Header Array write, `harwrite` for such a write.
struct later_uses {
  bool other = false;
  bool harwrite = false;
};
later_uses later_uses_of(std::int32_t csno, std::int32_t thisigno, rt::text_ref errmes) {
  later_uses u;
  const bool writes_count = ngdebg::debg(kWritesNotUses) == 0;
  std::int64_t first = 0;
  for (std::int32_t ig = 1; ig <= thisigno; ++ig) first += t::ncsrig(ig);
  for (std::int32_t kig = thisigno + 1; kig <= t::numig; ++kig) {
    const std::int32_t n = t::ncsrig(kig);
    const statement_list l{first, n};
    first += n;
    if (first > t::csrig.size()) memory_control_internal("NGCHMEMAFTIG", errmes, "E-Coefficient list outside CSRIG");
    const std::string_view kind = t::igtp(kig).view();
    const bool setstatement = kind == "st" || kind == "ss";
    const bool runs = t::doig(kig) == 'y' ||
                      (setstatement && ((t::igpostsim(kig) == 'n' && fvinc1::prelim) ||
                                        (t::igpostsim(kig) == 'y' && psimmod1::postsimpass2)));
    if (!runs) continue;
    const bool reads = kind == "fm" || kind == "rd" || kind == "st";
    const bool writes = (kind == "ds" || kind == "wr") && writes_count;
    if (!reads && !writes) continue;
    bool listed = false;
    for (std::int32_t k = 1; k <= n && !listed; ++k) listed = l.entry(k) == csno;
    if (!listed) continue;
    bool harwrite = false;
    if (kind == "wr") {
      const std::int32_t wr = t::igtbn(kig);
      if (wr < 1 || wr > t::wrfln.size()) memory_control_internal("NGCHMEMAFTIG", errmes, "E-Unexpected write number");
      const std::int32_t fl = t::wrfln(wr);
      if (fl < 1 || fl > t::flfm.size())
        memory_control_internal("NGCHMEMAFTIG", errmes, "E-Unexpected logical file number");
      harwrite = t::flfm(fl) == 'h';
    }
    (harwrite ? u.harwrite : u.other) = true;
  }
  return u;
}

// Depth of loops open at statement `thisigno` (its own loop records counted).
std::int32_t loop_depth(std::int32_t thisigno, rt::text_ref errmes) {
  std::int32_t depth = 0;
  for (std::int32_t ig = 1; ig <= thisigno; ++ig) {
    if (!(t::igtp(ig) == "lp")) continue;
    const std::int32_t lp = t::igtbn(ig);
    const char be = lp >= 1 && lp <= t::loopigarray.size() ? t::loopigarray(lp).beginendtype : ' ';
    if (be == 'b') {
      ++depth;
    } else if (be == 'e') {
      --depth;
    } else {
      memory_control_internal("NGCHMEMAFTIG", errmes, "E-Expect begin or end");
    }
  }
  if (depth < 0) memory_control_internal("NGCHMEMAFTIG", errmes, "E-Expect LoopDepth non-negative");
  return depth;
}

// The coefficient's values as the range test at the start of a simulation
// sees them; a failure stops, since the values are about to leave memory.
void range_test_before_freeing(std::int32_t csno, rt::text_ref errmes) {
  bool rtsiok = true, contsi = true;
  ngpcuv(csno, "s", 1, 1, 1, false, false, 1.0, 0.1f, 's', ngrcw2.udrtst, ngrcw2.inrtst, rtsiok, contsi, errmes);
  if (!rtsiok || !contsi) model_stops::stop("NGCHMEMAFTIG", errmes, "E-Range test failed", termination::user_err_id);
}

// The CVL file keeps the values of a coefficient that leaves memory.
void write_to_cvl(std::int32_t csno, rt::text_ref errmes) {
  char header[8];
  std::snprintf(header, sizeof header, "%04d", csno % 10000);
  std::string lname = std::string(rt::trim(t::csnam(csno).view())) + " " + t::cslb(csno).str();
  lname.resize(70, ' ');
  ngwcuvv("cs", csno, "har", ngslc1.slcun, header, lname, false, true, errmes);
}

}  // namespace

void ngchmembefig(std::int32_t thisigno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCHMEMBEFIG";
  const statement_list l = list_of(routine, thisigno, errmes);
  size_state();
  bool allocated = false;
  const std::string_view kind = t::igtp(thisigno).view();
  if ((kind == "rd" || kind == "fm") && l.count > 0) {
    const std::int32_t cs = l.entry(1);
    if (is_coefficient(routine, cs, errmes)) {
      if (!t::csisallocated(cs)) {
        ngal1c(cs, errmes);
        allocated = true;
        // A statement may compute only part of a coefficient: what an
        // earlier statement parked on the scratch file comes back first.
        if (ngbas1::datamanipminmem && scratch_written(cs)) ngrwcsscr("r", cs, errmes);
      }
      // Its values change now; they must be parked again before it leaves
      // memory.
      state.unsaved[static_cast<std::size_t>(cs - 1)] = true;
    }
  }
  if (ngbas1::datamanipminmem) {
    for (std::int32_t k = 2; k <= l.count; ++k) {
      const std::int32_t cs = l.entry(k);
      if (!is_coefficient(routine, cs, errmes) || t::csisallocated(cs)) continue;
      ngal1c(cs, errmes);
      ngrwcsscr("r", cs, errmes);
      allocated = true;
    }
  }
  if (allocated) ngcsmem(errmes);
}

void ngchmemaftig(std::int32_t thisigno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGCHMEMAFTIG";
  if (!low_memory()) return;
  const statement_list l = list_of(routine, thisigno, errmes);
  size_state();
  t::igdone(thisigno) = true;
  const std::string_view kind = t::igtp(thisigno).view();
  if (kind != "ds" && kind != "fm" && kind != "st" && kind != "wr") return;
  if (loop_depth(thisigno, errmes) > 0) return;  // nothing leaves memory inside a loop

  std::vector<std::int32_t> handled;
  handled.reserve(static_cast<std::size_t>(l.count));
  bool freed = false;
  for (std::int32_t k = 1; k <= l.count; ++k) {
    const std::int32_t cs = l.entry(k);
    if (cs < 1) {
      if (kind == "fm") break;
      continue;
    }
    is_coefficient(routine, cs, errmes);
    if (std::find(handled.begin(), handled.end(), cs) != handled.end()) continue;
    handled.push_back(cs);
    if (t::cssize(cs) <= 1) continue;
    if (t::csmpdm(cs) > 0 && t::csmpcd(cs) > 0) continue;
    const later_uses u = later_uses_of(cs, thisigno, errmes);
    if (u.other) continue;
    // Kept for a later Header Array write, and so is everything after it.
    if (u.harwrite) return;
    if (t::csvrp(cs) != 0) range_test_before_freeing(cs, errmes);
    if (ngrun1::wrcvl && !fvinc1::prelim) write_to_cvl(cs, errmes);
    ngda1c(cs, errmes);
    freed = true;
  }
  if (ngbas1::datamanipminmem) {
    for (std::int32_t k = 1; k <= l.count; ++k) {
      const std::int32_t cs = l.entry(k);
      if (cs < 1) continue;
      // What changed since it was last parked is parked before it goes.
      if (t::csisallocated(cs) && unsaved(cs)) ngrwcsscr("w", cs, errmes);
      ngda1c(cs, errmes);
    }
    ngcsmem(errmes);
  } else if (freed) {
    ngcsmem(errmes);
  }
}

void ngrwcsscr(std::string_view action, std::int32_t thiscsno, rt::text_ref errmes) {
  constexpr std::string_view routine = "NGRWCSSCR";
  const bool write = action == "w";
  if (!write && action != "r") memory_control_internal(routine, errmes, "E-Unexpected ACTION: " + std::string(action));
  if (thiscsno < 1 || thiscsno > t::numcs)
    memory_control_internal(routine, errmes, "E-Unexpected CSNO " + std::to_string(thiscsno));
  size_state();

  std::int32_t unit = 0;
  kxuni2("new", unit, "scrun", errmes);
  std::string name(rt::trim(t::csnam(thiscsno).view()));
  if (name.empty()) name = " ";
  rt::ftext<512> fullname;
  kxflpn(rt::trim(ngbas1::progscratchdir.view()), name + ".har", fullname, errmes);
  const std::string path(rt::trim(fullname.view()));
  bool openok = false;
  const bool first_write = write && !scratch_written(thiscsno);
  if (first_write) {
    // The first write of the run makes the file: one left there (or a link
    // planted in its place) is not ours to overwrite.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) openok = ::close(fd) == 0;
    if (!openok) kx_output::kx_to_out_1('t', 0, "  (Scratch file '" + path + "' exists already or cannot be made.)");
  }
  if (openok || !first_write) opflpn(unit, path, write ? "new" : "old", "header", openok, errmes);
  if (!openok) model_stops::stop(routine, errmes, "E-Did not open scratch file", termination::user_err_id);

  rt::ftext<12> header;
  std::int32_t len = 0;
  kxpitc(thiscsno, header, len, errmes);
  const std::string_view hd = header.view().substr(0, static_cast<std::size_t>(len));
  if (write) {
    ngwcvva("cs", thiscsno, false, "har", unit, hd, t::csnam(thiscsno).view(), false, "", "", false, 0, {}, 1, false,
            0, {}, 1, false, 0, {}, 1, false, {}, {}, false, 0, errmes);
    state.scratch_written[static_cast<std::size_t>(thiscsno - 1)] = true;
    state.unsaved[static_cast<std::size_t>(thiscsno - 1)] = false;
  } else {
    std::int32_t nind = 0;
    rt::farray<std::int32_t, 1> sets(15), elements(15);
    fvinc5::getfullargsetno("cs", thiscsno, nind, sets, errmes);
    for (auto& e : elements) e = 0;
    const bool postsim = psimmod1::postsimpass1 || psimmod1::postsimpass2 || psimmod1::postsimpass3;
    rt::ftext<3> txoo;
    ngrdpcu(unit, "h", hd, "cs", thiscsno, sets, elements, postsim, ngchel.chstel.view(), true, txoo, errmes);
  }
  clseq(unit, "keep", errmes);
  kxuni2("end", unit, "scrun", errmes);
}

void ngchmmtog(rt::text_ref errmes) {
  std::int32_t largest = 1;
  for (std::int32_t s = 1; s <= t::numst; ++s) {
    if (t::stpostsim(s) == 'n') largest = std::max(largest, t::ssz(s));
  }
  if (largest > 100) return;
  fvinc1b::dmmtog = largest;
  fvinc1b::deallril(errmes);
  fvinc1b::allril(fvinc1b::mmfvrs, fvinc1b::mmfvis, fvinc1b::mmfvlg, errmes);
}
