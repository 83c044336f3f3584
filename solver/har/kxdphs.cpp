/*
 * Keeps the run's policy on duplicate headers and carries it out when a new file turns out to have
 * them. One entry point branches on the action: the policy and the occurrence flag live in two
 * run-control characters, and the first file's name in `kxdphs_state::dupfil`. Setting the policy
 * clears that name, reporting duplicates fills it, and the final reminder prints it. The reminder
 * is also registered with the termination code, so a stop can give it without the caller asking.
 */
#include "solver/har/kxdphs.h"

#include <string>

#include "solver/base/error_return.h"
#include "solver/base/registered_calls.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/run_control.h"

namespace {

// The comments give positions counted from 1, the constants count from 0.
constexpr std::size_t kPolicy = 15;     // KXRCON(16:16)
constexpr std::size_t kOccurred = 17;   // KXRCON(18:18)

bool is_policy(char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; }

// Stops unless an error is already being handled.
void fail(std::string_view message, rt::text_ref errmes, std::int32_t code = termination::kInternalError) {
  // The first error wins: its text stays in `errmes` and the run is not stopped here. A warning
  // text starting with 'W' does not hold the stop back.
  if (!errmes.view().empty() && errmes[0] == 'E') return;
  hand_back(errmes, message);
  termination::error_stop("KXDPHS", errmes, code);
}

std::string padded80(std::string_view s) {
  std::string t(s);
  t.resize(80, ' ');
  return t;
}

}  // namespace

void kxdphs(std::string_view action, rt::text_ref dupfat, rt::text_ref dupocc, std::int32_t dupun,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDPHS");
  auto& rc = kxrun.KXRCON;
  const std::string_view act = rt::trim(action);
  if (act == "s") {
    const char policy = dupfat.view().empty() ? ' ' : dupfat[0];
    // The length test refuses longer text that merely begins with a valid letter, such as "wd".
    if (is_policy(policy) && rt::trim(dupfat.view()).size() <= 1) {
      rc[kPolicy] = policy;
    } else {
      // The default is stored before `fail`, because `fail` returns when an earlier error is in
      // hand and the run then goes on with this value.
      rc[kPolicy] = 'd';
      fail("E-Unexpected DUPFAT value to set", errmes);
    }
    kxdphs_state::dupfil.blank();
    const std::string_view occ = rt::trim(dupocc.view());
    if (occ == "y" || occ == "n") {
      rc[kOccurred] = occ[0];
    } else if (!occ.empty()) {
      rc[kOccurred] = 'n';
      fail("E-Unexpected DUPOCC value to set", errmes);
    }
  } else if (act == "o") {
    // Stored as given; the "?" action is what replaces a flag other than 'y' or 'n'.
    rc[kOccurred] = dupocc.view().empty() ? ' ' : dupocc[0];
    // The name must be read while the unit is still connected, before the close below. A name
    // already known is left alone, so later files do not replace the first.
    if (rt::len_trim(kxdphs_state::dupfil.view()) == 0) {
      rt::unit_info info;
      if (rt::inquire_unit(dupun, info).ok() && rt::len_trim(info.name) > 0) kxdphs_state::dupfil = info.name;
    }
    const char policy = rc[kPolicy];
    dupfat = std::string(1, policy);
    if (policy == 'd' || policy == 'k') {
      // The Command file's echo of the policy promises what becomes of the
      // new file: it is deleted ("d") or kept ("k") before the run stops.
      bool keep = policy == 'k';
      kx_output::kx_to_out_1('t', 0, keep ? "This new Header Array file kept despite the above errors."
                                          : "This new Header Array file deleted because of the above errors.");
      // The close reports into its own text. An error there thus leaves `errmes` alone and cannot
      // make `fail` skip the stop.
      rt::errmes_t cerr;
      clseq(dupun, keep ? "keep" : "delete", cerr);
      fail("E-Duplicate headers", errmes, termination::kError);
    }
  } else if (act == "?") {
    if (!is_policy(rc[kPolicy])) {
      rc[kPolicy] = 'd';
      fail("E-Unexpected value in KXRCON(16:16)", errmes);
    }
    if (rc[kOccurred] != 'y' && rc[kOccurred] != 'n') {
      rc[kOccurred] = 'n';
      fail("E-Unexpected value in KXRCON(18:18) ", errmes);
    }
    dupfat = std::string(1, rc[kPolicy]);
    dupocc = std::string(1, rc[kOccurred]);
  } else if (act == "m") {
    // Under "i" duplicates are ignored without even a warning, so the
    // reminder is written under "w" only.
    if (rc[kOccurred] != 'y' || rc[kPolicy] != 'w') return;
    kx_output::kx_to_out_1('t', 0, " ");
    kx_output::kx_to_out_1('t', 0, padded80("%%WARNING. There have been duplicate headers on at least one file."));
    // The name is blank when the unit gave none, and the two lines are then left out.
    if (rt::len_trim(kxdphs_state::dupfil.view()) > 0) {
      kx_output::kx_to_out_1('t', 0, "First such file is");
      kx_output::kx_to_out_1('t', 0, kxdphs_state::dupfil.trimmed());
    }
    kx_output::kx_to_out_1('t', 0, padded80("See the LOG file (if is one) for details."));
    kx_output::kx_to_out_1('t', 0, " ");
    termination::kxwrn("in", 1);
    // A message the caller already holds is kept.
    if (rt::len_trim(errmes.view()) == 0) errmes = "W-Have been duplicate headers";
  } else {
    fail("E-Unexpected ACTION=" + std::string(act), errmes);
  }
}

namespace {
// The stops remind of duplicate headers through this.
const termination::call_registration kxdphs_calls([](termination::registered_calls& c) {
  // The "m" action reads neither the two texts nor the unit, so blanks and 0 are enough.
  c.duplicate_headers = [](rt::text_ref end_message) {
    rt::ftext<1> dupfat, dupocc;
    kxdphs("m", dupfat, dupocc, 0, end_message);
  };
});
}  // namespace
