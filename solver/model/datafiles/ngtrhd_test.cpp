// Header transfer: unread headers to the updated file (without "XX" headers
// and what the model reads, in any letter case) appended at its end, unwritten headers to a new
// file, a named header that may be absent, and the passes that do nothing.
#include "solver/model/datafiles/ngtrhd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/har_files.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Source "basedata" (base.har, updated base.upd) and new file "extra".
struct HeaderTransfer : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;

  HeaderTransfer() {
    using namespace nbngcom1;
    write_file("base.har", {"AAAA", "BBBB", "XXCD", "CCCC"});
    allfl(3, errmes);
    numfl = 2;
    fllnam(1) = "basedata";
    fltyp(1) = "old";
    flfm(1) = 'h';
    afn(1, 1) = "base.har";
    afn(1, 2) = "base.upd";
    fllnam(2) = "extra";
    fltyp(2) = "new";
    flfm(2) = 'h';
    afn(2, 1) = "extra.har";
    write_file("extra.har", {});
    write_file("base.upd", {"ZZZZ"});
    allig(1, errmes);
    numig = 1;
    igtp(1) = "tr";
    igtbn(1) = 1;
    alltr(2, errmes);
    numtr = 1;
    nbalrd("p", 2, errmes);
    nbalwr("p", 2, errmes);
    kxunit("new", ngrun1::rdun, errmes);
    kxunit("new", ngrun1::wrun, errmes);
    ngrun1::fstpas = true;
    ngrun1::dowr = true;
  }

  void write_file(const std::string& name, const std::vector<std::string>& headers) {
    std::int32_t un = 0;
    bool ok = false;
    kxunit("new", un, errmes);
    opflpn(un, name, "new", "header", ok, errmes);
    std::vector<float> v{1.0F, 2.0F};
    for (const auto& h : headers) putrv(un, h, v, 2, 1, 2, 1, "values of " + h, errmes);
    clnwhf(un, "keep", errmes);
    kxunit("end", un, errmes);
  }

  std::vector<std::string> headers_of(const std::string& name) {
    if (ngrun1::lfnowr != 0) {  // the new file stays open for the writes that follow
      clnwhf(ngrun1::wrun, "keep", errmes);
      ngrun1::lfnowr = 0;
    }
    std::int32_t un = 0;
    bool ok = false;
    kxunit("new", un, errmes);
    opflpn(un, name, "old", "header", ok, errmes);
    std::vector<m_str::str> hs;
    har_files::get_headers_on_file(un, hs);
    clseq(un, "keep", errmes);
    kxunit("end", un, errmes);
    std::vector<std::string> out;
    for (const auto& h : hs) out.emplace_back(std::string(rt::trim(h.view())));
    return out;
  }

  void transfer(const char* hd, std::int32_t dst, char ifexists = 'n', bool doud = true) {
    nbngcom1::trhd(1) = hd;
    nbngcom1::trfln1(1) = 1;
    nbngcom1::trfln2(1) = dst;
    nbngcom1::trifheaderexists(1) = ifexists;
    header_transfer::ngtrhd("ng", 1, doud, errmes);
  }
};

TEST_F(HeaderTransfer, UnreadHeadersGoToTheUpdatedFile) {
  nbngcom1::numrd = 1;
  nbngcom1::rdfln(1) = 1;
  nbngcom1::rdhd(1) = "bbbb";  // the model reads it: letter case does not matter
  fvinc1::echo1 = true;
  transfer(" % r", -1);
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("ZZZZ", "AAAA", "CCCC"));
  EXPECT_EQ(nbngcom1::flntru(1), 2);
  EXPECT_THAT(run.out_lines(), Contains(" Transferring unread from file 'basedata' to updated file"));
}

TEST_F(HeaderTransfer, UnwrittenHeadersGoToANewFile) {
  nbngcom1::numwr = 1;
  nbngcom1::wrfln(1) = 2;
  nbngcom1::wrhd(1) = "AAAA";
  transfer(" % w", 2);
  EXPECT_THAT(headers_of("extra.har"), ElementsAre("BBBB", "CCCC"));
  EXPECT_EQ(nbngcom1::flntru(1), 0);
}

TEST_F(HeaderTransfer, NamedHeaderThatMayBeAbsent) {
  fvinc1::echo1 = true;
  transfer("QQQQ", -1, 'y');
  EXPECT_THAT(run.out_lines(), Contains(" [Header \"QQQQ\" does not exist. Nothing to transfer.]"));
  transfer("CCCC", -1, 'y');
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("ZZZZ", "CCCC"));
  EXPECT_EQ(nbngcom1::flntru(1), 1);
}

TEST_F(HeaderTransfer, NothingOutsideTheFirstPassOrWithoutUpdates) {
  ngrun1::fstpas = false;
  transfer(" % r", -1);
  ngrun1::fstpas = true;
  transfer(" % r", -1, 'n', false);
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("ZZZZ"));
  // Nor in the approximate run of a complementarity simulation, unless its
  // accurate run is skipped.
  cplog1.cpdoap = true;
  transfer("AAAA", -1);
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("ZZZZ"));
  cplog7.cpskac = true;
  transfer("AAAA", -1);
  EXPECT_THAT(headers_of("base.upd"), ElementsAre("ZZZZ", "AAAA"));
}

TEST_F(HeaderTransfer, Refusals) {
  struct tcase {
    std::int32_t src, dst;
    const char* kind;
    const char* message;
  };
  for (const tcase c : {tcase{0, 2, "tr", "E-FLN1 problem"}, tcase{1, -2, "tr", "E-FLN2 problem"},
                        tcase{1, 2, "rd", "E-Expect transfer here"}, tcase{2, -2, "tr", "E-FLTYP(FLN1) problem"},
                        tcase{1, 1, "tr", "E-FLTYP(FLN2) problem"}}) {
    nbngcom1::igtp(1) = c.kind;
    nbngcom1::trhd(1) = "AAAA";
    nbngcom1::trfln1(1) = c.src;
    nbngcom1::trfln2(1) = c.dst;
    EXPECT_NE(kx_testing::exit_code_of([&] { header_transfer::ngtrhd("ng", 1, true, errmes); }), -1) << c.message;
    EXPECT_EQ(std::string(rt::trim(errmes.view())), c.message);
  }
}

// An updated file that cannot be positioned at its end stops the transfer
// before anything is written, naming the file.
TEST_F(HeaderTransfer, UpdatedFileThatCannotBePositionedStops) {
  nbngcom1::afn(1, 2) = "no-such-folder/base.upd";
  const int code = kx_testing::exit_code_of([&] { transfer(" % r", -1); });
  EXPECT_EQ(code, rt::kExitError) << run.out();
  EXPECT_EQ(std::string(rt::trim(errmes.view())), "E-ENDSEQ failed");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("no-such-folder/base.upd"));
  EXPECT_EQ(nbngcom1::flntru(1), 0);
  EXPECT_FALSE(std::filesystem::exists(run.path("no-such-folder")));
}

}  // namespace
