// A realistic run of the set statements: a model written with the fixture
// writer, its tables read as the main program reads them, the names of the
// table file loaded through the element work file (ngrfe, ngtem, ngmels),
// then, in statement order, the set statements (sets of every element
// source), the subset statements (every subset kind) and reads of set
// mappings by element names (from the data file and from the Stored-input
// file) in a preliminary pass and in the passes after it; and the same model
// with every name settled by the translator, run without a preliminary pass.
// Sizes, short and long names, maps, mapping values and the store equal
// values worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_units.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/auxiliary_tables.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/base/ngdebg.h"
#include "solver/model/sets/element_store.h"
#include "solver/model/sets/mapping_methods.h"
#include "solver/model/sets/ngniss.h"
#include "solver/model/sets/ngst.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using kx_testing::aux_fixture;
using kx_testing::aux_model;
using kx_testing::axt_header;
using ::testing::ElementsAreArray;
namespace t = nbngcom1;

// Sets of the model, by number.
enum : std::int32_t { REG = 1, COM, TIME, NEWREG, REG2, RC, BIGCOM, RANKED, NSET };
// The sets the subset statements add.
enum : std::int32_t { NORTHEAST = NSET, ALLREG, UNK, OTHERREG, TIME2, NSET2 };

// The store after the preliminary pass, worked out by hand: the names of
// the table file first (REG), then each run-time set in statement order.
const std::vector<std::string> kStore = {
    // REG (table file; the blank long name becomes the name)
    "north/North region", "south/south", "east/East region",
    // COM (header COMS of the data file; size from the header)
    "food/Food products", "mfg/mfg", "svc/Services",
    // TIME: stem "t", 0 .. 3
    "t[0]/t[0]", "t[1]/t[1]", "t[2]/t[2]", "t[3]/t[3]",
    // NEWREG = (REG - "south") u "west"
    "north/North region", "east/East region", "west/west",
    // REG2 = REG
    "north/North region", "south/south", "east/East region",
    // RC = REG x COM, the first factor fastest
    "north_food/north.food", "south_food/south.food", "east_food/east.food", "north_mfg/north.mfg",
    "south_mfg/south.mfg", "east_mfg/east.mfg", "north_svc/north.svc", "south_svc/south.svc", "east_svc/east.svc",
    // BIGCOM: the elements of COM with the flags 1, 0, 1
    "food/Food products", "svc/Services",
    // RANKED: COM ranked down by VAL = 2, 5, 1
    "mfg/mfg", "food/Food products", "svc/Services"};

const std::vector<std::int32_t> kSizes = {3, 3, 4, 3, 3, 9, 2, 3};
const std::vector<std::int32_t> kStarts = {1, 4, 7, 11, 14, 17, 26, 28};

struct RealisticRun : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  aux_fixture fx;
  std::int32_t axtun = 0;
  typed_storage::storage storage;

  // Runs `body`; a stop fails the test with the run's output.
  template <class F>
  void must_run(F&& body) {
    if (kx_testing::exit_code_of(std::forward<F>(body)) != -1) FAIL() << run.out() << run.err();
  }

  ~RealisticRun() override {
    rt::close_all_units();
    psimmod1::reset_state();
  }

  // The model: one set statement per set; the condition subset of BIGCOM
  // in COM; the data file holding COM's names.
  static aux_model model(bool translator_settled, bool subsets = false) {
    aux_model m;
    const auto set = [&](aux_model::set s) { m.sets.push_back(std::move(s)); };
    const char f = 'f';
    // Run-time names have no place on the table file; names settled by the
    // translator follow one another in set order.
    const auto at = [&](std::int32_t s) { return translator_settled ? kStarts[static_cast<std::size_t>(s - 1)] : 0; };
    set({.stnam = "REG", .stszub = 3, .stadd = 1, .stelst = 'f', .stszst = 'f'});
    set({.stnam = "COM", .stszub = 5, .stadd = at(COM), .stelhd = "COMS", .stelfn = 1,
         .stelst = translator_settled ? f : 'r', .stszst = translator_settled ? 'f' : 'e'});
    set({.stnam = "TIME", .stszub = 4, .stadd = at(TIME), .stelst = translator_settled ? f : 'i', .sttp = 'i',
         .stisin = 0, .stiein = 3, .stistm = "t", .stszst = 'i'});
    set({.stnam = "NEWREG", .stszub = 3, .stadd = at(NEWREG), .stelst = translator_settled ? f : 'E',
         .stiscn = -150, .stiecn = -150, .stszst = 'f',
         .setexp = {REG, ngbas1::complementint, -21, ngbas1::unionint, -22}, .singletons = {"south", "west"}});
    set({.stnam = "REG2", .stszub = 3, .stadd = at(REG2), .stelst = translator_settled ? f : '=', .stiscn = -130,
         .stiecn = -130, .stisin = REG, .stszst = 'f'});
    set({.stnam = "RC", .stszub = 9, .stadd = at(RC), .stelst = translator_settled ? f : 'p', .stiscn = -140,
         .stiecn = -140, .stisin = REG, .stiein = COM, .stszst = 'f'});
    set({.stnam = "BIGCOM", .stszub = 3, .stadd = at(BIGCOM), .stelst = translator_settled ? f : 'F',
         .stiscn = -200, .stiecn = -200, .stisin = COM, .stiein = 1, .stszst = 'f'});
    set({.stnam = "RANKED", .stszub = 3, .stadd = at(RANKED), .stelst = translator_settled ? f : 'R',
         .stiscn = -210, .stiecn = -210, .stisin = COM, .stiein = 1, .stistm = "d", .stszst = 'f'});
    m.coefficients.push_back({.csnam = "VAL", .sets = {COM}});
    if (translator_settled) {
      // The translator knew COM's size and gave BIGCOM its own.
      m.sets[COM - 1].stszub = 3;
      m.sets[BIGCOM - 1].stszub = 2;
    }
    m.subsets.push_back({.ssltsn = BIGCOM, .ssbgsn = COM, .sstp = 'f'});
    m.files.push_back({.flsm = 'y', .fltyp = "old", .flfm = 'h', .fllnam = "SETDATA"});
    for (std::int32_t s = 1; s < NSET; ++s) m.statements.push_back({.igtp = "st", .igtbn = s});
    if (subsets) add_subsets(m);
    return m;
  }

  // Sets and subsets of every kind, their statements in model order:
  //   NORTHEAST = REG - "south"       subset of REG ("e")
  //   ALLREG = NEWREG u REG           REG a subset of it ("e"), NORTHEAST
  //                                   too, through REG ("s")
  //   UNK, one element unknown by name, the element numbers of its subset
  //   of REG on the data file ("n"); OTHERREG = REG - UNK, its elements
  //   unknown, a subset of REG ("C"); TIME2 = t[1], t[2] in TIME.
  static void add_subsets(aux_model& m) {
    const auto st = [&](std::int32_t s) { m.statements.push_back({.igtp = "st", .igtbn = s}); };
    const auto ss = [&](std::int32_t little, std::int32_t big, char kind, std::string header = "") {
      m.subsets.push_back({.ssltsn = little, .ssbgsn = big, .ssenfn = header.empty() ? 0 : 1, .ssenhd = header,
                           .sstp = kind});
      m.statements.push_back({.igtp = "ss", .igtbn = static_cast<std::int32_t>(m.subsets.size())});
    };
    m.statements.push_back({.igtp = "ss", .igtbn = 1});  // BIGCOM in COM, the condition subset
    m.sets.push_back({.stnam = "NORTHEAST", .stszub = 2, .stelst = 'E', .stiscn = -150, .stiecn = -150,
                      .stszst = 'f', .setexp = {REG, ngbas1::complementint, -21}, .singletons = {"south"}});
    st(NORTHEAST);
    ss(NORTHEAST, REG, 'e');
    m.sets.push_back({.stnam = "ALLREG", .stszub = 4, .stelst = 'E', .stiscn = -150, .stiecn = -150, .stszst = 'f',
                      .setexp = {NEWREG, ngbas1::unionint, REG}});
    st(ALLREG);
    ss(REG, ALLREG, 'e');
    ss(NORTHEAST, ALLREG, 's');
    m.sets.push_back({.stnam = "UNK", .stszub = 1, .stelst = 'u', .stszst = 'f'});
    st(UNK);
    ss(UNK, REG, 'n', "UNKN");
    m.sets.push_back({.stnam = "OTHERREG", .stszub = 2, .stelst = 'u', .stiscn = -100, .stiecn = -100,
                      .stisin = REG, .stiein = UNK, .stszst = 'f', .setexp = {REG, ngbas1::complementint, UNK}});
    st(OTHERREG);
    ss(OTHERREG, REG, 'C');
    m.sets.push_back({.stnam = "TIME2", .stszub = 2, .stelst = 'i', .sttp = 'i', .stisin = 1, .stiein = 2,
                      .stistm = "t", .stszst = 'i'});
    st(TIME2);
    ss(TIME2, TIME, 'e');
    // Two set mappings read by element names: MAPRC (REG onto COM) from the
    // data file, MAPNE (NORTHEAST into REG) at the terminal, answered from
    // the Stored-input file.
    m.coefficients.push_back(
        {.csnam = "MAPRC", .sets = {REG}, .cstp = 'i', .csmpdm = REG, .csmpcd = COM, .csmptp = "o "});
    m.coefficients.push_back(
        {.csnam = "MAPNE", .sets = {NORTHEAST}, .cstp = 'i', .csmpdm = NORTHEAST, .csmpcd = REG, .csmptp = "? "});
    m.reads.push_back({.rdfln = 1, .rdinit = 'y', .rdhd = "MAPF", .rdtp = 'e'});
    m.reads.push_back({.rdfln = -1, .rdinit = 'y', .rdhd = "", .rdtp = 'e'});
    m.statements.push_back({.igtp = "rd", .csr = {2}, .igtbn = 1});
    m.statements.push_back({.igtp = "rd", .csr = {3}, .igtbn = 2});
  }

  // Writes the model, with the names of the sets of status "f" under STEL
  // and LSTL, and the data file; reads the tables as the main program does.
  void start_up(bool translator_settled, bool subsets = false) {
    fx.use_model(model(translator_settled, subsets));
    std::vector<std::string> shortnames, longnames;
    const std::size_t nf = translator_settled ? kStore.size() : 3;
    for (std::size_t k = 0; k < nf; ++k) {
      const auto slash = kStore[k].find('/');
      shortnames.push_back(kStore[k].substr(0, slash));
      const std::string l = kStore[k].substr(slash + 1);
      longnames.push_back(k == 1 ? "" : l);  // south's long name is blank on file
    }
    fx.spoil_axt = [=](std::vector<axt_header>& hs) {
      hs.push_back({.name = "STEL", .clen = 12, .strings = shortnames});
      hs.push_back({.name = "LSTL", .clen = 40, .strings = longnames});
    };
    const std::string stem = run.path("model");
    fx.write(stem);
    data_file();

    // The auxiliary files found, split by loops and opened.
    rt::ftext<512> axsfil{stem}, axtfil{stem};
    std::int32_t axsun = 0;
    bool axsop = false, axtop = false;
    ngoaxf("ng", axsfil, axtfil, axsun, axtun, axsop, axtop, false, errmes);
    axs_values v;
    ngraxs(axsun, kAxsVersion, v, errmes);
    model_startup::copy_counts(v);
    model_startup::allocate_model_tables(kx_testing::spare_capacities(v, 3), errmes);
    model_startup::read_status_and_updates(axtun, errmes);
    rt::ftext<40> datext{fx.datepg};
    std::int32_t numucs = 0;
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    t::afn(1, 1) = run.path("sets.har");

    // The element names of the table file; the sources kept, then known.
    std::int32_t el2un = 0;
    ngrfe(axtun, t::mmnst, t::numst, t::stelst, t::stadd, t::stszub, el2un, errmes);
    ngtem(t::mmnst, t::numst, t::stelst, t::stadd, t::stszub, el2un, errmes);
    for (std::int32_t s = 1; s <= t::numst; ++s) t::stelstorig(s) = t::stelst(s);
    ngmels(t::mmnst, t::numst, t::stelst, errmes);
    storage.install();
    ngrun1::rdun = kx_testing::file_run::new_unit("RDUN  ");
    ngrun1::lfnord = 0;
    ngrun1::rdfsno = 1;
    fvinc6::allssm("p", 1, errmes);
  }

  void data_file() {
    const std::int32_t unit = kx_testing::file_run::new_unit("TEST  ");
    const std::string name = run.path("sets.har");
    har_test_units::open_stream(unit, name, rt::open_status::replace);
    har_files::ensure_har_file_index(unit);
    const std::vector<std::string> coms = {"food:::Food products", "mfg", "svc:::Services"};
    std::vector<char> buf(3 * 40, ' ');
    for (std::size_t k = 0; k < coms.size(); ++k) coms[k].copy(buf.data() + k * 40, coms[k].size());
    putcv(unit, "COMS", rt::text_array_view(buf.data(), 40, 3), 3, 1, 3, 40, "", errmes);
    const std::vector<std::string> images = {"mfg", "FOOD", "svc"};  // of north, south, east
    std::vector<char> names(3 * 12, ' ');
    for (std::size_t k = 0; k < images.size(); ++k) images[k].copy(names.data() + k * 12, images[k].size());
    putcv(unit, "MAPF", rt::text_array_view(names.data(), 12, 3), 3, 1, 3, 12, "", errmes);
    std::vector<std::int32_t> unk = {2};  // UNK is REG's second element
    putim(unit, "UNKN", unk, 1, 1, 1, 1, "", errmes);
    har_files::remove_har_file_index(unit);
    (void)rt::close_unit(unit);
  }

  // What the condition routine of BIGCOM leaves before the statement: the
  // map of the condition subset at the next free entries, one flag per
  // element of COM.
  void condition_flags() {
    const std::int64_t start = fvinc6::nssmp + 1;
    ngincpi8(fvinc6::nssmp + 3, fvinc6::dssmp, "DSSMP", errmes);
    t::ssmpst(1) = start;
    const std::int64_t flags[] = {1, 0, 1};
    for (int k = 0; k < 3; ++k) fvinc6::ssmp(start + k) = flags[k];
  }

  // A read of a set mapping by element names, as the data actions carry it
  // out in the preliminary pass and the first pass, then its check.
  void mapping_read(std::int32_t igno) {
    const std::int32_t rdno = t::igtbn(igno), csno = t::rdcsn(rdno);
    if (!fvinc1::prelim && !ngrun1::fstpas) return;
    rt::farray<std::int32_t, 1> full(15), args(15), elts(15);
    full.fill(0);
    args.fill(0);
    elts.fill(0);
    full(1) = args(1) = t::csmpdm(csno);
    std::int32_t actun = t::rdfln(rdno) == -1 ? 0 : ngrun1::rdun;
    rt::ftext<3> dftopt;
    ngrmpe(igno, actun, full, args, elts, t::numss, false, dftopt, errmes);
    ngchmr(true, csno, errmes);
  }
  // The values of integer coefficient csno.
  std::vector<std::int32_t> values_of(std::int32_t csno) {
    ngbas1::tpcsvcrpointers r;
    ngbas1::tpcsvcdpointers d;
    ngbas1::tpcsvcipointers i;
    ngbas1::tpcscpointers c;
    ngctp(csno, r, d, i, c, errmes);
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= t::ssz(t::csmpdm(csno)); ++k) v.push_back(i.pivalues1(k));
    return v;
  }

  // VAL over COM, the values that rank it: food 2, mfg 5, svc 1.
  void ranking_values() {
    ngal1c(1, errmes);
    ngbas1::tpcsvcrpointers r;
    ngbas1::tpcsvcdpointers d;
    ngbas1::tpcsvcipointers i;
    ngbas1::tpcscpointers c;
    ngctp(1, r, d, i, c, errmes);
    const float values[] = {2, 5, 1};
    for (int k = 1; k <= 3; ++k) r.prvalues1(k) = values[k - 1];
  }

  void statements() {
    for (std::int32_t igno = 1; igno <= t::numig; ++igno) {
      if (t::igtp(igno) == "rd") {
        mapping_read(igno);
        continue;
      }
      if (t::igtp(igno) == "ss") {
        const std::int32_t ssno = t::igtbn(igno);
        if (t::sstp(ssno) == 'C') {
          ngssc(igno, errmes);
        } else if (t::sttp(t::ssltsn(ssno)) == 'i') {
          ngiss(igno, errmes);
        } else {
          ngniss(igno, errmes);
        }
        continue;
      }
      if (t::igtbn(igno) == BIGCOM && (fvinc1::prelim || !fvinc1::dopre)) condition_flags();
      if (t::igtbn(igno) == RANKED && !t::csisallocated(1)) ranking_values();
      ngst("ng", igno, true, errmes);
    }
  }

  static std::vector<std::string> store() {
    std::vector<std::string> v;
    for (std::int32_t p = 1; p <= fvinc1::tpstel; ++p) {
      v.push_back(std::string(fvinc3::stel(p).trimmed()) + "/" + std::string(fvinc3::longstel(p).trimmed()));
    }
    return v;
  }
  static std::vector<std::int32_t> column(const rt::farray<std::int32_t, 1>& c, std::int32_t to = NSET - 1) {
    std::vector<std::int32_t> v;
    for (std::int32_t s = 1; s <= to; ++s) v.push_back(c(s));
    return v;
  }
};

TEST_F(RealisticRun, PreliminaryPassSettlesEveryRunTimeSetAndLaterPassesLeaveThem) {
  fvinc1::dopre = fvinc1::runtel = fvinc1::runtsz = fvinc1::runtss = true;
  must_run([&] { start_up(false); });
  EXPECT_FALSE(std::filesystem::exists(run.path("model.el2")));
  EXPECT_EQ(fvinc1::tpstel, 3);

  fvinc1::prelim = true;
  must_run([&] { statements(); });
  EXPECT_EQ(column(t::ssz), kSizes);
  EXPECT_EQ(column(t::stszub), kSizes);
  EXPECT_EQ(column(t::stadd), kStarts);
  EXPECT_THAT(store(), ElementsAreArray(kStore));
  EXPECT_EQ(t::stist(TIME), 0);
  std::vector<std::int64_t> map;
  for (int k = 0; k < 3; ++k) map.push_back(fvinc6::ssmp(t::ssmpst(1) + k));
  EXPECT_EQ(map, (std::vector<std::int64_t>{1, 3, 0}));
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" Set 'RC'"));
  EXPECT_THAT(run.out_lines(), ::testing::Contains("   [Set has size 9.]"));

  // The first pass after it, and the passes after that: nothing acts.
  fvinc1::prelim = false;
  fvinc1::didpre = true;
  run.clear();
  for (const bool first : {true, false}) {
    ngrun1::fstpas = first;
    statements();
  }
  EXPECT_TRUE(run.out().empty()) << run.out();
  EXPECT_THAT(store(), ElementsAreArray(kStore));
  EXPECT_EQ(column(t::ssz), kSizes);
}

TEST_F(RealisticRun, SubsetsAndMappingsOfEveryKindInThePreliminaryPass) {
  fvinc1::dopre = fvinc1::runtel = fvinc1::runtsz = fvinc1::runtss = true;
  ngdebg::debg(243) = 1;  // kind "s" through the chain of subsets, not by names
  must_run([&] { start_up(false, true); });
  // The answers of the terminal read come from the Stored-input file; the
  // names typed in the preliminary pass are kept on the terminal-data file.
  kx_testing::file_run::put_file(run.path("run.sti"), "! images of north and east\nSouth\nnorth\n");
  const std::int32_t stiun = kx_testing::file_run::new_unit("STIUN ");
  ASSERT_TRUE(rt::open_unit(stiun, {.name = run.path("run.sti"), .status = rt::open_status::old,
                                    .access = rt::access_mode::sequential, .form = rt::form_kind::formatted})
                  .ok());
  kxssti('a', stiun, errmes);
  fvinc1::rdtun = kx_testing::file_run::new_unit("RDTUN ");
  har_test_units::open_stream(fvinc1::rdtun, run.path("terminal.har"), rt::open_status::replace);
  har_files::ensure_har_file_index(fvinc1::rdtun);
  fvinc1::prelim = true;
  must_run([&] { statements(); });
  ngdebg::debg(243) = 0;
  EXPECT_EQ(values_of(2), (std::vector<std::int32_t>{2, 1, 3}));  // MAPRC: mfg, food, svc
  EXPECT_EQ(values_of(3), (std::vector<std::int32_t>{2, 1}));     // MAPNE: south, north
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  Reading the values of set mapping 'MAPNE'"));

  std::vector<std::string> expected = kStore;
  for (const char* n : {"north/North region", "east/East region",                           // NORTHEAST
                        "north/North region", "east/East region", "west/west", "south/south",  // ALLREG
                        "t[1]/t[1]", "t[2]/t[2]"})                                           // TIME2
    expected.push_back(n);
  EXPECT_THAT(store(), ElementsAreArray(expected));
  std::vector<std::int32_t> sizes = kSizes;
  for (std::int32_t n : {2, 4, 1, 2, 2}) sizes.push_back(n);
  EXPECT_EQ(column(t::ssz, NSET2 - 1), sizes);
  // OTHERREG and UNK keep no names; the others follow one another.
  std::vector<std::int32_t> starts = kStarts;
  for (std::int32_t n : {31, 33, 0, 0, 37}) starts.push_back(n);
  EXPECT_EQ(column(t::stadd, NSET2 - 1), starts);

  const auto map = [](std::int32_t ssno) {
    std::vector<std::int64_t> v;
    for (std::int32_t k = 0; k < t::ssz(t::ssltsn(ssno)); ++k) v.push_back(fvinc6::ssmp(t::ssmpst(ssno) + k));
    return v;
  };
  EXPECT_EQ(map(1), (std::vector<std::int64_t>{1, 3}));     // BIGCOM in COM: by the condition
  EXPECT_EQ(map(2), (std::vector<std::int64_t>{1, 3}));     // NORTHEAST in REG ("e")
  EXPECT_EQ(map(3), (std::vector<std::int64_t>{1, 4, 2}));  // REG in ALLREG ("e")
  EXPECT_EQ(map(4), (std::vector<std::int64_t>{1, 2}));     // NORTHEAST in ALLREG ("s")
  EXPECT_EQ(map(5), (std::vector<std::int64_t>{2}));        // UNK in REG ("n")
  EXPECT_EQ(map(6), (std::vector<std::int64_t>{1, 3}));     // OTHERREG in REG ("C")
  EXPECT_EQ(t::ssios(7), 1);                                // TIME2 in TIME
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" 'OTHERREG' as a subset of 'REG'"));
  EXPECT_LE(fvinc6::nssmp, fvinc6::dssmp);

  // In the first pass after it the set and subset statements do not act
  // again; the mappings are read again, the terminal's names from the
  // terminal-data file without a prompt, and are not checked again.
  fvinc1::prelim = false;
  fvinc1::didpre = true;
  ngrun1::fstpas = true;
  har_test_units::reopen_har(fvinc1::rdtun, run.path("terminal.har"));
  run.clear();
  must_run([&] { statements(); });
  EXPECT_THAT(run.out(), ::testing::Not(::testing::HasSubstr("Set '")));
  EXPECT_THAT(run.out(), ::testing::Not(::testing::HasSubstr("as a subset of")));
  EXPECT_THAT(run.out(), ::testing::Not(::testing::HasSubstr("Expecting")));
  EXPECT_EQ(values_of(2), (std::vector<std::int32_t>{2, 1, 3}));
  EXPECT_EQ(values_of(3), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(map(3), (std::vector<std::int64_t>{1, 4, 2}));
  // Later passes: nothing at all.
  ngrun1::fstpas = false;
  run.clear();
  must_run([&] { statements(); });
  EXPECT_TRUE(run.out().empty()) << run.out();
}

TEST_F(RealisticRun, WithoutAPreliminaryPassTheFirstPassSettlesSizesOverTheTranslatorsNames) {
  // The translator settled every name: all on the table file, in set order.
  must_run([&] { start_up(true); });
  EXPECT_EQ(fvinc1::tpstel, static_cast<std::int32_t>(kStore.size()));
  ngrun1::fstpas = true;
  must_run([&] { statements(); });
  EXPECT_EQ(column(t::ssz), kSizes);
  EXPECT_EQ(column(t::stadd), kStarts);
  EXPECT_THAT(store(), ElementsAreArray(kStore));
  // The second pass does nothing.
  ngrun1::fstpas = false;
  run.clear();
  statements();
  EXPECT_TRUE(run.out().empty()) << run.out();
}

}  // namespace
