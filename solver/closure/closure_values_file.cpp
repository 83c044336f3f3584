/*
 * Turns one value-on-file item into a list of component numbers. The statement is read from left
 * to right through a single position that moves past each word: condition, file name, then an
 * optional header. The file is then opened, the number of values it holds is compared with the
 * variable's component count, the values are read into a local array, and the components that meet
 * the condition are appended to comps. A fault at one step stops the run, so the later steps rely
 * on what the earlier ones let pass.
 */
#include "solver/closure/closure_values_file.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/closure/closure_common.h"
#include "solver/cmtext/ngcmrt.h"
#include "solver/closure/text_vector.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/cmrdf.h"
#include "solver/cmtext/kxcm.h"
#include "solver/har/how_much_data.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/print/hmd_line.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "solver/base/run_control.h"
#include "solver/closure/closure_names.h"

namespace {

constexpr std::string_view kClosureValuesFileRoutine = "ENINCF";

using closure_common::stop;

using closure_names::iequal;

// Shows the statement with the marker under word position `pos` of it.
void show_command_at(std::int32_t cmdnum, std::int32_t pos, rt::text_ref errmes) {
  // pos counts from 1 within the statement while the marker is placed in the shared character
  // store, hence the minus 1: for a statement that starts at character 101, pos 5 is marked at
  // 105. The absolute value drops a sign that the cmst entry may carry.
  cmsep("sm", kxcm::mmcm, cmdnum, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, std::abs(kxcm::cmst(cmdnum)) + pos - 1,
        kxcm::cmch, errmes);
}

// The next word from `pos`; `at` where it begins, `pos` moved past it.
std::string next_command_word(std::int32_t cmdnum, std::int32_t& pos, std::int32_t& at, rt::text_ref errmes) {
  rt::ftext<512> word;
  std::int32_t nextp = 0;
  cmgnwc(word, cmdnum, pos, nextp, 0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, errmes);
  const std::string w(word.trimmed());
  // nextp is taken as the position just past the word, so the word's length leads back to its
  // start: a four-letter word with nextp 19 began at 15. Blanks skipped before the word do not
  // shift the result.
  at = nextp - static_cast<std::int32_t>(w.size());
  pos = nextp;
  return w;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

enum class condition { zero, nonzero, positive, negative };

}  // namespace

void enincf_values_item(std::string_view vname, std::int32_t namep, std::int32_t cmdnum, std::int32_t positn,
                        bool exogenous, std::int32_t nvar, rt::text_array_view vcnam,
                        rt::farray_view<const std::int32_t, 1> ncomp, std::int32_t mmcomp, std::string_view dname,
                        rt::farray_view<std::int32_t, 1> comps, std::int32_t& varnum, std::int32_t& ncmp,
                        rt::text_ref errmes) {
  kx_callinfo::scope ci(kClosureValuesFileRoutine);
  ncmp = 0;
  varnum = 0;
  const std::string name(rt::trim(vname));

  // 1. The variable (its levels name is not accepted here).
  bool found = false;
  // The number found here also selects the component count that the file has to match in step 6.
  gicfd(name, nvar, vcnam, 1, nvar, found, varnum, errmes);
  if (!found) {
    show_command_at(cmdnum, namep, errmes);
    kx_output::kx_to_out_3('t', 0, R"( \\n %% Unknown variable ')", name, "'.");
    stop(kClosureValuesFileRoutine, "E-Unknown variable", termination::kError, errmes);
  }

  // 2. The condition.
  std::int32_t pos = positn;
  std::int32_t at = 0;
  const std::string cond_word = next_command_word(cmdnum, pos, at, errmes);
  condition cond{};
  if (iequal(cond_word, "zero")) {
    cond = condition::zero;
  } else if (iequal(cond_word, "nonzero")) {
    cond = condition::nonzero;
  } else if (iequal(cond_word, "positive")) {
    cond = condition::positive;
  } else if (iequal(cond_word, "negative")) {
    cond = condition::negative;
  } else {
    show_command_at(cmdnum, at, errmes);
    kx_output::kx_to_out_3('t', 0, R"(\\n %% Expected 'zero', 'nonzero', 'positive' or\\n   'negative' but found ')",
                           cond_word, "'.");
    stop(kClosureValuesFileRoutine, "E-Expected zero/nonzero etc", termination::kError, errmes);
  }

  // 3. "value on file" and the file's name, "<cmf>" replaced.
  for (std::string_view w : {"value", "on", "file"}) {
    std::int32_t nextp = 0;
    cmexwd(w, pos, nextp, 0, kxcm::mmcm, cmdnum, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, kxcm::cmch, errmes);
    pos = nextp;
  }
  std::int32_t file_at = 0;
  rt::ftext<512> fname;
  fname = next_command_word(cmdnum, pos, file_at, errmes);
  {
    rt::ftext<512> root;
    bool rootok = false;
    std::int32_t lroot = 0;
    // rootok goes on to kxreps, which is told in this way whether there is a root to put in place
    // of the marker.
    ngcmrt(root, rootok, lroot, errmes);
    kxreps("cmf", rootok, root.view(), fname, errmes);
  }

  // 4. A Header Array file with its header, or a text data file.
  std::int32_t kind_at = 0;
  const std::string kind_word = next_command_word(cmdnum, pos, kind_at, errmes);
  bool har = false;
  rt::ftext<4> header;
  if (iequal(kind_word, "header")) {
    std::int32_t head_at = 0;
    const std::string hw = next_command_word(cmdnum, pos, head_at, errmes);
    // More than two characters are required, so an empty pair of quotes is refused together with a
    // word that has no quotes.
    if (hw.size() > 2 && hw.front() == '"' && hw.back() == '"') {
      const std::string inner = hw.substr(1, hw.size() - 2);
      // Four characters and two quotes make 6: PV in quotes is 4 long and passes, ABCDE in quotes
      // is 7 long and stops the run.
      if (hw.size() > 6) {
        show_command_at(cmdnum, head_at, errmes);
        kx_output::kx_to_out_3('t', 0, R"(\\n %% Headers are restricted to 4 characters but found header ')", inner,
                               "'.");
        stop(kClosureValuesFileRoutine, "E-Header is too long", termination::kError, errmes);
      }
      header = inner;
    } else {
      show_command_at(cmdnum, head_at, errmes);
      kx_output::kx_to_out_3('t', 0, R"(\\n %% Expected header to be specified between "" but found )", hw, "");
      stop(kClosureValuesFileRoutine, "E-Unexpected header", termination::kError, errmes);
    }
    std::int32_t nextp = 0;
    // The semicolon is still unread in this branch; without a header it was the word just taken as
    // kind_word.
    cmexwd(";", pos, nextp, 0, kxcm::mmcm, cmdnum, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, kxcm::cmch, errmes);
    har = true;
  } else if (kind_word != ";") {
    show_command_at(cmdnum, kind_at, errmes);
    kx_output::kx_to_out_7('t', 0, R"(\\n %% Expected )", quoted("header"), " or ", quoted(";"), " but found ",
                           quoted(kind_word), ".");
    stop(kClosureValuesFileRoutine, "E-Expected " + quoted("header") + " or " + quoted(";"), termination::kError,
         errmes);
  }

  // 5. Open the file without echoing its creation information.
  bool eci = false;
  kxeci(eci, errmes);
  // The setting saved just above is put back once the file is open, so files opened later echo as
  // they did before.
  kxseci(false, errmes);
  std::int32_t unit = 0;
  kxunit("new", unit, errmes);
  bool openok = false;
  opflpn(unit, fname.trimmed(), "old", har ? "header" : "formatted", openok, errmes);
  if (!openok) stop(kClosureValuesFileRoutine, "E-Closure values file not opened", termination::kError, errmes);
  kxseci(eci, errmes);

  // 6. How many values the file holds: one per component.
  std::int32_t numdim = 0;
  std::int32_t total = 0;
  std::array<std::int32_t, 15> dims{};
  // Dimensions that the file does not have stay at extent 1, which leaves the number of values and
  // a read of the full array unchanged.
  dims.fill(1);
  if (har) {
    char founddatatp = ' ';
    hahmd7(unit, header.view(), true, false, true, 'r', founddatatp, numdim, dims, total, errmes);
  } else {
    char dattp = 'r';
    rt::farray<std::int32_t, 1> dimsz(7);
    txhmd2(unit, true, dattp, numdim, dimsz, errmes);
    // The product is formed in 64 bits and then capped: extents of 100000 by 100000 give the
    // largest 32-bit number as total, instead of wrapping round to a small one that might equal n.
    std::int64_t product = 1;
    for (std::int32_t k = 1; k <= 7; ++k) {
      dims[static_cast<std::size_t>(k - 1)] = k <= numdim ? dimsz(k) : 1;
      if (k <= numdim) product *= dimsz(k);
    }
    total = product > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(product);
    // The size query has already read from the unit, so the file goes back to its start before
    // step 7 reads it.
    kxrew(unit, errmes);
  }
  const std::int32_t n = ncomp(varnum);
  // The match must be exact because value i is paired with component i: a file of 5 values cannot
  // serve a variable of 4 components.
  if (total != n) {
    show_command_at(cmdnum, file_at, errmes);
    kx_output::kx_to_out_5('t', 0, R"(\\n Expected )", m_str::str_from_int(n), " values but found ",
                           m_str::str_from_int(total), ".");
    stop(kClosureValuesFileRoutine, "E-Unexpected amount of data on closure values file", termination::kError, errmes);
  }

  // 7. The values, value i for component i in the file's storage order.
  std::vector<float> values(static_cast<std::size_t>(n > 0 ? n : 0));
  if (har) {
    // The read takes 64-bit extents. Starting at 1 and reading the full extent in each dimension
    // brings in the whole array.
    std::array<std::int64_t, 15> extents{}, ones{};
    ones.fill(1);
    for (std::size_t k = 0; k < 15; ++k) extents[k] = dims[k];
    getv3_args a;
    a.readunit = unit;
    a.header = header.view();
    a.dimarray = extents;
    a.readintosingle = true;
    a.sizesinglearray = n;
    a.singlearr = values;
    a.stposarray = ones;
    a.hmtoreadarray = extents;
    a.report = true;
    rt::ftext<70> lname;
    std::int32_t numdimonfile = 0;
    kxbas1_variables::tphasetandeltinfo setel;
    kxbas1_variables::tphabasicinfo basic;
    getv3hace(a, lname, numdimonfile, setel, basic, errmes);
  } else {
    bool doneok = false;
    std::int64_t nread = 0;
    read_text_vector(unit, values, dname, nread, doneok, errmes);
    // The count has already matched, so this catches a file whose size line is right but whose
    // values cannot be read, such as "1 2 x" after a size of 4.
    if (!doneok) stop(kClosureValuesFileRoutine, "E-Error reading closure values file", termination::kError, errmes);
  }

  // 8. Done with the file.
  clseq(unit, "keep", errmes);
  kxunit("end", unit, errmes);

  // 9. The components the condition chooses (a value that is not a number
  // counts as nonzero only; -0 is zero).
  for (std::int32_t j = 1; j <= n; ++j) {
    // For the values -0, 2.5, -1 and 0, zero takes components 1 and 4, nonzero 2 and 3, positive
    // 2, and negative 3. Since j only goes up, comps is in increasing order and has no duplicates.
    const float v = values[static_cast<std::size_t>(j - 1)];
    bool take = false;
    switch (cond) {
      case condition::zero: take = v == 0.0f; break;
      case condition::nonzero: take = !(v == 0.0f); break;
      case condition::positive: take = v > 0.0f; break;
      case condition::negative: take = v < 0.0f; break;
    }
    if (!take) continue;
    // Room is checked before the store: with mmcomp 3 and four components to take, the fourth pass
    // asks for 4 and the run stops before comps(4) is written.
    incpar(ncmp + 1, mmcomp, dname, errmes);
    comps(++ncmp) = j;
  }

  // 10. None chosen: the statement applies nothing.
  if (ncmp == 0) {
    kx_output::kx_to_out_3('t', 0, R"(\\n (No components of ')", name,
                           exogenous ? "' set exogenous.)" : "' set endogenous.)");
  }
}
