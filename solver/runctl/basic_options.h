// The basic options every program of the library offers before its own:
// batch, brief prompts, stored input (STI, ASI), storing inputs (SIF), log
// (LOG), report file (RPT), keeping the temporary log (KLG), files to delete
// at the end (DRO, DRE), the Header Array writing settings (SH2, RH2, SH3,
// RH3, WHS, ESH).
//
// kxpbop carries out one option for a caller that keeps the flags between
// calls (the start-up menu, the program's own menu) and returns a one-line
// message telling the effect.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace basic_options {
// The units of the files the options opened, kept so that a later "-" closes
// the same file.
struct State {
  std::int32_t stiun = 0;
  std::int32_t sifun = 0;
  std::int32_t logun = 0;
  rt::ftext<512> last_name;  // the file the last option opened
};
inline State state;
}  // namespace basic_options

// kxpbop: `onoff` "+" or "-", `curopt` the three-letter code in lower case.
void kxpbop(std::string_view onoff, std::string_view curopt, bool& tbat, bool& tbpr, char& tsti, bool& tsif,
            bool& tlog, rt::text_ref mes, std::string_view prognv, bool& tlogop, bool& trpt, bool& kptlog,
            rt::text_ref errmes);

// kxbop: whether the first three characters of `curopt` are a basic option.
void kxbop(std::string_view curopt, bool& isbop, rt::text_ref errmes);

// kxsbop2 / kxsbop: apply the flags when option selection ends (batch means
// no recovery, brief prompts, the report file's release and STI/ASI lines).
void kxsbop2(bool tbat, bool tbpr, bool initialisedebg, rt::text_ref errmes);
void kxsbop(bool tbat, bool tbpr, rt::text_ref errmes);

// kxdbsl: reads a list of debug option numbers and sets those elements of
// `debug` (1..mmdeb) to 1.
void kxdbsl(std::int32_t mmdeb, rt::farray_view<std::int32_t, 1> debug, rt::text_ref errmes);
