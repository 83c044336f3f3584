// The life cycle of the data-file versions: updated files created empty,
// the read and write files closed with their statuses, intermediate versions
// deleted after the cumulative solutions, an inaccurate last subinterval cut
// back to before "XXCR", temporary copies deleted at the end, and after a
// fatal error the updated files retained with their line.
#include "solver/model/datafiles/ngcdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "solver/base/termination.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/har_files.h"
#include "solver/model/datafiles/har_test_files.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using datafile_tests::headers_of;
namespace fs = std::filesystem;

// Slot 1 "base" (updated, fludst "y"), slot 2 "tariff" (read only, fludst
// "n"), slot 3 the extra slot.
struct FileLife : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  data_file_life::run_flags flags;

  FileLife() {
    using namespace nbngcom1;
    allfl(3, errmes);
    numfl = 2;
    afs.fill('n');
    const char* names[] = {"base", "tariff"};
    for (std::int32_t s = 1; s <= 2; ++s) {
      flsm(s) = true;
      fltyp(s) = "old";
      flfm(s) = 'h';
      fludst(s) = s == 1 ? 'y' : 'n';
      afn(s, 1) = std::string(names[s - 1]) + ".har";
      afn(s, 2) = std::string(names[s - 1]) + ".upd";
      for (std::int32_t v = 3; v <= 9; ++v) afn(s, v) = std::string(names[s - 1]) + ".ud" + std::to_string(v);
      afs(s, 1) = 'k';
    }
    flfm(3) = 'h';
    for (std::int32_t v = 3; v <= 9; ++v) afn(3, v) = "extra.ud" + std::to_string(v);
    kxunit("new", ngrun1::rdun, errmes);
    kxunit("new", ngrun1::wrun, errmes);
  }

  // "XX" headers hold text (the creation records), others two reals.
  static void put_header(std::int32_t un, const std::string& h, rt::text_ref e) {
    if (h.rfind("XX", 0) == 0) {
      rt::ftext<20> line("created here");
      putcv(un, h, rt::text_array_view(line.data(), 20, 1), 1, 1, 1, 20, "creation", e);
      return;
    }
    std::vector<float> v{1.0F, 2.0F};
    putrv(un, h, v, 2, 1, 2, 1, "values of " + h, e);
  }
  static void write_file(const std::string& name, const std::vector<std::string>& headers) {
    rt::errmes_t e;
    std::int32_t un = 0;
    bool ok = false;
    kxunit("new", un, e);
    opflpn(un, name, "new", "header", ok, e);
    for (const auto& h : headers) put_header(un, h, e);
    clnwhf(un, "keep", e);
    kxunit("end", un, e);
  }
  // A pass reading version `v` of slot `s`, or writing it.
  void reading(std::int32_t s, std::int32_t v) {
    bool ok = false;
    opflpn(ngrun1::rdun, std::string(rt::trim(nbngcom1::afn(s, v).view())), "old", "header", ok, errmes);
    ASSERT_TRUE(ok);
    ngrun1::lfnord = s;
    ngrun1::rdfsno = v;
    nbngcom1::afs(s, v) = 'r';
  }
  void writing(std::int32_t s, std::int32_t v, const std::vector<std::string>& headers = {"DATA"}) {
    bool ok = false;
    opflpn(ngrun1::wrun, std::string(rt::trim(nbngcom1::afn(s, v).view())), "new", "header", ok, errmes);
    ASSERT_TRUE(ok);
    for (const auto& h : headers) put_header(ngrun1::wrun, h, errmes);
    ngrun1::lfnowr = s;
    ngrun1::wrfsno = v;
    ngrun1::lffowr = 'h';
    nbngcom1::afs(s, v) = 'w';
  }
  std::string statuses(std::int32_t s) const {
    std::string out;
    for (std::int32_t v = 1; v <= 9; ++v) out += nbngcom1::afs(s, v);
    return out;
  }
  std::string trimmed() const { return std::string(rt::trim(errmes.view())); }
};

TEST_F(FileLife, UpdatedFilesAreCreatedEmptyAndOtherVersionsOnlyChecked) {
  ngrun1::wrfsno = 2;
  flags.extuf = true;
  nbngcom1::afn(3, 5) = "extra.ud5";
  ngocuf(flags, errmes);
  EXPECT_THAT(headers_of("base.upd"), IsEmpty());
  EXPECT_THAT(headers_of("tariff.upd"), IsEmpty());
  EXPECT_FALSE(fs::exists("extra.ud5"));  // the extra slot writes version 5, checked only

  // Versions 3 and 4 are not used without ucshm: nothing is checked.
  nbngcom1::afn(1, 3).blank();
  ngrun1::wrfsno = 3;
  ngocuf(flags, errmes);
  flags.ucshm = true;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1);
}

// A read-only file (a parameter file) has no names for the versions a pass
// writes: nothing is checked or created for it, while the updated file
// still is, and a blank name of an updated file is a fault.
TEST_F(FileLife, ReadOnlyFileWithoutVersionNamesIsPassedOver) {
  for (std::int32_t v = 2; v <= 7; ++v) nbngcom1::afn(2, v).blank();
  for (const std::int32_t wrfsno : {2, 5}) {
    ngrun1::wrfsno = wrfsno;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1) << wrfsno << " " << trimmed();
  }
  EXPECT_TRUE(fs::exists("base.upd"));
  EXPECT_FALSE(fs::exists("tariff.upd"));
  nbngcom1::afn(1, 5).blank();
  EXPECT_NE(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1);
  EXPECT_EQ(trimmed(), "E-AFN problem");
}

// Without a Header Array data file in the simulation the extra slot is
// checked only for what it holds: updated terminal data or saved
// FORMULA(INITIAL) data, or intermediate extra data.
TEST_F(FileLife, ExtraSlotWithoutDataFiles) {
  nbngcom1::flsm(1) = nbngcom1::flsm(2) = false;
  nbngcom1::afn(3, 5).blank();  // unnamed: a check would stop
  struct tcase {
    const char* what;
    std::int32_t wrfsno;
    bool extuf, suvfi, extif, ucshm;
    bool checked;
  };
  for (const tcase c : {tcase{"nothing updated", 2, false, false, false, false, false},
                        tcase{"terminal data updated", 2, true, false, false, false, true},
                        tcase{"FORMULA(INITIAL) data saved", 2, false, true, false, false, true},
                        tcase{"version 3 without ucshm", 3, false, false, true, false, false},
                        tcase{"version 3 of intermediate extra data", 3, false, false, true, true, true},
                        tcase{"version 6 of intermediate extra data", 6, false, false, true, false, true},
                        tcase{"version 6 without intermediate extra data", 6, true, false, false, false, false}}) {
    ngrun1::wrfsno = c.wrfsno;
    flags.extuf = c.extuf, flags.suvfi = c.suvfi, flags.extif = c.extif, flags.ucshm = c.ucshm;
    nbngcom1::afn(3, c.wrfsno == 2 ? 5 : c.wrfsno).blank();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }) != -1, c.checked) << c.what;
  }
}

// With data files updated but no extra data of any kind, the extra slot
// was never named: a one-step run and the end of a multi-step solution
// create the updated files and check nothing there.
TEST_F(FileLife, ExtraSlotNeverNamedWithoutExtraData) {
  for (std::int32_t v = 1; v <= 9; ++v) nbngcom1::afn(3, v).blank();
  for (const std::int32_t wrfsno : {2, 5}) {
    ngrun1::wrfsno = wrfsno;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1) << wrfsno << " " << trimmed();
  }
  EXPECT_TRUE(fs::exists("base.upd"));
  // Extra data to keep: the unnamed version is a fault again.
  flags.extif = true;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1);
  EXPECT_EQ(trimmed(), "E-AFN problem");
}

TEST_F(FileLife, RefusalsOfTheUpdatedFileSetUp) {
  struct tcase {
    const char* what;
    std::int32_t mmnfl;
    const char* base_upd;
    const char* message;
  };
  for (const tcase c : {tcase{"no room for the extra slot", 2, "base.upd", "MMNFL is less than NUMFL+1"},
                        tcase{"updated file in a missing folder", 3, "none/base.upd",
                              "E-Unable to open a header update file"}}) {
    nbngcom1::mmnfl = c.mmnfl;
    nbngcom1::afn(1, 2) = c.base_upd;
    ngrun1::wrfsno = 2;
    EXPECT_NE(kx_testing::exit_code_of([&] { ngocuf(flags, errmes); }), -1) << c.what;
    EXPECT_EQ(trimmed(), c.message) << c.what;
  }
}

// The status a closed read or write file leaves behind.
TEST_F(FileLife, ClosingRecordsTheStatusOfTheVersion) {
  struct tcase {
    bool read;
    std::int32_t version;
    bool postsim1, servant;
    char before, after;
  };
  for (const tcase c : {tcase{true, 1, false, false, 'r', 'k'}, tcase{true, 3, false, false, 'r', 'd'},
                        tcase{true, 7, false, false, 'r', 'd'}, tcase{true, 8, false, false, 'r', 'k'},
                        tcase{true, 3, true, false, 'r', 'k'}, tcase{true, 3, true, false, 'k', 'k'},
                        tcase{false, 2, false, false, 'w', 'k'}, tcase{false, 5, false, false, 'w', 'd'},
                        tcase{false, 5, false, true, 'w', 'k'}, tcase{false, 9, false, false, 'w', 'k'}}) {
    const std::string what = std::string(c.read ? "read" : "write") + " version " + std::to_string(c.version);
    psimmod1::postsimpass1 = c.postsim1;
    mslave::state.isslave = c.servant;
    if (c.read) {
      write_file(std::string(rt::trim(nbngcom1::afn(2, c.version).view())), {"AAAA"});
      reading(2, c.version);
    } else {
      writing(2, c.version);
    }
    nbngcom1::afs(2, c.version) = c.before;
    ngcdf('c', flags, errmes);
    EXPECT_EQ(nbngcom1::afs(2, c.version), c.after) << what;
    EXPECT_EQ(ngrun1::lfnord, 0);
    EXPECT_EQ(ngrun1::lfnowr, 0);
    EXPECT_EQ(ngrun1::lffowr, ' ');
  }
  EXPECT_THAT(headers_of("tariff.ud5"), ElementsAre("DATA"));  // the write file was closed whole
}

TEST_F(FileLife, InconsistenciesStop) {
  struct tcase {
    std::int32_t version;
    char status;
    char phase;
    const char* message;
  };
  for (const tcase c : {tcase{4, 'r', 'c', "E-Expect RDFSNO=3 during PostsimPass1"},
                        tcase{3, 'd', 'c', "E-Unexpected AFS(,3) value"}, tcase{0, 'n', 'x', "E-Unexpected PHASE"}}) {
    psimmod1::postsimpass1 = c.version != 0;
    ngrun1::lfnord = 0;
    if (c.version != 0) {
      write_file(std::string(rt::trim(nbngcom1::afn(1, c.version).view())), {"AAAA"});
      reading(1, c.version);
      nbngcom1::afs(1, c.version) = c.status;
    }
    EXPECT_NE(kx_testing::exit_code_of([&] { ngcdf(c.phase, flags, errmes); }), -1) << c.message;
    EXPECT_EQ(trimmed(), c.message);
  }
  nbngcom1::mmnfl = 2;
  flags.autacc = true;
  psimmod1::postsimpass1 = false;
  ngrun1::lfnord = 0;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngcdf('e', flags, errmes); }), -1);
  EXPECT_EQ(trimmed(), "MMNFL < NUMFL+1");
}

TEST_F(FileLife, AfterTheCumulativeSolutionsUpdatedIntermediateVersionsGo) {
  flags.ucshm = true;
  for (const char* f : {"base.ud3", "tariff.ud3", "extra.ud3"}) write_file(f, {"AAAA"});
  for (std::int32_t s = 1; s <= 3; ++s) nbngcom1::afs(s, 3) = 'd';
  reading(1, 3);  // the pass read version 3 last
  kxsefo(true, errmes);
  run.clear();
  ngcdf('u', flags, errmes);
  EXPECT_FALSE(fs::exists("base.ud3"));
  EXPECT_FALSE(fs::exists("extra.ud3"));
  EXPECT_TRUE(fs::exists("tariff.ud3"));  // its data are not updated: not an updated version
  EXPECT_EQ(statuses(1), "knnnnnnnn");
  EXPECT_EQ(statuses(2), "knd" + std::string(6, 'n'));
  EXPECT_EQ(nbngcom1::afs(3, 3), 'n');
  EXPECT_THAT(run.out_lines(), Contains("       ... and has now been deleted."));

  // A file that cannot be opened is left alone after a line.
  nbngcom1::afs(1, 3) = 'd';
  run.clear();
  ngrun1::rdfsno = 3;
  ngcdf('u', flags, errmes);
  EXPECT_THAT(run.out_lines(), Contains("  [\"Unable to open\" message above comes from NGCDF.]"));
}

// Under automatic accuracy an inaccurate last subinterval leaves the updated
// file ending where its "XXCR" header began.
TEST_F(FileLife, InaccurateLastSubintervalCutsTheUpdatedFileAtXxcr) {
  write_file("base.upd", {"AAAA", "BBBB"});
  const auto whole_before = fs::file_size("base.upd");
  write_file("base.upd", {"AAAA", "BBBB", "XXCR", "CCCC"});
  struct tcase {
    const char* what;
    bool autacc, accok;
    std::int32_t ksint, debug6;
    bool cpdoap;
    bool cut;
  };
  for (const tcase c : {tcase{"accurate", true, true, 3, 0, false, false},
                        tcase{"not the last subinterval", true, false, 2, 0, false, false},
                        tcase{"debug option 6", true, false, 3, 1, false, false},
                        tcase{"approximate complementarity run", true, false, 3, 0, true, false},
                        tcase{"no automatic accuracy", false, false, 3, 0, false, false},
                        tcase{"inaccurate last subinterval", true, false, 3, 0, false, true}}) {
    flags.autacc = c.autacc;
    flags.accok = c.accok;
    flags.ksint = c.ksint;
    flags.nsint = 3;
    ngdebg::debg(6) = c.debug6;
    cplog1.cpdoap = c.cpdoap;
    ngcdf('e', flags, errmes);
    EXPECT_EQ(headers_of("base.upd").size(), c.cut ? 2U : 4U) << c.what;
  }
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("AAAA", "BBBB"));
  EXPECT_EQ(fs::file_size("base.upd"), whole_before);

  // A file without "XXCR" stays whole; the extra slot's updated terminal
  // data (a text file) go.
  nbngcom1::afn(3, 2) = "extra.upd";
  nbngcom1::flfm(3) = 't';
  flags.extif = true;
  write_file("extra.upd", {"ZZZZ"});
  ngcdf('e', flags, errmes);
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("AAAA", "BBBB"));
  EXPECT_FALSE(fs::exists("extra.upd"));
  EXPECT_EQ(nbngcom1::afs(3, 2), 'n');

  // Intermediate extra data alone bring the extra slot in.
  nbngcom1::flsm(1) = nbngcom1::flsm(2) = false;
  write_file("extra.upd", {"ZZZZ"});
  ngcdf('e', flags, errmes);
  EXPECT_FALSE(fs::exists("extra.upd"));
  flags.extif = false;
  write_file("extra.upd", {"ZZZZ"});
  ngcdf('e', flags, errmes);
  EXPECT_TRUE(fs::exists("extra.upd"));
}

TEST_F(FileLife, NormalEndDeletesOnlyTemporaryCopies) {
  write_file("copy.har", {"AAAA"});
  write_file("base.upd", {"AAAA"});
  nbngcom1::afn(2, 1) = "copy.har";
  nbngcom1::fltempcopy(2) = 'y';
  reading(2, 1);
  nbngcom1::afs(1, 2) = 'd';
  ngdebg::debg(201) = 1;
  kxsefo(false, errmes);
  run.clear();
  ngcdfe(flags, errmes);
  EXPECT_EQ(trimmed(), "");
  EXPECT_FALSE(fs::exists("copy.har"));
  EXPECT_TRUE(fs::exists("base.upd"));
  EXPECT_EQ(nbngcom1::fltempcopy(2), 'n');
  EXPECT_EQ(ngrun1::lfnord, 0);
  EXPECT_THAT(run.out_lines(), ElementsAre(" Deleted following file - it is a temporary copy of an original file:",
                                           "  copy.har"));
}

TEST_F(FileLife, FatalErrorRetainsUpdatedFilesAndDeletesIntermediateOnes) {
  // Writing the updated file of "base" when the error came; versions 3 to 9
  // of "base" were written earlier; the original of "tariff" is read as
  // version 8 (its data are not updated).
  writing(1, 2);
  for (std::int32_t v = 3; v <= 9; ++v) {
    write_file("base.ud" + std::to_string(v), {"AAAA"});
    nbngcom1::afs(1, v) = 'd';
  }
  nbngcom1::afn(2, 8) = "tariff.har";
  write_file("tariff.har", {"AAAA"});
  reading(2, 8);
  errmes = "E-Something failed";
  run.clear();
  ngcdfe(flags, errmes);
  EXPECT_EQ(trimmed(), "E-Something failed");
  EXPECT_TRUE(fs::exists("base.upd"));
  EXPECT_TRUE(fs::exists("base.ud3"));
  for (std::int32_t v = 4; v <= 9; ++v) EXPECT_FALSE(fs::exists("base.ud" + std::to_string(v))) << v;
  EXPECT_TRUE(fs::exists("tariff.har"));
  EXPECT_THAT(run.out_lines(), ElementsAre(" (%%Information. Retained (possibly incomplete) file 'base.upd'.)",
                                           " (%%Information. Retained (possibly incomplete) file 'base.ud3'.)"));
  bool efo = true;
  kxefo(efo, errmes);
  EXPECT_FALSE(efo);
}

TEST_F(FileLife, FatalErrorChecksAndOtherReadVersions) {
  struct tcase {
    std::int32_t version;
    bool postsim1;
    char status;
    const char* line;
    bool kept;
  };
  for (const tcase c : {tcase{5, false, 'r', nullptr, false}, tcase{3, false, 'r', "  ?? [Expected PostsimPass1 true when RDFSNO=3]", true},
                        tcase{3, true, 'r', nullptr, true}, tcase{1, false, 'k', " [Inconsistent LFNORD]", true}}) {
    const std::string name(rt::trim(nbngcom1::afn(1, c.version).view()));
    write_file(name, {"AAAA"});
    reading(1, c.version);
    nbngcom1::afs(1, c.version) = c.status;
    psimmod1::postsimpass1 = c.postsim1;
    run.clear();
    errmes = "E-Stop";
    ngcdfe(flags, errmes);
    EXPECT_EQ(fs::exists(name), c.kept) << c.version;
    if (c.line) {
      EXPECT_THAT(run.out_lines(), ElementsAre(c.line));
    } else {
      EXPECT_THAT(run.out_lines(), IsEmpty());
    }
    if (c.status != 'r') clseq(ngrun1::rdun, "keep", errmes);
    nbngcom1::afs(1, c.version) = 'n';
    ngrun1::lfnord = 0;
  }
  // The write file must be marked as written; one that is not is left.
  writing(1, 4);
  nbngcom1::afs(1, 4) = 'k';
  run.clear();
  errmes = "E-Stop";
  ngcdfe(flags, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" [Inconsistent LFNOWR]"));
  EXPECT_TRUE(kx_testing::file_run::made("base.ud4"));
}

TEST_F(FileLife, FatalErrorInAnExtrapolationPass) {
  flags.isextp = true;
  ngun1.uxun1 = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(ngun1.uxun1, "base.ud5", "new", "header", ok, errmes);
  nbngcom1::afs(1, 5) = 'w';
  for (const char* f : {"base.upd", "base.ud6", "base.ud3"}) write_file(f, {"AAAA"});
  nbngcom1::afs(1, 2) = 'd';
  nbngcom1::afs(1, 6) = 'd';
  nbngcom1::afs(1, 3) = 'd';  // versions 3 and 4 are not examined here
  errmes = "E-Stop";
  run.clear();
  ngcdfe(flags, errmes);
  EXPECT_FALSE(fs::exists("base.ud5"));
  EXPECT_FALSE(fs::exists("base.ud6"));
  EXPECT_TRUE(fs::exists("base.upd"));
  EXPECT_TRUE(fs::exists("base.ud3"));
  EXPECT_THAT(run.out_lines(), ElementsAre(" (%%Information. Retained (possibly incomplete) file 'base.upd'.)"));
}

// One run through the phases: what each routine leaves in the status table
// and on disk.
TEST_F(FileLife, LifeCycleOfARunThatFailsInItsLastSubinterval) {
  flags.ucshm = true;
  flags.autacc = true;
  flags.nsint = 2;
  struct step {
    const char* what;
    std::function<void()> act;
    const char* base;  // statuses of "base", versions 1..9
    std::vector<const char*> on_disk;
  };
  const std::vector<step> steps = {
      {"updated files created", [&] { ngrun1::wrfsno = 2; ngocuf(flags, errmes); }, "knnnnnnnn",
       {"base.upd", "tariff.upd"}},
      {"version 3 written, closed at the cumulative solutions",
       [&] { writing(1, 3); ngrun1::rdfsno = 1; ngcdf('u', flags, errmes); }, "knd" "nnnnnn", {"base.ud3"}},
      {"version 3 read back and dropped",
       [&] { reading(1, 3); ngcdf('u', flags, errmes); }, "knnnnnnnn", {}},
      {"updated values written, subinterval 1 accurate",
       [&] { writing(1, 2, {"AAAA", "XXCR", "BBBB"}); flags.ksint = 1; ngcdf('e', flags, errmes); }, "kknnnnnnn",
       {"base.upd"}},
      {"subinterval 2 inaccurate: cut back",
       [&] { flags.ksint = 2; flags.accok = false; ngcdf('e', flags, errmes); }, "kknnnnnnn", {"base.upd"}},
      {"before the post-simulation passes", [&] { ngcdf('c', flags, errmes); }, "kknnnnnnn", {"base.upd"}},
      {"a fatal error while writing version 6",
       [&] {
         writing(1, 6);
         errmes = "E-Failed";
         ngcdfe(flags, errmes);
         errmes.blank();
       },
       "kknnnwnnn", {"base.upd"}},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(statuses(1), s.base) << s.what;
    for (const char* f : s.on_disk) EXPECT_TRUE(fs::exists(f)) << s.what << ": " << f;
  }
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("AAAA"));
  EXPECT_FALSE(fs::exists("base.ud6"));
  EXPECT_FALSE(fs::exists("base.ud3"));
  EXPECT_THAT(run.out_lines(), Not(Contains(testing::HasSubstr("Retained"))));
}

}  // namespace
