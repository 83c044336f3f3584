/*
 * Fills the shock array by asking questions. One answer can set all values to 1.0; otherwise the
 * variables are taken in order, and the values of each are typed singly, given as one uniform
 * number, typed in full or read from a file. zbshk keeps in nshock the number of entries filled,
 * and each of these sources writes from nshock + 1 on. Answers are consumed in the order of the
 * questions, so an added or moved question would put prepared input out of step.
 */
#include "solver/closure/terminal_shocks.h"

#include <span>
#include <stdexcept>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/closure/closure_common.h"
#include "solver/closure/text_vector.h"
#include "solver/print/column_output.h"
#include "solver/runctl/text_input.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::string_view kTerminalShocksRoutine = "ZBSHK";

using closure_common::stop;

// The d shocks of one variable from a text shock file, into shock(from..).
void read_shock_file(std::int32_t d, std::int32_t from, std::int32_t mmshk, rt::farray_view<float, 1> shock,
                     std::int32_t shkun, rt::text_ref shfile, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, R"(\\n  NAME OF FILE CONTAINING THE SHOCKS)");
  kx_output::kx_to_out_1('t', 0, std::string_view("  ----------------------------------"));
  bool eci = false;
  // The flag is cleared just for opening the file and then set back to the value found here.
  kxeci(eci, errmes);
  kxseci(false, errmes);
  bool opened = false;
  opfile(shkun, "old", "formatted", shfile, opened, errmes);
  if (!opened) stop(kTerminalShocksRoutine, "E-Shock file not opened", termination::kError, errmes);
  kxseci(eci, errmes);

  // Room up to the end of shock, not d: with from 9 and mmshk 25 it is 17. The clamp in the next
  // statement keeps a negative room from turning into a huge unsigned size.
  const std::int32_t room = mmshk - from + 1;
  std::span<float> target(&shock(from), static_cast<std::size_t>(room > 0 ? room : 0));
  std::int64_t found = 0;
  bool doneok = false;
  read_text_vector(shkun, target, "MMSHK in ZBSHK", found, doneok, errmes);
  // The count is compared only after a successful read. A wrong count is then turned into a failed
  // read, so both cases end at the same stop.
  if (doneok && found != d) {
    kx_output::kx_to_out_5('t', 0, R"(\\n Expected )", m_str::str_from_int(d), " values but found ",
                           m_str::str_from_int8(found), ".");
    doneok = false;
  }
  if (!doneok) stop(kTerminalShocksRoutine, "E-Error reading shocks", termination::kError, errmes);
  clseq(shkun, "keep", errmes);
  kxtoar('t', 0, mmshk, shock, from, d, 1, errmes);
}

}  // namespace

void zbshk(std::int32_t nvar, rt::text_array_view vnam, rt::farray_view<const std::int32_t, 1> /*ncomp*/,
           rt::farray_view<const std::int32_t, 1> shkcmp, std::int32_t mmshk, std::int32_t tshock,
           rt::farray_view<float, 1> shock, std::int32_t shkun, rt::text_ref shfile, rt::text_ref errmes) {
  kx_callinfo::scope ci("ZBSHK");
  using m_str::str_from_int;
  // Every value is stored in shock: the shock list must fit it.
  incpar(tshock, mmshk, "MMSHK in ZBSHK", errmes);
  kx_output::kx_to_out_1('t', 0, R"(\\n  Are all (repeat ALL) shocks equal to 1.0? [y/n])");
  char an = ' ';
  ansck(an, "yn", errmes);
  if (an == 'y') {
    for (std::int32_t k = 1; k <= tshock; ++k) shock(k) = 1.0f;
    kx_output::kx_to_out_1('t', 0, std::string_view(" All shocks equal 1%."));
    kx_output::kx_to_out_3('t', 0, " Total number of components shocked is ", str_from_int(tshock), ".");
    return;
  }
  // Entries filled so far. Shocked counts of 1, 4, 3, 2 and 2 take entries 1, 2-5, 6-8, 9-10 and
  // 11-12.
  std::int32_t nshock = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t d = shkcmp(i);
    // A variable without shocked components gets no question and takes no entry.
    if (d <= 0) continue;
    const std::string name(vnam(i).trimmed());
    // For a single component the uniform question would make no difference, so its value is asked
    // for at once.
    if (d == 1) {
      kx_output::kx_to_out_3('t', 0, " Type in numerical shock for '", name, "'.");
      float sh = 0;
      kxinrl(sh, errmes);
      shock(++nshock) = sh;
      continue;
    }
    kx_output::kx_to_out_3('t', 0, " Do you want uniform shocks for '", name, "'  [y/n]?");
    char unifan = ' ';
    ansck(unifan, "yn", errmes);
    if (unifan == 'y') {
      kx_output::kx_to_out_3('t', 0, " Type in numerical uniform shock for '", name, "'.");
      float sh = 0;
      kxinrl(sh, errmes);
      for (std::int32_t k = 1; k <= d; ++k) shock(nshock + k) = sh;
      nshock += d;
      continue;
    }
    kx_output::kx_to_out_3('t', 0, R"(\\n  Do you want to read the shocks for ')", name, "'");
    kx_output::kx_to_out_1('t', 0, std::string_view("   from a file [f] or the terminal [t] ?   "));
    char allsh1 = ' ';
    ansck(allsh1, "ft", errmes);
    if (allsh1 == 't') {
      kx_output::kx_to_out_5('t', 0, " Type in the ", str_from_int(d), " numerical shocks for '", name, "'");
      bool doneok = false;
      kxinra(0, "kx", mmshk, shock, nshock + 1, d, 1, doneok, errmes);
    } else {
      read_shock_file(d, nshock + 1, mmshk, shock, shkun, shfile, errmes);
    }
    // Serves the typed and the file branch; the two branches above advance nshock themselves
    // before they continue.
    nshock += d;
  }
  // nshock is now the sum of the positive shkcmp entries, which has to agree with tshock. The
  // all-ones branch returns earlier and fills by tshock alone.
  tsteqi(nshock, tshock, "E 4 170", errmes);
}
