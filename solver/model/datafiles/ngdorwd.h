// Data actions: the model's read, write and display statements, carried out
// one at a time. The generated statement blocks call ngdorwd with each
// statement's number in the model's order; the main program hands the
// statements added on the Command file to ngdeac.
//
//   ngdorwd(igno, errmes);            // a read, write or display statement
//   ngdorwd(-igno, errmes);           // the updated values of write `igno`
//   ngdorwd(numig + igno, errmes);    // brought forward (low-memory data manipulation)
//
// Whether a statement acts depends on the pass (preliminary, post-simulation
// 1 to 3, the first pass of subinterval 1, later passes) and its do flag
// `nbngcom1::doig`; the file of a read or write is opened on the read or write
// unit (`ngrun1::rdun`, `ngrun1::wrun`) only when another one is open there.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void ngdorwd(std::int32_t ignopassedin, rt::text_ref errmes);

// One statement added on the Command file: `actp` "rd", "wr", "ds" (through
// ngdorwd), "st", "ss" or "tr". Leaves the last action in `lsactp` ("wr"
// with `lsacno` the statement after a write, "??" after a read or display,
// "st"/"ss" with the set or subset number, "tr" after a transfer).
// `lowmem` must be false.
void ngdeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab, bool doud,
            rt::text_ref lsactp, std::int32_t& lsacno, rt::text_ref errmes);
