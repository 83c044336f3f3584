// Manual hints: the "[See Section ... of the Kestran Manual, "..."]" lines
// with which many solver messages end.
//
// A caller names a manual section by its reference identifier ("kxd9.7.4")
// and passes its own older hint text beside it. The first call of either
// entry point fills the reference store from the built-in list (kxref1.h)
// and, where the manual is installed locally ("kxmanual.htm" in the install
// folder), from that file's own list; later calls only look up and compose.
//
//   kxmanref::manreftt("kxd9.7.4", "[See section 7.4 of KXD-9 about arithmetic problems.]", errmes);
//
// writes, through the message layer in mode "t",
//
//   [See Section 9.7.4 of the Kestran Manual, "KXD-9 section 7.4: arithmetic
//   problems".][TopicID:kxd9.7.4]
//
// (wrapped at 79 characters) and the notes about the local copy of the
// manual. The store is written once and has no lock: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/manref/kxref1.h"

namespace kxmanref {

inline constexpr std::int32_t mmnmanref = 2000;        // capacity of each list
inline constexpr std::size_t mm_mr_cd_pstring = 17;    // width of a date text
inline constexpr std::int32_t defaultmaxll = 79;       // longest hint line
inline constexpr std::int32_t defaultminll = 48;       // shortest requested line
inline constexpr std::size_t llen1 = 99;               // line buffers of manreftt
inline constexpr std::size_t llen2 = 80;               // note lines
inline constexpr std::int32_t mmextramess_default = 10;

using note_line = rt::ftext<llen2>;

// Where the store takes the built-in list from. The defaults are the five
// routines of the built-in table; tests swap in broken tables to check the
// store's own checks.
struct table_source {
  std::function<void(std::int32_t&)> count = getnhelpid;
  std::function<void(std::int32_t&)> date = gethelpdate;
  std::function<void(rt::farray_view<manref_id_field, 1>, std::int32_t)> ids = setmanref_id;
  std::function<void(rt::farray_view<manref_sectionno_field, 1>, std::int32_t)> secnos = setmanref_sectionno;
  std::function<void(rt::farray_view<manref_text_field, 1>, std::int32_t)> titles = setmanref_text;
};

// The reference store. Every byte of the six lists starts as NUL: the
// initialisation checks that each fill reached the last row.
struct State {
  bool use_kxmanref = true;  // false: hints show the caller's old text
  bool kxrefinitialised = false;

  std::int32_t nmanref = 0;
  std::int32_t manref_creation_date = 0;
  rt::farray<manref_id_field, 1> manref_id{mmnmanref};
  rt::farray<manref_sectionno_field, 1> manref_sectionno{mmnmanref};
  rt::farray<manref_text_field, 1> manref_text{mmnmanref};
  rt::ftext<mm_mr_cd_pstring> mr_cd_pstring;
  std::int32_t len_mr_cd_pstring = 0;

  std::int32_t htm_nmanref = 0;
  std::int32_t htm_manref_creation_date = 0;
  rt::farray<manref_id_field, 1> htm_manref_id{mmnmanref};
  rt::farray<manref_sectionno_field, 1> htm_manref_sectionno{mmnmanref};
  rt::farray<manref_text_field, 1> htm_manref_text{mmnmanref};
  std::int32_t htm_manref_id_fwidth = 0;
  std::int32_t htm_manref_sectionno_fwidth = 0;
  std::int32_t htm_manref_text_fwidth = 0;
  rt::ftext<mm_mr_cd_pstring> htm_mr_cd_pstring;
  std::int32_t len_htm_mr_cd_pstring = 0;
  bool havehtmmanrefs = false;
  rt::ftext<512> fullnamekxhtmmanfile;
  std::int32_t lenfullnamekxhtm = 0;

  table_source table;
  // The second place where the local manual is looked for when the install
  // folder does not hold it (on Windows systems "C:\KX").
  std::string kxpath = "/opt/kx";
};
inline State state;

// The web address of the manual archive, named in the notes of the hints.
inline std::string kxmanwebaddress = "https://www.kestran.org/manual-archive";

// --- Store (initialisation and look-ups) ---------------------------------

// kximanrefs: fills the store from the built-in list, then reads the local
// manual file. Stops the run (internal error) on a list that breaks the
// store's limits.
void kximanrefs(rt::text_ref errmes);

// kxmrcdps: the date YYYYMMDD as "DD Monthname YYYY" and its trimmed length.
void kxmrcdps(std::int32_t dateint, rt::text_ref pstring, std::int32_t& lenpstring, rt::text_ref errmes);

// kxfindmanrefid: the row of the built-in list holding `id` (trailing blanks
// ignored, case and leading blanks significant). A missing identifier stops
// the run; where the stop returns, `idaddress` is 0.
void kxfindmanrefid(std::string_view id, std::int32_t& idaddress, rt::text_ref errmes);

// kxfindhtmmanrefid: the row of the local list holding `id`, if any.
void kxfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress, rt::text_ref errmes);

// kxreadhtmmanrefs: finds, opens and reads the local manual's reference
// block; `readok` only when the whole block was read without fault.
void kxreadhtmmanrefs(bool& readok, rt::text_ref errmes);

// --- Messages -------------------------------------------------------------

// manreftt: writes the hint for `manrefid` (one or two lines of at most 79
// characters) and the notes about the local manual, in mode "t".
void manreftt(std::string_view manrefid, std::string_view oldmess, rt::text_ref errmes);

// manrefr2l: the hint as two blank-padded lines for a help text; writes
// nothing. `reqmaxll` 0 means 79, else 48 to 79.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll, std::int32_t lhmargin1,
               rt::text_ref manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
               rt::text_ref manrefmess2, std::int32_t& lenmanrefmess2, rt::text_ref errmes);

// kxwhichmanref: section number, title and notes to show for `manrefid`.
void kxwhichmanref(std::string_view manrefid, rt::text_ref secno, rt::text_ref longtext, bool& haveextramess,
                   std::int32_t mmextramess, rt::farray_view<note_line, 1> extramess, rt::text_ref errmes);

// kxfmtmrtts: composes the hint from section number, title and identifier
// and wraps it at the line length; `writetwolines` tells whether line 2 is used.
void kxfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext, std::int32_t reqmaxll,
                std::int32_t lhmargin1, rt::text_ref manrefmess1, std::int32_t& lenmanrefmess1, std::int32_t lhmargin2,
                rt::text_ref manrefmess2, std::int32_t& lenmanrefmess2, bool& writetwolines, rt::text_ref errmes);

}  // namespace kxmanref
