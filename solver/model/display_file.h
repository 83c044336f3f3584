// The Display file: paged, human-readable text of the display statements.
// ngdsp composes one display (title, description of what is shown, its size
// and data type, label lines) and lets the labelled matrix printer lay out
// the numbers page by page; ngdspss first gathers the part of an array that
// belongs to chosen subsets.
//
// Every display begins on new pages numbered from 1 within it when
// ngdspl.dspanp is on ("Page %1 of Display of ..." at the top of each page,
// the title again in the footer); otherwise displays continue the file's
// pages ("Page %1 of this Display file"), the page number and line being
// carried in ngdspi.dspcpn and ngdspi.dspcln.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/runstate/display_settings.h"
#include "solver/print/array_layouts.h"
#include "solver/print/subset_maps.h"

// One display. The arrays of 15 entries are per argument: the stored
// extents, the first position shown, how many positions are shown (the
// counts), the argument's own set and the set shown, and a chosen element
// (0: none). Exactly one of the single, double and integer sources is in
// use. `sets` are the set and element tables the headings and labels use.
struct display_request {
  std::string_view caller = "ng";  // "ng" the solver, "px" the header printing program
  std::int32_t dspun = 0;
  std::string_view cname;
  std::int32_t cdim = 0;
  rt::farray_view<std::int64_t, 1> dimarray{};
  rt::farray_view<std::int64_t, 1> stposarray{};
  layout_source source;
  rt::farray_view<std::int64_t, 1> counts{};
  rt::farray_view<std::int32_t, 1> bigsetnoarray{};
  rt::farray_view<std::int32_t, 1> smallsetnoarray{};
  rt::farray_view<std::int64_t, 1> eltnoarray{};
  layout_sets sets;
  std::int32_t nlabel = 0;
  rt::text_array_view label{nullptr, 0, 0};  // label lines; blank ones are left out
};

// Writes one display to unit rq.dspun. The decimals of `dspi` are clamped to
// 0..10; without dspl.dspanp the page and line reached are stored back.
void ngdsp(const display_request& rq, ngdspi_block& dspi, const ngdspl_block& dspl, rt::text_ref errmes);

// As ngdsp, for a request whose shown sets may be subsets reached through
// `chains`: the values shown are gathered into the shared work array first
// (reals in single precision) and displayed from there.
void ngdspss(const display_request& rq, const subset_chains& chains, ngdspi_block& dspi, const ngdspl_block& dspl,
             rt::text_ref errmes);
