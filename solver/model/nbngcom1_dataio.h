// The data-action tables of the model: one entry per read, write, display
// and transfer statement and per logical data file, and the list of the
// columns of table writes.
//
//   nbngcom1::ngalrd(numrd_read, errmes);   // start-up, each table once
//   nbngcom1::allfl(numfl_read + 1, errmes);
//
// Argument columns (`rdarg`, `wrarg`, `dsarg` with their `...seteltisin`)
// hold for argument k of entry i a set number (positive) or minus the
// element fixed there (the set of that element in the second column).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Versions of a logical file: 1 the original, 2 to 9 its updated versions.
inline constexpr std::int32_t maxfileversions = 9;

// ---- Read table (capacity mmnrd, count numrd) ----
inline std::int32_t numrd = 0, mmnrd = 0;
// Made by nbngalrd.
inline rt::farray<std::int32_t, 1> rdcsn, rdfln;
inline rt::farray<char, 1> rdinit;            // "y" also in the preliminary pass
inline rt::farray<char, 1> rdtp;              // "e" values of a set mapping
inline rt::farray<char, 1> rdifheaderexists;  // "y" nothing read when the header is missing
inline rt::farray<rt::ftext<4>, 1> rdhd;
inline rt::farray<std::int32_t, 2> rdarg, rdseteltisin;  // (read, argument)
inline rt::farray<rt::ftext<70>, 1> rdlnm;
// Made by ngalrd.
inline rt::farray<std::int32_t, 1> rddrls;  // 0 at start
inline rt::farray<char, 1> rdtxor;          // blank until the coefficient reader sets it
// Kept for the translator's routines and a new read's defaults.
inline rt::farray<char, 1> rdastp, rdud;
inline rt::farray<bool, 1> rdsm;

// ---- Write table (capacity mmnwr, count numwr) ----
inline std::int32_t numwr = 0, mmnwr = 0;
inline rt::farray<rt::ftext<80>, 1> wrlb;
inline rt::farray<std::int32_t, 1> wrcsn, wrfln;
inline rt::farray<rt::ftext<4>, 1> wrhd;
inline rt::farray<rt::ftext<70>, 1> wrln;
inline rt::farray<char, 1> wrvltp;  // "c" coefficient, "v" variable
inline rt::farray<std::int32_t, 2> wrarg, wrseteltisin;
inline rt::farray<bool, 1> wrvar;
inline rt::farray<char, 1> wrtp;         // "s" a set, "S" all sets
inline rt::farray<char, 1> wrmaptp;      // blank, or the mapping writer's letter
inline rt::farray<char, 1> wrtabletype;  // "n" not a table; "S", "L", "N"
inline rt::farray<std::int32_t, 1> numcvwritetable;
inline rt::farray<char, 1> wrastp;
inline rt::farray<bool, 1> wrsm;

// Entries of the table writes, write after write (only writes whose
// wrtabletype is not "n" own entries); totcvwritetable of them are in use.
inline constexpr std::int32_t dimcvwritetable = 10000;
inline std::int32_t totcvwritetable = 0;
inline rt::farray<std::int32_t, 1> cvwritetable{dimcvwritetable};

// ---- Display table (capacity mmnds, count numds) ----
inline std::int32_t numds = 0, mmnds = 0;
inline rt::farray<rt::ftext<80>, 1> dslb;
inline rt::farray<std::int32_t, 1> dscsn;  // CSNO, or minus the VCNO
inline rt::farray<std::int32_t, 2> dsarg, dsseteltisin;
inline rt::farray<char, 1> dsastp;
inline rt::farray<bool, 1> dssm;

// ---- Transfer table (capacity mmntr, count numtr) ----
inline std::int32_t numtr = 0, mmntr = 0;
inline rt::farray<rt::ftext<4>, 1> trhd;
inline rt::farray<std::int32_t, 1> trfln1, trfln2;
inline rt::farray<char, 1> trifheaderexists;

// ---- Logical-file table (capacity mmnfl, count numfl) ----
inline std::int32_t numfl = 0, mmnfl = 0;
// Made by nbalfl.
inline rt::farray<rt::ftext<20>, 1> fllnam;
inline rt::farray<char, 1> flstat;  // "a" actual name in flanam
inline rt::farray<rt::ftext<40>, 1> flanam;
inline rt::farray<rt::ftext<3>, 1> fltyp;  // "old", "new", "wuv"
inline rt::farray<rt::ftext<3>, 1> fltoo;  // "col", "row", "sso", "sse", blank
inline rt::farray<char, 1> flfm;           // "h" Header Array, "t" text, "g"
inline rt::farray<char, 1> flspsp;
inline rt::farray<char, 1> fludst;
inline rt::farray<bool, 1> flsm;
// Made by allfl; kept by the data-file set-up.
inline rt::farray<rt::ftext<512>, 2> afn;  // (file, version) actual names
inline rt::farray<char, 2> afs;            // (file, version) state
inline rt::farray<std::int32_t, 1> flrls;  // 0 at start
inline rt::farray<rt::ftext<4>, 1> fludh1;
inline rt::farray<std::int32_t, 1> flntru;
inline rt::farray<char, 1> fltempcopy;  // "n" at start

// ---- Allocators ----
// The reallocating resizes: "d" frees the routine's columns first (24300
// when one is missing), any other code just allocates at `desval`. Contents
// are not kept; the table's other columns follow the new capacity.
void nbngalrd(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbalrd(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbngalwr(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbalwr(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbalds(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbaltr(std::string_view action, std::int32_t desval, rt::text_ref errmes);
void nbalfl(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// The start-up allocators: every column of the table at n1 entries.
void ngalrd(std::int32_t n1, rt::text_ref errmes);  // rddrls 0, rdtxor blank
void ngalwr(std::int32_t n1, rt::text_ref errmes);
void ngalds(std::int32_t n1, rt::text_ref errmes);
void alltr(std::int32_t n1, rt::text_ref errmes);
void allfl(std::int32_t n1, rt::text_ref errmes);  // flrls 0, fltempcopy "n"

void reset_dataio();

}  // namespace nbngcom1
