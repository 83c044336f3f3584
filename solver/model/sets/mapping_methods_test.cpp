// Set mappings: values read by element names from a Header Array file, a
// text data file and the terminal (kept across the preliminary pass), over
// subsets and single elements; the range and onto checks; the run-wide
// record of what has been checked.
#include "solver/model/sets/mapping_methods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_units.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace t = nbngcom1;

// Sets, subsets, two mappings and their reads:
//   1 IND  = agri mine manu util serv        (domain of MAPI)
//   2 SEC  = prim sec ter                    (codomain of both)
//   3 SUB1 = mine manu      subset 1 of IND  (map 2 3)
//   4 SUB2 = manu           subset 2 of SUB1 (map 2), subset 3 of IND (map 3)
//   5 TIME = t0 .. t4       intertemporal    (domain of MAPT)
//   6 TFUT = t2 t3 t4       subset 4 of TIME (offset 2)
//   7 OTHER = o1 o2         not a subset of IND
// Coefficients: 1 MAPI (IND -> SEC, onto), 2 MAPT (TIME -> SEC), 3 PLAIN (not
// a mapping). Statement k is read k; every read is of MAPI unless set.
struct MappingModel {
  // Storage behind the three coefficients. The ngctp callback below hands out views straight into
  // these vectors, so what ngrmpe writes shows up here and what a test assigns is what ngchmr
  // reads.
  std::vector<std::int32_t> mapi = std::vector<std::int32_t>(5, 0);
  std::vector<std::int32_t> mapt = std::vector<std::int32_t>(5, 0);
  std::vector<std::int32_t> plain = std::vector<std::int32_t>(1, 0);
  // Counts the calls of the ngal1cv2 callback, to show that a read asks for storage.
  std::int32_t allocations = 0;

  MappingModel() {
    rt::errmes_t errmes;
    // The third element of SEC has exactly 12 characters, the full width of a name, so cutting a
    // longer string to 12 can still give a match.
    const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
        {"IND", {"agri", "mine", "manu", "util", "serv"}},
        {"SEC", {"prim", "sec", "tertiarysect"}},
        {"SUB1", {"mine", "manu"}},
        {"SUB2", {"manu"}},
        {"TIME", {"t0", "t1", "t2", "t3", "t4"}},
        {"TFUT", {"t2", "t3", "t4"}},
        {"OTHER", {"o1", "o2"}},
    };
    t::allst("p", 7, errmes);
    t::numst = 7;
    fvinc3::allel("p", 30, errmes);
    // Next free place in the shared name store. The sets start at 1, 6, 9, 11, 12, 17 and 20, and
    // 21 of the 30 places are used. SEC starting at 6 means a wrong base in the lookup would show
    // in the values.
    std::int32_t next = 1;
    for (std::int32_t s = 1; s <= 7; ++s) {
      const auto& [name, elts] = sets[static_cast<std::size_t>(s - 1)];
      t::stnam(s) = name;
      t::ssz(s) = static_cast<std::int32_t>(elts.size());
      t::stadd(s) = next;
      t::stelst(s) = 'k';
      // Sets 5 and 6 are intertemporal, so positions in TFUT are shifted by an offset; the other
      // sets go through the maps.
      t::sttp(s) = s >= 5 && s <= 6 ? 'i' : 'n';
      for (const auto& e : elts) fvinc3::stel(next++) = e;
    }
    t::allss("p", 4, errmes);
    t::numss = 4;
    fvinc6::allssm("p", 10, errmes);
    // Subset numbers as pairs of smaller and larger set: 3 in 1, 4 in 3, 4 in 1 and 6 in 5. SUB2
    // can thus reach IND directly or through SUB1, and both ways must give position 3.
    const std::int32_t little[] = {3, 4, 4, 6}, big[] = {1, 3, 1, 5};
    const std::vector<std::vector<std::int64_t>> maps = {{2, 3}, {2}, {3}, {3, 4, 5}};
    // The maps lie end to end in one array and ssmpst holds where each begins: 1, 3, 4 and 5.
    std::int64_t at = 1;
    for (std::int32_t ss = 1; ss <= 4; ++ss) {
      t::ssltsn(ss) = little[ss - 1];
      t::ssbgsn(ss) = big[ss - 1];
      t::ssmpst(ss) = at;
      for (auto v : maps[static_cast<std::size_t>(ss - 1)]) fvinc6::ssmp(at++) = v;
      // The offset of TFUT agrees with its map: positions 1, 2, 3 plus 2 are 3, 4, 5.
      t::ssios(ss) = ss == 4 ? 2 : 0;
    }
    t::allcs(3, errmes);
    t::numcs = 3;
    const char* names[] = {"MAPI", "MAPT", "PLAIN"};
    for (std::int32_t c = 1; c <= 3; ++c) {
      t::csnam(c) = names[c - 1];
      t::cstp(c) = 'i';
      // A domain of 0 is what makes PLAIN fail the mapping check in ngrmpe.
      t::csmpdm(c) = c == 1 ? 1 : c == 2 ? 5 : 0;
      t::csmpcd(c) = c == 3 ? 0 : 2;
      // MAPI is onto and MAPT is not declared so, which lets the checks below cover both cases.
      t::csmptp(c) = c == 1 ? "o " : "? ";
    }
    t::allig(8, errmes);
    t::ngalrd(8, errmes);
    // Defaults that the tests change for single reads. File number 1 just means "not the
    // terminal"; the unit that is read comes from the actun argument.
    for (std::int32_t k = 1; k <= 8; ++k) {
      t::igtbn(k) = k;
      t::rdcsn(k) = 1;
      t::rdfln(k) = 1;
      t::rdhd(k) = "MAPI";
    }
    auto& cb = ngcallbacks::callbacks;
    // The callbacks are global and hold a pointer to this model, so they must be cleared before
    // the model goes away; the fixture's destructor does that.
    cb.ngctp = [this](std::int32_t n, ngbas1::tpcsvcrpointers&, ngbas1::tpcsvcdpointers&,
                      ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers&, rt::text_ref) {
      auto& v = n == 1 ? mapi : n == 2 ? mapt : plain;
      i.pivalues1 = rt::farray_view<std::int32_t, 1>(v.data(), static_cast<std::int64_t>(v.size()));
    };
    cb.ngal1cv2 = [this](bool, bool, std::int32_t, rt::text_ref) { ++allocations; };
  }
};

// Members are built in the order written, so run is set up before the model fills the global
// tables and is torn down after it.
struct SetMappings : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  MappingModel model;
  std::int32_t unit = kx_testing::file_run::new_unit();
  // ngrmpe looks at the first entry of each array, which is the one that use() sets.
  rt::farray<std::int32_t, 1> full{15}, args{15}, elts{15};
  rt::ftext<3> dftopt;

  SetMappings() { use(1, 1, 0); }
  // Puts back the globals that tests change, so that pass flags, a terminal stream or callbacks do
  // not leak into the next test. The model still exists while this body runs.
  ~SetMappings() override {
    ngcallbacks::callbacks = {};
    dialogue::state.terminal = nullptr;
    fvinc1::prelim = false;
    ngrun1::fstpas = false;
    fvinc1::rdtun = 0;
  }
  void use(std::int32_t fullset, std::int32_t argset, std::int32_t eltno) {
    full(1) = fullset;
    args(1) = argset;
    elts(1) = eltno;
  }
  // A Header Array file with the given character headers, open on `unit`.
  void har_file(const std::function<void()>& body) {
    // The file is written through body and then reopened, so that the reads work on a finished
    // file.
    har_test_units::open_stream(unit, "names.har", rt::open_status::replace);
    har_files::ensure_har_file_index(unit);
    body();
    har_test_units::reopen_har(unit, "names.har");
  }
  void strings(std::string_view header, const std::vector<std::string>& v, std::int32_t len = 12) {
    // Packs the strings into rows of len characters padded with blanks, cutting longer ones. An
    // empty list still gets one row, as in ngrmpe.
    std::vector<char> buf(static_cast<std::size_t>(len) * std::max<std::size_t>(v.size(), 1), ' ');
    for (std::size_t k = 0; k < v.size(); ++k) v[k].copy(buf.data() + k * len, std::min<std::size_t>(v[k].size(), len));
    const auto n = static_cast<std::int32_t>(v.size());
    putcv(unit, header, rt::text_array_view(buf.data(), static_cast<std::size_t>(len), std::max(n, 1)),
          std::max(n, 1), 1, n, len, "", errmes);
  }
  void read(std::int32_t igno) {
    // A local copy, so that a read which switches actun to another unit leaves the fixture's unit
    // alone.
    std::int32_t actun = unit;
    ngrmpe(igno, actun, full, args, elts, 4, false, dftopt, errmes);
  }
  // Gives the exit code: 1 where the user's input is at fault, 4 for a program error.
  int stop_of(std::int32_t igno) {
    return kx_testing::exit_code_of([&] { read(igno); });
  }
};

TEST_F(SetMappings, HeaderArrayNamesGivePositionsInTheCodomain) {
  har_file([&] {
    // Mixed case on purpose: "prim" and "PRIM" must both give 1, "Sec" and "sec" both 2.
    strings("MAPI", {"prim", "PRIM", "Sec", "sec", "TertiarySect"});
    strings("MAPS", {"sec"});
    strings("MAPT", {"prim", "sec", "tertiarysect"});
    strings("MAPE", {"prim"});
    strings("LONG", {"prim", "sec", "tertiarysectXYZ", "sec", "prim"}, 15);
  });
  read(1);
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{1, 1, 2, 2, 3}));
  EXPECT_THAT(run.out_lines(), Contains("  Reading the values of set mapping 'MAPI'"));
  EXPECT_GE(model.allocations, 1);

  // Over a subset of the domain: only its elements change, at their
  // positions in the domain.
  model.mapi.assign(5, 0);
  t::rdhd(2) = "MAPS";
  // SUB2 holds just manu, the third element of IND, so the one name "sec" must land as value 2 in
  // position 3.
  use(1, 4, 0);
  read(2);
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{0, 0, 2, 0, 0}));
  EXPECT_THAT(run.out_lines(), Contains("  Reading the values of set mapping 'MAPI(SUB2)'"));

  // One element: the fourth of the domain.
  t::rdhd(3) = "MAPE";
  use(1, 1, 4);
  read(3);
  // Position 3 still holds the 2 of the read before, which shows that reading one element leaves
  // the others as they were.
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{0, 0, 2, 1, 0}));
  EXPECT_THAT(run.out_lines(), Contains("  Reading the values of set mapping 'MAPI(\"util\")'"));

  // Over an intertemporal subset: shifted by its offset.
  t::rdcsn(4) = 2;
  t::rdhd(4) = "MAPT";
  // TFUT is t2 to t4, so names 1 to 3 land in positions 3 to 5 of TIME.
  use(5, 6, 0);
  read(4);
  EXPECT_EQ(model.mapt, (std::vector<std::int32_t>{0, 0, 1, 2, 3}));

  // Strings longer than a name are cut to it.
  t::rdhd(5) = "LONG";
  // The header's strings are 15 long. "tertiarysectXYZ" loses its last three characters and then
  // matches element 3.
  use(1, 1, 0);
  read(5);
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{1, 2, 3, 2, 1}));
}

TEST_F(SetMappings, HeaderArrayRefusals) {
  har_file([&] {
    // One name fewer than IND has elements, so the count stops the read before any name is looked
    // up.
    strings("FOUR", {"prim", "sec", "sec", "prim"});
    // "se" is the start of "sec" but must not match it: a lookup needs the whole name.
    strings("PREF", {"prim", "se", "sec", "sec", "prim"});
    std::vector<float> r = {1, 2, 3, 4, 5};
    // Five values each in the real and integer headers, the count a read of MAPI expects, so the
    // type is the one thing wrong.
    putrm(unit, "REAL", r, 5, 1, 5, 1, "", errmes);
    std::vector<std::int32_t> i = {1, 2, 3, 4, 5};
    putim(unit, "INTS", i, 5, 1, 5, 1, "", errmes);
  });
  const struct {
    std::string header, stop;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {"FOUR", "E-Unexpected number of strings", 1,
       {" ", "  %% Error reading elements for set mapping 'MAPI'.", " ",
        "   Expected 5 strings at header 'FOUR' but found 4"}},
      {"PREF", "E-Element not in codomain", 1,
       {" ", "  %% The element 'se' is not in the codomain of", "      the set mapping 'MAPI'."}},
      {"REAL", "E-Expected character data, found real data", 1,
       {" ", "  Expected character data, found real data", "   at header 'REAL'."}},
      {"INTS", "E-Expected character data, found integer data", 1,
       {" ", "  Expected character data, found integer data", "   at header 'INTS'."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // Drops the output of the case before, so a message found below belongs to this case.
    run.clear();
    t::rdhd(1) = c.header;
    EXPECT_EQ(stop_of(1), c.code);
    EXPECT_EQ(std::string(errmes.trimmed()), c.stop);
    const auto lines = run.out_lines();
    // Looks for the expected lines as one unbroken block, since other output may come before and
    // after them.
    auto at = std::search(lines.begin(), lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_NE(at, lines.end()) << run.out();
  }
}

TEST_F(SetMappings, TextDataFileNames) {
  // A text data file: its how-much-data line, then one name a line.
  auto text_file = [&](const std::string& content) {
    (void)rt::close_unit(unit);
    kx_testing::file_run::put_file("names.txt", content);
    rt::open_spec spec{.name = "names.txt", .status = rt::open_status::old};
    ASSERT_TRUE(rt::open_unit(unit, spec).ok());
  };
  // A blank header is what makes ngrmpe treat the file as a text data file.
  t::rdhd(1) = "    ";
  // Has CRLF line ends and a comment line before the how-much-data line. The first three names are
  // found, so the stop comes at the fourth.
  text_file("! sectors of industries\r\n5 strings length 12 col_order ;\r\nprim\r\nSEC\r\nsec\r\nter\r\nprim\r\n");
  EXPECT_EQ(stop_of(1), 1);  // "ter" is not "tertiarysect"
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Element not in codomain");
  text_file("5 strings length 12 col_order ;\nprim\nSEC\nsec\ntertiarysect\nprim\n");
  read(1);
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{1, 2, 2, 3, 1}));
  // The order option on the how-much-data line comes back through dftopt, which holds three
  // characters here, so "col_order" shows as "col".
  EXPECT_EQ(std::string(dftopt.view()), "col");

  const struct {
    std::string content, stop;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {"5 strings length 15 ;\nprim\n", "E-Unexpected length of strings", 1,
       {" ", "  %% Error reading elements for set mapping 'MAPI'.", " ",
        "  Found strings of length 15 but expect strings of length 12 or less."}},
      {"4 strings length 12 ;\nprim\n", "E-Unexpected number of strings", 1,
       {" ", "  %% Error reading elements for set mapping 'MAPI'.", " ",
        "   Expected 5 strings at header '' but found 4"}},
      // The file ends among the names, or before any how-much-data line.
      {"5 strings length 12 ;\nprim\nsec\n", "", 1, {"   **STOP since end of file reached during"}},
      {"! nothing but a comment\n", "", 1, {"   **STOP since end of file reached during"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    run.clear();
    text_file(c.content);
    EXPECT_EQ(stop_of(1), c.code);
    // text_read_stop hands on a view of errmes and does not change it, so for the end-of-file
    // cases it says nothing about this stop; the output lines are compared instead.
    if (!c.stop.empty()) {
      EXPECT_EQ(std::string(errmes.trimmed()), c.stop);
    }
    const auto lines = run.out_lines();
    EXPECT_NE(std::search(lines.begin(), lines.end(), c.lines.begin(), c.lines.end()), lines.end()) << run.out();
  }
}

TEST_F(SetMappings, ProgramDefectsStop) {
  t::rdcsn(1) = 3;  // not a mapping
  // Exit code 4, not 1: a statement that names something other than a mapping is a program error,
  // not a mistake in the data.
  EXPECT_EQ(stop_of(1), 4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Expect set mapping here");
  t::rdcsn(1) = 1;
  t::cstp(1) = 'r';  // a mapping is an integer coefficient
  EXPECT_EQ(stop_of(1), 4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Expect set mapping here");
  t::cstp(1) = 'i';
  // Two names, as many as OTHER has elements. The count is checked before the subset, so with
  // another number the stop would be about the count.
  har_file([&] { strings("MAPI", {"prim", "sec"}); });
  use(1, 7, 0);
  run.clear();
  EXPECT_EQ(stop_of(1), 4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Not a subset");
  EXPECT_THAT(run.out_lines(), Contains(" ArgSetNo(1)=7, FullArgSetNo(1)=1"));
}

TEST_F(SetMappings, TerminalNamesOfThePreliminaryPassServeTheFirstPass) {
  // The terminal-data file, written in the preliminary pass.
  const std::int32_t rdtun = kx_testing::file_run::new_unit();
  har_test_units::open_stream(rdtun, "terminal.har", rt::open_status::replace);
  // ngrmpe adds a header to this file itself in the preliminary pass, so the index must be there
  // before the read.
  har_files::ensure_har_file_index(rdtun);
  fvinc1::rdtun = rdtun;
  fvinc1::prelim = true;
  // "ter" is the first name typed, so the read stops there, before any names are written to the
  // terminal-data file.
  std::istringstream typed("ter\nPrim\n");
  dialogue::state.terminal = &typed;
  // File number -1 sends read 2 to the terminal.
  t::rdfln(2) = -1;
  t::rdhd(2) = "    ";
  use(1, 3, 0);  // over SUB1: mine and manu
  model.mapi.assign(5, 0);
  // The codomain's third element is "tertiarysect": "ter" is not it.
  EXPECT_EQ(stop_of(2), 1);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Element not in codomain");

  std::istringstream typed2("TertiarySect\nPrim\n");
  dialogue::state.terminal = &typed2;
  run.clear();
  read(2);
  // The names go to mine and manu, positions 2 and 3 of IND: "TertiarySect" gives 3 and "Prim"
  // gives 1.
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{0, 3, 1, 0, 0}));
  const auto lines = run.out_lines();
  const std::vector<std::string> prompt = {
      " ",
      "  Reading the values of set mapping 'MAPI(SUB1)'",
      " ",
      "  Reading the set mapping 'MAPI' which maps",
      "   the set 'IND' into the set 'SEC'.",
      " Just reading where the mapping maps the elements of ",
      "  the subset SUB1.",
      " ",
      "  Expecting 2 character strings, all elements of",
      "   the set 'SEC'. Please input them one per line.",
  };
  // Stops the test here if there is too little output, as the range taken on the next line would
  // otherwise run past the end.
  ASSERT_GE(lines.size(), prompt.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(prompt.size())),
            prompt);

  // The first pass reads the same names back without a prompt.
  har_test_units::reopen_har(rdtun, "terminal.har");
  rt::ftext<70> lname;
  // Two names of 12 characters each.
  std::vector<char> back(24, ' ');
  std::int32_t nsread = 0, chl = 0;
  // The header is the read number as four digits, so read 2 is kept under "0002".
  getcvn(rdtun, "0002", rt::text_array_view(back.data(), 12, 2), 2, 1, nsread, chl, lname, errmes);
  // The names are kept as typed, capitals included, and padded to 12 characters; case is ignored
  // in the lookup and not changed in what is saved.
  EXPECT_EQ(std::string(back.data(), 24), "TertiarySectPrim        ");
  EXPECT_EQ(std::string(lname.trimmed()), "Strings for NGRMPE: Read number 0002 from terminal");

  fvinc1::prelim = false;
  ngrun1::fstpas = true;
  // An empty terminal, so the values expected below cannot have been typed again.
  std::istringstream nothing("");
  dialogue::state.terminal = &nothing;
  model.mapi.assign(5, 0);
  run.clear();
  // Starts at 0 to show that ngrmpe itself switches to the terminal-data file. The call is made
  // directly because read() would hide the changed actun.
  std::int32_t actun = 0;
  ngrmpe(2, actun, full, args, elts, 4, false, dftopt, errmes);
  EXPECT_EQ(actun, rdtun);
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{0, 3, 1, 0, 0}));
  EXPECT_THAT(run.out(), Not(HasSubstr("Expecting")));
}

TEST_F(SetMappings, TerminalReadOfOneElementInALaterPass) {
  std::istringstream typed("sec\n");
  dialogue::state.terminal = &typed;
  // Neither the preliminary nor the first pass is set, so the name is taken from the terminal and
  // not saved. The header of read 6 is still "MAPI" but plays no part.
  t::rdfln(6) = -1;
  use(1, 1, 5);
  read(6);
  // serv is the fifth element of IND and "sec" the second of SEC, so just position 5 changes, to
  // 2.
  EXPECT_EQ(model.mapi, (std::vector<std::int32_t>{0, 0, 0, 0, 2}));
  EXPECT_THAT(run.out_lines(), Contains(" Just reading where the mapping maps the element \"serv\"."));
  EXPECT_THAT(run.out_lines(), Contains("  Expecting 1 character strings, all elements of"));
}

// ---- Checks of mappings computed by formulas --------------------------------

struct MappingChecks : SetMappings {
  // Compares the start of the output, so the expected lines must come first and in order. A
  // mapping already checked is skipped without a stop, so a second call for the same one needs
  // reset_state() first.
  void check_stops(std::int32_t csno, const std::string& stop, const std::vector<std::string>& lines) {
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngchmr(true, csno, errmes); }), 1);
    EXPECT_EQ(std::string(errmes.trimmed()), stop);
    const auto out = run.out_lines();
    ASSERT_GE(out.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(lines.size())), lines);
  }
};

TEST_F(MappingChecks, EveryValueOutOfRangeIsReportedBeforeTheStop) {
  // SEC has three elements, so 0 and 4 lie just outside the range on either side, while 1 and 3 at
  // its ends must pass.
  model.mapt = {1, 2, 0, 3, 4};
  check_stops(2, "E-Set mapping goes out of range",
              {" ", "  %% The value 0 in position 3 of set mapping 'MAPT'", "      is out of range.",
               "  (This value should be between 1 and 3.)", " ", "  %% The value 4 in position 5 of set mapping 'MAPT'",
               "      is out of range.", "  (This value should be between 1 and 3.)"});
}

TEST_F(MappingChecks, OntoNamesEachCodomainElementMissed) {
  // Everything maps to "sec", so elements 1 and 3 are missed. Both are reported, with a single
  // blank line ahead of them.
  model.mapi = {2, 2, 2, 2, 2};
  check_stops(1, "E-Mapping MAPI         is not onto",
              {" ", "  %% Set mapping \"MAPI\" is not onto since nothing from",
               "   set \"IND\" maps onto element \"prim\" of set \"SEC\".",
               "  %% Set mapping \"MAPI\" is not onto since nothing from",
               "   set \"IND\" maps onto element \"tertiarysect\" of set \"SEC\"."});
  // Without this the second check of MAPI would be skipped, as its key was recorded before the
  // first one stopped.
  mapping_methods::reset_state();
  // Any letter but 'k' makes the message give the element's number in place of its name.
  t::stelst(2) = 'u';
  model.mapi = {1, 1, 2, 2, 1};
  check_stops(1, "E-Mapping MAPI         is not onto",
              {" ", "  %% Set mapping \"MAPI\" is not onto since nothing from",
               "   set \"IND\" maps onto element number 3 of set \"SEC\"."});
}

TEST_F(MappingChecks, EachMappingIsCheckedOncePerRun) {
  model.mapi = {1, 2, 3, 1, 1};
  // With dothis false the call returns before it touches the record, so the check after it still
  // takes place.
  ngchmr(false, 1, errmes);
  EXPECT_FALSE(mapping_methods::mapping_checked.hash_entries);  // nothing done, nothing made
  ngchmr(true, 1, errmes);
  EXPECT_EQ(run.out(), "");
  // Values that would stop the run if they were looked at, so the silence below shows that the
  // check was skipped.
  model.mapi = {0, 0, 0, 0, 0};
  ngchmr(true, 1, errmes);  // already checked: not looked at again
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(kx_dict_str_int::dict_str_int_volume(mapping_methods::mapping_checked), 40);
  // Keys are built from the coefficient number minus 1000: coefficient 1 gives 1 - 1000 = -999.
  EXPECT_TRUE(kx_dict_str_int::dict_str_int_haskey(mapping_methods::mapping_checked, "mp-999"));

  // Not declared onto: only the range counts.
  model.mapt = {1, 1, 1, 1, 1};
  ngchmr(true, 2, errmes);
  EXPECT_EQ(run.out(), "");

  t::csmptp(1) = "x ";
  // In range and onto, so the letter 'x' is the one thing left to stop on.
  model.mapi = {1, 2, 3, 1, 1};
  mapping_methods::reset_state();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngchmr(true, 1, errmes); }), 4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-Unexpected ONTOCH: x");
}

TEST(MapChecks, SubsetStatementsAndMappingsNeverShareAKey) {
  kx_testing::fresh_run run;
  // Subset statement 5 and mapping 1005 would both be "5" without prefixes.
  EXPECT_FALSE(mapping_methods::checked_before(mapping_methods::subset_key(5)));
  // 1005 - 1000 = 5, so the keys are "mp5" and "ss5". The first question about a key answers false
  // and records it; the second answers true.
  EXPECT_FALSE(mapping_methods::checked_before(mapping_methods::mapping_key(1005)));
  EXPECT_TRUE(mapping_methods::checked_before(mapping_methods::subset_key(5)));
  EXPECT_TRUE(mapping_methods::checked_before(mapping_methods::mapping_key(1005)));
  // Two entries after four questions: asking again about a known key adds nothing.
  EXPECT_EQ(kx_dict_str_int::dict_str_int_size(mapping_methods::mapping_checked), 2);
}

}  // namespace
