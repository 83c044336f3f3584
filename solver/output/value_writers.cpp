/*
 * Checks the words that name a destination and a kind, then forwards two short calls to ngwcvva,
 * whose long argument list they share. ngwcuvv takes file destinations and fills the array
 * arguments with dummies; ngccuvv takes array destinations and fills the heading texts with
 * blanks. The two word lists do not overlap, so "har" passes the first entry and is refused by the
 * second.
 */
#include "solver/output/value_writers.h"

#include <array>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/model/fvinc5.h"
#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"

void ngwcvva(std::string_view, std::int32_t, bool, std::string_view, std::int32_t, std::string_view,
             std::string_view, bool, std::string_view, std::string_view, bool, std::int64_t, std::span<float>,
             std::int64_t, bool, std::int64_t, std::span<double>, std::int64_t, bool, std::int64_t,
             std::span<std::int32_t>, std::int64_t, bool, std::span<const std::int32_t>,
             std::span<const std::int32_t>, bool, std::int32_t, rt::text_ref errmes) {
  model_stops::not_built("NGWCVVA", errmes);
}

void ngwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("NGWCUVV");
  constexpr std::string_view routine = "NGWCUVV";
  const std::string_view to = rt::trim(writeto);
  if (to != "dsp" && to != "har" && to != "han" && to != "ter" && to != "txt") {
    model_stops::stop(routine, errmes, "E-Invalid WriteTo value for NGWCUVV: " + std::string(writeto),
                      termination::prog_err_id);
  }
  const std::string_view kind = rt::trim(csvctp);
  if (kind != "cs" && kind != "vc" && kind != "uc") {
    model_stops::stop(routine, errmes, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id);
  }
  // Dummies for the three array arguments, which a file destination has no use for: each holds one
  // element, its size and start position are passed as 1, and both copy flags are false.
  float r[1] = {0};
  double d[1] = {0};
  std::int32_t i[1] = {0};
  // "uc" is not a kind of its own from here on: it goes out as "cs" with the updated-values flag
  // set, so "uc", 5 becomes "cs", 5, true. "cs" and "vc" pass with the flag false.
  ngwcvva(kind == "uc" ? "cs" : kind, csvcno, kind == "uc", to, wrun, headin, speclname, writetextarrayheading, "row",
          ",", writereal, 1, r, 1, false, 1, d, 1, false, 1, i, 1, false, {}, {}, false, nbngcom1::numss, errmes);
}

void ngccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCCUVV");
  const std::string_view to = rt::trim(writeto);
  if (to != "arr-gaps" && to != "arr-nogaps") {
    model_stops::stop("NGCCUVV", errmes, "E-Unexpected WriteTo: " + std::string(writeto), termination::prog_err_id);
  }
  // The object's own argument sets, no element chosen.
  std::int32_t nind = 0;
  rt::farray<std::int32_t, 1> fullargsetno(15);
  fvinc5::getfullargsetno(csvctp, csvcno, nind, fullargsetno, errmes);
  // One zero for each of the 15 argument slots, the same length as fullargsetno, so that set and
  // element entries pair up by index.
  const std::array<std::int32_t, 15> argeltno{};
  ngwcvva(csvctp, csvcno, writeupdatedvalues, to, 0, "", "", false, "", "", writereal, dimoutarray, outarray,
          outarraystartpos, copytooutarraydbl, dimoutarraydbl, outarraydbl, outarraydblstartpos, copytooutintarray,
          dimoutintarray, outintarray, outintarraystartpos, true,
          {fullargsetno.data(), static_cast<std::size_t>(fullargsetno.size())}, argeltno, false, 0, errmes);
}
