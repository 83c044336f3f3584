// Program start-up: the first call of the solver library in a run.
//
//   kxbas1_variables::state.pgmaxotherwordscommandline = 15;
//   kxstrt(prognv, "Kestran  ", true, false, "NGPROG", 41000, errmes);
//
// Puts the run-control state into its defaults, starts the run clock, opens
// the temporary log, reads the command line, processes the options named on
// it (or offers the options menu) and prints the banner.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void kxstrt(std::string_view prognv, std::string_view noticetext, bool isnotice, bool ismenu, std::string_view prname,
            std::int32_t prveri, rt::text_ref errmes);

// The banner: the program identity and the library release.
void echprv(std::string_view prognv, rt::text_ref errmes);
// " Operating System is " and the system's caption.
void kxeopsys(rt::text_ref errmes);
// The BLAS line and the number of OpenMP threads.
void kx_echo_omp_info(rt::text_ref errmes);
// The source revision line.
void kx_echo_svn_rev();
