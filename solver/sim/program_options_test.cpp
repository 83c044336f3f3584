/*
 * Checks ngpop by feeding it switches and statement counts and comparing the whole set of answers
 * at once. run_ngpop supplies the arguments that do not vary, a table of cases covers the
 * switches, and a separate test covers the stop that complementarities cause without final
 * updates.
 */
#include "solver/sim/program_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;

// Cases fill this by position, so the order of the members is part of each case: {false, false,
// false, true} sets nsm alone.
struct Switches {
  bool neq = false, nds = false, nwr = false, nsm = false, nud = false, nas = false;
};
struct Result {
  bool doeq, dods, dowr, dsim, doud_pass, doas, doud, echall, svef;
  bool operator==(const Result&) const = default;
};

Result run_ngpop(Switches s, std::int32_t ndspg, std::int32_t nwrpg, std::int32_t numtr, std::int32_t naspg,
                 char ceaa = 'n', bool cp = false) {
  Result r{};
  // ngpop takes svef in and can only clear it, so it must start true for a case to show whether it
  // was kept.
  r.svef = true;
  rt::errmes_t e;
  // The nines go to parameters ngpop leaves unnamed; if they were used, they would turn displays
  // on in the case with ndspg 0.
  ngpop(r.doeq, r.dods, r.dowr, r.dsim, r.doud_pass, r.doas, cp, s.neq, s.nds, s.nwr, s.nsm, s.nud, ceaa, r.doud,
        r.echall, r.svef, s.nas, 9, 9, ndspg, 9, 9, nwrpg, 9, 9, naspg, numtr, e.ref());
  return r;
}

TEST(ProgramOptions, StatementsAndSwitchesDecideWhatIsDone) {
  kx_testing::fresh_run run;
  struct Case {
    Switches s;
    std::int32_t ndspg, nwrpg, numtr, naspg;
    char ceaa;
    Result want;
  };
  const std::vector<Case> cases = {
      {{}, 1, 1, 0, 1, 'y', {true, true, true, true, true, true, true, true, true}},
      // No statements of a kind: nothing of it is done; transfers count as writes.
      {{}, 0, 0, 2, 0, 'n', {true, false, true, true, true, false, true, false, true}},
      // NEQ: no equations, no simulation, no Equations file.
      {{true}, 1, 0, 0, 0, 'n', {false, true, false, false, false, false, false, false, false}},
      // NSM: equations but no simulation; NUD: updates at each step only.
      {{false, false, false, true}, 0, 0, 0, 0, 'n', {true, false, false, false, false, false, false, false, true}},
      {{false, false, false, false, true}, 0, 0, 0, 0, 'n', {true, false, false, true, true, false, false, false, true}},
      // NDS, NWR, NAS switch their kinds off.
      {{false, true, true, false, false, true}, 3, 3, 3, 3, 'n',
       {true, false, false, true, true, false, true, false, true}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    EXPECT_TRUE(run_ngpop(c.s, c.ndspg, c.nwrpg, c.numtr, c.naspg, c.ceaa) == c.want) << "case " << k;
  }
}

TEST(ProgramOptions, ComplementaritiesNeedFinalUpdates) {
  kx_testing::fresh_run run;
  // NUD alone clears doud while the simulation stays on, which is the condition for the stop.
  EXPECT_EQ(exit_code_of([] { run_ngpop({false, false, false, false, true}, 0, 0, 0, 0, 'n', true); }), 1);
  EXPECT_NE(run.out().find("E-Must do final updates when are complementarities"), std::string::npos);
  // With the switches clear the call returns, which exit_code_of reports as -1.
  EXPECT_EQ(exit_code_of([] { run_ngpop({}, 0, 0, 0, 0, 'n', true); }), -1);
}

}  // namespace
