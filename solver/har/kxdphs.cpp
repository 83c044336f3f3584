#include "solver/har/kxdphs.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/runctl/run_control.h"

namespace {

constexpr std::size_t kPolicy = 15;     // KXRCON(16:16)
constexpr std::size_t kOccurred = 17;   // KXRCON(18:18)

bool is_policy(char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; }

// Stops unless an error is already being handled.
void fail(std::string_view message, rt::text_ref errmes) {
  if (!errmes.view().empty() && errmes[0] == 'E') return;
  errmes = message;
  termination::error_stop("KXDPHS", errmes, termination::kInternalError);
}

}  // namespace

void kxdphs(std::string_view action, rt::text_ref dupfat, rt::text_ref dupocc, std::int32_t /*dupun*/,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDPHS");
  auto& rc = kxrun.KXRCON;
  const std::string_view act = rt::trim(action);
  if (act == "s") {
    const char policy = dupfat.view().empty() ? ' ' : dupfat[0];
    if (is_policy(policy) && rt::trim(dupfat.view()).size() <= 1) {
      rc[kPolicy] = policy;
    } else {
      rc[kPolicy] = 'd';
      fail("E-Unexpected DUPFAT value to set", errmes);
    }
    const std::string_view occ = rt::trim(dupocc.view());
    if (occ == "y" || occ == "n") {
      rc[kOccurred] = occ[0];
    } else if (!occ.empty()) {
      rc[kOccurred] = 'n';
      fail("E-Unexpected DUPOCC value to set", errmes);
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
  } else {
    fail("E-Unexpected ACTION=" + std::string(act), errmes);
  }
}
