// The translator's two auxiliary files: the Auxiliary Statement file (".axs",
// records framed by 4-byte lengths, grouped under four-letter names) and the
// Auxiliary Table file (".axt", a Header Array file). At start-up the main
// program calls, in this order:
//
//   ngoaxf  find, split by loops and open both files
//   ngraxs  version (62) and the counts and switches of the statement file
//   ngcaxd  creation times of program and files; library generation
//   ngcgrn  release and compiler of translator, library and program
//
// Caller code "ng" (generated program) or "fv" (interpreting solver).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// What the statement file tells: counts, sizes and switches (groups BENF,
// FVEN, BPNF), then the copies derived from them.
struct axs_values {
  // BENF
  std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0;
  std::int32_t numig = 0, tcsrig = 0, tcsmvc = 0;
  std::int32_t numin = 0;
  std::int32_t numfm = 0;
  std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
  // FVEN
  std::int32_t mxfvrs = 0, mxfvis = 0, mxfvlg = 0, mxfvop = 0, mxfvin = 0, mxfvrc = 0, mxfvic = 0, mxfvns = 0,
               mxfvstr = 0;
  // BPNF 1
  bool pgdods = false, pgdoeq = false, pgdoud = false, skpsmd = false, pgdsim = false, pgdost = false,
       lowmem = false, pgdowr = false, ndewk = false, extuf = false, extif = false, anyinu = false, ucshm = false,
       pcshm = false, oldtx = false, pgdoas = false, allexs = false;
  // BPNF 2
  std::int32_t numcs = 0, numvc = 0, numeq = 0, numfl = 0, numst = 0, numss = 0, numrd = 0, numwr = 0, numds = 0,
               nvcstn = 0, neqstn = 0, ncsstn = 0, numas = 0, numtr = 0, numcp = 0;
  // BPNF 3 to 5
  std::int32_t neqpg = 0, ndspg = 0, nwrpg = 0, tnumce = 0, neqstp = 0;
  rt::ftext<512> inffil;
  rt::ftext<40> datexs;
  // Derived after reading.
  std::int32_t numigo = 0, numdso = 0, numwro = 0, numtro = 0, numaso = 0, naspg = 0, numflo = 0;
  bool dodso = false, dowro = false, doaso = false;
  bool pgdocp = true;  // in: the caller's choice; false when there are no complementarities
};

// The version of the statement file that this library reads.
inline constexpr std::int32_t kAxsVersion = 62;

void ngoaxf(std::string_view caller, rt::text_ref axsfil, rt::text_ref axtfil, std::int32_t& axsun,
            std::int32_t& axtun, bool& axsop, bool& axtop, bool iscmdf, rt::text_ref errmes);
void ngraxs(std::int32_t axsun, std::int32_t rqvno, axs_values& v, rt::text_ref errmes);
// Every table count of the statement file counts entries that the table file
// holds, each taking at least one of its bytes: a count larger than the table
// file on `axtun` is damage of the statement file on `axsun` (15500, naming
// the count, its group and record), found before any table is allocated.
void check_axs_counts_fit(const axs_values& v, std::int32_t axsun, std::int32_t axtun);
// The flags of record 1 of BPNF that this program reads as logicals and
// runs with only one way (UCSHM and LOWMEM false; with PGDOEQ, NDEWK and
// PGDOST false, PCSHM and SKPSMD true; PGDOEQ true when the table file on
// `axtun` holds the equations, header EQNM, and the statement file counts
// them): another value is damage of the statement file on `axsun` (15500,
// naming the flag and its value), found before the program would stop on
// its own flags or blame the table file.
void check_axs_flags(const axs_values& v, std::int32_t axsun, std::int32_t axtun);
// The maxima of group FVEN size the statement-execution arrays (a row of
// values for every stack entry): each entry is pushed by an operation of one
// statement, whose record of the statement file holds it in at least one
// byte, so a maximum beyond the file's longest record (as split) is damage
// of the statement file on `axsun` (15500, naming the count), found before
// the arrays are made.
void check_fven_counts_fit(const axs_values& v, std::int32_t axsun);
void ngcaxd(std::string_view caller, std::string_view datexs, rt::text_ref datext, std::int32_t axtun,
            std::string_view datepg, rt::text_ref errmes);
void ngcgrn(std::int32_t axtun, rt::text_ref errmes);
