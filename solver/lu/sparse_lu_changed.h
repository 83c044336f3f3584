// The changed variants of the by-blocks analysis and factorisation and of
// their one-block kernels. They work in place on the step's nonzero arrays
// (ngmnz::eqcoef, eqrow, eqcol), and when a block runs short of storage the
// kernel returns a request (INFO(1) = 11) with its working state saved in
// the caller's Hold arrays; the driver enlarges the arrays through
// ngmnz::ngsvramnz, keeping their contents, and the kernel resumes where it
// stopped. Faults the solver never expects stop the run; reports are
// switched on by the debug switches (DEBG, 1-based, non-zero = on).
//
// Chosen instead of ma48a/ma48b unless ng48or.use48orig is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/lu/kept_analysis.h"
#include "solver/lu/ngmnz.h"

// One-block analysis with storage requests. Arguments 1 to 23 as ma50a;
// HoldInt50A(58) and HoldReal50A(11) keep the state between a request and
// the resumed call: HoldInt50A(1) 0 fresh, 1 column file, 2 row file short;
// HoldInt50A(57) the length needed. COMPRESSMA48A "no", "yes" or "few".
void ma50ag(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t LA, float* A, std::int32_t* IRN,
            std::int32_t* JCN, std::int32_t* IQ, const float* CNTL, const std::int32_t* ICNTL, std::int32_t* IP,
            std::int32_t& NP, std::int32_t* JFIRST, std::int32_t* LENR, std::int32_t* LASTR, std::int32_t* NEXTR,
            std::int32_t* IW, std::int32_t* IFIRST, std::int32_t* LENC, std::int32_t* LASTC, std::int32_t* NEXTC,
            std::int32_t* INFO, float& RINFO, std::int32_t MMDEBG, const std::int32_t* DEBG,
            std::int32_t* HoldInt50A, float* HoldReal50A, std::string_view COMPRESSMA48A,
            bool REALLOCREQUESTEDBUTNOTDONE, float& CPUFORCOMPRESSIONS, rt::text_ref ERRMES);

// One-block factorisation with storage requests. Arguments 1 to 21 as ma50b;
// HoldInt50B(34) and HoldReal50B(5): HoldInt50B(1) 0 fresh, 1 resume;
// HoldInt50B(33) the smallest LFACT that lets the current column proceed,
// HoldInt50B(34) the LFACT of the call that made the request.
void ma50bg(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB, const float* AA,
            const std::int32_t* IRNA, const std::int32_t* IPTRA, const float* CNTL, const std::int32_t* ICNTL,
            std::int32_t* IP, const std::int32_t* IQ, std::int32_t NP, std::int32_t LFACT, float* FACT,
            std::int32_t* IRNF, std::int32_t* IPTRL, std::int32_t* IPTRU, float* W, std::int32_t* IW,
            std::int32_t* INFO, float& RINFO, std::int32_t MMDEBG, const std::int32_t* DEBG,
            std::int32_t* HoldInt50B, float* HoldReal50B, rt::text_ref ERRMES);

// Analysis by blocks on ngmnz::eqcoef/eqrow/eqcol (NE entries); the block
// statistics come back through the five arguments.
void ma48ag(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t JOB, std::int32_t* KEEP,
            const float* CNTL, const std::int32_t* ICNTL, std::int32_t* IW, std::int32_t* INFO, float& RINFO,
            std::int32_t MMDEBG_LOC, const std::int32_t* DEBG_LOC, std::int32_t& MAXNZBEFOREDIAG,
            std::int32_t& MAXNZBEFOREDIAGBLOCKNUMBER, std::int32_t& MAXNZBEFOREDIAGBLOCKSIZE,
            std::int32_t& TOTNZTRIANGBLOCKS, std::int32_t& TOTNZOFFDIAGONAL, rt::text_ref ERRMES);

// Factorisation by blocks on the step's arrays ARRAYS, the values and rows
// in eqcoef/eqrow and the analysis's map in eqcol, reached through ARRAYS
// alone. JOB 81 is job 1 for a partly reused pivot sequence: JOB becomes 1,
// and a block that runs short gives up (INFO(1) = -7) instead of growing.
// KEPT (null: none) is the kept analysis whose keep array KEEP is: a job 1
// records its factors there for the next pass's trial. TAKE is the hand-over
// of the trial of the analysis just made (`ma48mod::trial_takeover`, moved
// in; none: factorised afresh): a job 1 right after it on the same values
// takes over the factors that trial left in the arrays where they fit
// (ma48mod::trial_factors_fit); every output is the same either way.
void ma48bg(std::int32_t M, std::int32_t N, std::int32_t NE, std::int32_t& JOB, ngmnz::step_arrays arrays,
            std::int32_t* KEEP, const float* CNTL, const std::int32_t* ICNTL, float* W, std::int32_t* IW,
            std::int32_t* INFO, float& RINFO, std::int32_t MMDEBG_LOC, const std::int32_t* DEBG_LOC,
            rt::text_ref ERRMES, ma48mod::kept_analysis* KEPT = nullptr,
            std::optional<ma48mod::trial_takeover> TAKE = std::nullopt);
