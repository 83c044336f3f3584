// The actual names of the logical data files: the one check every user of a
// name goes through (`ngcfn`), the rule by which two file names are compared,
// and the check that keeps the Display file apart from every data file
// (`ngntds`).
//
//   ngcfn(nbngcom1::mmnfl, nbngcom1::afn, file, 2, errmes);  // stops unless named
//   std::string_view name = rt::trim(nbngcom1::afn(file, 2).view());
//
// The table `nbngcom1::afn` / `afs` is indexed by (slot, version): slots 1 to
// `numfl` are the logical files, slot `numfl` + 1 holds the updated terminal
// data and the intermediate files of the extra data; versions 1 (original or
// new), 2 (updated) and 3 to 9 (intermediate). A blank name means unset.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace actual_file_names {

struct State {
  // -1: the run setting "case-sensitive file names" decides (on under unix);
  // 0 or 1 put it off or on, for tests of the other setting.
  std::int32_t case_sensitive = -1;
};
inline State state;
void reset_state();

// Whether the run compares file names exactly (else without regard to case).
bool case_sensitive_names(rt::text_ref errmes);

// Whether two file names name one file: equal under the run's rule
// (trailing blanks never count), or two spellings of one file (one name in
// one folder however the folder is spelt, or the file a link under the
// other name leads to): the files are compared, not only the texts.
bool same_file_name(std::string_view name1, std::string_view name2, rt::text_ref errmes);

}  // namespace actual_file_names

using afn_table = rt::farray_view<rt::ftext<512>, 2>;

// Returns when slot `lfno` (1 to `mmnfl`) and version `fsno` (1 to 9) hold a
// name; stops the run (15300) otherwise.
void ngcfn(std::int32_t mmnfl, afn_table afn, std::int32_t lfno, std::int32_t fsno, rt::text_ref errmes);

// When a Display file is written (`dspop`), stops the run (15500) if its name
// `dspfil` (first `ldspf` characters) is the name of any data file in the
// table, naming the first such file in slot and version order.
void ngntds(std::int32_t mmnfl, std::int32_t numfl, afn_table afn, rt::farray_view<rt::ftext<20>, 1> fllnam,
            rt::farray_view<rt::ftext<3>, 1> fltyp, bool dspop, std::string_view dspfil, std::int32_t ldspf,
            rt::text_ref errmes);
