/*
 * Exercises rdste2 by writing small files to a unit and reading them back, both as Header Array
 * files and in the sequential form. SetElements keeps the arguments of rdste2 as members, so a
 * case writes a file, calls read and then inspects the arrays and counts that the call filled.
 * SequentialSetElements shares that state and replaces only the writing side. The set sizes come
 * from the fixture and not from the file, so the names a case writes have to agree with sizes 3,
 * 0, 5 and 2. Refused reads are recognised by their exit code together with the message text.
 */
#include "solver/model/set_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/file_identification.h"
#include "solver/har/records_4b.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::HasSubstr;

// Four sets: statuses and sizes as the caller holds them; room for 20 names.
class SetElements : public ::testing::Test {
 public:
  // Declared first, so it is constructed before the other members and destroyed after them.
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t un = kx_testing::file_run::new_unit("BCVUN ");
  std::int32_t numst = 4;
  rt::farray<std::int32_t, 1> ssz{6}, elad{6};
  rt::farray<char, 1> stelst{6};
  rt::farray<rt::ftext<12>, 1> stel{20};
  // These starting values differ from what AddressesLaidOutWhenTheFileHasNone expects, so a read
  // that left one of them unassigned would fail there.
  bool eladfound = true, avail = false;
  std::int32_t sizestel = -1;

  void SetUp() override {
    const std::int32_t sizes[] = {3, 0, 5, 2, 0, 0};
    // The address -9 is no position in stel, so an entry the read did not fill stands out. Entries
    // 5 and 6 are spare capacity beyond the four sets.
    for (std::int32_t i = 1; i <= 6; ++i) ssz(i) = sizes[i - 1], elad(i) = -9, stelst(i) = ' ';
  }
  static std::vector<rt::ftext<12>> names(std::initializer_list<const char*> list) {
    std::vector<rt::ftext<12>> v;
    for (auto* s : list) v.emplace_back(s);
    return v;
  }
  // A Header Array file with ELST (statuses), ELAD (when given) and STEL.
  void make_har(const std::string& statuses, const std::vector<std::int32_t>& addresses,
                std::vector<rt::ftext<12>> elements) {
    bool ok = false;
    opflpn(un, "sets.har", "new", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", un, wt.ref(), errmes.ref());
    std::string st = statuses;
    const auto n = static_cast<std::int32_t>(st.size());
    // Each status is an array element of length 1, so a string of n characters serves as the n
    // entries of ELST.
    putcv(un, "ELST", rt::text_array_view(st.data(), 1, n), n, 1, n, 1, "statuses", errmes.ref());
    // An empty address list leaves the ELAD header off the file altogether, which is the case
    // where rdste2 has to lay the addresses out itself.
    if (!addresses.empty()) {
      std::vector<std::int32_t> a = addresses;
      putiv(un, "ELAD", a, n, 1, n, 1, "ELAD array", errmes.ref());
    }
    const auto ne = static_cast<std::int32_t>(elements.size());
    // front() needs at least one entry, so an empty list gets a blank placeholder. The count ne
    // was taken before that and still says zero.
    if (elements.empty()) elements.emplace_back("");
    putcv(un, "STEL", rt::text_array_view(elements.front().data(), 12, static_cast<std::int64_t>(elements.size())),
          std::max(ne, 1), 1, ne, 12, "STEL array", errmes.ref());
    // The unit is closed with the file kept and opened again as old, so that the read works on a
    // finished file.
    clnwhf(un, "keep", errmes.ref());
    opflpn(un, "sets.har", "old", "header", ok, errmes.ref());
    ASSERT_TRUE(ok);
  }
  // The capacity 6 matches the set arrays. A smaller mmel only claims less room than the 20 names
  // stel really has, so the capacity check can be provoked without overrunning the store.
  void read(bool knowtype = false, std::string_view type = "  ", std::int32_t mmel = 20) {
    rdste2(un, knowtype, type, 6, "MMNST", numst, ssz, elad, eladfound, avail, stelst, mmel, "MMEL", stel, sizestel,
           errmes.ref());
  }
  std::vector<std::int32_t> addresses(std::int32_t n) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = 1; i <= n; ++i) v.push_back(elad(i));
    return v;
  }
  std::vector<std::string> first_names(std::int32_t n) {
    std::vector<std::string> v;
    for (std::int32_t i = 1; i <= n; ++i) v.emplace_back(stel(i).trimmed());
    return v;
  }
};

// Without ELAD the addresses run over the sets of status "k" in order (3,
// 0 and 2 names give 1, 4, 4; "u" gives 0), and the file's status count
// becomes the number of sets.
TEST_F(SetElements, AddressesLaidOutWhenTheFileHasNone) {
  make_har("kkuk", {}, names({"a", "b", "c", "x", "y"}));
  // Starting from zero shows that the 4 expected below is taken from the length of ELST.
  numst = 0;
  read();
  EXPECT_EQ(numst, 4);
  EXPECT_TRUE(avail);
  EXPECT_FALSE(eladfound);
  EXPECT_EQ(sizestel, 5);
  EXPECT_EQ(addresses(4), (std::vector<std::int32_t>{1, 4, 0, 4}));
  EXPECT_EQ(first_names(5), (std::vector<std::string>{"a", "b", "c", "x", "y"}));
  EXPECT_EQ(std::string(stelst.data(), 4), "kkuk");
}

// The file stores set 3 at 1 to 5, set 1 at 6 to 8 and set 4 at 9 to 10, with the empty set 2
// pointing at 9. A layout in set order would give 1, 4, 4, 9, so the expected addresses can only
// come from ELAD.
TEST_F(SetElements, AddressesFromTheFile) {
  // Set 3 is known here too: its names stand first on the file.
  make_har("kkkk", {6, 9, 1, 9}, names({"p1", "p2", "p3", "p4", "p5", "a", "b", "c", "x", "y"}));
  read(true, "ha");
  EXPECT_TRUE(eladfound);
  EXPECT_EQ(addresses(4), (std::vector<std::int32_t>{6, 9, 1, 9}));
  EXPECT_EQ(sizestel, 10);
  EXPECT_EQ(first_names(10)[5], "a");
}

TEST_F(SetElements, FilesThatDoNotFitStop) {
  struct refusal {
    const char* name;
    std::function<void(SetElements&)> setup;
    std::int32_t mmel;
    const char* line;
    const char* message;
  };
  // With statuses "kkuk" the known sets need 3 + 0 + 2 = 5 names. The first case writes only four,
  // the second claims room for four, and the third starts set 4 at 5, so that its second name
  // would be number 6 of 5.
  const std::vector<refusal> cases = {
      {"fewer names than the sets hold", [](SetElements& t) { t.make_har("kkuk", {}, names({"a", "b", "c", "x"})); },
       20, "NEltExpect=5, NEltFound=4", "E-NEltExpect too large"},
      {"store too small", [](SetElements& t) { t.make_har("kkuk", {}, names({"a", "b", "c", "x", "y"})); }, 4,
       "MMEL=4, NEltFound=5", "E-MMEL not large enough"},
      {"address past the names",
       [](SetElements& t) { t.make_har("kkuk", {1, 4, 0, 5}, names({"a", "b", "c", "x", "y"})); }, 20,
       "Set number 4", "E-Not room for elements of set in STEL"},
      {"unknown status", [](SetElements& t) { t.make_har("kkxk", {}, names({"a", "b", "c", "x", "y"})); }, 20,
       nullptr, "E-Unexpected STELST:x"},
  };
  for (const auto& c : cases) {
    // The cases share one fixture, so captured output and the error flag are reset; otherwise a
    // message from an earlier case could satisfy the checks of a later one.
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    c.setup(*this);
    EXPECT_EQ(exit_code_of([&] { read(true, "ha", c.mmel); }), 1) << c.name;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message)) << c.name;
    EXPECT_THAT(run.out() + run.err(), HasSubstr("sets.har")) << c.name;
    // The unknown status has no detail line to look for, only its message.
    if (c.line != nullptr) {
      EXPECT_THAT(run.out(), HasSubstr(c.line)) << c.name;
    }
    (void)rt::close_unit(un);
  }
}

TEST_F(SetElements, NegativeSizeOfAKnownSetStopsTheLayout) {
  make_har("kkuk", {}, names({"a", "b", "c", "x", "y"}));
  // The file itself is good; only the size held by the caller is spoilt. Such a caller error ends
  // with exit code 4, where the unsuitable files above end with 1.
  ssz(2) = -1;
  EXPECT_EQ(exit_code_of([&] { read(true, "ha"); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect STSZ at least zero");
  // A read type of neither form is refused rather than read as nothing.
  EXPECT_EQ(exit_code_of([&] { read(true, "xx"); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected ReadType:xx");
}

// The sequential form: name records followed by data records; without
// STEL the names of set i stand under "E" + i in three digits.
class SequentialSetElements : public SetElements {
 protected:
  // Writes the name record and then the data records. An empty item still gets both steps: the
  // placeholder gives the view something to point at while n stays 0. The default len equals the
  // 12 characters of an entry, so the view steps from name to name.
  void put_item(const std::string& name, std::vector<rt::ftext<12>> v, std::int32_t len = 12) {
    ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(name))).ok());
    const auto n = static_cast<std::int32_t>(v.size());
    if (v.empty()) v.emplace_back("");
    wr1c1b(un, std::max(n, 1), rt::text_array_view(v.front().data(), static_cast<std::size_t>(len), std::max(n, 1)), 1,
           n, 30000, "    ", errmes.ref());
  }
  void open(rt::open_status status) {
    rt::open_spec s{.name = "sets.bin", .status = status, .access = rt::access_mode::sequential,
                    .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, s).ok());
  }
  // Statuses are one character wide and so cannot go through put_item, whose entries are 12
  // characters each.
  void put_statuses(const std::string& st) {
    std::vector<rt::ftext<12>> v;
    ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view("ELST"))).ok());
    std::string s = st;
    wr1c1b(un, static_cast<std::int32_t>(s.size()), rt::text_array_view(s.data(), 1, static_cast<std::int64_t>(s.size())),
           1, static_cast<std::int32_t>(s.size()), 30000, "    ", errmes.ref());
  }
};

// Group E004 is written ahead of E001, yet the names are expected in set order, so groups are
// placed by their number and not by their position on the file. The empty set 2 has a group
// without names, and set 3 of status "u" has none.
TEST_F(SequentialSetElements, GroupsPerSetWithoutStel) {
  open(rt::open_status::replace);
  put_statuses("kkuk");
  put_item("E004", names({"x", "y"}));
  put_item("E001", names({"a", "b", "c"}));
  put_item("E002", {});
  (void)rt::close_unit(un);
  open(rt::open_status::old);
  read(true, "4b");
  EXPECT_TRUE(avail);
  EXPECT_EQ(sizestel, 5);
  EXPECT_EQ(addresses(4), (std::vector<std::int32_t>{1, 4, 0, 4}));
  EXPECT_EQ(first_names(5), (std::vector<std::string>{"a", "b", "c", "x", "y"}));
}

// Groups E002 and E004 are absent. The three names of E001 are still delivered, so a caller has to
// look at avail and cannot conclude from a positive sizestel that the names are complete.
TEST_F(SequentialSetElements, MissingGroupLeavesTheElementsUnavailable) {
  open(rt::open_status::replace);
  put_statuses("kkuk");
  put_item("E001", names({"a", "b", "c"}));
  (void)rt::close_unit(un);
  open(rt::open_status::old);
  read(true, "4b");
  EXPECT_FALSE(avail);
  EXPECT_EQ(sizestel, 3);
  EXPECT_EQ(first_names(3), (std::vector<std::string>{"a", "b", "c"}));
}

// The names of set 4 come first here, so set 1 starts at 3. Laying the addresses out in set order
// would give 1, 4, 0, 4 instead.
TEST_F(SequentialSetElements, StelAndElad) {
  open(rt::open_status::replace);
  put_statuses("kkuk");
  ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view("ELAD"))).ok());
  std::vector<std::int32_t> a{3, 1, 0, 1};
  wr1i1b(un, 4, a, 1, 4, 30000, "    ", errmes.ref());
  put_item("STEL", names({"x", "y", "a", "b", "c"}));
  (void)rt::close_unit(un);
  open(rt::open_status::old);
  read(true, "4b");
  EXPECT_TRUE(avail);
  EXPECT_TRUE(eladfound);
  EXPECT_EQ(addresses(4), (std::vector<std::int32_t>{3, 1, 0, 1}));
  EXPECT_EQ(sizestel, 5);
  EXPECT_EQ(first_names(5)[2], "a");
}

}  // namespace
