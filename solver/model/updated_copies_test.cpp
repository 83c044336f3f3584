#include "solver/model/updated_copies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/fake_storage.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace t = nbngcom1;

// Coefficients: 1 "UPD" updated real; 2 "POST" updated but post-simulation;
// 3 "NUM" integer; 4 "PLAIN" real, not updated. Variables: 1 "v1" condensed,
// 2 "v2" omitted.
class UpdatedCopies : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  std::vector<float> r = std::vector<float>(12, 0.0f);
  std::vector<double> d = std::vector<double>(12, 0.0);
  std::vector<std::int32_t> i = std::vector<std::int32_t>(12, 0);

  void SetUp() override {
    m.coefficient("UPD", 'r', {2, 3});
    m.coefficient("POST", 'r', {2});
    m.coefficient("NUM", 'i', {4});
    m.coefficient("PLAIN", 'r', {});
    m.variable("v1", {3});
    m.variable("v2", {2});
    m.give_update(1);
    m.install();
    t::csiufm.allocate(4);
    t::csiufm(1) = 'y', t::csiufm(2) = 'y', t::csiufm(3) = 'n', t::csiufm(4) = 'n';
    t::cspostsim(2) = 'y';
    t::vcstat.allocate(2);
    t::vcstat(1) = 'c', t::vcstat(2) = 'o';
  }
  void TearDown() override { ngbas1::usedoubleu = ngbas1::usedoublev = ngbas1::usedoublec = false; }

  void stops(const std::function<void()>& f, const std::string& message, const char* line = nullptr) {
    run.clear();
    EXPECT_EQ(exit_code_of(f), 4) << message;
    EXPECT_EQ(errmes.trimmed(), message);
    if (line != nullptr) {
      EXPECT_THAT(run.out(), HasSubstr(line));
    }
  }
  void tv(std::string_view caller, std::string_view kind, std::int32_t no, bool upd, std::int32_t dim = 12,
          bool dbl = false, std::int32_t start = 1) {
    ngcuvtvsd(caller, kind, no, upd, dim, r, start, dbl, dim, d, start, dim, i, start, errmes.ref());
  }
  void vt(std::string_view kind, std::int32_t no, std::int64_t dim = 12, std::int64_t start = 1) {
    ngvtcuv(kind, no, false, dim, r, start, 1, d, 1, errmes.ref());
  }
};

TEST_F(UpdatedCopies, CopyAllWritesItsLineAndSkipsCoefficientsWithoutUpdates) {
  t::csiufm(1) = 'n', t::csiufm(2) = 'n';
  ngutcall(errmes.ref());
  EXPECT_THAT(run.out_lines(), ElementsAre("  [Copying all updated values for use in this pass.]"));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(UpdatedCopies, RefusedObjects) {
  const std::vector<std::int32_t> none(15, 0);
  const char* post = R"(Coefficient is "POST" - not updated)";
  stops([&] { ngutca(2, false, none, none, true, 0, errmes.ref()); }, "E-Invalid CSNO", post);
  stops([&] { ngutca(4, false, none, none, true, 0, errmes.ref()); }, "E-Invalid CSNO",
        R"(Coefficient is "PLAIN" - not updated)");
  stops([&] { ngutca(9, false, none, none, true, 0, errmes.ref()); }, "E-Invalid CSNO");
  stops([&] { tv("gp", "cs", 1, false); }, "E - caller should be ng or fv");
  stops([&] { tv("ng", "cs", 5, false); }, "E - csno out of range");
  stops([&] { tv("fv", "vc", 0, false); }, "E - vcno out of range");
  stops([&] { tv("ng", "vc", 2, false); }, "E-Variable not in condensed model",
        R"(Variable "v2" number 2 is not in condensed model)");
  stops([&] { tv("ng", "uc", 1, false); }, "E - bad csvctp (cs/vc)");
  stops([&] { tv("ng", "vc", 1, true); }, "E-Expect CS when are copying updated values");
  stops([&] { tv("ng", "cs", 2, true); }, "E-Invalid CSNO", post);
  stops([&] { vt("uc", 4); }, "E-Invalid CSNO", R"(Coefficient is "PLAIN" - not updated)");
  stops([&] { vt("cs", 3); }, "E-Integer Coeffs not allowed here");
  stops([&] { vt("vc", 2); }, "E-Variable not in condensed model");
  stops([&] { vt("xx", 1); }, "E-Unexpected CSVCTP: xx");
}

// The caller's vectors must hold every value from the start position on.
TEST_F(UpdatedCopies, ShortVectorsAreRefused) {
  stops([&] { tv("ng", "cs", 1, false, 5); }, "E-Vector too short: dimension 5, start 1, values 6");
  stops([&] { tv("ng", "cs", 1, false, 12, false, 8); }, "E-Vector too short: dimension 12, start 8, values 6");
  stops([&] { tv("ng", "cs", 1, false, 13); }, "E-Vector too short: dimension 13, start 1, values 6");
  stops([&] { tv("ng", "cs", 3, false, 12, false, 0); }, "E-Vector too short: dimension 12, start 0, values 4");
  stops([&] { vt("vc", 1, 2); }, "E-Vector too short: dimension 2, start 1, values 3");
  stops([&] { vt("cs", 1, 12, 10); }, "E-Vector too short: dimension 12, start 10, values 6");
}

// Accepted calls copy the values through the value writer, laid out like
// the whole array from the caller's start position.
TEST_F(UpdatedCopies, AcceptedCallsCopyTheValues) {
  m.cs(3).i = {7, 8, 9, 10};
  tv("ng", "cs", 3, false, 4, false, 1);
  EXPECT_THAT(std::vector<std::int32_t>(i.begin(), i.begin() + 4), ElementsAre(7, 8, 9, 10));

  m.cs(1).r = {1, 2, 3, 4, 5, 6};
  m.cs(1).ur = {11, 12, 13, 14, 15, 16};
  tv("fv", "cs", 1, true, 12, true, 7);  // updated values, into the double vector from 7
  EXPECT_THAT(std::vector<double>(d.begin() + 6, d.end()), ElementsAre(11, 12, 13, 14, 15, 16));
  EXPECT_EQ(d[5], 0.0);
  tv("ng", "cs", 1, false);
  EXPECT_THAT(std::vector<float>(r.begin(), r.begin() + 6), ElementsAre(1, 2, 3, 4, 5, 6));

  m.vc(1).r = {0.5f, 1.5f, 2.5f};
  tv("ng", "vc", 1, false, 12, false, 10);
  EXPECT_THAT(std::vector<float>(r.begin() + 9, r.end()), ElementsAre(0.5f, 1.5f, 2.5f));

  // The updated values become the current ones.
  std::vector<std::int32_t> none(15, 0);
  ngutca(1, false, none, none, true, 0, errmes.ref());
  EXPECT_THAT(m.cs(1).r, ElementsAre(11, 12, 13, 14, 15, 16));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

// Copies from a vector into the current values ("cs", also of a coefficient
// without updates), the update array ("uc") or a variable, at the pointer
// rank of the object.
TEST_F(UpdatedCopies, VectorIntoValues) {
  for (std::size_t k = 0; k < r.size(); ++k) r[k] = static_cast<float>(k + 1);
  vt("cs", 4, 12, 5);
  EXPECT_EQ(m.cs(4).r[0], 5.0f);
  vt("uc", 1, 12, 3);
  EXPECT_THAT(m.cs(1).ur, ElementsAre(3, 4, 5, 6, 7, 8));
  vt("vc", 1);
  EXPECT_THAT(m.vc(1).r, ElementsAre(1, 2, 3));
}

TEST_F(UpdatedCopies, UpdateArrayPointers) {
  ngbas1::tpcsvcrpointers cvrp;
  ngbas1::tpcsvcdpointers cvdp;
  ngbas1::tpcsvcipointers cvip;
  ngbas1::tpcscpointers cscp;
  ngutp4(1, cvrp, cvdp, cvip, cscp, errmes.ref());
  EXPECT_EQ(cvrp.prvalues2.data(), m.cs(1).ur.data());
  EXPECT_EQ(cvip.pivalues3.data(), ngbas1::tempia3.data());
  EXPECT_EQ(cscp.pcvalues1.data(), ngbas1::tempca1.data());
  ngbas1::usedoubleu = true;
  ngutp4(1, cvrp, cvdp, cvip, cscp, errmes.ref());
  EXPECT_EQ(cvdp.pdvalues2.data(), m.cs(1).ud.data());
}

}  // namespace
