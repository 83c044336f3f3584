// Keeping, deleting and closing data files (see ngcdf.h).
#include "solver/model/datafiles/ngcdf.h"
#include "solver/base/unit_io.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/close_new_files.h"
#include "solver/har/har_files.h"
#include "solver/model/datafiles/ngcfn.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using namespace nbngcom1;
using data_file_life::run_flags;

constexpr std::string_view kRetained = "%%Information. Retained (possibly incomplete) file";

void show(const std::string& line) { kx_output::kx_to_out_1('t', 0, line); }

// Header Array files of kind "old" or "wuv" taking part in the simulation.
bool considered(std::int32_t s) {
  return flsm(s) && (fltyp(s) == "old" || fltyp(s) == "wuv") && flfm(s) == 'h';
}
bool any_considered() {
  for (std::int32_t s = 1; s <= numfl; ++s)
    if (considered(s)) return true;
  return false;
}
bool intermediate(std::int32_t v) { return v >= 3 && v <= 7; }
std::string name_of(std::int32_t s, std::int32_t v) { return std::string(rt::trim(afn(s, v).view())); }

// ngcdf's removal of version `v` of slot `s`: deleted, or under automatic
// accuracy after an inaccurate subinterval cut back to before its "XXCR"
// header (the values written after that header are not to be kept).
void remove_version(char phase, std::int32_t s, std::int32_t v, const run_flags& f, rt::text_ref errmes) {
  ngcfn(mmnfl, afn, s, v, errmes);
  const std::int32_t un = ngrun1::wrun;
  const std::string name = name_of(s, v);
  bool ok = false;
  opflpn(un, name, "wro", "header", ok, errmes);
  if (!ok) {
    show(" [\"Unable to open\" message above comes from NGCDF.]");
    return;
  }
  if (phase == 'e' && f.autacc && v == 2 && !f.accok && flfm(s) == 'h') {
    std::int64_t pos = 0;
    const bool cut = har_files::file_has_header(un, "XXCR", std::nullopt, &pos) && pos > 0;
    clseq(un, "keep", errmes);
    if (cut) {
      std::error_code ec;
      std::filesystem::resize_file(rt::file_now(name), static_cast<std::uintmax_t>(pos - 1), ec);
      // A file left longer would hand values of the inaccurate subinterval
      // to the next run as if they were results.
      if (ec) {
        show(name);
        model_stops::stop("NGCDF", errmes, "E-Unable to cut back the updated file", termination::kError);
      }
    }
    return;
  }
  clseq(un, "delete", errmes);
  afs(s, v) = 'n';
  bool efo = false;
  kxefo(efo, errmes);
  if (efo) show("      ... and has now been deleted.");
}

// ngcdfe's opening of a written version to retain or delete it.
bool open_written(std::int32_t un, std::int32_t s, std::int32_t v, bool text, rt::text_ref errmes) {
  std::int32_t acrecl = 0;
  bool ok = false;
  opsfpn(un, name_of(s, v), "wro", text ? "formatted" : "unformatted", 0, acrecl, ok, errmes);
  return ok;
}

void retain(std::int32_t un, rt::text_ref errmes) {
  kxiefn(0, un, kRetained, errmes);
  clseq(un, "keep", errmes);
}

}  // namespace

void ngocuf(const run_flags& f, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGOCUF");
  const std::int32_t w = ngrun1::wrfsno;
  const bool any = any_considered();
  const bool versions = w == 2 || ((w == 3 || w == 4) && f.ucshm) || (w >= 5 && w <= 7);
  const bool extra = any ? versions
                         : (w == 2 && (f.extuf || f.suvfi)) ||
                               (f.extif && (((w == 3 || w == 4) && f.ucshm) || (w >= 5 && w <= 7)));
  if (extra && mmnfl <= numfl)
    model_stops::stop("NGOCUF", errmes, "MMNFL is less than NUMFL+1", termination::kInternalError);
  const std::int32_t last = extra ? numfl + 1 : numfl;
  for (std::int32_t s = 1; s <= last; ++s) {
    const bool is_extra = s == numfl + 1;
    if (!is_extra && !considered(s)) continue;
    if ((w == 3 || w == 4) && !f.ucshm) continue;
    const std::int32_t v = is_extra && w == 2 ? 5 : w;
    // A file none of whose data are updated (a parameter file) is given no
    // names for its updated and intermediate versions, as nothing is
    // written there: checking the blank name would stop every run of a
    // model that reads such a file.
    if (!is_extra && fludst(s) != 'y' && fltyp(s) != "wuv" && rt::trim(afn(s, v).view()).empty()) continue;
    // A run whose model has no extra data (nothing read from the terminal
    // or text files is updated, no FORMULA(INITIAL) data are saved, no
    // intermediate extra file) never names the extra slot's versions: there
    // is nothing to check, where the check would stop every such run whose
    // data files are updated.
    if (is_extra && !f.extuf && !f.suvfi && !f.extif && rt::trim(afn(s, v).view()).empty()) continue;
    ngcfn(mmnfl, afn, s, v, errmes);
    if (v != 2) continue;
    bool ok = false;
    opflpn(ngrun1::wrun, name_of(s, v), "new", "header", ok, errmes);
    if (!ok) model_stops::stop("NGOCUF", errmes, "E-Unable to open a header update file", termination::kError);
    clseq(ngrun1::wrun, "keep", errmes);
  }
}

void ngcdf(char phase, const run_flags& f, rt::text_ref errmes) {
  constexpr std::string_view kRoutine = "NGCDF";
  kx_callinfo::scope ci(kRoutine);
  if (ngrun1::lfnord != 0) {
    const std::int32_t s = ngrun1::lfnord;
    const std::int32_t v = ngrun1::rdfsno;
    clseq(ngrun1::rdun, "keep", errmes);
    if (psimmod1::postsimpass1) {
      if (v != 3) model_stops::stop(kRoutine, errmes, "E-Expect RDFSNO=3 during PostsimPass1", termination::kInternalError);
      if (afs(s, 3) == 'r') {
        afs(s, 3) = 'k';
      } else if (afs(s, 3) != 'k') {
        model_stops::stop(kRoutine, errmes, "E-Unexpected AFS(,3) value", termination::kInternalError);
      }
    } else {
      afs(s, v) = intermediate(v) ? 'd' : 'k';
    }
    ngrun1::lfnord = 0;
  }
  if (ngrun1::lfnowr != 0) {
    const std::int32_t s = ngrun1::lfnowr;
    const std::int32_t v = ngrun1::wrfsno;
    if (ngrun1::lffowr == 'h') {
      clnwhf(ngrun1::wrun, "keep", errmes);
    } else {
      clseq(ngrun1::wrun, "keep", errmes);
    }
    afs(s, v) = intermediate(v) && !mslave::state.isslave ? 'd' : 'k';
    ngrun1::lfnowr = 0;
    ngrun1::lffowr = ' ';
  }
  if (phase != 'u' && phase != 'c' && phase != 'e')
    model_stops::stop(kRoutine, errmes, "E-Unexpected PHASE", termination::kInternalError);
  if (phase == 'e' && !f.autacc) return;

  const std::int32_t r = ngrun1::rdfsno;
  const bool any = any_considered();
  const bool extra = (any || f.extif) && ((phase == 'u' && (r == 3 || r == 4) && f.ucshm) ||
                                         (phase == 'c' && (r == 8 || r == 9)) || phase == 'e');
  if (extra && mmnfl <= numfl) model_stops::stop(kRoutine, errmes, "MMNFL < NUMFL+1", termination::kError);
  const std::int32_t last = extra ? numfl + 1 : numfl;
  for (std::int32_t s = 1; s <= last; ++s) {
    const bool is_extra = s == numfl + 1;
    if (!is_extra && !considered(s)) continue;
    const bool holds_updates = is_extra || fludst(s) == 'y' || fltyp(s) == "wuv";
    if (phase == 'u') {
      if (f.ucshm && (r == 3 || r == 4) && holds_updates) remove_version(phase, s, r, f, errmes);
    } else if (phase == 'e') {
      if (ngdebg::debg(6) != 0 || cplog1.cpdoap) continue;
      if (holds_updates && !f.accok && f.ksint == f.nsint && !(is_extra && rt::trim(afn(s, 2).view()).empty()))
        remove_version(phase, s, 2, f, errmes);
    }
  }
}

void ngcdfe(const run_flags& f, rt::text_ref errmes) {
  constexpr std::string_view kRoutine = "NGCDFE";
  kx_callinfo::scope ci(kRoutine);
  const rt::errmes_t incoming(errmes.view());
  const bool fatal = incoming.starts_with('E');
  errmes.blank();
  std::int32_t un = 0;
  kxunit("new", un, errmes);
  if (errmes.starts_with('E')) {
    un = 0;
    errmes.blank();
  }

  // Temporary copies of original files (made when an original had to be
  // converted) never outlive the run.
  if (un != 0) {
    // At a normal end the first failure is handed back; after a fatal error
    // it is passed over so the run's own error stays the one reported.
    const auto failed = [&] {
      if (!errmes.starts_with('E')) return false;
      if (!fatal) return true;
      errmes.blank();
      return false;
    };
    for (std::int32_t s = 1; s <= mmnfl; ++s) {
      if (fltempcopy(s) != 'y') continue;
      if (ngrun1::rdfsno == 1 && ngrun1::lfnord == s) {
        clseq(ngrun1::rdun, "keep", errmes);
        if (failed()) return peret(kRoutine);
        ngrun1::lfnord = 0;
      }
      std::int32_t acrecl = 0;
      bool ok = false;
      opsfpn(un, name_of(s, 1), "old", "unformatted", 0, acrecl, ok, errmes);
      if (failed()) return peret(kRoutine);
      if (!ok) continue;
      clseq(un, "delete", errmes);
      if (failed()) return peret(kRoutine);
      fltempcopy(s) = 'n';
      if (ngdebg::debg(201) != 0) {
        show("Deleted following file - it is a temporary copy of an original file:");
        show(" " + name_of(s, 1));
      }
    }
    rt::errmes_t ignored;
    kxunit("end", un, ignored);
  }

  errmes = incoming.view();
  if (!fatal) return;
  if (!errmes.starts_with('E'))
    model_stops::stop(kRoutine, errmes, "E-Expect fatal error", termination::kInternalError);

  // After a fatal error: updated files are retained, as they may be all the
  // user has of a long run; intermediate ones go.
  kxsefo(false, errmes);
  const std::int32_t top = std::min(mmnfl, numfl + 1);
  const std::int32_t extra_slot = numfl + 1;
  std::int32_t wun = 0;
  kxunit("new", wun, errmes);
  errmes = incoming.view();
  if (!f.isextp) {
    if (ngrun1::lfnord > 0) {
      const std::int32_t s = ngrun1::lfnord;
      const std::int32_t v = ngrun1::rdfsno;
      if (afs(s, v) != 'r') {
        show("[Inconsistent LFNORD]");
      } else {
        bool keep = v == 1;
        if (v == 3) {
          if (!psimmod1::postsimpass1) show(" ?? [Expected PostsimPass1 true when RDFSNO=3]");
          keep = true;
        }
        // Versions 8 and 9 of a file whose data are not updated are the
        // original file itself.
        if ((v == 8 || v == 9) && fludst(s) != 'y' && fltyp(s) != "wuv") keep = true;
        clseq(ngrun1::rdun, keep ? "keep" : "delete", errmes);
      }
    }
    if (ngrun1::lfnowr > 0) {
      const std::int32_t v = ngrun1::wrfsno;
      if (afs(ngrun1::lfnowr, v) != 'w') {
        show("[Inconsistent LFNOWR]");
      } else if (v == 1 || v == 2) {
        retain(ngrun1::wrun, errmes);
      } else {
        clseq(ngrun1::wrun, "delete", errmes);
      }
    }
    for (std::int32_t s = 1; s <= top; ++s) {
      const bool is_extra = s == extra_slot;
      for (std::int32_t v = 2; v <= 9; ++v) {
        if (afs(s, v) != 'd') continue;
        if (is_extra && !f.extif) show("[EXTIF problem]");
        const bool text = (!is_extra && flfm(s) == 't') || (is_extra && v == 3);
        if (wun == 0 || !open_written(wun, s, v, text, errmes)) continue;
        if (v == 2 || v == 3) {
          retain(wun, errmes);
        } else {
          clseq(wun, "delete", errmes);
        }
      }
    }
  } else {
    for (std::int32_t s = 1; s <= top; ++s) {
      const bool is_extra = s == extra_slot;
      for (std::int32_t v : {2, 5, 6, 7, 8, 9}) {
        const char st = afs(s, v);
        if (st == 'r' || st == 'w') {
          const std::int32_t held = v == 5 ? ngun1.uxun1 : v == 6 ? ngun1.uxun2 : v == 7 ? ngun1.uxun3 : ngun1.uxun4;
          clseq(held, "delete", errmes);
        } else if (st == 'd') {
          const bool text = v == 2 && (is_extra || flfm(s) == 't');
          if (wun == 0 || !open_written(wun, s, v, text, errmes)) continue;
          if (v == 2) {
            retain(wun, errmes);
          } else {
            clseq(wun, "delete", errmes);
          }
        }
      }
    }
  }
  if (wun != 0) {
    rt::errmes_t ignored;
    kxunit("end", wun, ignored);
  }
  errmes = incoming.view();
}
