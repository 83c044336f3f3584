/*
 * Grades how many figures the results agree to and acts on a grade that is too low. ngface passes
 * each wanted set of counts to grade, prints the face and compares it with the least accepted from
 * ngbas1. A poor subinterval stops at once unless automatic accuracy is on, whereas a poor whole
 * run sets a flag in nglowacc. The "end" call must therefore come before the "veryend" call, which
 * reads that flag and stops.
 */
#include "solver/sim/ngface.h"

#include <cmath>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/model_stops.h"
#include "solver/model/ngbas1.h"
#include "solver/sim/nglowacc.h"

namespace {

constexpr char kNgfaceName[] = "NGFACE";
constexpr std::int32_t kPlaces = 6;  // figures 0 .. 6 make the score

}  // namespace

namespace accuracy_face {

// Weights each count by its number of figures. One result with 2 figures and three with 4 give 14
// / 4 = 3.5, a score of 35 and face 4.
face_t grade(std::span<const std::int32_t> counts) {
  // Sums in single precision, each addition made in double.
  float sum = 0.0f, count = 0.0f;
  for (std::int32_t k = 0; k <= kPlaces && static_cast<std::size_t>(k) < counts.size(); ++k) {
    const auto c = static_cast<double>(counts[static_cast<std::size_t>(k)]);
    sum = static_cast<float>(static_cast<double>(sum) + k * c);
    count = static_cast<float>(static_cast<double>(count) + c);
  }
  face_t f;
  f.results = static_cast<std::int64_t>(count);
  // With no results the division is skipped and the score stays 0; callers tell this from a poor
  // grade by results being 0.
  const float mean = count > 0.0f ? sum / count : 0.0f;
  f.score = mean * 10.0f;
  const auto r = static_cast<std::int32_t>(std::nearbyint(f.score));  // ties to even
  // Inclusive upper limits of faces 0 to 9 on the rounded score: 39 is still face 4 and 40 is face
  // 5. Face 10 needs a rounded score above 59.
  static constexpr std::int32_t upper[] = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59};
  f.face = 10;
  for (std::int32_t i = 0; i < 10; ++i) {
    if (r <= upper[i]) {
      f.face = i;
      break;
    }
  }
  return f;
}

}  // namespace accuracy_face

void ngface(std::string_view moment, char csvc, std::int32_t nmstsl, bool autacc, std::int32_t subint,
            std::int32_t nsint, std::int32_t /*mmfig*/, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, rt::text_ref errmes) {
  kx_callinfo::scope ci(kNgfaceName);
  const bool veryend = moment == "veryend";
  if (moment != "endint" && moment != "end" && !veryend) {
    model_stops::stop(kNgfaceName, errmes, "E-Unexpected MOMENT: " + std::string(moment), termination::prog_err_id);
  }
  if (csvc != 'v' && csvc != 'd' && csvc != 'b') {
    model_stops::stop(kNgfaceName, errmes, "E-Unexpected CSVC: " + std::string(1, csvc), termination::prog_err_id);
  }
  // Handled ahead of the test on nmstsl, so a marked run stops whatever that argument holds.
  if (veryend) {
    if (nglowacc.programaccuracytoolow) {
      model_stops::stop(kNgfaceName, errmes, "E-Accuracy of the simulation is too low", termination::user_err_id);
    }
    return;
  }
  // Faces grade extrapolated results only.
  if (nmstsl != 3) return;
  const bool overall = moment == "end";
  // Variables go first: when their face stops a subinterval, the data are not graded.
  for (char kind : {'v', 'd'}) {
    if (csvc != 'b' && csvc != kind) continue;
    const accuracy_face::face_t f = accuracy_face::grade(kind == 'v' ? vnpfig : dnpfig);
    if (f.results == 0) continue;
    const char* what = kind == 'v' ? "variables" : "data";
    std::string where = overall ? std::string("the whole simulation") : "subinterval " + std::to_string(subint);
    if (!overall && nsint == 1 && !autacc) where = "the simulation";
    kx_output::kx_to_out_1('t', 0, std::string("(Accuracy face of ") + what + " for " + where + " is " +
                                       std::to_string(f.face) + " out of 10.)");
    // 0 stands for no limit set, and as no face is below 0 the check then passes.
    std::int32_t least = 0;
    if (overall) {
      least = kind == 'v' ? (ngbas1::minoallvfacesetcommandline ? ngbas1::minoallvfaceintcommandline : 0)
                          : (ngbas1::minoalldfacesetcommandline ? ngbas1::minoalldfaceintcommandline : 0);
    } else {
      least = kind == 'v' ? (ngbas1::minvfacesetcommandline ? ngbas1::minvfaceintcommandline : 0)
                          : (ngbas1::mindfacesetcommandline ? ngbas1::mindfaceintcommandline : 0);
    }
    if (f.face >= least) continue;
    const std::string why = std::string("Accuracy face of ") + what + " is " + std::to_string(f.face) +
                            ", below the least accepted, " + std::to_string(least) + ".";
    kx_output::kx_to_out_1('t', 0, "%% " + why);
    if (overall) {
      // The run's files are completed first; the end of the run stops.
      nglowacc.programaccuracytoolow = true;
    } else if (!autacc) {
      // Under automatic accuracy a poor subinterval is redone instead.
      model_stops::stop(kNgfaceName, errmes, "E-" + why, termination::user_err_id);
    }
  }
}
