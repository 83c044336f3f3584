// The Equations file: the coefficient matrix of every equation of the
// condensed system against every component of the condensed variables, as
// assembled in the first step of a run, with what a later run needs to read
// it without the model's auxiliary files (the model identity, the condensed
// variables and the equation blocks). A later run of the same model takes its
// first left-hand side from the file and sizes its nonzero storage from it.
//
// The matrix is kept column by column: values `a`, row numbers `irn` and one
// pointer per column to its first entry. The file holds the `tnumco`
// pointers only; the reader sets the closing pointer (entries + 1), so a
// pointer array always has one slot more than its stated capacity.
//
// Written in the header form ("ha", headers NROW, NONZ, RPOS, CPTR, EQNM,
// EQSZ, EQNA, EQAR, EQLB) or the sequential form ("4b", a name record and
// "4b" data records per item):
//
//   wreq4(equn, "ha", model, versio, modeli, numcvc, numcvc, cvcnam, cvcncp, nrow, mmnz, nz, a, irn,
//         mmtcol, ncol, colptr, errmes);
//   rdeq4(equn, numcvc, "NUMCVC", mmnrow, "", mmnz1, "MMNZ1", mmnz, "MMNZ", mmncol, "MMNCOL", 1, 1,
//         model, versio, modeli, nvar, names, ncomp, nrow, nz, a, irn, ncol, colptr, errmes);
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Writes MODL, VARS and VNCP (the condensed variables, "c"), then NROW,
// NONZ, RPOS and CPTR: `totnz` entries of `a` and `irn` (declared length
// `mmaxnz`) and `tnumco` pointers of `colptr` (capacity `mmtcol`). With a
// write type other than "ha" and "4b" only what MODL and VARS do is done.
void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t mmnvar, std::int32_t nvar, rt::text_array_view var,
           rt::farray_view<std::int32_t, 1> ncp, std::int32_t tnumro, std::int32_t mmaxnz, std::int32_t totnz,
           rt::farray_view<float, 1> a, rt::farray_view<std::int32_t, 1> irn, std::int32_t mmtcol,
           std::int32_t tnumco, rt::farray_view<std::int32_t, 1> colptr, rt::text_ref errmes);

// Writes the equation blocks: names (EQNM, 20 characters), numbers of
// equations (EQSZ), numbers of quantifiers (EQNA), the quantifiers' set
// numbers block after block (EQAR, `deqstn` the declared length of `eqstn`)
// and labels (EQLB, 80 characters). Another write type writes nothing.
void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq, rt::text_array_view eqnam,
           rt::farray_view<std::int32_t, 1> eqsz, rt::farray_view<std::int32_t, 1> eqnind, std::int32_t deqstn,
           rt::farray_view<std::int32_t, 1> eqstn, rt::text_array_view eqlb, rt::text_ref errmes);

// Reads the matrix back from the rewound file on `eqsuni`: the model
// identity, the variables (capacity `mmvnme`, named `name1`), the rows
// (capacity `mmtote`), the entries into `a` (`llicn`, `name4`) and `irn`
// (`llirn`, `name5`) from `entst`, and the column pointers (`mmtcol` + 1
// slots, named `name6`) from `ptrst` with the closing pointer. Pointers are
// shifted to index `a` and `irn` directly when `entst` > 1. A row number out
// of range or a pointer that steps back is reported and stops the run; so do
// counts on the file that disagree or exceed a capacity.
void rdeq4(std::int32_t eqsuni, std::int32_t mmvnme, std::string_view name1, std::int32_t mmtote,
           std::string_view name3, std::int32_t llicn, std::string_view name4, std::int32_t llirn,
           std::string_view name5, std::int32_t mmtcol, std::string_view name6, std::int32_t entst,
           std::int32_t ptrst, rt::text_ref model, std::int32_t& versio, rt::text_ref modeli, std::int32_t& nvar,
           rt::text_array_view var, rt::farray_view<std::int32_t, 1> ncomp, std::int32_t& nequat,
           std::int32_t& totnz, rt::farray_view<float, 1> a, rt::farray_view<std::int32_t, 1> irn,
           std::int32_t& totnum, rt::farray_view<std::int32_t, 1> colptr, rt::text_ref errmes);

// The sizes of everything an Equations file describes, from the file on
// `eqsun` (its own read type unless `knowreadtype`): the variables (`nvar`,
// argument set numbers `nvarstn`, largest number of components `maxncp`),
// the equation blocks (`numeq`, their quantifiers `neqstn`; -1 and 0 when a
// sequential file has none), the rows `nequat`, entries `eqnz` and columns
// `numcol` of the matrix, the sets (`numst`, element names `numstel`), the
// subsets (`numss`, map entries `nssmp`) and flags saying which of the
// optional items are there.
void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar,
           std::int32_t& nvarstn, std::int32_t& maxncp, std::int32_t& numeq, std::int32_t& neqstn,
           std::int32_t& nequat, std::int32_t& eqnz, std::int32_t& numcol, bool& stav, std::int32_t& numst,
           std::int32_t& numstel, bool& stelav, bool& vcalav, bool& eqalav, bool& ssinav, std::int32_t& numss,
           std::int32_t& nssmp, rt::text_ref errmes);

// The part of `rdneq` that Solution files share: variables, sets, element
// names, variable arguments and subsets.
void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar,
             std::int32_t& nvarstn, std::int32_t& maxncp, bool& stav, std::int32_t& numst, std::int32_t& numstel,
             bool& stelav, bool& vcalav, bool& ssinav, std::int32_t& numss, std::int32_t& nssmp,
             rt::text_ref errmes);

// The number of element names the file on `rduni` holds (`sizestel`) and
// whether it holds them (`stelav`): the strings of STEL when present, else,
// from the statuses ELST of the `numst` sets (capacity `mmnst`, sizes
// `ssz`), the sizes of the sets whose names are known ("k").
void kxhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            rt::farray_view<std::int32_t, 1> ssz, bool& stelav, rt::farray_view<char, 1> stelst,
            std::int32_t& sizestel, rt::text_ref errmes);
