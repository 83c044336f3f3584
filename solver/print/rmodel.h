// The model's identity (header MODL: name, version, identifier) on the files
// through which one run hands a model's closure, equations or results to a
// later run: written by `wmodel`, read back by `rmodel`, shown by `tmodel`.
//
// Two forms, chosen by the write or read type:
//   "ha"  a character header MODL of 3 strings of 60 characters (name,
//         version as decimal digits, identifier);
//   "4b"  a name record "MODL" and one data record: 4 blanks, the name in the
//         caller's length, the version (4-byte integer), the identifier in
//         the caller's length. The reader must use the writer's lengths.
// Any other type writes or reads nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// wmodel: writes MODL to the file open on `thisunit`. A negative version
// stops the run; a failed "4b" write stops with the write-error report.
void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, rt::text_ref errmes);

// rmodel: reads MODL from the file on `unit` into `model`, `versio` and
// `modeli`. With `knowreadtype` false the file's write type is read from it
// first, else the first two characters of `readtype` (blank-padded) give it.
void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, rt::text_ref model,
            std::int32_t& versio, rt::text_ref modeli, rt::text_ref errmes);

// tmodel: shows the identity on `unit` (0: the terminal and the log).
void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            rt::text_ref errmes);
