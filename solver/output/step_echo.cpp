/*
 * Writes the solution of one step as text lines to an open formatted unit, followed for the
 * cumulative column by the multi-step solutions. ngesl first loads the retained-component list
 * from the CND work file and checks it and the solution arrays against the variable tables, so a
 * mismatch found there stops the run before the first line is written. A single walk over the
 * variables then turns variable and component numbers into positions in the solution arrays, and
 * echo_file formats what the walk selects. Both the checks and failed writes end in
 * termination::error_stop.
 */
#include "solver/output/step_echo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/model/components/opptr.h"
#include "solver/model/cnd_work_file.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/ngmemwf.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

namespace {

constexpr char kStepEchoName[] = "NGESL";

// Leaves the message in errmes as well as passing it to error_stop. The throw keeps the noreturn
// promise: if error_stop came back, running off the end here would be undefined behaviour.
[[noreturn]] void step_echo_stop(const std::string& message, std::int32_t code, rt::text_ref errmes) {
  errmes = message;
  termination::error_stop(kStepEchoName, message, code);
  throw std::logic_error("error_stop returned");
}

// One line to the echo file; a failed write stops the run naming the unit.
struct echo_file {
  std::int32_t unit;
  rt::text_ref errmes;

  void line(std::string_view text) const {
    if (const rt::io_status st = rt::write_line(unit, text); !st.ok()) {
      termination::error_stop(kStepEchoName, errmes.view(), termination::write_err_id, st.code, unit);
      throw std::logic_error("error_stop returned");
    }
  }
  // "(/,'  ------> KSTEP = ',I3,' NSTEP = ',I3[,' SUBTOTAL = ',I3])"
  void heading(std::int32_t kstep, std::int32_t nstep, std::int32_t subtotal) const {
    line("");
    std::string h = "  ------> KSTEP = " + rt::fmt_i(kstep, 3) + " NSTEP = " + rt::fmt_i(nstep, 3);
    // Zero or more prints the subtotal number, and a negative value leaves the label out. ngesl
    // passes -1 for the cumulative column.
    if (subtotal >= 0) h += " SUBTOTAL = " + rt::fmt_i(subtotal, 3);
    line(h);
  }
  // "(/, 1X, 10A)"
  void part(std::string_view name) const {
    line("");
    line(" " + std::string(name));
  }
  // "('   --> variable ''',A,'''')"
  void variable(const rt::ftext<15>& name) const {
    // An all-blank name trims to nothing, so one blank is put between the quotes instead.
    const std::string_view n = name.trimmed();
    line("   --> variable '" + std::string(n.empty() ? std::string_view(" ") : n) + "'");
  }
  // "( 5(1X, 1PG15.6E2))" over values(1..n)
  template <class Value>
  void five_per_line(std::int32_t n, Value value) const {
    std::string l;
    for (std::int32_t k = 1; k <= n; ++k) {
      l += " " + rt::fmt_g(value(k), 15, 6, 2, 1);
      // Flushes after each fifth value and after the last. Six values give lines of five and one;
      // with exactly five both conditions hold at once, so no empty line follows. With n = 0
      // nothing is written.
      if (k % 5 == 0 || k == n) {
        line(l);
        l.clear();
      }
    }
  }
  // "( 1X, I10, 2X, 1PG15.6E2)"; further values follow on the same line,
  // each after one blank.
  template <class Value>
  void component(std::int32_t comp, std::int32_t nvalues, Value value) const {
    // The first value is fetched whatever nvalues is, so value(1) must be valid.
    std::string l = " " + rt::fmt_i(comp, 10) + "  " + rt::fmt_g(value(1), 15, 6, 2, 1);
    for (std::int32_t k = 2; k <= nvalues; ++k) l += " " + rt::fmt_g(value(k), 15, 6, 2, 1);
    line(l);
  }
};

// Positions over all condensed-plus-backsolved variables; it must come to
// mbncol - 1, the length of the solution vectors. Checked before any value
// is read, so that tables out of step never make the echo read past them.
void check_positions(std::int32_t numbvc, std::int32_t mbncol, const char* which, rt::text_ref errmes) {
  // Summed in 64 bits so that adding many 32-bit counts cannot overflow before the comparison.
  std::int64_t n1 = 0;
  for (std::int32_t i = 1; i <= numbvc; ++i) n1 += fvinc1::bvcncp(i);
  // Component counts 3, 2, 4 and 1 add up to 10, which agrees with an mbncol of 11.
  if (n1 + 1 != mbncol) {
    kx_output::kx_to_out_4('t', 0, "N1=", std::to_string(n1), ", MBNCOL=", std::to_string(mbncol));
    step_echo_stop(std::string("E-Expect N1=MBNCOL-1 ") + which, termination::prog_err_id, errmes);
  }
}

}  // namespace

void ngesl(std::int32_t slnun, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto, std::int32_t kmstsl,
           rt::text_ref errmes) {
  kx_callinfo::scope ci(kStepEchoName);
  const std::int32_t numbvc = fvinc1::numbvc;
  const std::int32_t tsxlst = fvinc5::tsxlst;
  // At least one element each, so the arrays are not empty when there are no variables or no
  // listed components.
  rt::farray<std::int32_t, 1> slxcmp(std::max(numbvc, 1)), slxlst(std::max(tsxlst, 1));

  if (!ngmemwf::iscndwkfil) step_echo_stop("E-Expect ISCNDWKFIL to be true", termination::prog_err_id, errmes);
  if (!ngmemwf::slxoncndwk) step_echo_stop("E-Expect SLXONCNDWK to be true", termination::prog_err_id, errmes);
  const std::int32_t found = read_cnd_list(kStepEchoName, "SLXR", "TSXLST", termination::prog_err_id, numbvc,
                                           fvinc1::bvcncp, slxcmp, slxlst, errmes);
  // slxlst was sized from tsxlst and the walk steps through it without testing for its end, so the
  // count read from the file has to agree.
  if (found != tsxlst) step_echo_stop("E-FoundTSXLSTValue problem [1]", termination::prog_err_id, errmes);

  const std::int32_t mbncol = fvinc5::mbncol;
  // Column 1 is the cumulative solution and column k + 1 belongs to subtotal k.
  const std::int32_t nsol = fvinc5::nsubto + 1;
  const bool cumulative = ksubto == 1;
  check_positions(numbvc, mbncol, "[1]", errmes);
  if (fvinc5::fulsol.size() < mbncol - 1)
    step_echo_stop("E-FULSOL shorter than MBNCOL-1", termination::prog_err_id, errmes);
  // mstsol is read for the cumulative column only, so only then is it checked. The size test comes
  // first, so the extents of an empty array are not asked for.
  if (cumulative && (fvinc5::mstsol.size() == 0 || fvinc5::mstsol.extent(1) < mbncol - 1 ||
                     fvinc5::mstsol.extent(2) < nsol || kmstsl < 1 || kmstsl > fvinc5::mstsol.extent(3)))
    step_echo_stop("E-MSTSOL does not hold the solutions", termination::prog_err_id, errmes);

  const echo_file out{slnun, errmes};
  out.heading(kstep, nstep, cumulative ? -1 : ksubto - 1);
  out.part("FULSOL");
  // Walks the variables, calling `all` for a wholly retained variable and
  // `some` for each listed component of a partly retained one, with the
  // position p before the variable.
  auto walk = [&](auto all, auto some) {
    // p counts the components of all earlier variables, and at is the last slxlst entry used. With
    // component counts 3, 2, 4, the third variable starts from p = 5, so its component 2 is at
    // position 7.
    std::int32_t p = 0, at = 0;
    for (std::int32_t i = 1; i <= numbvc; ++i) {
      const std::int32_t ncp = fvinc1::bvcncp(i), n = slxcmp(i);
      if (n > 0) {
        out.variable(fvinc1::bvcnam(i));
        // A wholly retained variable uses no slxlst entries. The list holds component numbers for
        // partly retained variables alone, in variable order, so advancing at here would misplace
        // the later ones.
        if (n == ncp) {
          all(p, ncp);
        } else {
          for (std::int32_t k = 1; k <= n; ++k) some(p, slxlst(++at));
        }
      }
      // Advances for variables with nothing retained too, since they still occupy positions in the
      // solution vectors.
      p += ncp;
    }
  };
  const auto& fulsol = fvinc5::fulsol;
  walk([&](std::int32_t p, std::int32_t ncp) { out.five_per_line(ncp, [&](std::int32_t k) { return fulsol(p + k); }); },
       [&](std::int32_t p, std::int32_t c) { out.component(c, 1, [&](std::int32_t) { return fulsol(p + c); }); });
  // Subtotal columns end here, without the multi-step part or the second position check.
  if (!cumulative) return;

  out.part("MSTSOL");
  out.heading(kstep, nstep, -1);
  const auto& mstsol = fvinc5::mstsol;
  walk(
      [&](std::int32_t p, std::int32_t ncp) {
        // A wholly retained variable gets one block of lines per solution column, while a listed
        // component has its columns side by side on one line.
        for (std::int32_t s = 1; s <= nsol; ++s)
          out.five_per_line(ncp, [&](std::int32_t k) { return mstsol(p + k, s, kmstsl); });
      },
      [&](std::int32_t p, std::int32_t c) {
        out.component(c, nsol, [&](std::int32_t s) { return mstsol(p + c, s, kmstsl); });
      });
  check_positions(numbvc, mbncol, "[2]", errmes);
}
