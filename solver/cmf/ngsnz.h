// Run-set-up readers of the statement store: the starting nonzero memory
// ("start with MMNZ|MMNZ1|MMNZ2 = n ;") and the count of model-language
// statements ("xfile", "xset", ...) the Command file adds to the model.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/cmtext/cmquery.h"

// The starting values of MMNZ, MMNZ1 and MMNZ2 (-1: not given), made
// consistent for the LU routines in use (`use48` 1: MA48, 0: MA28).
void ngsnz(std::string_view caller, std::int32_t use48, std::int32_t& stmnz, std::int32_t& stmnz1,
           std::int32_t& stmnz2, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
           std::int32_t ncm, rt::text_ref errmes);

// Counts the untaken extra statements by kind; "xset" statements also count
// the subsets they imply. `nexig` is the sum.
void ngcexs(bool iscmdf, std::int32_t mmcmch, cm_chars cmch, std::int32_t mmcm, cm_ints cmst, cm_ints cmen,
            std::int32_t ncm, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss, std::int32_t& nexwr,
            std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr, std::int32_t mmdebg, cm_ints debg,
            rt::text_ref errmes);
