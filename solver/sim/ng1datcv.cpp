/*
 * Checks the two kind words and leaves the copying to ngvtcuv. A wrong word puts a message into
 * `errmes` and makes a program-error stop, with nothing copied.
 */
#include "solver/sim/ng1datcv.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/model/updated_copies.h"

void ng1datcv(std::string_view pgkind, std::string_view kind, std::int32_t vcno, std::int64_t dimreal,
              std::span<const float> realarr, std::int64_t startpos, std::int64_t /*dimint*/,
              std::span<const std::int32_t> /*intarr*/, std::int64_t /*intstartpos*/, rt::text_ref errmes) {
  static constexpr char kRname[] = "NG1DATCV";
  kx_callinfo::scope ci(kRname);
  // The comparison is exact, so "NG" or "ng " is refused as well.
  if (pgkind != "ng" && pgkind != "fv") {
    errmes = "E-Unexpected PGKIND:" + std::string(pgkind);
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  if (kind != "vc") {
    errmes = "E-Unexpected KIND:" + std::string(kind);
    termination::error_stop(kRname, errmes.view(), termination::prog_err_id);
    return;
  }
  // The integer arguments are fixed at no values, starting at 1.
  ngvtcuv("vc", vcno, false, dimreal, realarr, startpos, 0, {}, 1, errmes);
}
