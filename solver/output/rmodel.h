// The model's identity (header MODL: name, version, identifier) on the files
// through which one run hands a model's closure, equations or results to a
// later run. This build reads it from Header Array files.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// rmodel: reads MODL from the file on `unit` into `model`, `versio` and
// `modeli`. With `knowreadtype` false the file's write type is read from it
// first; only the Header Array form ("ha") is read here, any other form
// leaves the results as they were.
void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, rt::text_ref model,
            std::int32_t& versio, rt::text_ref modeli, rt::text_ref errmes);
