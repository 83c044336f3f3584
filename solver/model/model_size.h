// Totals of the model's arrays for the memory set-up: the elements of the
// coefficients and their updated copies and the components of the variables
// the simulation produces, with the layout of the variable work array and of
// the updated coefficients on the Data Work file.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// With `simarrays`, counts (sizes from ngcvsizi8, over the model tables of
// nbngcom1): the real and integer coefficient elements marked in `cssmch`,
// the elements of the coefficients with updated copies (`tpucm`) and the
// components of the condensed, backsolved and kept substituted variables
// (`xsmres`); writes them to the report file and, with debug option 97, to
// the terminal. With `runtcs` also lays out `vcwkst` and `dwkpos` and gives
// `xmcndr` (condensed and backsolved components), `xbncol` (`xmnrow` plus
// the backsolved components) and `xrcow` (the largest updated coefficient).
// Faults of the tables stop with 15300, a size error with 15500.
void ngapr3(std::string_view caller, bool prelim, bool didpre, bool runtcs, bool simarrays, bool ucshm,
            std::int32_t xmnrow, std::int64_t& tpucm, std::int64_t& xsmres, std::int32_t& xmcndr,
            std::int32_t& xbncol, std::int64_t& xrcow, std::int32_t mmdebg,
            const rt::farray_view<std::int32_t, 1>& debg, rt::text_ref errmes);

// With `doeq`: the extents and component steps of every variable (`vcdim`,
// `vcmult`), the rows (`xmnrow`: components of the condensed equation
// blocks) and columns (`xmncol`: of the condensed variables) of the
// Equations matrix and the largest condensed or backsolved variable
// (`xmcomp`, at least 1), each also as a double; refuses totals beyond the
// largest 4-byte integer (15500, with a manual hint), also, with `pgdsim`,
// those of the simulation's variables; prints the model size report.
// Without `doeq` all six results are 0 and nothing is printed.
void ngapr2(std::string_view caller, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            rt::text_ref errmes);

// The named setting "max int" as a number; a text that is not an integer
// stops `routine` as an internal error.
std::int32_t model_size_maxint(std::string_view routine, rt::text_ref errmes);
