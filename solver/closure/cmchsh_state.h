// What the shock reader carries from statement to statement and hands from
// the reading of a statement (which variable, which components, the values
// in the value area) to the storing of its shocks (conversion, echo,
// merging into the shock tables). One `state` lives for one call of
// `cmchsh`; both halves of the reader work on it.
//
// The tables are the caller's arrays, seen through views; the reader writes
// `shock`, `tshock`, `shkcmp`, `shockl`, `tshlis`, `bset`, `sset` and
// `comps` and reads the rest.
#pragma once

#include <cstdint>
#include <string>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace cmchsh_data {

using ints = rt::farray_view<std::int32_t, 1>;
using longs = rt::farray_view<std::int64_t, 1>;
using chars = rt::farray_view<char, 1>;
using reals = rt::farray_view<float, 1>;

// The caller's tables, as the routine receives them.
struct arguments {
  char caller[3] = "ng";  // "ng", "fv" or "zb"

  // condensed variables
  std::int32_t numcvc = 0;
  rt::text_array_view cvcnam{nullptr, 15, 0};
  ints cvcncp;
  chars cvctp;       // "c" change, "p" percentage change
  chars cvcvpqtype;  // "v" value, "q" quantity, "p" price
  char autohomosimtodo = ' ';  // "r" / "n": automated homogeneity simulation

  // variable table
  std::int32_t mmnvc = 0, numvc = 0;
  ints vclev;
  rt::text_array_view vcnam{nullptr, 15, 0};
  rt::text_array_view vclevc{nullptr, 16, 0};

  // coefficient table
  std::int32_t mmncs = 0, numcs = 0, numucs = 0;
  rt::text_array_view csnam{nullptr, 12, 0};
  longs cssize;
  chars cscalc, cspostsim;
  ints csnind, csstnp;
  std::int32_t dcsstn = 0;
  ints csstn;

  // component lists
  std::int32_t mmlist = 0;
  std::string name1 = "MMLIST";
  ints exocom;                  // exogenous components per variable
  std::int32_t texlis = 0;
  ints exolis;                  // exogenous pointer list
  ints shkcmp;                  // shocked components per variable (written)
  std::int32_t* tshlis = nullptr;  // length of the shocked list (written)
  ints shockl;                  // component offsets while reading; shocked list at the end

  // shocks
  std::int32_t* tshock = nullptr;  // values in use (written)
  std::int32_t mmshk = 0;
  std::string name2 = "MMSHK";
  reals shock;

  // shock file
  std::int32_t shkun = 0;
  rt::text_ref shfile{nullptr, 0};  // 512 characters

  // status strings (positions 1..dbset / 1..dsset)
  std::int32_t dbset = 0;
  chars bset;  // "y" exogenous
  std::int32_t dsset = 0;
  chars sset;  // shock status letters

  // component work list
  std::int32_t mmcomp = 0;
  std::string name3 = "MMCOMP";
  ints comps;

  // statement store
  std::int32_t mmcmch = 0;
  chars cmch;
  std::int32_t mmcm = 0;
  ints cmst, cmen;
  std::int32_t ncm = 0;

  // sets, subsets and elements
  bool ssinav = false;
  ints cvcnin;
  std::int32_t dcvcsn = 0;
  ints cvcstn;
  std::int32_t mmnst = 0, numst = 0;
  ints ssz;
  rt::text_array_view stnam{nullptr, 12, 0};
  chars stelst, sttp;
  ints elad;
  std::int32_t mmel = 0;
  rt::text_array_view stel{nullptr, 12, 0};
  std::int32_t mmnss = 0, numss = 0;
  longs ssios;
  ints ssltsn, ssbgsn;
  longs ssmpst;
  std::int64_t dssmp = 0, nssmp = 0;
  longs ssmp;

  // switches
  bool autshk = false;
  bool levok = true;
  rt::text_array_view cvclvn{nullptr, 12, 0};
  std::int32_t mmdebg = 400;
  ints debg;

  rt::text_ref errmes{nullptr, 0};
};

// One statement, set afresh for each and handed on for storing.
struct statement {
  char family = 's';      // "s", "l", "c", "p", "a" (ashock family), "t" (tshock family)
  char value_kind = ' ';  // " ", "l", "c", "p"
  char status = 'y';      // letter given to the component choice: "y", "a" or "t"
  std::int32_t cmdnum = 0;  // statement number in the store

  std::int32_t vnum = 0;    // condensed variable
  char which = 'a';         // "a" the whole variable, "s" some components (comps(1..number))
  std::int32_t number = 0;
  bool increasing = true;   // comps(1..number) strictly increase
  std::int32_t ncsh = 0;    // components chosen to be shocked
  std::int32_t nextra = 0;  // values the statement supplies
  bool select = false;      // "select from"
  bool by_arguments = false;
  bool rate = false;        // "rate%"
  bool uniform = false;     // "uniform" (or "rate%"): ncsh copies of one value
  bool coefficient = false;

  // Components of vnum shocked before this statement (status letter other
  // than "n" when it was read), increasing; orshkc of them.
  std::int32_t orshkc = 0;
  rt::farray<std::int32_t, 1> shocked_before;

  // Read position: where the next word starts, and where the last word read
  // started (for reports).
  std::int32_t nextp = 1;
  std::int32_t lastp = 1;

  // The word after "coefficient" (name, with its argument list when one was
  // written directly after it), and the position where it starts.
  std::string coefficient_word;
  std::int32_t coefficient_pos = 0;

  // The variable text as the statement writes it (before any "(").
  std::string variable_text;
};

// The shock file, kept from statement to statement.
struct shock_file {
  bool open = false;
  bool header_array = false;
  std::string opened_name;  // name the open Header Array file was opened under
};

struct state {
  arguments a;
  statement st;
  shock_file file;

  std::int32_t ncol = 0;           // components of all condensed variables
  bool first_done = false;         // set-up of the first statement done
  bool any_statement = false;      // some shock-type statement was read
  bool homogeneity = false;        // automated homogeneity simulation
  bool zambor = false;             // program kind refuses all but "shock"
  bool heading_pending[10] = {true, true, true, true, true, true, true, true, true, true};

  // --- storing half (shock_values.cpp) ---
  // The Command file's store while made-up statements of an automated
  // homogeneity simulation stand in its place.
  struct saved_store {
    bool active = false;
    rt::farray<char, 1> cmch;
    rt::farray<std::int32_t, 1> cmst, cmen, cmln1, cmln2;
    std::int32_t ncm = 0, mmcm = 0, mmcmch = 0;
    chars a_cmch;
    ints a_cmst, a_cmen;
    std::int32_t a_ncm = 0, a_mmcm = 0, a_mmcmch = 0;
  } saved;
  std::int32_t next_made_up = 1;  // next condensed variable to visit
  bool made_up = false;           // the current statement is made up
  // --- end storing half ---

  // The value area of the current statement: shock(tshock+ncsh+1 ...).
  std::int32_t value_base() const { return *a.tshock + st.ncsh; }
  float& value(std::int32_t i) const { return a.shock(value_base() + i); }  // i = 1..nextra
};

}  // namespace cmchsh_data
