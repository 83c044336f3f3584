#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/classic_reads.h"
#include "solver/har/close_new_files.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_typed_store.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/print/aux_writers.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Sets 1 REG (r1, r2, r3), 2 AGG (g1, g2), 3 SUB (r1, r3) declared a subset
// of REG, 4 OTH (r2) declared nowhere. Coefficient 1 "MAP"(REG) maps REG to
// AGG with the images 2, 2, 1; coefficient 2 "PAIR"(REG,AGG) has two
// arguments. File 1 is a Header Array file, file 2 a text file.
class SetMappingWriter : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage storage;

  void SetUp() override {
    t::allst("p", 4, errmes.ref());
    t::numst = 4;
    const char* names[] = {"REG", "AGG", "SUB", "OTH"};
    const std::int32_t sizes[] = {3, 2, 2, 1}, starts[] = {1, 4, 6, 8};
    for (std::int32_t s = 1; s <= 4; ++s) {
      t::stnam(s) = names[s - 1], t::ssz(s) = sizes[s - 1], t::stadd(s) = starts[s - 1];
      t::stelst(s) = 'k', t::sttp(s) = 'n', t::stpostsim(s) = 'n';
    }
    fvinc3::allel("p", 10, errmes.ref());
    const char* elements[] = {"r1", "r2", "r3", "g1", "g2", "r1", "r3", "r2"};
    for (std::int32_t e = 1; e <= 8; ++e) fvinc3::stel(e) = elements[e - 1];
    t::allss("p", 1, errmes.ref());
    t::numss = 1;
    t::ssltsn(1) = 3, t::ssbgsn(1) = 1, t::sspostsim(1) = 'n', t::ssmpst(1) = 1, t::ssios(1) = 0;
    fvinc6::ssmp.allocate(2);
    fvinc6::ssmp(1) = 1, fvinc6::ssmp(2) = 3;

    typed_storage::coefficients({{"MAP", 'i', {1}}, {"PAIR", 'i', {1, 2}}}, errmes.ref());
    t::csmpdm(1) = 1, t::csmpcd(1) = 2;
    storage.install();
    ngal1c(1, errmes.ref());
    const std::int32_t images[] = {2, 2, 1};
    for (std::int32_t k = 1; k <= 3; ++k) t::fvintvectargetarr(1).vec(k) = images[k - 1];
    t::allfl(2, errmes.ref());
    t::flfm(1) = 'h', t::flfm(2) = 't';
  }

  // Writes mapping `csno` over `set` (`elt` a fixed element) to file `fileno`
  // on `unit`, the long name built.
  void write(std::int32_t fileno, std::int32_t unit, char code, std::int32_t set, std::int32_t elt = 0,
             std::string_view header = "MAPH", std::int32_t csno = 1, bool build_name = true) {
    std::vector<std::int32_t> full(15, 0), sets(15, 0), elts(15, 0);
    full[0] = 1, sets[0] = set, elts[0] = elt;
    ngwmap(fileno, header, code, csno, elt > 0 ? 0 : set, full, sets, elts, build_name, "Given long name", unit,
           false, "", t::numss, false, errmes.ref());
  }

  std::int32_t new_har() {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "map.har", "new", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    return un;
  }
  void reopen(std::int32_t un) {
    clnwhf(un, "keep", errmes.ref());
    bool ok = false;
    opflpn(un, "map.har", "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
  }
  std::string trimmed() const { return std::string(rt::trim(errmes.view())); }
};

TEST_F(SetMappingWriter, NamesOfTheImagesToAHeaderArrayHeaderWithTheBuiltLongName) {
  const std::int32_t un = new_har();
  write(1, un, 'c', 1);
  reopen(un);
  rt::farray<rt::ftext<12>, 1> got(5);
  std::int32_t n = 0, chl = 0;
  rt::ftext<70> ln;
  getcvn(un, "MAPH", got, 5, 1, n, chl, ln.ref(), errmes.ref());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(chl, 12);
  EXPECT_EQ(got(1).trimmed(), "g2");
  EXPECT_EQ(got(2).trimmed(), "g2");
  EXPECT_EQ(got(3).trimmed(), "g1");
  EXPECT_EQ(ln.trimmed(), "Mapping MAP from REG(3) to AGG(2)");
}

// Element numbers of the whole mapping, of a subset gathered through its
// map, and of one fixed element, each with the long name given.
TEST_F(SetMappingWriter, NumbersToHeaderArrayHeaders) {
  const std::int32_t un = new_har();
  write(1, un, 'i', 1, 0, "ALL", 1, false);
  write(1, un, 'i', 3, 0, "SUB");
  write(1, un, 'i', 1, 3, "ONE");
  reopen(un);
  struct row {
    const char* header;
    std::vector<std::int32_t> values;
  };
  for (const row& r : {row{"ALL", {2, 2, 1}}, row{"SUB", {2, 1}}, row{"ONE", {1}}}) {
    std::vector<std::int32_t> got(5, -1);
    std::int32_t nr = 0, nc = 0;
    rt::ftext<70> ln;
    getivn(un, r.header, got, 5, 1, nr, nc, ln.ref(), errmes.ref());
    EXPECT_EQ(nc, 1) << r.header;
    got.resize(static_cast<std::size_t>(nr));
    EXPECT_THAT(got, ElementsAreArray(r.values)) << r.header;
    if (std::string(r.header) == "ALL") {
      EXPECT_EQ(ln.trimmed(), "Given long name");
    }
  }
}

TEST_F(SetMappingWriter, WholeMappingAsTextGoesThroughTheMappingWriter) {
  write(-1, 0, 'i', 1);
  const auto lines = run.out_lines();
  EXPECT_THAT(run.out(), HasSubstr(" ! Values of MAP(REG)"));
  // The terminal puts a blank before every line.
  const std::vector<std::string> tail = {"  3 integer longname", "  \"Mapping MAP from REG(3) to AGG(2)\" ;",
                                         " 2         ! r1 maps to g2", " 2         ! r2 maps to g2",
                                         " 1         ! r3 maps to g1"};
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_THAT(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()),
              ElementsAreArray(tail));
}

// A subset or a fixed element as text: the size line, then one value a line.
TEST_F(SetMappingWriter, PartOfTheMappingAsText) {
  struct tcase {
    char code;
    std::int32_t set, elt;
    std::vector<std::string> tail;
  };
  // The terminal puts a blank before every line.
  for (const tcase& c : {tcase{'i', 3, 0, {" 2 integer ;", " 2", " 1"}},
                         tcase{'c', 3, 0, {" 2 strings length 12 ;", " g2", " g1"}},
                         tcase{'c', 1, 2, {" 1 strings length 12 ;", " g2"}}}) {
    run.clear();
    write(-1, 0, c.code, c.set, c.elt);
    const auto lines = run.out_lines();
    ASSERT_GE(lines.size(), c.tail.size());
    EXPECT_THAT(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), lines.end()),
                ElementsAreArray(c.tail))
        << c.code << c.set;
    EXPECT_THAT(run.out(), HasSubstr(" ! Values of MAP(")) << c.code << c.set;
  }
}

TEST_F(SetMappingWriter, FaultsStopTheRun) {
  struct tcase {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const std::int32_t un = new_har();
  const std::vector<tcase> cases = {
      {"two arguments", [&] { write(1, un, 'i', 1, 0, "PAIR", 2); }, "E-Expect NIND=1 when writing set mapping"},
      {"long header", [&] { write(1, un, 'i', 1, 0, "MAPPING"); }, "E-Cannot write header longer than 4 here"},
      {"not a subset", [&] { write(1, un, 'i', 4); }, "E-Not a subset"},
  };
  for (const tcase& c : cases) {
    run.clear();
    EXPECT_NE(kx_testing::exit_code_of(c.call), -1) << c.what;
    EXPECT_EQ(trimmed(), c.message) << c.what;
  }
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" ArgSetNo(1)=4, FullArgSetNo(1)=1"));
}

// A text file takes a header of any length; an image outside the codomain
// has no name and stops the run.
TEST_F(SetMappingWriter, ImageOutsideTheCodomainStops) {
  t::fvintvectargetarr(1).vec(2) = 3;
  EXPECT_NE(kx_testing::exit_code_of([&] { write(2, 0, 'c', 1, 0, "LONGHEADER"); }), -1);
  EXPECT_EQ(trimmed(), "E-Mapping value outside its codomain");
}

}  // namespace
