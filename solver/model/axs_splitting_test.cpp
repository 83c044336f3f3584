// Splitting the statement stream by loops: the files made for nested loops,
// byte for byte; the units given to the loop records; damaged streams.
#include "solver/model/axs_splitting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/axs_bytes.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::HasSubstr;
using kx_testing::axs_bytes;

// Runs the splitter on small made-up streams and checks the bytes of the loop files, the units
// handed to the loop table, and the messages and exit codes of the stops. The fixture points TEMP
// at a folder of the run, so that the loop files can be counted there, and resets the shared loop
// table and unit list before and after each test. A test builds a stream, splits it, and then
// looks at the unit list the split left behind. The assignment step reads that list, so it is
// called only after a split.
struct Split : ::testing::Test {
  kx_testing::file_run run;
  std::string old_temp;
  bool had_temp = false;
  Split() {
    // The text is copied because the setenv below may invalidate the pointer. The flag keeps an
    // unset TEMP apart from an empty one.
    if (const char* t = std::getenv("TEMP")) had_temp = true, old_temp = t;
    std::filesystem::create_directories(run.path("tmp"));
    ::setenv("TEMP", run.path("tmp").c_str(), 1);
    nbngcom1::reset_state();
    axs_splitting::reset_state();
  }
  ~Split() override {
    // A variable that was not set before is unset again, not left empty.
    had_temp ? (void)::setenv("TEMP", old_temp.c_str(), 1) : (void)::unsetenv("TEMP");
    nbngcom1::reset_state();
    axs_splitting::reset_state();
  }
  std::int32_t split(const axs_bytes& f) {
    f.save(run.path("m.axs"));
    // The unit is handed over without opening a file on it, as split_axs_loops expects it closed.
    const std::int32_t axsun = kx_testing::file_run::new_unit("AXSUN ");
    axs_splitting::split_axs_loops(axsun, run.path("m.axs"));
    return axsun;
  }
  static std::string name_of(std::int32_t unit) {
    rt::unit_info info;
    (void)rt::inquire_unit(unit, info);
    return info.name;
  }
  std::vector<std::int32_t> units() const {
    std::vector<std::int32_t> u;
    // List places count from 1, so u[0] is the statement file's unit and u[k] that of the k-th
    // loop.
    for (int i = 1; i <= kx_list_int::list_int_size(axs_splitting::unit_list); ++i)
      u.push_back(kx_list_int::list_int_get(axs_splitting::unit_list, i));
    return u;
  }
  static std::size_t files_in(const std::string& dir) {
    std::size_t n = 0;
    // Counts direct entries only, a subfolder as one; the contents of subfolders are not visited.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
  }
};

TEST_F(Split, TwoNestedLoopsByteForByte) {
  axs_bytes f;
  f.name("XSVN").data(62).statement("stmt A").loop('b', 2).statement("stmt B").loop('b', 4).statement("stmt C");
  f.loop('e', 6).statement("stmt D").loop('e', 8).statement("stmt E");
  const std::int32_t axsun = split(f);

  const auto u = units();
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0], axsun);
  axs_bytes outer, inner;
  // The outer file holds the inner loop's begin record but not its end record: that one is written
  // while the inner file is still current.
  outer.loop('b', 2).statement("stmt B").loop('b', 4).statement("stmt D").loop('e', 8);
  inner.loop('b', 4).statement("stmt C").loop('e', 6);
  EXPECT_EQ(run.file_text(name_of(u[1])), outer.bytes());
  EXPECT_EQ(run.file_text(name_of(u[2])), inner.bytes());
  // The two loop files are open for reading as ordinary record files and
  // are deleted with the run; the top-level copy is gone already.
  EXPECT_THAT(name_of(u[1]), HasSubstr(run.path("tmp") + "/kx"));
  EXPECT_THAT(name_of(u[1]), ::testing::EndsWith(".taxs"));
  // Three files were created, and the one for statements outside the loops has been removed.
  EXPECT_EQ(files_in(run.path("tmp")), 2u);
  std::vector<std::byte> rec;
  // Reading by records strips the length words, so the first record comes back as the 11 bytes of
  // the begin record.
  ASSERT_TRUE(rt::read_record(u[2], rec).ok());
  EXPECT_EQ(rec.size(), 11u);
  ASSERT_NE(termination_types::state.ft_start, nullptr);
  EXPECT_EQ(termination_types::state.ft_start->file_description, "AXS split");
  EXPECT_EQ(termination_types::state.ft_start->faction, "delete");
  rt::unit_info info;
  (void)rt::inquire_unit(axsun, info);
  EXPECT_FALSE(info.opened);

  // The loop table lists the same records: begin 2, begin 4, end 6, end 8.
  const char kinds[] = {'b', 'b', 'e', 'e', 'x'};
  // The fifth record is neither a begin nor an end and must simply take the unit in force after
  // the last loop.
  for (int k = 1; k <= 5; ++k) nbngcom1::loopigarray(k).beginendtype = kinds[k - 1];
  axs_splitting::assign_loop_axs_files(5);
  std::vector<std::int32_t> got;
  for (int k = 1; k <= 5; ++k) got.push_back(nbngcom1::loopigarray(k).switch_axsun);
  // The first begin gives the outer unit and the second the inner one; the end at 6 returns to the
  // outer unit, and the end at 8 to the statement file, where the last record stays.
  EXPECT_EQ(got, (std::vector<std::int32_t>{u[1], u[2], u[1], u[0], u[0]}));
}

TEST_F(Split, ModelWithoutLoops) {
  axs_bytes f;
  f.name("XSVN").data(62).loop('b', 3, "fm").statement("x");  // 11 bytes but no loop
  const std::int32_t axsun = split(f);
  EXPECT_EQ(units(), (std::vector<std::int32_t>{axsun}));
  // The copy of the top-level statements is removed even when no loop was found.
  EXPECT_EQ(files_in(run.path("tmp")), 0u);
  // With no records the stack keeps its single entry, so the closing balance check must pass.
  axs_splitting::assign_loop_axs_files(0);
}

TEST_F(Split, UnbalancedLoopTableStops) {
  axs_bytes f;
  // The stream itself is balanced. Only the table below lacks the end record, so the stack
  // finishes with two entries and the last check of the assignment stops.
  f.loop('b', 1).loop('e', 2);
  split(f);
  nbngcom1::loopigarray(1).beginendtype = 'b';
  EXPECT_EQ(kx_testing::exit_code_of([] { axs_splitting::assign_loop_axs_files(1); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-Stack not done)"));
}

TEST_F(Split, DamagedStreamsStopNamingTheFile) {
  std::string many;
  // 301 pairs make 602 loop records; the 601st, a begin record, goes over the limit. Each loop is
  // closed before the next, so the nesting stays one deep.
  for (int i = 0; i < 301; ++i) many += axs_bytes().loop('b', i).loop('e', i).bytes();
  // A label for the trace, the raw stream, and a piece of the message that tells this damage from
  // the others.
  const struct {
    const char* what;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"long record", axs_bytes().raw(axs_bytes::le32(40001)).bytes(), "a record of 40001 bytes"},
      {"negative length", axs_bytes().raw(axs_bytes::le32(-5)).bytes(), "a record of -5 bytes"},
      {"past the end", axs_bytes().raw(axs_bytes::le32(20) + "abc").bytes(), "past the end of the file"},
      {"cut length", axs_bytes().statement("ok").raw("\x02\x00").bytes(), "cut short"},
      {"closing length", axs_bytes().raw(axs_bytes::le32(2) + "ab" + axs_bytes::le32(3)).bytes(), "closing length"},
      {"end without begin", axs_bytes().loop('e', 1).bytes(), "no loop open"},
      {"too many loops", many, "more than 600 loop records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the previous case printed, so that the searches below see this case's messages
    // only.
    run.clear();
    axs_bytes f;
    f.raw(c.bytes);
    EXPECT_EQ(kx_testing::exit_code_of([&] { split(f); }), rt::kExitError);
    EXPECT_THAT(run.out(), HasSubstr(run.path("m.axs")));
    EXPECT_THAT(run.out(), HasSubstr(c.text));
    EXPECT_THAT(run.out(), HasSubstr("E-Damaged Auxiliary Statement file"));
    EXPECT_EQ(files_in(run.path("tmp")), 0u);  // the stop removed the loop files
    // A stop leaves this test process running, so units still open would carry over into the next
    // case.
    rt::close_all_units();
  }
}

// The loop files go to TEMP, else TMPDIR, else TMP, else /tmp, never to
// the current one; a folder that takes no file stops the run naming it and
// the variable that named it.
TEST_F(Split, ALoopFolderThatTakesNoFileStopsNamingIt) {
  // A plain file used as a parent folder makes creation fail with "Not a directory" whatever the
  // user's rights; a folder without write permission would not stop a superuser.
  std::ofstream(run.path("file")) << "x";
  const std::string under_file = run.path("file") + "/tmp";
  struct Case {
    const char* temp;    // TEMP (nullptr: unset)
    const char* tmpdir;  // TMPDIR (nullptr: unset)
    std::string folder;  // where the loop files go ("" stops naming stop_names)
    std::string stop_names;
  };
  const std::string own = run.path("own");
  std::filesystem::create_directories(own);
  const Case cases[] = {
      {under_file.c_str(), own.c_str(), "", under_file + " (TEMP names it)"},
      {nullptr, own.c_str(), own, ""},
      {nullptr, under_file.c_str(), "", under_file + " (TMPDIR names it)"},
  };
  // Both variables are copied before the loop changes them, with the pointers telling unset from
  // empty afterwards.
  const char* had_tmpdir = std::getenv("TMPDIR");
  const std::string old_tmpdir = had_tmpdir ? had_tmpdir : "";
  const char* had_tmp = std::getenv("TMP");
  const std::string old_tmp = had_tmp ? had_tmp : "";
  ::unsetenv("TMP");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.temp ? c.temp : "-") + " " + (c.tmpdir ? c.tmpdir : "-"));
    run.clear();
    // Each case sets or unsets both variables, so nothing is inherited from the case before. The
    // fixture's destructor puts TEMP back.
    c.temp ? (void)::setenv("TEMP", c.temp, 1) : (void)::unsetenv("TEMP");
    c.tmpdir ? (void)::setenv("TMPDIR", c.tmpdir, 1) : (void)::unsetenv("TMPDIR");
    axs_bytes f;
    // One loop, so a split that succeeds leaves two units: the statement file's and the loop's.
    f.name("XSVN").data(62).statement("stmt A").loop('b', 2).statement("stmt B").loop('e', 4);
    if (c.folder.empty()) {
      EXPECT_EQ(kx_testing::exit_code_of([&] { split(f); }), rt::kExitError);
      EXPECT_THAT(run.out(), HasSubstr(" %% Cannot create a file in the folder " + c.stop_names + ": Not a directory."));
      EXPECT_THAT(run.out(), HasSubstr("E-Unable to create a file for a loop of the Auxiliary Statement file"));
    } else {
      split(f);
      const auto u = units();
      ASSERT_EQ(u.size(), 2u);
      const std::string loop_file = name_of(u[1]);
      EXPECT_EQ(std::filesystem::path(loop_file).parent_path(), c.folder);
      // The loop file is closed and then removed by hand, because no end of run comes between the
      // cases to delete it.
      rt::close_all_units();
      std::filesystem::remove(loop_file);
    }
    // Nothing in the current folder (the run's own) but what the test made.
    EXPECT_EQ(files_in("."), 4u);  // m.axs, tmp, file, own
    rt::close_all_units();
    // The unit list still names units of this case, which are closed by now.
    axs_splitting::reset_state();
    nbngcom1::reset_state();
  }
  had_tmpdir ? (void)::setenv("TMPDIR", old_tmpdir.c_str(), 1) : (void)::unsetenv("TMPDIR");
  had_tmp ? (void)::setenv("TMP", old_tmp.c_str(), 1) : (void)::unsetenv("TMP");
}

TEST_F(Split, MissingFileStops) {
  // No statement file is written, so the split stops at its first open, before it creates a loop
  // file.
  const std::int32_t axsun = kx_testing::file_run::new_unit("AXSUN ");
  EXPECT_EQ(kx_testing::exit_code_of([&] { axs_splitting::split_axs_loops(axsun, run.path("none.axs")); }),
            rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("E-Unable to open essential file " + run.path("none.axs")));
}

}  // namespace
