// The Command file's root name: its name less ".cmf", used to put the root in
// place of "<cmf>" in the names of files the run writes.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// ngcmrt2: when the trimmed `fname` is longer than 4 characters and ends in
// ".cmf" (any case), `cmrtok` is true and `cmroot` the name less those 4
// characters, `lcmrot` its length; otherwise false, blank and 0. A root that
// does not fit in `cmroot` stops the run ("E-CMROOT not long enough").
void ngcmrt2(std::string_view fname, bool& cmrtok, rt::text_ref cmroot, std::int32_t& lcmrot, rt::text_ref errmes);

// ngcmrt: ngcmrt2 applied to the run's Command file (kxbas1_variables cmdfil).
void ngcmrt(rt::text_ref cmroot, bool& cmrtok, std::int32_t& lcmrot, rt::text_ref errmes);

// ngecmf: every "<cmf>" (any case) in `filnam` replaced by the Command
// file's root name. When the Command file's name has no ".cmf" root a name
// holding "<cmf>" stops the run ("E-<cmf> replacement not allowed here");
// a name without it passes unchanged.
void ngecmf(rt::text_ref filnam, rt::text_ref errmes);
