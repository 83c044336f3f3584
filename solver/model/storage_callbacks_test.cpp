#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/testsupport/fake_storage.h"

namespace {

using kx_testing::exit_code_of;

struct holders {
  ngbas1::tpcsvcrpointers r;
  ngbas1::tpcsvcdpointers d;
  ngbas1::tpcsvcipointers i;
  ngbas1::tpcscpointers c;
};

TEST(StorageCallbacks, EmptyEntriesAreProgramDefects) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  holders h;
  EXPECT_EQ(exit_code_of([&] { ngctp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Storage callback not set");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("NGCTP"));
  EXPECT_EQ(exit_code_of([&] { ngal1c(1, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngda1c(1, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngutp(1, h.r, h.d, errmes.ref()); }), 4);
  EXPECT_EQ(exit_code_of([&] { ngvtp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
}

// The fake storage serves every rank and type through the table, and its
// tables agree with the sizes the library computes.
TEST(StorageCallbacks, FakeStorageRanksAndTypes) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  struct Case {
    char type;
    std::vector<std::int64_t> ext;
    bool dbl;
  };
  const std::vector<Case> cases = {{'r', {}, false},        {'r', {3}, false},        {'r', {2, 3}, true},
                                   {'i', {2, 2, 2}, false}, {'r', {1, 2, 1, 2}, false}, {'i', {2, 1, 1, 1, 2}, false},
                                   {'r', {1, 1, 1, 1, 1, 3}, true}, {'r', {2, 1, 1, 1, 1, 1, 2}, false}, {'s', {4}, false}};
  for (std::size_t k = 0; k < cases.size(); ++k)
    m.coefficient("C" + std::to_string(k), cases[k].type, cases[k].ext, cases[k].type == 's' ? 5 : 0, cases[k].dbl);
  m.install();
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(cases.size()); ++n) {
    SCOPED_TRACE(n);
    const Case& c = cases[static_cast<std::size_t>(n - 1)];
    holders h;
    ngctp(n, h.r, h.d, h.i, h.c, errmes.ref());
    std::int64_t size = 0;
    ngcvsizi8("cs", n, size, errmes.ref());
    EXPECT_EQ(size, m.cs(n).count() * (c.type == 's' ? 5 : 1));
    const int rank = std::max<int>(1, static_cast<int>(c.ext.size()));
    if (c.type == 's') {
      EXPECT_EQ(h.c.pcvalues1.size(), 20);
    } else if (c.type == 'i') {
      EXPECT_EQ(rank == 3 ? h.i.pivalues3.size() : h.i.pivalues5.size(), size);
      EXPECT_EQ(h.r.prvalues1.data(), ngbas1::tempra1.data());  // the others are parked
    } else if (c.dbl) {
      EXPECT_EQ(rank == 2 ? h.d.pdvalues2.extent(2) : h.d.pdvalues6.extent(6), 3);
    } else if (rank == 7) {
      EXPECT_EQ(h.r.prvalues7.extent(7), 2);
    } else if (rank == 1) {
      EXPECT_EQ(h.r.prvalues1.size(), size);
    }
  }
  ngda1c(1, errmes.ref());
  holders h;
  EXPECT_EQ(exit_code_of([&] { ngctp(1, h.r, h.d, h.i, h.c, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Coeff not allocated");
  ngal1c(1, errmes.ref());
  ngctp(1, h.r, h.d, h.i, h.c, errmes.ref());
  EXPECT_EQ(h.r.prvalues1.data(), m.cs(1).r.data());
}

}  // namespace
