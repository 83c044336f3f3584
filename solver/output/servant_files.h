// The files a master hands to its servants and the one a servant hands back.
//
// Master side, once the first step of the first multi-step solution of a
// subinterval is solved and before the servants start:
//
//   ngwfsl("ng", kxbas1_variables::state.cmdfil.view(), ngun1.swkun, ngun1.sbtun, nglg1.sbtop, ngslc1.slcop,
//          ngslc1.slcun, slcfil, nglg1.iwkop, ngun1.iwkun, nglg1.ensop, ngun1.ensun, nglg1.pnsop,
//          ngun1.pnsun, ngun1.pwkun, ngun1.axsun, ngun1.axtun, ngrun1::ksint, ngrun1::ksinta, sidone, silen,
//          sitot, ngpf1.uma28, use48, ngpf1.rupiv, lhsnz1, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, cplog1.cpdoac,
//          psimmod1::dopostsimpass1, errmes);
//
// fills the work folder of every servant marked in mslave::dokmstslbyslave:
// copies of the SLC, Command, auxiliary and work files, and three new files:
//   servant set file (Header Array): "SSZ ", "ELAD", "STEL", "SSMP", "SSIO",
//     "SSMS", "RDTX", "RDLN" - the used parts of the set tables;
//   servant top-solution file (sequential, unformatted): "OREX", "ORND",
//     "SHCK" as pointer lists, "SHOC" (and "SHCI" in the accurate run of a
//     complementarity simulation) with the shock values read back from the
//     master's own shock work file, "UVAL" with the pivot threshold;
//   servant job file (Header Array): "MCMF", "LNZ1", "NZBG", "US48", "KSNT",
//     "SIDN", "CPDA", "PSP1", "MSTS" (the first-step results of the
//     servant's multi-step solution), "P2L2".
// Every file is complete and closed when the routine returns; the master's
// own files keep their units (the SLC file left at its end). Any failure,
// a failed copy included, stops the run: no servant starts on stale inputs.
//
// Servant side, once its multi-step solution is complete:
//
//   ngwslo(errmes);   // "MSTS" and "MXRR" on mslave::state.thisslaveoutputfile
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void ngwfsl(std::string_view caller, std::string_view cmffil, std::int32_t swkun, std::int32_t sbtun, bool sbtop,
            bool slcop, std::int32_t slcun, std::string_view slcfil, bool iwkop, std::int32_t iwkun, bool ensop,
            std::int32_t ensun, bool pnsop, std::int32_t pnsun, std::int32_t pwkun, std::int32_t axsun,
            std::int32_t axtun, std::int32_t ksint, std::int32_t ksinta, double sidone, double silen, double sitot,
            float uma28, bool use48, bool rupiv, std::int32_t lhsnz1, std::int32_t mmnz, std::int32_t mmnz1,
            std::int32_t mmnz2, bool cpdoac, bool dopostsimpass1, rt::text_ref errmes);

void ngwslo(rt::text_ref errmes);
