// The work of the five post-processing programs, each reading its stored
// input after the options that begin it:
//
// glimpexa  "e", an Environment file, then "s" and a map file of its
//           exogenous components, or "b", a BOT file and the results file
//           whose headers it shocks them from; "x" (exogenous ones only).
// morfexa   per Solution file: its options ("mor" another follows, "wsi"
//           information and results forms, "shk" a BOT file, "sss" a CSV
//           file, none a results file), the file, "c" (the cumulative
//           column), "y" and a map file or "n" and the header map to
//           write, then the outputs.
// totvexa   a number of CSV files, the Solution file that gives the change
//           types, the files and the output: all periods in one CSV,
//           accumulated with "acc".
// spreona   "sol" and the Solution file, a blank line, the Base side's and
//           the Policy's CSV files and the output: deviations, cumulative
//           or (with "nac") per period.
// fusilora  "cml" (results files accumulated), "dif" (deviations of two
//           results files) or "sne" with "aho"/"cho" (period data files
//           combined over a last dimension of labels).
#pragma once

#include "post/run.h"

namespace post {

void glimpex(context& c);
void morfex(context& c);
void totvex(context& c);
void spreon(context& c);
void fusilor(context& c);

// The BOT file lines of one shock: "shock v [n ...] = values ;" in lines of
// at most 100 characters, values with 9 significant digits.
std::string bot_statement(const std::string& var, const std::vector<std::int32_t>& comps,
                          const std::vector<double>& values);

}  // namespace post
