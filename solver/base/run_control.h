// Run-control state: the settings that steer a whole run, one character per
// setting in `kxrun.KXRCON`, and the unit numbers and small integers that go
// with them in `kxruni.kxrcni`.
//
// Every setting has a query and a setter; nothing else touches the two blocks,
// except program start-up, which marks every position unset ("?", -1) and
// then sets the defaults. A query that meets a value it does not expect
// (usually "?": read before start-up set it) reports it: some stop the run,
// some put "n" back and stop unless an error is already being handled
// (`errmes` beginning "E"), `kxrec` makes an error return.
//
//   char logch; std::int32_t logun; rt::errmes_t errmes;
//   kxlog(logch, logun, errmes);      // 'n', 'l' or 'b' and the log unit
//
// Positions (1-based) of KXRCON: 1 recovery, 2 program abbreviation, 3
// console, 5 prompts, 7 Command file, 8 silent log, 9 Stored-input file, 10
// test and 12 convert other compilers' binary files, 11 stored inputs, 13 echo
// of Header Array reads and writes, 15 echo of file opening, 16 and 18
// duplicate headers, 17 echo of creation information, 19 log mode, 20 and 22
// files to delete at the end, 21 stop in progress, 23 report file, 25 write
// error reported, 27-28 compiler code, 31-38 program kind name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// COMMON /kxrun/: one character per run-control setting.
struct kxrun_block {
  rt::ftext<128> KXRCON{std::string(128, '?')};
};
inline kxrun_block kxrun;

// COMMON /kxruni/: slots 1 Stored-input unit, 2 stored-inputs unit, 3 log
// unit, 5 report unit, 6 and 7 units of the files to delete at the end (-1000
// none), 14 library release integer, 15 program version integer.
struct kxruni_block {
  rt::farray<std::int32_t, 1> kxrcni;
  kxruni_block() : kxrcni(50) { kxrcni.fill(-1); }
};
inline kxruni_block kxruni;

// The remembered stored-input error positions of `kxstil`: set 1 for input
// from the terminal, set 2 for input from a Stored-input file.
struct kxstil_set {
  char errch = ' ';
  std::int32_t errlno = 0;
  std::int32_t errcno = 0;
  std::int32_t curlno = 0;
};
struct kxstil_block {
  kxstil_set sets[2];
};
inline kxstil_block kxstil_state;

// The build's compiler name and version text.
inline constexpr std::string_view kBuildCompilerName = "GF64";
inline constexpr std::string_view kBuildCompilerVersion = " version 6.4.0 64 bit";

// Marks every setting unset: all 128 characters "?", all 50 slots -1, and
// clears the stored-input error positions.
void kxrun_unset();
// The start-up defaults of every position (after kxrun_unset): recovery on,
// no abbreviation, full prompts, no Command file, not silent, no Stored-input
// file, test and convert other compilers' files with echo, echo of Header
// Array traffic, file opening and creation information, duplicate headers
// deleted and none met, no log, no files to delete, no stop in progress, no
// report file, the build's compiler code and the program kind `prname`.
void kxrun_defaults(std::string_view prname);

// Position 1: recovery mode after bad input.
void kxrec(bool& isrec, rt::text_ref errmes);
void kxsrec(bool isrec, rt::text_ref errmes);
// Position 2: program abbreviation (the query `kxapn` sits with the
// error-return lines).
void kxsapn(std::string_view abbrev);
// Position 3: console flag.
void kxsscc(bool iscon, rt::text_ref errmes);
// Position 5: full (true) or brief prompts.
void kxfprt(bool& fullp, rt::text_ref errmes);
void kxsfpr(bool isfpr, rt::text_ref errmes);
// Position 7: a Command file is in use.
void kxcmdf(bool& iscmdf, rt::text_ref errmes);
void kxscmf(bool iscmdf, rt::text_ref errmes);
// Position 8: silent log.
void kxsil(bool& issil, rt::text_ref errmes);
void kxssil(bool issil, rt::text_ref errmes);
// Position 9: Stored-input file state 'n', 'u' or 'a'; slot 1 its unit.
void kxsti(char& issti, std::int32_t& stiun, rt::text_ref errmes);
void kxssti(char issti, std::int32_t stiun, rt::text_ref errmes);
// Position 10: test binary files for another compiler's record format.
void kxtlf(bool& testlf, rt::text_ref errmes);
void kxstlf(bool testlf, rt::text_ref errmes);
// Position 11: inputs are stored on a file; slot 2 its unit.
void kxsif(bool& sif, std::int32_t& sifun, rt::text_ref errmes);
void kxssif(bool sif, std::int32_t sifun, rt::text_ref errmes);
// Position 12: convert such files, and echo the conversion.
void kxclf(bool& convlf, bool& echcon, rt::text_ref errmes);
void kxsclf(bool convlf, bool echcon, rt::text_ref errmes);
// Position 13: echo of Header Array reads and writes: "on", "off" or "local"
// into a field of exactly 5 characters.
void kxeha(rt::text_ref eha, rt::text_ref errmes);
void kxseha(std::string_view eha, rt::text_ref errmes);
// Position 15: echo the opening of files.
void kxefo(bool& efo, rt::text_ref errmes);
void kxsefo(bool efo, rt::text_ref errmes);
// Position 17: echo the creation information of opened files.
void kxeci(bool& eci, rt::text_ref errmes);
void kxseci(bool eci, rt::text_ref errmes);
// Position 19: log mode 'n', 'l' (log only) or 'b' (log and terminal); slot 3
// the log unit. Called for every message written; pushes nothing.
void kxlog(char& logch, std::int32_t& logun, rt::text_ref errmes);
void kxslog(bool islog, std::int32_t logun, std::string_view outch, rt::text_ref errmes);
// Position 21: a stop is in progress. Never reports.
void kxistp(bool& isstop);
void kxsstp(bool isstop);
// Position 23: a report file is written; slot 5 its unit.
void kxrpt(bool& isrpt, std::int32_t& rptun, rt::text_ref errmes);
void kxsrpt(bool isrpt, std::int32_t rptun, rt::text_ref errmes);
// Position 25: a write error has been reported.
void kxswer(bool iswerr, rt::text_ref errmes);
// Positions 27-28: the compiler code; `kxccmp` gives its six-character name.
void kxccmp(rt::text_ref cmpile, rt::text_ref errmes);
void kxscmp(rt::text_ref errmes);
void kxccver(rt::text_ref compilerversionstring, rt::text_ref errmes);
// Positions 31-38: the program kind name, upper case, blank-padded.
void kxprn(rt::text_ref prname);
void kxsprn(std::string_view prname, rt::text_ref errmes);
// Slot 15: the program version integer (1 until set).
void kxpvi(std::int32_t& prveri, rt::text_ref errmes);
void kxspvi(std::int32_t prveri);
// The stored-input error positions. Actions: "b" clear both sets, "s" save
// the character, line and column, "i" count one more line and return it, "?"
// return the saved values and the current line, "L" the current line.
void kxstil(std::string_view action, char issti, char& errch, std::int32_t& errlno, std::int32_t& errcno,
            std::int32_t& curlno, rt::text_ref errmes);

// The end-of-run deletion records: "so"/"se" set the file to delete after a
// run without/with an error; "?o"/"?e" return it.
void kxdfro(std::string_view action, bool& dfro, std::int32_t& dfroun, rt::text_ref drofil, rt::text_ref errmes);

// The two names of the end-of-run deletion records.
struct kxdfro_state {
  rt::ftext<512> drofil_ok;
  rt::ftext<512> drofil_err;
};
inline kxdfro_state kxdfro_names;
