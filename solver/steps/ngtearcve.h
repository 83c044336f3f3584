// The step's left-hand side in singly bordered block diagonal form over a
// tear set of the model, written for use outside the run.
//
// Under debug option 259 on the first pass, the driver calls `ngtearcve`
// once the step's triplets are in memory. It groups rows and columns by the
// elements of the tear set chosen by the Command-file statement
// "tear-case = <TearCase> ;" (each element one diagonal block, linking
// variables in a border on the right), checks that every nonzero is in its
// row's block or in the border, prints the block sizes and writes the LHS
// file (Header Array) and the SBBD file (text) beside the Solution file.
// The triplets and the right-hand side are left as they are.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

void ngtearcve(rt::text_ref errmes);

// The text of the variable component behind LHS column `lhscolnumber`
// (1..TOTROW): the variable name and its element names in parentheses.
void nglhscoldesc(std::int32_t lhscolnumber, rt::text_ref coldesc, std::int32_t& lencoldesc, rt::text_ref errmes);
