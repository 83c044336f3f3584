// The solver's Closure and Set/Variable Information files read back by the
// orchestrator's model-information reader: sets, sizes, elements, closure
// codes, exogenous components, status and type of every variable, the
// variables outside the condensed system, and the subsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/data/solinfo.h"
#include "solver/base/test_support.h"
#include "solver/output/information_files_fixture.h"
#include "solver/runctl/file_test_support.h"

using namespace solinfo;

namespace {

// The enumerator's value is the bit position, so an item of value 3 gives 8. The one is widened to
// 64 bits before the shift, since a plain int would overflow for items from 31 up.
constexpr std::int64_t bit(TModelInfoItem i) { return std::int64_t{1} << static_cast<int>(i); }

TEST(InformationFilesCrosscheck, ClosureInformationFileReadsBackAsWritten) {
  kx_testing::file_run run;
  info_testing::info_model m;
  const std::string p = run.path("m.cli");
  m.write("cli", p);

  TSolInfoRec r;
  std::string e;
  const std::int64_t request = bit(miSETS) | bit(miVARIABLES) | bit(miVCSTAT) | bit(miVCTP) | bit(miNCVARIABLES);
  ASSERT_TRUE(RequestSolInfo(p, request, 2, r, e)) << e;  // names as written, exogenous flags kept

  // Sets and variables are numbered from 1, and a wrong count stops the test here, before the
  // indexing below could run past the records.
  ASSERT_EQ(r.NKesSet, 5);
  EXPECT_EQ(r.SetData[1].SetName, "COM");
  EXPECT_EQ(r.SetData[1].SetDesc, "Commodities");
  EXPECT_TRUE(r.SetData[1].ElmsKnown);
  EXPECT_EQ(r.SetData[1].SetElms[2], "c2");
  EXPECT_EQ(r.SetData[2].SetLen, 10);
  EXPECT_FALSE(r.SetData[2].ElmsKnown);
  EXPECT_EQ(r.SetData[2].SetDesc, "TEN");  // no label: the name
  // Set 3 must come back as -1, distinct from the 0 that the empty set 4 reports.
  EXPECT_EQ(r.SetData[3].SetLen, -1);
  EXPECT_EQ(r.SetData[4].SetLen, 0);
  EXPECT_EQ(r.SetData[5].SetElms[1], "c2");

  // Four listed variables, then the three outside the condensed system.
  ASSERT_EQ(r.NKesVar, 7);
  struct Want {
    const char* name;
    std::int32_t len, nexog, nset;
    char exostat, vcstat;
    const char* dims;
  };
  // The length is the product of the set sizes: p over COM*TEN has 2 * 10 = 20 components, f with
  // no sets has 1, and g over an empty set has 0. The exogenous status follows from the count: 4
  // of 10 gives 'x', 20 of 20 gives 'X', 0 of 1 gives 'N'. With 0 of 0, g still counts as wholly
  // exogenous.
  const Want want[] = {{"x", 10, 4, 1, 'x', 'c', "TEN"},        {"p", 20, 20, 2, 'X', 'c', "COM*TEN"},
                       {"f", 1, 0, 0, 'N', 'b', ""},            {"g", 0, 0, 1, 'X', 'c', "EMPTY"},
                       {"s1", 2, 0, 1, 's', 's', "COM"},        {"o1", 1, 0, 0, 'o', 'o', ""},
                       {"bb", 20, 0, 2, 's', 's', "COM*TEN"}};
  for (std::int32_t i = 1; i <= 7; ++i) {
    const Want& w = want[i - 1];
    const TVarRec& v = r.SVarData[i];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(v.SVarName, w.name);
    EXPECT_EQ(v.VarLen, w.len);
    EXPECT_EQ(v.NExog, w.nexog);
    EXPECT_EQ(v.NVSet, w.nset);
    EXPECT_EQ(v.ExoStat, w.exostat);
    EXPECT_EQ(v.VCSTAT, w.vcstat);
    EXPECT_EQ(v.VarDimString, w.dims);
    EXPECT_EQ(v.IsNCVariable, i > 4);
  }
  // Entry 0 is unused, so components 2, 3, 4 and 7 are exogenous, which agrees with the count of 4
  // in the table.
  EXPECT_EQ(r.SVarData[1].ExogElm,
            (std::vector<bool>{false, false, true, true, true, false, false, true, false, false, false}));
  EXPECT_EQ(r.SVarData[1].VarDesc, "Output");
  EXPECT_EQ(r.SVarData[2].VarDesc, "");
  EXPECT_EQ(r.SVarData[3].VCTP, 'c');
  EXPECT_EQ(r.SVarData[1].VCTP, 'p');
  EXPECT_EQ(FindVarInSolInfoRec("bb", r), 7);

  // The subsets: set 5 is a subset of set 1.
  const auto lines = kx_testing::lines_of(run.file_text(p));
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "#SUBSETS") ++at;
  // Also fails when the heading was not found, because the search then ends at the number of
  // lines.
  ASSERT_LT(at + 2, lines.size());
  std::vector<std::string> body;
  // The body leaves out the heading and ends at the next line starting with '#', or at the end of
  // the file.
  for (std::size_t k = at + 1; k < lines.size() && lines[k][0] != '#'; ++k) body.push_back(lines[k]);
  ASSERT_TRUE(ReadSubsetInfo(body, r, e)) << e;
  EXPECT_TRUE(r.IsSubSet[5][1]);
  // The reverse pair must stay false, which catches swapped indices or a relation filled in both
  // ways.
  EXPECT_FALSE(r.IsSubSet[1][5]);
}

TEST(InformationFilesCrosscheck, SetVariableFileHasNoClosure) {
  kx_testing::file_run run;
  info_testing::info_model m;
  const std::string p = run.path("m.sli");
  m.write("svi", p);
  TSolInfoRec r;
  std::string e;
  ASSERT_TRUE(GetSolInfo(p, false, true, r, e)) << e;
  ASSERT_EQ(r.NKesVar, 4);
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(r.SVarData[i].ExoStat, '?');
    // Without a closure the flags stay empty, rather than a full vector of false that would read
    // as endogenous.
    EXPECT_TRUE(r.SVarData[i].ExogElm.empty());
  }
  // This status does not depend on the closure: f has the same 'b' here as in the closure file.
  EXPECT_EQ(r.SVarData[3].VCSTAT, 'b');
}

}  // namespace
