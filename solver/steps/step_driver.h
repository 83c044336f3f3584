// The layer between the generated main program and the step solver.
//
// At set-up the main program numbers the rows and columns of the condensed
// system and checks the row and column capacities:
//
//   ngpreq(numvc, vcnind, vcpgch, ncp, vcstat, dvcstn, vcstn, numeq, eqnind, eqpgch, neq, eqstat,
//          deqstn, eqstn, mmnst, ssz, mmncol, mmnrow, colbf, totcol, rowbf, totrow, errmes);
//
// Then, once per pass, after the submatrix routines have handed over every
// left-hand-side nonzero, `ngeqb` checks the nonzero capacities, writes the
// levels information and (first step, when asked) the Equations file, puts
// the triplets in column order and calls the step solver.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/lu/kept_analysis.h"

// What the driver keeps over a run: whether the Equations file has been
// written (it is written once per run).
struct step_driver_state_t {
  bool equations_file_written = false;
};
inline step_driver_state_t step_driver_state;

// Number of components of objects 1 to `numob`: the product of the sizes
// `stsz` of the obnind(i) argument sets listed next in `obstn` when
// obinch(i) is "y" (1 without arguments), 0 when it is "n".
void ngobsz(std::int32_t mmnob, std::int32_t numob, rt::farray_view<std::int32_t, 1> obnind, std::int32_t dobstn,
            rt::farray_view<std::int32_t, 1> obstn, rt::farray_view<char, 1> obinch, std::int32_t mmnst,
            rt::farray_view<std::int32_t, 1> stsz, rt::farray_view<std::int32_t, 1> obsz, rt::text_ref errmes);

// Columns before each variable and rows before each equation block, counting
// only condensed ("c") ones, and the totals.
void ngrcbf(std::int32_t numvc, rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat,
            std::int32_t numeq, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            rt::farray_view<std::int32_t, 1> colbf, rt::farray_view<std::int32_t, 1> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, rt::text_ref errmes);

// Set-up numbering of the condensed system (ngobsz for variables and
// equation blocks, ngrcbf) and the checks of MMNROW and MMNCOL.
void ngpreq(std::int32_t numvc, rt::farray_view<std::int32_t, 1> vcnind, rt::farray_view<char, 1> vcpgch,
            rt::farray_view<std::int32_t, 1> ncp, rt::farray_view<char, 1> vcstat, std::int32_t dvcstn,
            rt::farray_view<std::int32_t, 1> vcstn, std::int32_t numeq, rt::farray_view<std::int32_t, 1> eqnind,
            rt::farray_view<char, 1> eqpgch, rt::farray_view<std::int32_t, 1> neq, rt::farray_view<char, 1> eqstat,
            std::int32_t deqstn, rt::farray_view<std::int32_t, 1> eqstn, std::int32_t mmnst,
            rt::farray_view<std::int32_t, 1> ssz, std::int32_t mmncol, std::int32_t mmnrow,
            rt::farray_view<std::int32_t, 1> colbf, std::int32_t& totcol, rt::farray_view<std::int32_t, 1> rowbf,
            std::int32_t& totrow, rt::text_ref errmes);

// Sorts entries 1 to n by `key` (1 to nkeys), keeping the order of equal
// keys, and leaves in `start` (1 to nkeys) where each key's entries
// begin: what mc20a leaves, but `key` ends holding 1 to n (the caller
// writes the keys again from `start`). Each entry's new place is counted
// into the key and the entries are moved there in place
// (`permute_to_places`), where mc20a copies both payloads: at 42 million
// entries that copy (8 bytes an entry, 4 through one copy a payload at a
// time) was the peak of a run that writes the Equations file.
// (Pointers are to the first element of each 1-based array.)
void sort_by_key_in_place(std::int32_t nkeys, std::int32_t n, float* a, std::int32_t* other, std::int32_t* start,
                          std::int32_t* key);

// Sorts entries 1 to n by columns (`col`, 1 to totcol) and within a column
// by rows, keeping the order of entries of one position: what a sort by
// rows and then one by columns leave (mc20a twice), with one move of the
// entries (`sort_by_key_in_place`) and each column's few entries sorted
// where they stand. `colptr` (totcol + 1) ends holding where each column's
// entries begin, and n + 1; `col` each entry's column.
void sort_by_columns_then_rows(std::int32_t totcol, std::int32_t n, float* a, std::int32_t* row,
                               std::int32_t* colptr, std::int32_t* col);

// The first step's report of the whole coefficient matrix, its row and
// column checks, the sort of the triplets (they leave in column order,
// `colptr` set) and, with `svef`, the Equations file on `eqsun` (then
// `keepeqsfile` is set); then the homogeneity checks when asked. `rowptr` is
// a work array of `dim1` (MMNROW+1) entries, `colptr` has `dim2` (MMNCOL+1).
void ngoreq(std::int32_t eqsun, std::int32_t numvc, rt::text_array_view vcnam, rt::farray_view<std::int32_t, 1> ncp,
            std::int32_t numcvc, rt::text_array_view cvcnam, rt::farray_view<std::int32_t, 1> cvcncp,
            std::int32_t mmnst, std::int32_t numst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel,
            rt::text_array_view stel, std::int32_t mmneq, std::int32_t numeq, rt::text_array_view eqnam,
            rt::farray_view<std::int32_t, 1> eqnind, rt::farray_view<char, 1> eqstat, std::int32_t deqstn,
            rt::farray_view<std::int32_t, 1> eqstn, std::int32_t totrow, std::int32_t totcol, std::int32_t eqnz,
            std::int32_t mmnz, rt::farray_view<float, 1> eqcoef, rt::farray_view<std::int32_t, 1> eqrow,
            rt::farray_view<std::int32_t, 1> eqcol, bool svef, std::string_view prognv, std::int32_t dim1,
            rt::farray_view<std::int32_t, 1> rowptr, std::int32_t dim2, rt::farray_view<std::int32_t, 1> colptr,
            std::string_view model, std::int32_t vers, std::string_view modid, std::int32_t mmi, std::int32_t mmr,
            std::int32_t mmc, bool& keepeqsfile, rt::text_ref errmes);

// The levels information of every variable of the model tables, as ngeqb
// writes it under "VCLE": " ", a two-letter code ("lv" levels variable,
// "ol" ORIG_LEVEL coefficient or text, "ln" none), the name and an
// 80-character name field, cut to 80 characters. False after the stop for a
// VCLEV below -1 (when the stop returns).
bool vcle_strings(std::vector<rt::ftext<80>>& info, rt::text_ref errmes);

// One pass: checks, levels information, Equations file, column order, Newton
// error terms, then the step solver (ngsim_kx::ngsim_opt when
// ngsim_kx::usekxlu, else ngsim). `kstepa`, `npassa`, `ksinta` are the
// step, pass and subinterval numbers; `scaleq`, `strhnz`, `lhsnz1` and
// `prevas` are the step solver's in-and-out arguments, passed through.
//
// `kept` is the step solver's kept analysis (of the own LU path, with the
// older kernels' saved pivots), kept from step to step by its owner: the
// main program's run state for a run, a test's object of its own for its
// passes.
void ngeqb(ma48mod::kept_analysis& kept, std::string_view caller, char newtan, std::int32_t& newtcn, bool use48,
           std::string_view ssl,
           std::int32_t kstepa, std::int32_t npassa, std::int32_t ksinta, bool autacc, double sidone, double silen,
           bool& scaleq, bool rustp1, bool rhonew, std::int32_t& strhnz, bool svef, bool usenwt, bool pgdocp,
           bool cpdoac, bool cpalsc, bool ludecomposetranspose, bool extras, std::int32_t& lhsnz1, float& prevas,
           std::string_view keepaddingrupivcmffile, std::string_view modifypivotinfocmffile, bool likeserv1,
           bool likeserv2, std::string_view prognv, rt::text_ref errmes);

