// The subtotals of a run on the small model: statements read after the
// shocks, unshocked components left out, the approximate run's subtotal
// first or last, the subtotal work file read back record by record, its
// name, and the stops.
#include "solver/output/subtotal_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/output/closure_setup_fixture.h"
#include "solver/output/shock_list.h"

namespace {

using closure_setup_fixture::first;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The length starts at -1, so a value never read cannot pass for the valid length 0 of an empty
// list.
struct subtotal {
  std::int32_t number = 0;
  std::string description;
  std::int32_t length = -1;
  std::vector<std::int32_t> counts, list;
  bool operator==(const subtotal&) const = default;
};
// Lets a failed comparison print the subtotals in readable form.
std::ostream& operator<<(std::ostream& os, const subtotal& s) {
  os << s.number << " '" << s.description << "' " << s.length << " [";
  for (auto c : s.counts) os << c << ' ';
  os << "] [";
  for (auto c : s.list) os << c << ' ';
  return os << "]";
}

// Descriptions are written at their full width of 77, so expected texts need the same blanks. `s`
// must not be longer than 77 characters, or the unsigned difference wraps round.
std::string padded(const std::string& s) { return s + std::string(77 - s.size(), ' '); }

// Holds the arguments that `zbuist` reads and changes. They live as long as the object, so a test
// can call `subtotals` twice and see what the first call left behind.
struct subtotal_run : closure_setup_fixture::run {
  bool sbtope = false, iscmdf = true, reexamine = false;
  std::int32_t sbtuni = 0, nsubto = 0;
  char approx = ' ';
  std::string basfil = "run.sl4";
  rt::ftext<77> sbtdes;

  // The closure of the fixture (f_t, p_x 1-2 exogenous), p_x 1 and f_t
  // shocked, and these statements.
  void set_up(const std::vector<std::string>& subtotals) {
    // The closure comes first, then the shocks, then the subtotals under test. The closure is
    // chosen and the shocks are read before `zbuist` runs, because it filters by the shock lists.
    std::vector<std::string> lines = closure_setup_fixture::kClosure;
    lines.insert(lines.end(), {"shock p_x 1 = 1 ;", "shock f_t = 2 ;"});
    lines.insert(lines.end(), subtotals.begin(), subtotals.end());
    ASSERT_TRUE(command_file(lines));
    ASSERT_EQ(choose(), -1) << all();
    std::int32_t lfnowr = 0;
    char lffowr = ' ';
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                ngshk("ng", 0, true, 0, 1, 1, 0, false, false, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
                      kxcm::cmen, kxcm::ncm, true, lfnowr, lffowr, 0, 1, false, false, false, e);
              }),
              -1)
        << all();
  }
  // Gives -1 when the run was not stopped, and another value when it was.
  int subtotals(std::string_view caller = "ng") {
    namespace t = nbngcom1;
    namespace f1 = fvinc1;
    namespace f5 = fvinc5;
    return kx_testing::exit_code_of([&] {
      zbuist(caller, iscmdf, sbtope, sbtuni, kxcm::mmcmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, kxcm::cmch,
             path(basfil), "sln", nsubto, f1::mmncvc, f1::numcvc, f1::cvcncp, f1::cvcnam, f5::mmlist, f1::shcomp,
             f5::tshlst, f5::shlst, f1::sbcomp, f5::tsubli, f5::sblist, f1::excmp, f5::texlst, f5::exlst, 80,
             f5::mmncol, f5::bgset1, f5::sbset1, f5::mmcomp, true, true, true, true, t::mmnst, t::numst, t::ssz,
             t::stelst, t::stnam, t::sttp, t::stadd, f1::cvcnin, f1::dcvcsn, f1::cvcstn, sbtdes.ref(), fvinc3::mmel,
             fvinc3::stel, t::mmnss, t::numss, t::ssltsn, t::ssbgsn, t::ssios, t::ssmpst, fvinc6::dssmp,
             fvinc6::nssmp, fvinc6::ssmp, true, f1::cvclvn, approx, reexamine, e);
    });
  }
  // The subtotals on the work file, from its start.
  std::vector<subtotal> on_file(std::int32_t n) {
    std::vector<subtotal> got;
    // The unit stands behind the last record after writing, so it has to go back to the start.
    if (!rt::rewind_unit(sbtuni).ok()) return got;
    for (std::int32_t k = 0; k < n; ++k) {
      subtotal s;
      std::vector<std::byte> rec;
      auto text = [&] { return std::string(reinterpret_cast<const char*>(rec.data()), rec.size()); };
      auto fill_and_int = [&](std::int32_t& v) {
        // A record of 8 bytes is the fill and one integer; any other size or a wrong fill ends the
        // reading, and the test then sees too few subtotals.
        if (!rt::read_record(sbtuni, rec).ok() || rec.size() != 8 || text().substr(0, 4) != "    ") return false;
        std::memcpy(&v, rec.data() + 4, 4);
        return true;
      };
      if (!fill_and_int(s.number)) break;
      if (!rt::read_record(sbtuni, rec).ok()) break;
      // A wrong fill puts "?" in front of the text, so the comparison fails and the message shows
      // the whole record.
      s.description = text().substr(0, 4) == "    " ? text().substr(4) : "?" + text();
      if (!fill_and_int(s.length)) break;
      // Room for 20 values, which is enough for the counts and lists of the small model.
      std::array<std::int32_t, 20> buf{};
      std::int32_t total = 0;
      rt::ftext<4> fill;
      // Counts first and list second, as `write_subtotal` puts them out. `total` is set anew by
      // each read and gives the number of values to keep.
      r1i1bd(sbtuni, 20, "BUF", buf, 1, total, "    ", fill.ref(), e);
      s.counts.assign(buf.begin(), buf.begin() + total);
      r1i1bd(sbtuni, 20, "BUF", buf, 1, total, "    ", fill.ref(), e);
      s.list.assign(buf.begin(), buf.begin() + total);
      got.push_back(s);
    }
    return got;
  }
};

// The second statement also chooses p_x 2, which is exogenous but has no shock, so only f_t may
// remain in it.
const std::vector<std::string> kTwo = {"subtotal p_x = price shocks ;",
                                       "subtotal f_t p_x 2 = the shift and an unshocked price ;"};

TEST(SubtotalFile, StatementsWithTheApproximateRunFirstOrLast) {
  // The counts are in the order p_x, f_t. Two components are counted but the list has one entry,
  // the 1 for p_x, because f_t needs none. The number 0 is replaced below, once the order is
  // known.
  const subtotal approx{0, padded("Cumulative solution from approximate run"), 1, {1, 1}, {1}};
  const subtotal prices{0, padded("price shocks"), 1, {1, 0}, {1}};
  // With p_x 2 dropped the counts are 0 and 1, and the list is empty although f_t is still in the
  // subtotal. A length of 0 therefore does not mean that nothing is summed.
  const subtotal shift{0, padded("the shift and an unshocked price"), 0, {0, 1}, {}};
  for (const char where : {'f', 'l'}) {
    subtotal_run r;
    r.set_up(kTwo);
    r.approx = where;
    ASSERT_EQ(r.subtotals(), -1) << r.all();
    EXPECT_EQ(r.nsubto, 3);
    EXPECT_TRUE(r.sbtope);
    std::vector<subtotal> expected = where == 'f' ? std::vector{approx, prices, shift}
                                                  : std::vector{prices, shift, approx};
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i].number = static_cast<std::int32_t>(i + 1);
    EXPECT_THAT(r.on_file(3), testing::ElementsAreArray(expected)) << where;
    // With the approximate run first, it takes number 1 and the first statement moves to number 2.
    EXPECT_THAT(r.out_lines(), Contains("  SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER " +
                                        std::string(where == 'f' ? "2 " : "1 ")));
    if (where == 'f') {
      EXPECT_THAT(r.out_lines(), Contains("  SUBTOTAL NUMBER 1 will be the cumulative"));
      EXPECT_THAT(r.out_lines(), Contains("     solution from the approximate run."));
    } else {
      EXPECT_THAT(r.out(), testing::Not(HasSubstr("will be the cumulative")));
    }
  }
}

// Every chosen component unshocked: written with an empty list.
TEST(SubtotalFile, NothingShockedInTheSubtotal) {
  subtotal_run r;
  // p_x 2 can be chosen because it is exogenous, so the run is not stopped even though the filter
  // then leaves nothing.
  r.set_up({"subtotal p_x 2 = unshocked ;"});
  ASSERT_EQ(r.subtotals(), -1) << r.all();
  EXPECT_THAT(r.on_file(1), ElementsAre(subtotal{1, padded("unshocked"), 0, {0, 0}, {}}));
}

TEST(SubtotalFile, NoFileWithoutSubtotals) {
  for (const bool cmdf : {false, true}) {
    subtotal_run r;
    r.set_up({});
    // Both ways of having no statements are tried: a Command file without any, and no Command file
    // at all.
    r.iscmdf = cmdf;
    ASSERT_EQ(r.subtotals(), -1) << r.all();
    EXPECT_EQ(r.nsubto, 0);
    EXPECT_FALSE(r.sbtope);
    EXPECT_FALSE(std::filesystem::exists(r.path("run.sbt")));
  }
}

TEST(SubtotalFile, FileName) {
  // The second name has no suffix, yet loses four characters all the same: "results" gives "res".
  const std::pair<const char*, const char*> rows[] = {{"run.sl4", "run.sbt"}, {"results", "res.sbt"}};
  for (const auto& [sln, sbt] : rows) {
    subtotal_run r;
    r.set_up({"subtotal p_x = prices ;"});
    r.basfil = sln;
    ASSERT_EQ(r.subtotals(), -1) << r.all();
    EXPECT_TRUE(r.made(r.path(sbt))) << sln;
  }
}

// A call takes every subtotal statement; a later one finds them again only
// when asked to look at them all.
TEST(SubtotalFile, StatementsTakenAndReexamined) {
  subtotal_run r;
  r.set_up(kTwo);
  ASSERT_EQ(r.subtotals(), -1) << r.all();
  ASSERT_EQ(r.nsubto, 2);
  // `zbuist` adds to the number it is given and never clears `sbtope`, so both are reset to show
  // that the second call did nothing.
  r.nsubto = 0;
  r.sbtope = false;
  ASSERT_EQ(r.subtotals(), -1) << r.all();
  EXPECT_EQ(r.nsubto, 0);
  EXPECT_FALSE(r.sbtope);
  r.reexamine = true;
  ASSERT_EQ(r.subtotals(), -1) << r.all();
  // Counting starts from 0 again, so 2 means that both statements were found once more.
  EXPECT_EQ(r.nsubto, 2);
  EXPECT_EQ(r.on_file(2).size(), 2U);
}

TEST(SubtotalFile, Stops) {
  {
    subtotal_run r;
    // The statement is a valid one but chooses no component, which stops the run, unlike a choice
    // of unshocked components only.
    r.set_up({"subtotal %none = nothing at all ;"});
    EXPECT_NE(r.subtotals(), -1);
    EXPECT_THAT(r.out_lines(), Contains("  No exogenous components chosen to be summed over."));
    EXPECT_THAT(r.all(), HasSubstr("E-Nothing summed over"));
  }
  {
    subtotal_run r;
    r.set_up(kTwo);
    // The caller's name is checked before anything else is done, so the valid statements play no
    // part.
    EXPECT_NE(r.subtotals("xx"), -1);
    EXPECT_THAT(r.all(), HasSubstr("E-Unexpected CALLER"));
  }
}

}  // namespace
