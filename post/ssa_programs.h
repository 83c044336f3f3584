// The two programs of a systematic sensitivity analysis:
//
// stashona  stored input "bat", "rpt" and its report file, "-whs" at
//           times, a blank line and the work folder. In that folder it
//           reads "ssainfo.txt" (the quadrature, the varying quantities
//           and the varying logical files), "sensanal.dat" (a line per
//           varying element) and each varying file's
//           "-orig-forstashon.har" copy, and writes for every varying file
//           and every SSA sim n the file "<logical>-forssa-<n>.har": all of
//           the original's data, each varying element moved to its value
//           at the quadrature point n (a percentage, a factor, an amount).
// ripsel2a  stored input "bat", "rpt" and its report file, "zsh" at times,
//           a blank line, the number of solution files to make, "RE", then
//           per file: the simulation's own Solution file, the new one, "a",
//           the SLZ file of results, "y" and the new verbal description up
//           to "**end". Each new Solution file is the simulation's own with
//           the cumulative results and shocks of the SLZ file and the new
//           description.
#pragma once

#include "post/run.h"

namespace post {

void stashon(context& c);
void ripsel(context& c);

}  // namespace post
