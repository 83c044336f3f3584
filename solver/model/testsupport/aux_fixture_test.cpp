// The fixture writer's table file: every header in the shape the readers
// expect, the headers read always also for an empty model, the conditional
// ones only when their table has entries, and the statement file's counts
// derived from the same model.
#include "solver/model/testsupport/aux_fixture.h"

#include <gtest/gtest.h>

#include <optional>

#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/har_files.h"
#include "solver/har/header_positioning.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"

namespace {

using kx_testing::aux_fixture;

// What the file reports about one header. The defaults stand for an absent header: `dims` empty
// and `clen` 0. For a header that is present, `clen` 0 means integers and a positive value is the
// string length.
struct AxtShape {
  bool present = false;
  std::vector<std::int32_t> dims;
  std::int32_t clen = 0;
};

struct FixtureFile : ::testing::Test {
  kx_testing::file_run run;
  // Differs from 98, the default unit of `write_axt`, so writing a file and reading it back use
  // separate units.
  static constexpr std::int32_t unit = 77;

  // Returns void because ASSERT_TRUE needs that. The unit is opened before the index is created,
  // as the index is made for the file on that unit.
  void open(const std::string& name) {
    ASSERT_TRUE(rt::open_unit(unit, {.name = name, .status = rt::open_status::old, .access = rt::access_mode::stream,
                                     .form = rt::form_kind::unformatted})
                    .ok());
    read_header_methods::create_har_file_index(unit);
  }
  // The destructor body runs before the members are destroyed, so the units are closed while `run`
  // still exists, also when a test stopped early at a failed ASSERT.
  ~FixtureFile() override { rt::close_all_units(); }
  AxtShape shape(std::string_view header) {
    AxtShape s;
    // Presence is tested first, so that details are asked only of headers that exist; an absent
    // one returns with the defaults.
    s.present = har_files::file_has_header(unit, header);
    if (!s.present) return s;
    std::optional<std::vector<std::int32_t>> dims;
    kx_header_interface::get_header_info(unit, header, std::nullopt, {.dims = &dims, .c_len = &s.clen});
    if (dims) s.dims = *dims;
    return s;
  }
};

TEST_F(FixtureFile, EmptyModelHasTheHeadersReadAlways) {
  aux_fixture fx;
  fx.use_model(kx_testing::empty_model());
  fx.write_axt(run.path("e.axt"));
  open(run.path("e.axt"));
  const struct {
    const char* header;
    bool present;
    // An expected second entry of 0 differs from none at all: CPIN is 11 rows by 0 columns when
    // there are no complementarities, while FLUS holds one string even without files, the model's
    // `fludst_last`.
    std::vector<std::int32_t> dims;  // integers: rows, cols; strings: count
    std::int32_t clen;
  } cases[] = {
      {"IGTP", true, {0}, 2},    {"CSRI", true, {0, 1}, 0}, {"NMLP", true, {1, 1}, 0}, {"LPNM", true, {0}, 32},
      {"FMIL", true, {0}, 70},   {"INNM", true, {0}, 12},   {"SSEH", true, {0}, 4},    {"FLUS", true, {1}, 1},
      {"CPIN", true, {11, 0}, 0}, {"CPCH", true, {0}, 63},  {"NTSE", true, {0, 1}, 0}, {"SSGA", true, {0}, 12},
      {"PGCN", true, {13, 1}, 0}, {"NOMF", true, {1, 1}, 0}, {"TPCR", true, {1, 1}, 0}, {"SVFM", true, {1}, 1},
      {"PGAC", true, {5}, 1},
      {"CSNM", false, {}, 0},    {"STNM", false, {}, 0},    {"FLSM", false, {}, 0},    {"RDFN", false, {}, 0},
      {"WRCV", false, {}, 0},    {"VCNM", false, {}, 0},    {"EQNM", false, {}, 0},    {"UDCV", false, {}, 0},
      {"MFDM", false, {}, 0},    {"CSRC", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const AxtShape s = shape(c.header);
    // A wrong presence ends the test here, before `dims.front()` is used below.
    ASSERT_EQ(s.present, c.present);
    if (!c.present) continue;
    EXPECT_EQ(s.clen, c.clen);
    EXPECT_EQ(s.dims.front(), c.dims.front());
    if (c.dims.size() > 1) {
      // A header reported with one dimension counts as one column, so {0, 1} matches both a bare 0
      // and 0 by 1.
      EXPECT_EQ(s.dims.size() > 1 ? s.dims[1] : 1, c.dims[1]);
    }
  }
}

TEST_F(FixtureFile, RealisticModelShapesAndCounts) {
  aux_fixture fx;
  fx.use_model(kx_testing::realistic_model());
  // Counts of the statement file come from the same model.
  EXPECT_EQ(fx.v.numig, 17);
  // The sum of the `csr` lists over all statements: 3+1+1 for the first three, 2 for the loop's
  // formula, 1+2 for the writes, and 1 each for display, assertion and update.
  EXPECT_EQ(fx.v.tcsrig, 13);
  EXPECT_EQ(fx.v.numcs, 5);
  EXPECT_EQ(fx.v.ncsstn, 5);
  EXPECT_EQ(fx.v.numst, 6);
  EXPECT_EQ(fx.v.numvc, 5);
  EXPECT_EQ(fx.v.nvcstn, 5);
  EXPECT_EQ(fx.v.tcsmvc, 4);
  EXPECT_EQ(fx.v.numcvc, 2);
  // Set references of the condensed variables alone: p_X has two and p_V one, whereas `nvcstn`
  // adds up all five variables.
  EXPECT_EQ(fx.v.xcvcsn, 3);
  EXPECT_EQ(fx.v.numas, 1);
  EXPECT_EQ(fx.v.topeqoccinfo, 12);
  fx.write_axt(run.path("r.axt"));
  open(run.path("r.axt"));
  const struct {
    const char* header;
    // WRCV shows how pools are laid out: the first write states a count of 5 but holds no entries,
    // so only the second write's three are on file.
    std::int32_t first, second;  // integers: rows, cols; strings: count and length
  } cases[] = {
      {"IGTP", 17, 2}, {"CSRI", 13, 1}, {"FMLM", 3, 1}, {"LPIG", 4, 1},  {"CSTN", 5, 1},  {"CSRT", 2, 1},
      {"STTM", 6, 6},  {"SXPA", 3, 1},  {"SSGA", 1, 12}, {"FLUS", 4, 1}, {"RDAG", 2, 7},  {"WRCV", 3, 1},
      {"WRTN", 2, 1},  {"VCLC", 5, 16}, {"CVTP", 2, 1}, {"EQNM", 3, 20}, {"VOSI", 5, 1}, {"CPIN", 11, 1},
      {"UDCV", 2, 1},  {"MFGT", 1, 1},  {"CSRC", 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const AxtShape s = shape(c.header);
    ASSERT_TRUE(s.present);
    EXPECT_EQ(s.dims.front(), c.first);
    // The reported `clen` decides how `second` is read: as string length for strings, otherwise as
    // the number of columns.
    if (s.clen > 0) {
      EXPECT_EQ(s.clen, c.second);
    } else {
      EXPECT_EQ(s.dims.size() > 1 ? s.dims[1] : 1, c.second);
    }
  }
}

// Extra headers follow the model's, in their own shape.
TEST_F(FixtureFile, ExtraHeadersAreWrittenAfterTheModels) {
  aux_fixture fx;
  fx.use_model(kx_testing::realistic_model());
  // A nonzero `clen` makes this a string header, so two strings of four characters are expected
  // back, not an integer matrix.
  fx.extra_headers.push_back({.name = "FM1", .clen = 4, .strings = {"BFM ", "EFM "}, .rows = 2});
  fx.write_axt(run.path("x.axt"));
  open(run.path("x.axt"));
  const AxtShape s = shape("FM1");
  ASSERT_TRUE(s.present);
  EXPECT_EQ(s.clen, 4);
  EXPECT_EQ(s.dims.front(), 2);
}

TEST_F(FixtureFile, SpoilingLeavesOutOrShortensOneHeader) {
  aux_fixture fx;
  fx.use_model(kx_testing::realistic_model());
  fx.spoil_axt = [](std::vector<kx_testing::axt_header>& hs) {
    kx_testing::omit_header(hs, "CSNM");
    // RDAG has one row per read and seven columns; dropping the last row turns 2 x 7 into 1 x 7.
    kx_testing::header_named(hs, "RDAG").drop_last();
  };
  fx.write_axt(run.path("s.axt"));
  open(run.path("s.axt"));
  EXPECT_FALSE(shape("CSNM").present);
  const AxtShape rdag = shape("RDAG");
  EXPECT_EQ(rdag.dims.front(), 1);
  EXPECT_EQ(rdag.dims.size() > 1 ? rdag.dims[1] : 1, 7);
}

// With "BCBC" the statement file, read record by record as a run reads it,
// is positioned after it at the first statement record; without it the
// search fails.
TEST_F(FixtureFile, StatementRecordsFollowTheBcbcRecord) {
  aux_fixture fx;
  fx.use_model(kx_testing::realistic_model());
  // Sequential access, unlike the stream access in `open`, makes each `read_record` deliver one
  // whole record.
  const auto open_records = [&](const std::string& name) {
    ASSERT_TRUE(rt::open_unit(unit, {.name = name, .status = rt::open_status::old,
                                     .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted})
                    .ok());
  };
  rt::errmes_t errmes;
  rt::ftext<4> seen;
  fx.bcbc = true;
  fx.write_axs(run.path("b.axs"));
  open_records(run.path("b.axs"));
  posfil(unit, "BCBC", seen, errmes);
  std::vector<std::byte> first;
  ASSERT_TRUE(rt::read_record(unit, first).ok());
  // Statement 1 of the realistic model, a formula.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), 6), "STMTfm");
  // The sections of the later phases follow, in their order.
  for (const char* section : {"BEQS", "BBSL", "BUPD"}) posfil(unit, section, seen, errmes);
  // The fixture's section lists are empty, so nothing follows the BUPD name record and the next
  // read meets the end of the file.
  std::vector<std::byte> rest;
  EXPECT_TRUE(rt::read_record(unit, rest).end_of_file());
  (void)rt::close_unit(unit);

  // Clearing the switch also leaves out the three later sections, so the statement records are the
  // last in the file.
  fx.bcbc = false;
  fx.write_axs(run.path("n.axs"));
  open_records(run.path("n.axs"));
  // The failed search ends the run instead of returning, so `exit_code_of` has to wrap the call to
  // obtain the code.
  EXPECT_EQ(kx_testing::exit_code_of([&] { posfil(unit, "BCBC", seen, errmes); }), rt::kExitError);
}

}  // namespace
