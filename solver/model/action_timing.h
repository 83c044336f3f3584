// Time of each statement action. When echo and "CPU = each-action" are both
// on, a generated statement routine starts its timing with ngicpu1act and
// ends it with ngcpu1act, which records the time (per formula, backsolved
// variable, updated coefficient, and the ten longest submatrices) and
// echoes " [CPU 0.0123 sec. Formula for "X" at line number 12.]". Kinds
// whose statements run on more than one thread are timed by the wall clock
// ("Elapsed"). The main program asks ngcpu1act, with statement number -1,
// for the report of the longest actions of each kind.
//
// Action kinds: "fm" formula (and assertion), "sm" submatrix, "bs"
// backsolve, "ud" update; any other kind stops the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Starts the timing of one action: CPU seconds, or wall-clock seconds for a
// parallel kind.
void ngicpu1act(std::string_view acttp, double& startcpuvalue, rt::text_ref errmes);
// igno > 0: ends the timing of statement igno (vcno: the variable of a
// submatrix or backsolve), records and echoes it; igno < 0: the report of
// the longest actions of kind acttp; igno = 0: nothing.
void ngcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               rt::text_ref errmes);
// The words naming an action (256 characters). For "ud" `igno` is the
// coefficient's number.
void ngcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname, rt::text_ref actstring,
                     rt::text_ref errmes);
// Seconds as text (20 characters): "zero", "less than 0.0001" or the value
// with four decimals.
void ngcpu1actcpustring(float cpuseconds, rt::text_ref cpustring, rt::text_ref errmes);
