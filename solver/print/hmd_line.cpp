/*
 * Reads the statement that opens an array on a text data file, word by word, and hands back its
 * sizes, type, order and names. Control runs from txhmd2 through txhmdf to txhmdf2, whose parse
 * lambda holds the word loop. State flags outlive a line end, so a keyword and its value may stand
 * on different lines. Faults that set mes bring the format help, the others do not, and both share
 * one error exit. The question asked by txortr stands apart from this path.
 */
#include "solver/print/hmd_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/warning_count.h"
#include "solver/base/words.h"
#include "solver/har/header_echo.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/named_settings.h"
#include "solver/base/run_control.h"
#include "solver/base/unit_io.h"

namespace {

constexpr std::size_t mxline = 500;  // significant characters a line

using kx_output::say;

// Only word is folded, so keyword must be given in lower case. Comparing the lengths first rules
// out short forms: "REAL" equals "real", "rea" does not.
bool same_word(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  return true;
}

// dattp picks the help: 'c' the character format, 'r' or 'i' the numeric one, anything else both.
// mes gets its full stop here, so rule texts are written without one.
void format_help(char dattp, const std::string& mes, rt::text_ref errmes) {
  const auto character_help = [] {
    say(R"( For character string data, the expected format is\\n   <n1>  strings length <n2>  <header> <longname> ; \\n       where <n1> and <n2> are positive integers specifying respectively)");
    say("     the number of strings and the length of each string.");
  };
  if (dattp == 'c') {
    character_help();
  } else {
    say(R"( For real or integer data, the expected format is\\n   <sizes>  <type>  <order>  <header>  <longname> ; \\n  where <sizes> is a list of 1 to 7 positive integers,)");
    say(R"(        <type> is either 'real' or 'integer', and\\n        <order> is either 'row_order', 'col_order' or 'spreadsheet'.)");
    if (dattp != 'r' && dattp != 'i') character_help();
  }
  say(R"(  <header> and <longname> are optional.\\n They take the form HEADER "...." and LONGNAME "....." respectively.)");
  say(" In all cases a semicolon ';' is required at the end.");
  say(" The documentation has syntax details and examples.");
  kxmanref::manreftt("kxd4.6", "See chapter 6 of Kestran document KXD-4.", errmes);
  say(R"(\\n  When reading "amount of data" information from a text file,\\n  )" + mes + ".");
}

}  // namespace

void txhmdf(std::int32_t actun, rt::farray_view<std::int32_t, 1> dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, rt::text_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            rt::text_ref header, bool& lnfnd, rt::text_ref lname, bool cfchk, bool& cffnd, std::int32_t mdstnm,
            std::int32_t ndstnm, rt::text_array_view dsstnm, rt::text_ref csname,
            rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge, rt::text_ref errmes) {
  kx_callinfo::scope ci("TXHMDF");
  if (cfchk) {
    errmes = "E-Expect to call TXHMDF2 directly when CFCHK is true";
    termination::error_stop("TXHMDF", errmes, termination::kInternalError);
    return;
  }
  // These locals take results that this signature has no place for and are dropped on return. The
  // vector keeps at least one entry, so a negative mdstnm cannot turn into a huge size in the
  // cast.
  std::vector<std::int64_t> setsizes(static_cast<std::size_t>(std::max(mdstnm, 1)), 0);
  rt::ftext<256> argstring;
  bool argfound = false, argok = true;
  std::int32_t narg = 0;
  txhmdf2(actun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname,
          cfchk, cffnd, mdstnm, ndstnm, dsstnm,
          rt::farray_view<std::int64_t, 1>(setsizes.data(), static_cast<std::int64_t>(setsizes.size())), csname,
          argfound, argok, narg, arg, arge, argstring.ref(), errmes);
}

void txhmdf2(std::int32_t actun, rt::farray_view<std::int32_t, 1> dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, rt::text_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
             rt::text_ref header, bool& lnfnd, rt::text_ref lname, bool /*cfchk*/, bool& cffnd,
             std::int32_t /*mdstnm*/, std::int32_t /*ndstnm*/, rt::text_array_view /*dsstnm*/,
             rt::farray_view<std::int64_t, 1> /*dssetsize*/, rt::text_ref csname, bool& argfound, bool& argok,
             std::int32_t& narg, rt::farray_view<std::int32_t, 1> arg, rt::text_array_view arge,
             rt::text_ref argstring, rt::text_ref errmes) {
  if (actun == 0) {
    errmes = "E-Unexpected ACTUN";
    termination::error_stop("TXHMDF2", errmes, termination::kInternalError);
    return;
  }
  lengthstrings = 0;
  // Sizes start at 1, not 0, so dimensions not named count as one: "3 4 real ;" gives 3, 4, 1, 1
  // and so on. dattp is not cleared, because with knowtp it carries the expected type in.
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(15, dimsz.size()); ++i) dimsz(i) = 1;
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(15, arg.size()); ++i) arg(i) = 0;
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(15, arge.size()); ++i) arge(i).blank();
  numdim = 0;
  argfound = false;
  argok = true;
  argstring.blank();
  narg = 0;
  // The first word found turns imeof off. An end of file before that is a normal result with isok
  // true; after it, the statement is unfinished and the end is a fault.
  imeof = true;
  isok = true;
  header.blank();
  lname.blank();
  hdfnd = lnfnd = cffnd = false;
  bool tpspec = false, orspec = false, stspec = false, lespec = false, hdspec = false, lnspec = false,
       cfspec = false;

  const char tab = [] {
    std::int32_t v = 9;
    rt::errmes_t e;
    kxbnf1("tab", v, e.ref());
    return static_cast<char>(v);
  }();

  std::string templn;  // the kept part of the current line
  std::string mes;     // set by a rule that the line breaks
  bool help = false;   // the fault gets the format help

  // Reads lines until a word of the statement settles the outcome; false
  // when the error exit is due.
  const auto parse = [&]() -> bool {
    for (;;) {
      std::string record;
      const rt::io_status st = rt::read_line(actun, record);
      if (!st.ok()) {
        if (st.end_of_file()) {
          if (imeof) return true;
          say(R"(\\n  End of file reached unexpectedly while reading data from a text file.)");
        } else {
          say(R"(\\n  There was an error reading data from a text file.)");
        }
        return false;
      }
      // This must come before the control character count, since a tab is code 9 and would be
      // counted there.
      std::replace(record.begin(), record.end(), tab, ' ');
      std::int32_t newlen = 0;
      if (!record.empty()) kxisex(rt::text_ref(record), newlen, errmes);
      templn = record.substr(0, static_cast<std::size_t>(std::max(newlen, 0)));
      // Only the kept part is counted, so odd bytes in a comment draw no warning. Without the
      // cast, bytes above 127 would be negative where char is signed and count as below 32.
      std::int32_t numcc = 0;
      for (char c : templn)
        if (static_cast<unsigned char>(c) < 32 || c == 127) ++numcc;
      if (numcc > 0) {
        say(R"(\\n ?? The "how much data" line contains )" + std::to_string(numcc) +
            R"( control characters.\\n %%WARNING. Is this really a text file (or perhaps a binary file)?\\n)");
        termination::kxwrn("in", 1);
        errmes = "W-Is this really a text file?";
      }
      if (templn.empty()) continue;
      // The whole kept part counts: text far out on a line is not dropped.
      if (templn.size() > mxline && rt::len_trim(templn) > mxline) {
        // Blanks at the end do not count: "3 real ;" with 700 blanks after it trims to 8
        // characters and passes, while "3", 600 blanks and "4 ;" make 604 and end here. The
        // message spells out 500 itself, so it has to change together with mxline.
        say("\\\\n " + std::string(rt::trim(templn)) +
            R"(\\n %% Unable to read the file since the \\n above line from the file has more than 500 characters.\\n  Please modify the file to break this line into shorter lines.)");
        return false;
      }
      const std::string_view line(templn);
      // start, tstart and tend count from 1 but line is indexed from 0: a word at positions 3 to 6
      // is substr(2, 4).
      std::int32_t start = 1;
      for (;;) {
        // These characters are words of their own. After the keyword coefficient the opening
        // bracket joins them, so EXPORTS(REG) yields the name first and then the bracket.
        const std::string_view spch = cffnd ? "(;)" : cfspec ? "(;" : ";,";
        bool found = false;
        std::int32_t tstart = 0, tend = 0;
        kxgnw2(line, start, true, spch, found, tstart, tend, errmes);
        if (!found) break;
        start = tend + 1;
        imeof = false;
        const std::string_view word =
            line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
        if (word == ",") continue;
        bool isint = false;
        std::int32_t number = -1;
        // A value that is due is dealt with before ";" and the keywords are looked at. Quoted text
        // may therefore contain either, and "header ;" is reported as a missing quote.
        if (hdspec || lnspec) {
          if (word[0] != '"') {
            mes = "was expecting \"";
          } else {
            // The text is cut from the line, not from word, so it may hold blanks but must close
            // on the same line. With 3 header "AB" ; the opening quote is at position 10, the
            // search from index 10 finds the closing one at 12, the two characters between are
            // taken, and start becomes 14.
            const std::size_t close = line.find('"', static_cast<std::size_t>(tstart));
            if (close == std::string_view::npos) {
              mes = "was expecting closing \"";
            } else if (close == static_cast<std::size_t>(tstart)) {
              mes = "did not expect two adjacent \"";
            } else {
              const std::string_view text =
                  line.substr(static_cast<std::size_t>(tstart), close - static_cast<std::size_t>(tstart));
              if (hdspec) {
                // The caller's buffer sets the limit. Trailing blanks count for the header but not
                // for the long name below.
                if (text.size() > header.size()) {
                  mes = "found header name with more than " + std::to_string(header.size()) + " characters";
                } else {
                  header = text;
                  hdfnd = true;
                  hdspec = false;
                }
              } else if (rt::len_trim1(text) > lname.size()) {
                mes = "found a long name with more than " + std::to_string(lname.size()) + " characters";
              } else {
                lname = text;
                lnfnd = true;
                lnspec = false;
              }
              start = static_cast<std::int32_t>(close) + 2;
            }
          }
        } else if (stspec) {
          // Two words are due after strings, and lespec tells which one is next. A ";" that comes
          // too early lands here and is reported instead of ending the statement.
          if (!lespec) {
            if (same_word(word, "length")) lespec = true;
            else mes = "expecting 'length'";
          } else {
            kxctip(word, isint, number, errmes);
            if (isint) {
              lengthstrings = number;
              stspec = lespec = false;
            } else {
              mes = "expecting integer to indicate length of each string";
            }
          }
        } else if (word == ";") {
          // A missing type means real, and with knowtp that 'r' is what kxcdt checks against the
          // expected type. A refusal leaves mes empty, so no format help follows.
          if (!tpspec) {
            if (knowtp) {
              bool ok = false;
              kxcdt(std::string_view(&dattp, 1), "r", ok, errmes);
              if (!ok) return false;
            } else {
              dattp = 'r';
            }
          }
          if (!orspec) dftopt = "row";
          // Whether something is missing can be judged only at the end of the statement. help is
          // set here because this return bypasses the common test at the foot of the loop.
          if (numdim == 0) mes = "no sizes were specified";
          else if (cfspec) mes = "no coefficient name was specified";
          if (!mes.empty()) help = true;
          return mes.empty();
        } else if (same_word(word, "strings") || same_word(word, "string")) {
          if (tpspec) {
            mes = "Type already specified in character case";
          } else {
            if (knowtp) {
              bool ok = false;
              kxcdt(std::string_view(&dattp, 1), "c", ok, errmes);
              if (!ok) return false;
            } else {
              dattp = 'c';
            }
            // No size can follow a type, so the fault is certain already. Without knowtp dattp is
            // now 'c', which limits the help to the character format.
            if (numdim == 0) mes = "no sizes were specified";
            stspec = tpspec = true;
          }
        } else if (kxctip(word, isint, number, errmes), isint) {
          // Sizes must come first, so "2 real 3 ;" is a fault. The length of strings does not
          // reach this branch, as stspec takes it earlier.
          if (tpspec || orspec || hdfnd || lnfnd) {
            mes = "found an integer after one of order, type etc was specified";
          } else if (++numdim > maxdimtextfile) {
            // numdim is raised before the test, so a thirteenth size leaves it at 13 with nothing
            // stored. Look at isok before using it.
            mes = "found more than " + std::to_string(maxdimtextfile) + " sizes";
          } else {
            dimsz(numdim) = number;
          }
        } else if (same_word(word, "real") || same_word(word, "integer")) {
          const char found_type = same_word(word, "real") ? 'r' : 'i';
          if (tpspec) {
            mes = "type was specified twice";
          } else {
            if (knowtp) {
              bool ok = false;
              kxcdt(std::string_view(&dattp, 1), std::string_view(&found_type, 1), ok, errmes);
              if (!ok) return false;
            } else {
              dattp = found_type;
            }
            tpspec = true;
          }
        } else if (same_word(word, "col_order") || same_word(word, "row_order") || same_word(word, "spreadsheet")) {
          if (orspec) {
            mes = "order found specified twice";
          } else {
            dftopt = same_word(word, "col_order") ? "col" : same_word(word, "row_order") ? "row" : "sso";
            orspec = true;
          }
        } else if (same_word(word, "header")) {
          hdspec = true;
        } else if (same_word(word, "longname")) {
          lnspec = true;
        } else if (same_word(word, "coefficient")) {
          cfspec = true;
        } else if (cfspec) {
          // Keywords and integers are tested earlier in the chain, so a coefficient name equal to
          // one of them does not get here.
          csname = word;
          cffnd = true;
          cfspec = false;
        } else if (cffnd) {
          if (word == "(") {
            // open is the index of the bracket itself. In "3 real coefficient EXPORTS(REG) ;" open
            // is 26 and close 30, so the five characters (REG) are copied and start becomes 32,
            // just past the bracket.
            const std::size_t open = static_cast<std::size_t>(tstart - 1);
            const std::size_t close = line.find(')', open + 1);
            if (open + 1 >= line.size() || close == std::string_view::npos) {
              say(" Expecting closing )");
              return false;
            }
            if (close == open + 1) {
              say(" Did not expect adjacent brackets ()");
              return false;
            }
            argstring = line.substr(open, close - open + 1);
            argfound = true;
            start = static_cast<std::int32_t>(close) + 2;
            say(R"(\\n Coefficient = )" + std::string(csname.trimmed()) + " " + std::string(argstring.trimmed()) +
                ". ");
          }
        } else {
          mes = "encountered unexpected word '" + std::string(word) + "'";
        }
        if (!mes.empty()) {
          help = true;
          return false;
        }
      }
    }
  };

  if (parse()) return;
  // The help must be printed before dattp becomes 'x' below, or a line already known to be real
  // would get both formats.
  if (help) format_help(dattp, mes, errmes);
  // The error exit.
  say("Line: " + std::string(rt::trim(templn)) + R"( \\n)");
  // A type given by the caller survives the fault; one found on the file does not. Sizes and names
  // read before the fault stay set, so isok has to be tested first.
  isok = false;
  if (!knowtp) dattp = 'x';
  dftopt = "xxx";
  bool isrec = false;
  kxrec(isrec, errmes);
  if (isrec) return;
  errmes = "E-Unexpected input in non-recovery mode";
  termination::error_stop("TXHMDF2", errmes, termination::kError);
}

void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim,
            rt::farray_view<std::int32_t, 1> dimsz, rt::text_ref errmes) {
  kx_callinfo::scope ci("TXHMD2");
  rt::ftext<80> header, lname, csname;
  rt::ftext<3> dftopt;
  rt::ftext<12> setname;
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  std::int32_t lengthstrings = 0;
  std::int32_t arg[15] = {};
  rt::ftext<12> arge[15];
  txhmdf(flun, dimsz, numdim, knowtp, dattp, dftopt.ref(), imeof, isok, lengthstrings, hdfnd, header.ref(), lnfnd,
         lname.ref(), false, cffnd, 1, 1, rt::text_array_view(setname.data(), 12, 1), csname.ref(),
         rt::farray_view<std::int32_t, 1>(arg, 15), rt::text_array_view(arge[0].data(), 12, 15), errmes);
  // Both outcomes stop the run even in recovery mode, as this signature has neither imeof nor isok
  // to hand back. Outside recovery mode a bad line has already stopped the run inside txhmdf.
  if (imeof || !isok) {
    errmes = "E-Error reading how much data is on text file";
    termination::error_stop("TXHMD2", errmes, termination::kError);
  }
}

void txortr(std::int32_t rqdim, rt::text_ref dftopt, rt::text_ref errmes) {
  kx_callinfo::scope ci("TXORTR");
  if (rqdim <= 1) {
    dftopt = "col";
    return;
  }
  say(R"(\\n Are you going to input the data in row order [R]   (the default)                       or in column order     [c] ?)");
  char answer = ' ';
  // The blank among the accepted answers stands for an empty reply and gives row order. Only a
  // lower case 'c' selects columns, so ansck has to hand a capital back in lower case.
  ansck(answer, "rc ", errmes);
  dftopt = answer == 'c' ? "col" : "row";
}
