/*
 * Builds the text that stands before array values in a text data file, and on a read from a file
 * has the matching line parsed and checked. txphmd2 first validates the call and derives the
 * required sizes from orsz. It then tells a terminal user what to type, reads the file's line
 * through txhmdf and kxchmd, or writes the layout comment, matrix note and how-much-data line in
 * that order. txsmhd labels submatrices by marking entries of meln and having helpers turn them
 * into text, so the order of its steps matters. Wrong arguments stop the run through
 * text_headings_wrong_call or, in txwcar, through tstlei.
 */
#include "solver/print/text_headings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/kxcxsz.h"
#include "solver/print/dimension_check.h"
#include "solver/print/hmd_line.h"

namespace {

std::string trim1(std::string_view s) { return std::string(s.substr(0, rt::len_trim1(s))); }
std::string trim0(std::string_view s) { return std::string(s.substr(0, rt::len_trim(s))); }

// The message goes into errmes first because error_stop takes its text from there. Callers return
// the result of this call, so none of their later lines run even if error_stop comes back.
void text_headings_wrong_call(std::string_view rname, std::string_view message, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::error_stop(rname, errmes.view(), termination::kInternalError);
}

// `rqsz`(1..rqdim) joined by "x".
std::string size_text(rt::farray_view<std::int32_t, 1> rqsz, std::int32_t rqdim, rt::text_ref errmes) {
  // len is the used part of chr; only that part is returned, since the rest of the 128 characters
  // is not text. Sizes 5, 1, 3 with rqdim 3 give "5x1x3".
  std::int32_t acdim = rqdim, len = 0;
  rt::ftext<128> chr;
  kxcxsz3(acdim, 15, rqsz, chr, len, errmes);
  return std::string(chr.view().substr(0, static_cast<std::size_t>(len)));
}

// Blank to column `at` (1-based, one past the text) and "+" up to column 78;
// lines that already reach column 77 get no fill.
std::string fill_plus(std::string line, std::size_t blanks) {
  // A 58-character line with one blank gets 19 plus signs, which makes 78. A 76-character line
  // with two blanks is already at 78 and gets none.
  if (line.size() >= 77) return line;
  line.append(blanks, ' ');
  if (line.size() < 78) line.append(78 - line.size(), '+');
  return line;
}

}  // namespace

void txphmd2(std::string_view acttp, std::int32_t actun, std::string_view rqdtp, bool knowsz, bool fixdim,
             rt::text_ref dftopt, std::string_view datsep, bool solnfl, bool wras,
             rt::farray_view<std::int32_t, 1> orsz, bool& isrd, bool& iswr, bool& isterm,
             rt::farray_view<std::int32_t, 1> rqsz, std::int32_t& rqdim, rt::farray_view<std::int32_t, 1> rqmap,
             std::int32_t& lengthstringsonfile, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes) {
  constexpr std::string_view kRname = "TXPHMD2";
  kx_callinfo::scope ci(kRname);
  doneok = true;
  const std::string act = trim0(acttp);
  // A read clears the string length so that the file can supply it. A write leaves the caller's
  // value alone, because it is printed below in the "strings length" part of the line.
  if (act == "r") {
    isrd = true;
    iswr = false;
    lengthstringsonfile = 0;
  } else if (act == "w") {
    isrd = false;
    iswr = true;
  } else {
    return text_headings_wrong_call(kRname, "E-Unexpected ACTTP", errmes);
  }
  isterm = actun == 0;
  const std::string tp = trim0(rqdtp);
  if (tp != "r" && tp != "i" && tp != "c") return text_headings_wrong_call(kRname, "E-Unexpected RQDTP", errmes);
  // Only a file being read can supply sizes. A write has to print them and a terminal read has to
  // ask for them, so both need orsz to be filled.
  if (!knowsz && (iswr || isterm)) return text_headings_wrong_call(kRname, "E-Unexpected KNOWSZ", errmes);
  if (orsz.size() < 15 || rqsz.size() < 15 || rqmap.size() < 15)
    return text_headings_wrong_call(kRname, "E-Unexpected size of ORSZ, RQSZ or RQMAP", errmes);

  // An empty dimension must count: dropping a size of 0 as if it were 1 would make an array
  // without elements look like one that has some.
  const auto counts = [](std::int32_t size) { return size > 1 || size == 0; };
  if (knowsz) {
    // rqdim ends as the last counting position, so inner sizes of 1 survive: 5, 1, 3 gives rqdim
    // 3, while 5, 3, 1 gives 2. Starting at 1 covers an array whose sizes are all 1.
    if (fixdim) {
      rqdim = 1;
      for (std::int32_t i = 1; i <= 15; ++i) {
        rqsz(i) = orsz(i);
        rqmap(i) = i;
        if (counts(orsz(i))) rqdim = i;
      }
    } else {
      // Sizes 5, 1, 3 become rqsz 5, 3 with rqmap 1, 3 and rqdim 2. Entries past rqdim keep size 1
      // and map 0.
      rqdim = 0;
      for (std::int32_t i = 1; i <= 15; ++i) rqsz(i) = 1, rqmap(i) = 0;
      for (std::int32_t i = 1; i <= 15; ++i)
        if (counts(orsz(i))) {
          ++rqdim;
          rqsz(rqdim) = orsz(i);
          rqmap(rqdim) = i;
        }
      // When nothing counts, one dimension of size 1 is kept, but rqmap(1) stays 0. Code that
      // indexes by rqmap must therefore accept 0, as txsmhd does with its slot 0.
      rqdim = std::max(rqdim, 1);
    }
  } else {
    // The sizes come from the file and stand where they are.
    for (std::int32_t i = 1; i <= 15; ++i) rqsz(i) = 1, rqmap(i) = i;
    // The KNOWSZ check above lets only a read from a file get here, so txhmdf below replaces this
    // 0 with the number of sizes on the line.
    rqdim = 0;
  }

  if (isrd && isterm)
    kx_output::kx_to_out_1('t', 0, "\\\\n Expecting input of an array of size " + size_text(rqsz, rqdim, errmes));
  if (iswr && wras)
    kx_output::kx_to_out_1('u', actun, "\\\\n ! Showing this as an array of size " + size_text(rqsz, rqdim, errmes));

  if (isrd && !isterm) {
    char dattp = tp[0];
    bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
    rt::ftext<4> header;
    rt::ftext<70> lname;
    rt::ftext<12> csname, dsstnm1;
    std::int32_t arg[15] = {};
    rt::ftext<12> arge[15];
    // From here on rqsz and rqdim hold what the file says, not what was derived from orsz, and
    // dftopt holds the file's layout. rqmap is not passed and keeps its earlier contents.
    txhmdf(actun, rqsz, rqdim, true, dattp, dftopt, imeof, isok, lengthstringsonfile, hdfnd, header.ref(), lnfnd,
           lname.ref(), false, cffnd, 0, 0, rt::text_array_view(dsstnm1.data(), 12, 1), csname.ref(),
           rt::farray_view<std::int32_t, 1>(arg, 15), rt::text_array_view(arge[0].data(), 12, 15), errmes);
    // A missing line is told apart from a bad one so that it gets its own message. Both returns
    // leave perfm as the caller had it.
    if (imeof) {
      kx_output::kx_to_out_1('t', 0, "\\\\n There is no \"how much data\" information on the file.");
      doneok = false;
      return;
    }
    if (!isok) {
      doneok = false;
      return;
    }
    // Stays false when the sizes are not known, as there is then nothing to compare. Otherwise
    // kxchmd decides: 3 1 4 on the file against a required 3x4 agrees, yet perfm is false.
    perfm = false;
    if (knowsz) {
      bool szok = false;
      kxchmd(orsz, rqdim, rqsz, szok, perfm, errmes);
      if (!szok) doneok = false;
    }
    return;
  }
  // A terminal read ends here, after its prompt; everything below writes to the unit.
  if (isrd) return;

  // A write: the layout comment, the matrix note, the how-much-data line.
  const std::string opt = trim0(dftopt.view().substr(0, std::min<std::size_t>(3, dftopt.view().size())));
  // The number goes only into the comment text. It is 4 for reals written with labels and 5
  // otherwise, so integers with labels still say 5.
  const std::string n = usesei && tp == "r" ? "4" : "5";
  // Strings and one-dimensional arrays have no order to explain. For other arrays the comment
  // stays empty, and nothing is written, with "sse" or with "sso" when these are not solutions.
  if (tp != "c" && rqdim > 1) {
    std::string comment;
    if (opt == "col")
      comment = solnfl ? " ! Solutions in rows, each column is a different component (max of " + n + "/line),"
                       : " ! (Entries are written one \"column\" at a time - maximum of " + n + " per line.)";
    else if (opt == "row")
      comment = solnfl ? " ! Solutions in columns (max of " + n + "/line) - each row is a different component"
                       : " ! (Entries are written one \"row\" at a time - maximum of " + n + " per line.)";
    else if (opt == "sso" && solnfl)
      comment = " ! Solutions in columns - each row is a different component";
    if (!comment.empty()) kx_output::kx_to_out_1('u', actun, "\\\\n" + comment);
  }
  // "sse" never gets a how-much-data line: with labels it writes nothing more, and without them it
  // writes at most the matrix note.
  if (opt == "sso" || opt == "sse") {
    if (opt == "sse" && usesei) return;
    if (rqdim > 2 && !solnfl) {
      // The first two dimensions form one matrix and the product of the others is the number of
      // matrices: 2x3x4 gives 4 of size 2x3. The product is taken in 64 bits because several
      // 32-bit sizes can exceed 32 bits together.
      std::int64_t m = 1;
      for (std::int32_t i = 3; i <= rqdim; ++i) m *= rqsz(i);
      std::int32_t len = 0;
      rt::ftext<64> two;
      kxcxsz(2, rqsz(1), rqsz(2), 1, 1, 1, 1, 1, two.ref(), len, errmes);
      std::string note = "! (The next array is shown as " + std::to_string(m) + " matrices - each of size " +
                         std::string(two.view().substr(0, static_cast<std::size_t>(len))) + ".)";
      if (note.size() > 128) note.resize(128);
      kx_output::kx_to_out_1('u', actun, "\\\\n" + note);
    }
    if (opt == "sse") return;
  }

  std::string line = " ";
  // The separator follows each size, the last one included, so a spreadsheet line reads "
  // 2,3,4,real spreadsheet ;". Other layouts use blanks, whatever datsep holds.
  const char sizesep = opt == "sso" ? (datsep.empty() ? ' ' : datsep[0]) : ' ';
  for (std::int32_t i = 1; i <= rqdim; ++i) line += std::to_string(rqsz(i)) + sizesep;
  if (tp == "r")
    line += "real ";
  else if (tp == "i")
    line += "integer ";
  else
    line += "strings length " + std::to_string(lengthstringsonfile) + " ";
  // The order is named only when there is more than one dimension; seven reals give " 7 real ;".
  // "sse" has already returned, so the last branch stops on an option that is none of the four.
  if (opt == "row" || opt == "col") {
    if (rqdim > 1) line += opt + "_order ";
  } else if (opt == "sso") {
    line += "spreadsheet ";
  } else {
    return text_headings_wrong_call(kRname, "E-Unexpected DFTOPT", errmes);
  }
  // With a header the statement is spread over two lines and the ";" that ends it moves to the
  // second. Without one, the lines made by the bare \\n set the statement off from what came
  // before.
  if (wrhdln) {
    line += " header \"" + trim1(wrhead) + "\" longname";
    kx_output::kx_to_out_1('u', actun, line);
    line = " \"" + trim1(wrlnm) + "\" ;";
  } else {
    kx_output::kx_to_out_1('u', actun, "\\\\n");
    line += ";";
  }
  line = trim0(line);
  // Numbers get a separating line after the statement; strings follow it directly.
  if (tp != "c") line += "\\\\n";
  kx_output::kx_to_out_1('u', actun, line);
}

void txphmd(std::string_view acttp, std::int32_t actun, std::string_view rqdtp, bool knowsz, bool fixdim,
            rt::text_ref dftopt, std::string_view datsep, bool solnfl, bool wras, rt::farray_view<std::int32_t, 1> orsz,
            bool& isrd, bool& iswr, bool& isterm, rt::farray_view<std::int32_t, 1> rqsz, std::int32_t& rqdim,
            rt::farray_view<std::int32_t, 1> rqmap, bool usesei, bool& perfm, bool& doneok, bool wrhdln,
            std::string_view wrhead, std::string_view wrlnm, rt::text_ref errmes) {
  kx_callinfo::scope ci("TXPHMD");
  // Stands in for the length argument of txphmd2 and is dropped afterwards. Only type "c" prints
  // it, which is why string arrays need txphmd2 itself.
  std::int32_t lengthstrings = 0;
  txphmd2(acttp, actun, rqdtp, knowsz, fixdim, dftopt, datsep, solnfl, wras, orsz, isrd, iswr, isterm, rqsz, rqdim,
          rqmap, lengthstrings, usesei, perfm, doneok, wrhdln, wrhead, wrlnm, errmes);
}

void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname,
            std::string_view sep, rt::farray_view<std::int32_t, 1> stn, rt::farray_view<std::int32_t, 1> meln,
            rt::farray_view<std::int32_t, 1> rqmap, rt::farray_view<std::int32_t, 1> rqsz, std::int32_t mmnst,
            rt::text_array_view stnm, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> elad,
            std::int32_t mmel, rt::text_array_view stel, rt::text_ref csexp, std::int32_t& lcsexp,
            rt::text_ref errmes) {
  constexpr std::string_view kRname = "TXSMHD";
  kx_callinfo::scope ci(kRname);
  // Dimensions 1..15 of stn and meln, as the text writers take them.
  const rt::farray_view<std::int32_t, 1> stn1(&stn(1), 15), meln1(&meln(1), 15);
  // Evaluated anew at each call, so the text depends on the marks in meln at that moment. With -1
  // a dimension appears as %1 or %2, with 0 as its set name.
  const auto argument_text = [&] {
    rt::ftext<512> sech;
    std::int32_t lsech = 0;
    kxses3(csdim, sep, 15, stn1, meln1, mmnst, stnm, stelst, elad, mmel, stel, sech.ref(), lsech, errmes);
    return std::string(sech.view().substr(0, static_cast<std::size_t>(lsech)));
  };
  // A set number outside the names gives a blank instead of an index error. This covers the slot 0
  // reached through an rqmap entry of 0.
  const auto set_name = [&](std::int32_t dim) {
    const std::int32_t s = stn(dim);
    return s >= 1 && s <= stnm.size() ? trim1(stnm(s).view()) : std::string(" ");
  };
  const std::string name = trim1(csname);

  if (dowrite) {
    // The marks must be set before either heading is built, since both argument_text and kxcpsz2
    // read them.
    meln(rqmap(1)) = -1;
    meln(rqmap(2)) = -1;
    if (usesei) {
      const std::string first = "! The matrix " + name + argument_text();
      const std::string rest = " with %1 in " + set_name(rqmap(1)) + " and %2 in " + set_name(rqmap(2)) + ".";
      // 72 characters still fit on one line, and fill_plus then adds a blank and five plus signs
      // to reach 78. A longer heading is split before "with", and only the second line is filled.
      if (first.size() + 1 + rest.size() > 72) {
        kx_output::kx_to_out_1('u', actun, first);
        kx_output::kx_to_out_1('u', actun, fill_plus("!  " + rest, 1));
      } else {
        kx_output::kx_to_out_1('u', actun, fill_plus(first + " " + rest, 1));
      }
    } else {
      std::vector<std::int32_t> ones(15, 1);
      rt::ftext<256> pos;
      std::int32_t lpos = 0;
      kxcpsz2(csdim, 15, meln1, rt::farray_view<std::int32_t, 1>(ones.data(), 15), pos.ref(), lpos, errmes);
      const std::string heading = "! The " + std::string(pos.view().substr(0, static_cast<std::size_t>(lpos))) +
                                  " submatrix with %1=1-" + std::to_string(rqsz(1)) + ", %2=1-" +
                                  std::to_string(rqsz(2)) + ".";
      // This form is not split. 70 characters plus two blanks and six plus signs make 78; a 71st
      // character stops the run.
      if (heading.size() > 70) return text_headings_wrong_call(kRname, "E-Line too long", errmes);
      kx_output::kx_to_out_1('u', actun, fill_plus(heading, 2));
    }
  }
  if (usesei) {
    // Replaces the -1 marks, so it has to come after the heading; otherwise csexp would hold %1
    // and %2 instead of set names.
    meln(rqmap(1)) = 0;
    meln(rqmap(2)) = 0;
    const std::string text = name + argument_text();
    // The text is refused, not cut, when it does not fit. Without labels neither csexp nor lcsexp
    // is touched.
    if (text.size() > csexp.size()) return text_headings_wrong_call(kRname, "E-CSEXP too short", errmes);
    csexp = text;
    lcsexp = static_cast<std::int32_t>(text.size());
  }
}

void txtbgf(std::string_view action, std::int32_t outun, rt::text_ref errmes) {
  constexpr std::string_view kRname = "TXTBGF";
  kx_callinfo::scope ci(kRname);
  if (trim0(action) != "top") return text_headings_wrong_call(kRname, "E-Unexpected ACTION", errmes);
  static constexpr std::string_view kTop[] = {"*",
                                              "* In what follows, any part of a line beginning with !",
                                              "* is treated as a comment.",
                                              "* [This is the Kestran comment style.]",
                                              "*",
                                              " ",
                                              "$offeolcom",
                                              "$eolcom !",
                                              " "};
  for (std::string_view line : kTop) {
    // Attached units take their lines through kx_output; others are written directly, and there
    // each line's status is checked so that a failure stops the run with its code.
    if (kx_output::unit_attached(outun)) {
      kx_output::write_unit_line(outun, line);
      continue;
    }
    if (rt::io_status st = rt::write_line(outun, line); !st.ok()) {
      errmes = "E-Error writing top lines of a data file";
      termination::error_stop(kRname, errmes.view(), termination::kWriteError, st.code, outun);
      return;
    }
  }
}

void txwcar(std::int32_t unit, rt::text_array_view arr, std::int32_t dimarr, std::int32_t arrst, std::int32_t nput,
            std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("TXWCAR");
  // tstlei stops the run when its first number is greater than its second, and the code in the
  // text tells which check it was. A count of 0 passes and later writes just the heading.
  tstlei(1, chl, "E 1 110", errmes);
  // The element length is capped before the cast so that it fits in 32 bits.
  tstlei(chl, static_cast<std::int32_t>(std::min<std::size_t>(arr.elem_len(), 1u << 30)), "E 1 120", errmes);
  tstlei(chl, 2048, "E 1 130", errmes);
  tstlei(1, arrst, "E 1 140", errmes);
  tstlei(0, nput, "E 1 150", errmes);
  // The last element in 8 bytes, and never past the storage behind the view.
  const std::int64_t last = std::int64_t{arrst} + nput - 1;
  // Starting at 2 with 4 strings ends at 5, which is refused for an array of 4 even when dimarr
  // claims 9.
  const std::int64_t limit = std::min<std::int64_t>(dimarr, arr.size());
  if (last > limit) tstlei(1, 0, "E 1 160", errmes);

  std::string line = " " + std::to_string(nput) + " strings length " + std::to_string(chl);
  if (wrhdln) {
    kx_output::kx_to_out_1('u', unit, line + " header \"" + trim0(header) + "\"  longname");
    kx_output::kx_to_out_1('u', unit, "  \"" + trim0(lname) + "\" ;");
  } else {
    kx_output::kx_to_out_1('u', unit, line + " ;");
  }
  for (std::int64_t i = arrst; i <= last; ++i) {
    // The cut comes before the trim: with chl 4, "abcdefgh" becomes "abcd", and an all-blank
    // element becomes an empty line.
    const std::string_view s = arr(i).view().substr(0, static_cast<std::size_t>(chl));
    kx_output::kx_to_out_1('u', unit, trim0(s));
  }
}
