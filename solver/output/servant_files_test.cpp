// The files a master hands to its servants, read back as the servants read
// them (the job file's Command-file name through the servant's own reader,
// the closure and shocks through the shock-file reader), and the file a
// servant hands back.
#include "solver/output/servant_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/har_files.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/steps/ngpiv2lh2.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/ngbas1.h"
#include "solver/output/closure_setup_fixture.h"
#include "solver/output/shock_list.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/sim/ngrjsl.h"
#include "solver/sim/servants.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace {

namespace fs = std::filesystem;
using closure_setup_fixture::first;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A master in the middle of a run: closure and shocks chosen, the shock work
// file written, the SLC, auxiliary and work files open, first-step results
// in memory, the servants' folders made and empty.
struct master : closure_setup_fixture::run {
  // sbtun, iwkun, ensun and pnsun get no file in set_up. A test that opens one must also raise the
  // matching flag below, because hand_over passes unit and flag as separate arguments.
  std::int32_t swkun = new_unit("SWKUN "), shun = new_unit("SHUN  "), slcun = new_unit("SLCUN "),
               axsun = new_unit("AXSUN "), axtun = new_unit("AXTUN "), pwkun = new_unit("PWKUN "),
               sbtun = new_unit("SBTUN "), iwkun = new_unit("IWKUN "), ensun = new_unit("ENSUN "),
               pnsun = new_unit("PNSUN ");
  // caller_kind selects the suffixes of the auxiliary files: "ng" goes with .axs and .axt, "fv"
  // with .fvs and .fvt. cmffil stays empty until set_up fills it.
  std::string caller_kind = "ng", cmffil;
  // These defaults agree with what set_up leaves behind: the SLC file open, the four optional work
  // files not. pwkun has no flag in the call, so set_up opens its file unconditionally.
  bool slcop = true, sbtop = false, iwkop = false, ensop = false, pnsop = false;
  bool use48 = true, rupiv = true, cpdoac = false, postsim1 = false;
  float uma28 = 0.125F;

  // The model tables live at namespace scope and outlast the object, so what a test changed would
  // leak into the next master, which may be built in the same test's loop. Resetting mslave::state
  // also drops the servant marks.
  ~master() {
    mslave::state = mslave::State{};
    ngbas1::axsfil = "voskuv7-dv", ngbas1::axtfil = "voskuv7-dv";
    ngbas1::maxresidrat1wholesim = ngbas1::maxresidrat2wholesim = ngbas1::maxresidrat3wholesim = 0.0F;
    ngpiv2lh2 = {};
    fvinc5::reset_state();
  }

  // An ASSERT in a void helper returns from the helper, not from the test. After a failed open the
  // test is marked failed but still runs on with the unit unconnected.
  void open(std::int32_t unit, const std::string& leaf, const char* status, const char* form) {
    bool ok = false;
    opflpn(unit, path(leaf), status, form, ok, e);
    ASSERT_TRUE(ok) << leaf;
  }
  void record(std::int32_t unit, std::string_view text) {
    ASSERT_TRUE(rt::write_record(unit, rt::as_record_bytes(text)).ok());
  }
  // Writes the vector as one column, with its size given both as the declared and as the used
  // extent, and the header name repeated as the long name.
  void ints_header(std::int32_t unit, const char* name, std::vector<std::int32_t> v) {
    putiv(unit, name, v, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()), 1, name, e);
  }

  // Must run before hand_over. The order matters inside: the closure is chosen first, ngshk then
  // writes the shock work file from it, and only after that can the "SHCI" values in that file be
  // replaced.
  void set_up() {
    std::vector<std::string> lines = closure_setup_fixture::kClosure;
    // Two shocked components of p_x and one of f_t give three shock values, the count asserted
    // below before the replacement values are written.
    lines.insert(lines.end(), {"shock p_x 1 2 = 3 4 ;", "shock f_t = 5 ;"});
    ASSERT_TRUE(command_file(lines));
    ASSERT_EQ(choose(), -1) << all();
    open(swkun, "run.swk", "new", "unformatted");
    // Calls that may stop the run go through exit_code_of. It gives -1 when the call came back
    // normally, and the exit code of the stop otherwise.
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                ngshk("ng", swkun, true, 0, 1, 1, shun, false, false, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst,
                      kxcm::cmen, kxcm::ncm, true, lfnowr, lffowr, 0, 1, true, false, false, e);
              }),
              -1)
        << all();
    // In the accurate run the master's "SHCI" holds other values than "SHOC".
    kxrew(swkun, e);
    // The unit was rewound first so that the search for "SHCI" begins at the top of the file. The
    // values written next then land right behind that item name.
    rt::ftext<4> tempch;
    posfil(swkun, "SHCI", tempch.ref(), e);
    // Ten times the commanded 3, 4 and 5, so a test can tell from the numbers alone which of the
    // two shock items a servant was given.
    std::array<float, 3> accurate{30.0F, 40.0F, 50.0F};
    // The replacement has to keep the count at three: ngwfsl stops with "N1/TSHOCK problem" when
    // the number of values in the file and tshock differ.
    ASSERT_EQ(fvinc5::tshock, 3);
    wr1r1b(swkun, 3, accurate, 1, 3, 8000, "    ", e);

    // Ten is where the last set ends in the element store: it starts at 9 and has 2 elements, so 9
    // + 2 - 1 = 10.
    fvinc1::tpstel = 10;
    // Three slots are allocated but numrd is 2. The spare slot shows whether the used part or the
    // whole allocation goes into the servant set file.
    nbngcom1::rdtxor.allocate(3), nbngcom1::rdlnm.allocate(3);
    nbngcom1::numrd = 2;
    nbngcom1::rdtxor(1) = 't', nbngcom1::rdtxor(2) = 'h';
    nbngcom1::rdlnm(1) = "read XL from file levels header \"XL\" ;", nbngcom1::rdlnm(2) = "read something";

    // The same name is stored twice, for two uses: the run's cmdfil is the file that gets copied,
    // while cmffil is the text written to "MCMF". The test of the 600-character name relies on the
    // two being separate.
    cmffil = path("run.cmf");
    put_file(cmffil, "solution file = run ;\n");
    kxbas1_variables::state.cmdfil = cmffil;
    open(slcun, "run.slc", "new", "header");
    // The SLC file is not finished with clnwhf here. It stays open for writing, as in a running
    // master, so the hand-over has to copy a file that is still growing.
    ints_header(slcun, "SLC1", {1, 2});
    // The names are stored without a suffix, so the one base "model" serves both kinds of caller.
    ngbas1::axsfil = path("model"), ngbas1::axtfil = path("model");
    put_file(path("model.axs"), "statements");
    open(axsun, "model.axs", "old", "unformatted");
    open(axtun, "model.axt", "new", "header");
    ints_header(axtun, "AXT1", {7});
    // The new file has to be completed and closed before it can be opened again as an old one, the
    // state in which the hand-over finds it.
    clnwhf(axtun, "keep", e);
    open(axtun, "model.axt", "old", "header");
    // The hand-over knows the work files by these names as well as by their units, so a file
    // opened in a test must use the same leaf, for example run.iwk on iwkun.
    ngbas1::swkfil = path("run.swk");
    ngbas1::pwkfil = path("run.pwk"), ngbas1::iwkfil = path("run.iwk");
    ngbas1::ensfil = path("run.en0"), ngbas1::pnsfil = path("run.pn0");
    open(pwkun, "run.pwk", "new", "unformatted");
    record(pwkun, "pivots");

    // First-step results: 4 endogenous rows, one subtotal; 7 components in all.
    fvinc1::totrow = 4;
    // Seven components per solution, and 1 + nsubto = 2 result columns. dmstsl = 3 gives one plane
    // of mstsol for each of the three servants.
    fvinc5::tbcol = 7, fvinc5::nsubto = 1, fvinc5::mmsbt = 1, fvinc5::dmstsl = 3;
    fvinc5::cumcol.allocate(7, 2);
    fvinc5::mstsol.allocate(7, 2, 3);
    for (std::int32_t r = 1; r <= 7; ++r)
      for (std::int32_t s = 1; s <= 2; ++s) {
        // The value spells out its own position, so a swapped row or column is visible: row 3 of
        // column 2 holds 23.
        fvinc5::cumcol(r, s) = static_cast<float>(r + 10 * s);
        // The plane adds the hundreds: row 3, column 2, plane 3 holds 323. These small whole
        // numbers are exact in a float, so the tests can compare for equality.
        for (std::int32_t k = 1; k <= 3; ++k) fvinc5::mstsol(r, s, k) = static_cast<float>(100 * k + 10 * s + r);
      }

    mslave_methods::masterslavefilenames("ng", "run.sl4", e);
    // The hand-over expects the folders to be there already. With run-ms1 missing it stops with
    // "Could not copy file".
    for (int k = 1; k <= 3; ++k) fs::create_directory(path("run-ms" + std::to_string(k)));
  }

  // Returns -1 when the hand-over came back, else the exit code of its stop. The literals are what
  // the tests look for in the job file: subinterval 3 and 2, shares 0.25, 0.5 and 1.0, nonzero
  // count 1234, capacities 500, 600 and 700.
  int hand_over() {
    return kx_testing::exit_code_of([&] {
      ngwfsl(caller_kind, cmffil, swkun, sbtun, sbtop, slcop, slcun, path("run.slc"), iwkop, iwkun, ensop, ensun,
             pnsop, pnsun, pwkun, axsun, axtun, 3, 2, 0.25, 0.5, 1.0, uma28, use48, rupiv, 1234, 500, 600, 700,
             cpdoac, postsim1, e);
    });
  }
  void mark(std::initializer_list<int> servants) {
    // Servants count from 1 and the marks from 0, so mark({1, 3}) sets entries 0 and 2. Marks add
    // up over several calls.
    for (int k : servants) mslave::state.dokmstslbyslave[static_cast<std::size_t>(k - 1)] = true;
  }
  // The result is relative to the run's folder. The reading helpers below apply path() themselves
  // through open, while direct file system checks have to wrap it in path().
  static std::string in(int k, const std::string& leaf) { return "run-ms" + std::to_string(k) + "/" + leaf; }

  // Header names of a Header Array file in file order, XXWT left out.
  std::vector<std::string> header_order(const std::string& file) {
    const std::int32_t un = new_unit("READUN");
    open(un, file, "old", "header");
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(un, names);
    std::vector<std::pair<std::int64_t, std::string>> at;
    for (const auto& h : names) {
      // The position in the file is fetched per name because the list of names is not relied on to
      // be in file order.
      std::int64_t pos = 0;
      (void)har_files::file_has_header(un, h.view(), std::nullopt, &pos);
      if (rt::trim(h.view()) != "XXWT") at.emplace_back(pos, std::string(h.view()));
    }
    clseq(un, "keep", e);
    // Pairs compare by position first, so sorting restores the order in which the headers were
    // written.
    std::sort(at.begin(), at.end());
    std::vector<std::string> order;
    for (const auto& p : at) order.push_back(p.second);
    return order;
  }
  // n is the room offered, not the size expected: "LNZ1" read with room for 5 comes back as a
  // vector of one. A caller can therefore check the stored count and the values in one comparison.
  std::vector<std::int32_t> ints(const std::string& file, const char* header, std::int32_t n, std::string* ln = nullptr) {
    const std::int32_t un = new_unit("READUN");
    open(un, file, "old", "header");
    std::vector<std::int32_t> v(static_cast<std::size_t>(n), -1);
    std::int32_t nr = 0, nc = 0;
    rt::ftext<70> lname;
    getivn(un, header, v, n, 1, nr, nc, lname.ref(), e);
    if (ln != nullptr) *ln = lname.trimmed();
    v.resize(static_cast<std::size_t>(nr * nc));
    clseq(un, "keep", e);
    return v;
  }
  std::vector<float> reals(const std::string& file, const char* header, std::int32_t rows, std::int32_t cols,
                           std::int32_t* nr_out = nullptr, std::int32_t* nc_out = nullptr, std::string* ln = nullptr) {
    const std::int32_t un = new_unit("READUN");
    open(un, file, "old", "header");
    // rows and cols only set the room. A smaller matrix comes back packed by its own size: a 4 x 2
    // header read into room for 7 x 2 gives 8 values, column 1 first, with no gap after row 4.
    std::vector<float> v(static_cast<std::size_t>(rows * cols), -1.0F);
    std::int32_t nr = 0, nc = 0;
    rt::ftext<70> lname;
    getrvn(un, header, v, rows * cols, 1, nr, nc, lname.ref(), e);
    if (ln != nullptr) *ln = lname.trimmed();
    if (nr_out != nullptr) *nr_out = nr;
    if (nc_out != nullptr) *nc_out = nc;
    v.resize(static_cast<std::size_t>(nr * nc));
    clseq(un, "keep", e);
    return v;
  }
  std::vector<std::string> texts(const std::string& file, const char* header, std::int32_t len,
                                 std::string* ln = nullptr) {
    const std::int32_t un = new_unit("READUN");
    open(un, file, "old", "header");
    // Room for ten strings of len characters. The '#' filling makes a position that the read left
    // untouched show up in the comparison, where a blank would be trimmed away.
    std::vector<char> buf(static_cast<std::size_t>(len) * 10, '#');
    std::int32_t ns = 0, chl = 0;
    rt::ftext<70> lname;
    getcvn(un, header, rt::text_array_view(buf.data(), static_cast<std::size_t>(len), 10), 10, 1, ns, chl, lname.ref(),
           e);
    if (ln != nullptr) *ln = lname.trimmed();
    clseq(un, "keep", e);
    std::vector<std::string> v;
    // Strings lie len characters apart although only chl of them belong to the stored text. With
    // len 12 the third string starts at offset 24.
    for (std::int32_t i = 0; i < ns; ++i)
      v.emplace_back(rt::trim(std::string_view(buf.data() + static_cast<std::size_t>(i * len),
                                               static_cast<std::size_t>(chl))));
    return v;
  }
  // The item names of a sequential file: its four-byte records.
  std::vector<std::string> item_names(const std::string& file) {
    const std::int32_t un = new_unit("READUN");
    open(un, file, "old", "unformatted");
    std::vector<std::string> names;
    std::vector<std::byte> rec;
    // The loop ends at the first read that does not succeed, normally the end of the file. Taking
    // records of four bytes as names works as long as the data records of the file have other
    // lengths.
    while (rt::read_record(un, rec).ok())
      if (rec.size() == 4) names.emplace_back(reinterpret_cast<const char*>(rec.data()), 4);
    clseq(un, "keep", e);
    return names;
  }

  std::int32_t lfnowr = 0;
  char lffowr = ' ';
};

TEST(ServantFiles, TwoServantsGetTheirFoldersFilled) {
  // Servants 1 and 3 are marked and 2 is left out, so one run shows both the filled folders and
  // the one that must stay empty.
  master m;
  m.set_up();
  m.mark({1, 3});
  ASSERT_EQ(m.hand_over(), -1) << m.all();

  EXPECT_TRUE(fs::is_empty(m.path("run-ms2")));
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    // Servant set file: the used parts of the set tables.
    const std::string set = m.in(k, "servant-set.ms0");
    EXPECT_THAT(m.header_order(set), ElementsAre("SSZ", "ELAD", "STEL", "SSMP", "SSIO", "SSMS", "RDTX", "RDLN"));
    std::string ln;
    // Five sets. The fourth has size -1, and the third has size 4 although its address below is 0,
    // so sizes and addresses have to be carried over as they stand, not recomputed from each
    // other.
    EXPECT_THAT(m.ints(set, "SSZ ", 10, &ln), ElementsAre(3, 2, 4, -1, 2));
    EXPECT_EQ(ln, "SSZ - set sizes");
    // Set 1 holds names 1 to 3, set 2 names 4 and 5, set 5 names 9 and 10. Set 4 starts at 6, and
    // names 6 to 8 are blank in "STEL".
    EXPECT_THAT(m.ints(set, "ELAD", 10), ElementsAre(1, 4, 0, 6, 9));
    EXPECT_THAT(m.texts(set, "STEL", 12), ElementsAre("c1", "c2", "c3", "r1", "r2", "", "", "", "c1", "c3"));
    // The one filled subset map: c1 and c3, the elements of set 5, are elements 1 and 3 of set 1.
    EXPECT_THAT(m.ints(set, "SSMP", 10, &ln), ElementsAre(1, 3));
    EXPECT_EQ(ln, "SSMAP");
    EXPECT_THAT(m.ints(set, "SSIO", 10), ElementsAre(0, 0));
    // Start positions in "SSMP", one more than there are maps. Map 1 runs from 1 up to but not
    // including 3, which is two entries. Map 2 starts and ends at 3, so it is empty.
    EXPECT_THAT(m.ints(set, "SSMS", 10), ElementsAre(1, 3, 3));
    EXPECT_THAT(m.texts(set, "RDTX", 1), ElementsAre("t", "h"));
    EXPECT_THAT(m.texts(set, "RDLN", 70),
                ElementsAre("read XL from file levels header \"XL\" ;", "read something"));

    // Job file: every header in order; the Command-file name through the
    // servant's own reader.
    const std::string job = m.in(k, "servant-job.ms0");
    EXPECT_THAT(m.header_order(job),
                ElementsAre("MCMF", "LNZ1", "NZBG", "US48", "KSNT", "SIDN", "CPDA", "PSP1", "MSTS", "P2L2"));
    // Test and servant share one process, so the servant's reader is pointed at a job file by
    // setting the state that a real servant would have from its own start.
    mslave::state.thisslavejobinfofile = m.path(job);
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngrjsl("cmffile", m.e); }), -1) << m.all();
    EXPECT_EQ(mslave::state.mastercmffile.trimmed(), m.cmffil);
    // The count 1234 is passed on here because both use48 and rupiv are true. JobSwitches shows
    // that 0 is written when either is false.
    EXPECT_THAT(m.ints(job, "LNZ1", 5), ElementsAre(1234));
    EXPECT_THAT(m.ints(job, "NZBG", 5, &ln), ElementsAre(500, 600, 700));
    // "NZBG" carries the same long name as "LNZ1", so only the header name tells the two apart.
    EXPECT_EQ(ln, "LHSNZ1");
    EXPECT_THAT(m.ints(job, "KSNT", 5), ElementsAre(3, 2));
    EXPECT_THAT(m.ints(job, "US48", 5), ElementsAre(1));
    EXPECT_THAT(m.ints(job, "CPDA", 5), ElementsAre(0));
    EXPECT_THAT(m.ints(job, "PSP1", 5), ElementsAre(0));
    EXPECT_THAT(m.ints(job, "P2L2", 5), ElementsAre(0));
    for (const auto& [header, lname] : std::vector<std::pair<const char*, const char*>>{
             {"LNZ1", "LHSNZ1"},
             {"US48", "USE48 - true if value is 1, false if value is 0"},
             {"KSNT", "KSINT"},
             {"CPDA", "CPDOAC - true if value is 1, false if value is 0"},
             {"PSP1", "DoPostsimPass1 - true if value is 1, false if value is 0"},
             {"P2L2", "PIV2LH2Valid - true if value is 1, false if value is 0"}}) {
      m.ints(job, header, 5, &ln);
      EXPECT_EQ(ln, lname) << header;
    }
    for (const auto& [file, header, lname] : std::vector<std::tuple<std::string, const char*, const char*>>{
             {set, "ELAD", "ELAD"},
             {set, "SSIO", "SSIOS"},
             {set, "SSMS", "SSMPST"}}) {
      m.ints(file, header, 10, &ln);
      EXPECT_EQ(ln, lname) << header;
    }
    for (const auto& [header, len, lname] : std::vector<std::tuple<const char*, std::int32_t, const char*>>{
             {"STEL", 12, "STEL"}, {"RDTX", 1, "RDTXOR"}, {"RDLN", 70, "RDLNM"}}) {
      m.texts(set, header, len, &ln);
      EXPECT_EQ(ln, lname) << header;
    }
    m.texts(job, "MCMF", 512, &ln);
    EXPECT_EQ(ln, "Master Command file name");
    m.reals(job, "MSTS", 7, 2, nullptr, nullptr, &ln);
    EXPECT_EQ(ln, "Endogenous results from first step (inc subtotals)");
    {
      // The shares are double precision, which the integer and real helpers do not read, so this
      // header is fetched directly.
      const std::int32_t un = m.new_unit("READUN");
      m.open(un, job, "old", "header");
      std::vector<double> sidn(3);
      const std::array<std::int64_t, 1> dims{3}, one{1}, count{3};
      rt::ftext<70> lname;
      getv3dvc(un, "SIDN", dims, 3, sidn, 1, one, count, false, lname.ref(), m.e);
      EXPECT_THAT(sidn, ElementsAre(0.25, 0.5, 1.0));
      EXPECT_EQ(lname.trimmed(), "SIDONE, SILEN, SITOT (double)");
      clseq(un, "keep", m.e);
    }
    // First-step results: rows 1..4 of both columns, servant 1 from the
    // cumulative solution, servant 3 from its plane of the multi-step ones.
    std::int32_t nr = 0, nc = 0;
    // Room for all 7 components is offered, but the job file holds totrow = 4 rows: the subtotal
    // and other rows beyond the endogenous ones are not sent.
    const auto msts = m.reals(job, "MSTS", 7, 2, &nr, &nc);
    EXPECT_EQ(nr, 4);
    EXPECT_EQ(nc, 2);
    // Row 4 of column 2 shows the two sources: cumcol gives 4 + 20 = 24 for servant 1, plane 3 of
    // mstsol gives 300 + 20 + 4 = 324 for servant 3.
    if (k == 1)
      EXPECT_THAT(msts, ElementsAre(11, 12, 13, 14, 21, 22, 23, 24));
    else
      EXPECT_THAT(msts, ElementsAre(311, 312, 313, 314, 321, 322, 323, 324));

    // Copies.
    EXPECT_EQ(m.file_text(m.in(k, "servant-cmf.cmf")), "solution file = run ;\n");
    EXPECT_EQ(m.file_text(m.in(k, "servant-xs.axs")), "statements");
    EXPECT_EQ(m.file_text(m.in(k, "servant-xt.axt")), m.file_text(m.path("model.axt")));
    EXPECT_EQ(m.file_text(m.in(k, "servant-output.pwk")), m.file_text(m.path("run.pwk")));
    // The copy opens as a complete Header Array file although the master has not finished its own.
    EXPECT_THAT(m.header_order(m.in(k, "servant-slc.ms0")), ElementsAre("SLC1"));
    // The flags of these four work files are false, so no copy may appear, not even an empty one.
    for (const char* leaf : {"servant-output.sbt", "servant-output.iwk", "servant-output.en0", "servant-output.pn0"})
      EXPECT_FALSE(fs::exists(m.path(m.in(k, leaf)))) << leaf;
    EXPECT_THAT(m.item_names(m.in(k, "servant-output.swk")), ElementsAre("OREX", "ORND", "SHCK", "SHOC", "UVAL"));
  }

  // The master's files stay on their units: the SLC file goes on growing.
  m.ints_header(m.slcun, "SLC2", {5});
  clnwhf(m.slcun, "keep", m.e);
  EXPECT_THAT(m.header_order("run.slc"), ElementsAre("SLC1", "SLC2"));
  // The auxiliary files are open again under their own names.
  for (const auto& [un, leaf] : {std::pair{m.axsun, "model.axs"}, std::pair{m.axtun, "model.axt"}}) {
    rt::unit_info info;
    ASSERT_TRUE(rt::inquire_unit(un, info).ok());
    EXPECT_TRUE(info.opened) << leaf;
    // The name is checked too, since a unit that is open could still be connected to one of the
    // servants' copies.
    EXPECT_EQ(info.name, m.path(leaf));
  }
}

// The servant reads its closure, shocks and threshold back from the
// top-solution file; with the accurate run of a complementarity simulation
// the shocks are the master's "SHCI" values, under both names.
TEST(ServantFiles, TopSolutionFileReadBackByTheServant) {
  for (const bool accurate : {false, true}) {
    SCOPED_TRACE(accurate);
    // A new master per round, so that the second round starts from reset tables and not from those
    // the first one overwrote.
    master m;
    m.set_up();
    m.cpdoac = accurate;
    m.mark({2});
    // Taken before the hand-over because these tables are wiped further down. They are the only
    // record of what the servant should read back.
    const auto exc = first(fvinc1::excmp, 2), endc = first(fvinc1::endcmp, 2), shc = first(fvinc1::shcomp, 2);
    const auto exl = first(fvinc5::exlst, fvinc5::texlst), enl = first(fvinc5::endlst, fvinc5::tndlst);
    const auto shl = first(fvinc5::shlst, fvinc5::tshlst);
    const auto shocks = first(fvinc5::shock, fvinc5::tshock);
    ASSERT_EQ(m.hand_over(), -1) << m.all();
    const std::string top = m.in(2, "servant-output.swk");
    // In the accurate run "SHCI" joins the list, placed between "SHOC" and "UVAL".
    const std::vector<std::string> items =
        accurate ? std::vector<std::string>{"OREX", "ORND", "SHCK", "SHOC", "SHCI", "UVAL"}
                 : std::vector<std::string>{"OREX", "ORND", "SHCK", "SHOC", "UVAL"};
    EXPECT_EQ(m.item_names(top), items);
    // Only servant 2: its results come from plane 2.
    EXPECT_THAT(m.reals(m.in(2, "servant-job.ms0"), "MSTS", 7, 2),
                ElementsAre(211, 212, 213, 214, 221, 222, 223, 224));
    EXPECT_THAT(m.ints(m.in(2, "servant-job.ms0"), "CPDA", 5), ElementsAre(accurate ? 1 : 0));

    // Wiping the tables makes the comparison meaningful: master and servant share memory here, so
    // values that ngresl failed to read would otherwise still look right.
    for (auto* a : {&fvinc1::excmp, &fvinc1::endcmp, &fvinc1::shcomp}) a->fill(-9);
    for (auto* a : {&fvinc5::exlst, &fvinc5::endlst, &fvinc5::shlst}) a->fill(-9);
    fvinc5::shock.fill(-9.0F);
    const std::int32_t un = m.new_unit("TOPUN ");
    m.open(un, top, "old", "unformatted");
    float u = 0.0F;
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngresl(un, u, m.e); }), -1) << m.all();
    EXPECT_EQ(first(fvinc1::excmp, 2), exc);
    EXPECT_EQ(first(fvinc1::endcmp, 2), endc);
    EXPECT_EQ(first(fvinc1::shcomp, 2), shc);
    EXPECT_EQ(first(fvinc5::exlst, fvinc5::texlst), exl);
    EXPECT_EQ(first(fvinc5::endlst, fvinc5::tndlst), enl);
    EXPECT_EQ(first(fvinc5::shlst, fvinc5::tshlst), shl);
    if (accurate) {
      // ngresl loads the accurate values into the normal shock table, which shows that "SHOC"
      // itself was written with them and not with the commanded shocks.
      EXPECT_THAT(first(fvinc5::shock, 3), ElementsAre(30.0F, 40.0F, 50.0F));
      rt::ftext<4> tempch, tfilpb;
      posfil(un, "SHCI", tempch.ref(), m.e);
      // Room for five where three are expected, so a count that is too large shows up as extra
      // values.
      std::array<float, 5> again{};
      std::int32_t n = 0;
      r1r1bd(un, 5, "AGAIN", again, 1, n, "    ", tfilpb.ref(), m.e);
      EXPECT_THAT(std::vector<float>(again.begin(), again.begin() + n), ElementsAre(30.0F, 40.0F, 50.0F));
    } else {
      EXPECT_EQ(first(fvinc5::shock, 3), shocks);
    }
    EXPECT_FLOAT_EQ(u, 0.125F);
  }
}

// The job's switches and the Command-file name as the master has them.
TEST(ServantFiles, JobSwitches) {
  struct row {
    // The four switches come first, then the numbers expected in the job file for them.
    bool use48, rupiv, postsim1, piv2;
    std::int32_t lnz1, us48, psp1, p2l2;
  } const rows[] = {
      {true, false, false, false, 0, 1, 0, 0},
      {false, true, true, true, 0, 0, 1, 1},
      {true, true, false, true, 1234, 1, 0, 1},
  };
  for (const auto& r : rows) {
    master m;
    m.set_up();
    m.mark({1});
    m.use48 = r.use48, m.rupiv = r.rupiv, m.postsim1 = r.postsim1;
    // This flag reaches the job file through the shared ngpiv2lh2 state and not through an
    // argument, so hand_over cannot set it. The destructor of master clears it.
    ngpiv2lh2.piv2lh2valid = r.piv2;
    ASSERT_EQ(m.hand_over(), -1) << m.all();
    const std::string job = m.in(1, "servant-job.ms0");
    // Only the row with use48 and rupiv both true keeps 1234. The first row lacks rupiv and the
    // second lacks use48, and both give 0.
    EXPECT_THAT(m.ints(job, "LNZ1", 5), ElementsAre(r.lnz1));
    EXPECT_THAT(m.ints(job, "US48", 5), ElementsAre(r.us48));
    EXPECT_THAT(m.ints(job, "PSP1", 5), ElementsAre(r.psp1));
    EXPECT_THAT(m.ints(job, "P2L2", 5), ElementsAre(r.p2l2));
  }
  // A Command-file name longer than 512 characters is cut to 512.
  master m;
  m.set_up();
  m.mark({1});
  // Only the text for "MCMF" changes. cmdfil still names run.cmf, so the copy of the Command file
  // succeeds.
  m.cmffil = std::string(600, 'x');
  m.put_file(m.cmffil.substr(0, 200), "");  // never read: the copy uses the run's own Command file
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  EXPECT_THAT(m.texts(m.in(1, "servant-job.ms0"), "MCMF", 512), ElementsAre(std::string(512, 'x')));
}

// Open work files are copied and stay open on their units; a run without
// subtotals gives one result column.
TEST(ServantFiles, OpenWorkFilesCopied) {
  master m;
  m.set_up();
  m.mark({1});
  // The flags go up together with the opens below. A flag without an open file, or the reverse,
  // would tell the hand-over something untrue about the unit.
  m.sbtop = m.iwkop = m.ensop = m.pnsop = true;
  m.open(m.sbtun, "run.sbt", "new", "unformatted");
  m.record(m.sbtun, "subtotals");
  m.open(m.iwkun, "run.iwk", "new", "header");
  // Unlike the other three, this work file is a Header Array file, so its copy is also opened and
  // its header listed below.
  m.ints_header(m.iwkun, "IWK1", {3});
  m.open(m.ensun, "run.en0", "new", "unformatted");
  m.record(m.ensun, "ens");
  m.open(m.pnsun, "run.pn0", "new", "unformatted");
  m.record(m.pnsun, "pns");
  // set_up gives one subtotal. With none, the result columns drop to 1 + 0 = 1, and "MSTS" holds 4
  // values.
  fvinc5::nsubto = 0;
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  for (const auto& [leaf, master_file] : std::vector<std::pair<std::string, std::string>>{
           {"servant-output.sbt", "run.sbt"},
           {"servant-output.en0", "run.en0"},
           {"servant-output.pn0", "run.pn0"},
           {"servant-output.iwk", "run.iwk"}}) {
    EXPECT_EQ(m.file_text(m.path(m.in(1, leaf))), m.file_text(m.path(master_file))) << leaf;
  }
  EXPECT_THAT(m.header_order(m.in(1, "servant-output.iwk")), ElementsAre("IWK1"));
  std::int32_t nr = 0, nc = 0;
  EXPECT_THAT(m.reals(m.in(1, "servant-job.ms0"), "MSTS", 7, 2, &nr, &nc), ElementsAre(11, 12, 13, 14));
  EXPECT_EQ(nc, 1);
  // Each work file is open again on its own unit.
  std::vector<std::byte> rec;
  for (std::int32_t un : {m.sbtun, m.ensun, m.pnsun, m.pwkun}) {
    // The position after the hand-over is not part of this check, so the unit is rewound first.
    // Reading a record then proves that it is connected to a file with its contents intact.
    ASSERT_TRUE(rt::rewind_unit(un).ok()) << un;
    EXPECT_TRUE(rt::read_record(un, rec).ok()) << un;
  }
}

// The interpreting solver's auxiliary files carry their own suffixes.
TEST(ServantFiles, InterpretingSolverAuxiliaryFiles) {
  master m;
  m.set_up();
  m.mark({1});
  m.caller_kind = "fv";
  // set_up opened the files under the "ng" suffixes. They are closed before being copied, and the
  // same two units are then connected to the .fvs and .fvt names.
  clseq(m.axsun, "keep", m.e), clseq(m.axtun, "keep", m.e);
  fs::copy_file(m.path("model.axs"), m.path("model.fvs"));
  fs::copy_file(m.path("model.axt"), m.path("model.fvt"));
  m.open(m.axsun, "model.fvs", "old", "unformatted");
  m.open(m.axtun, "model.fvt", "old", "header");
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  EXPECT_EQ(m.file_text(m.in(1, "servant-xs.fvs")), "statements");
  EXPECT_THAT(m.header_order(m.in(1, "servant-xt.fvt")), ElementsAre("AXT1"));
  // The suffix replaces the other one: no .axs copy is left beside the .fvs one.
  EXPECT_FALSE(fs::exists(m.path(m.in(1, "servant-xs.axs"))));
}

TEST(ServantFiles, NothingMarkedNothingWritten) {
  master m;
  m.set_up();
  // The flag is raised beforehand and must still be up afterwards: a hand-over with no servant
  // marked leaves this run-wide setting alone as well as the folders.
  kxsefo(true, m.e);
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(fs::is_empty(m.path("run-ms" + std::to_string(k))));
  bool efo = false;
  kxefo(efo, m.e);
  EXPECT_TRUE(efo);
}

// Exit codes of the error stops: internal errors (15300) and errors (15500).
constexpr int kInternal = 4, kError = 1;

TEST(ServantFiles, Stops) {
  // One departure from a good run per row. A folder placed under a file's name makes that file
  // impossible to open, and tshock = 2 disagrees with the three values in the shock file. The
  // relative paths need the run's folder to be the current one.
  struct row {
    const char* name;
    std::function<void(master&)> spoil;
    const char* message;
    int code;
  } const rows[] = {
      {"SLC file not open", [](master& m) { m.slcop = false; }, "E-Expect SLCOP to be true", kInternal},
      {"unknown caller", [](master& m) { m.caller_kind = "xx"; }, "E-Unexpected CALLER:xx", kInternal},
      {"set file cannot be made", [](master&) { fs::create_directory("run-ms1/servant-set.ms0"); },
       "E-Unable to open Slave Set file", kError},
      {"top-solution file cannot be made", [](master&) { fs::create_directory("run-ms1/servant-output.swk"); },
       "E-Unable to open Slave Top-Solution file", kError},
      {"job file cannot be made", [](master&) { fs::create_directory("run-ms1/servant-job.ms0"); },
       "E-Unable to open Slave Job Info file", kError},
      {"shock count differs", [](master&) { fvinc5::tshock = 2; }, "E-N1/TSHOCK problem", kInternal},
      {"servant folder missing", [](master&) { fs::remove_all("run-ms1"); }, "E-Could not copy file", kError},
      {"Command file gone", [](master& m) { fs::remove(m.cmffil); }, "E-Could not copy file", kError},
      {"auxiliary file gone", [](master& m) { fs::remove(m.path("model.axs")); }, "E-Could not copy file", kError},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    master m;
    m.set_up();
    m.mark({1});
    // Spoiling comes last, because set_up would otherwise put the changed state right again or
    // fail on it.
    r.spoil(m);
    EXPECT_EQ(m.hand_over(), r.code) << m.all();
    // The whole message is compared, so a stop for some other reason with the same exit code does
    // not pass.
    EXPECT_EQ(m.e.trimmed(), r.message);
  }
}

// A copy into a servant's folder that fails says why, in the system's
// words: the name alone does not tell a full disk from a missing folder.
TEST(ServantFiles, AFailedCopyNamesTheSystemsReason) {
  master m;
  m.set_up();
  m.mark({1});
  fs::remove_all("run-ms1");
  EXPECT_EQ(m.hand_over(), kError) << m.all();
  // The SLC copy is the one named, as the stop comes at the first copy that fails. The words after
  // the name are the system's text for a missing file or folder.
  EXPECT_THAT(m.all(), ::testing::HasSubstr("/servant-slc.ms0': No such file or directory."));
}

// The servant's own results and its largest residual ratios.
TEST(ServantFiles, ServantOutput) {
  master m;
  m.set_up();
  // Sets the file names of servant 2. thisslavekmstsl then selects the plane of mstsol that ngwslo
  // writes, so both have to name the same servant.
  mslave_methods::slavefilenames(2);
  mslave::state.thisslavekmstsl = 2;
  ngbas1::maxresidrat1wholesim = 0.5F, ngbas1::maxresidrat2wholesim = 0.25F, ngbas1::maxresidrat3wholesim = 2.0F;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngwslo(m.e); }), -1) << m.all();
  const std::string out = m.in(2, "servant-output");
  EXPECT_THAT(m.header_order(out), ElementsAre("MSTS", "MXRR"));
  std::int32_t nr = 0, nc = 0;
  // A servant hands back all tbcol = 7 rows, while the job file gave it 4. Row 7 of column 2 comes
  // from plane 2: 200 + 20 + 7 = 227.
  EXPECT_THAT(m.reals(out, "MSTS", 7, 2, &nr, &nc),
              ElementsAre(211, 212, 213, 214, 215, 216, 217, 221, 222, 223, 224, 225, 226, 227));
  EXPECT_EQ(nr, 7);
  EXPECT_EQ(nc, 2);
  std::string ln;
  EXPECT_THAT(m.reals(out, "MXRR", 3, 1, nullptr, nullptr, &ln), ElementsAre(0.5F, 0.25F, 2.0F));
  EXPECT_EQ(ln, "MaxResidRatxWholeSim results (x=1,2,3) from servant");
  m.reals(out, "MSTS", 7, 2, nullptr, nullptr, &ln);
  EXPECT_EQ(ln, "MSTSOL results from servant");

  // Without subtotals one column; a folder that is not there stops.
  fvinc5::nsubto = 0;
  // With the first output gone, the column count read below can only come from the second call.
  fs::remove(m.path(out));
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngwslo(m.e); }), -1) << m.all();
  m.reals(out, "MSTS", 7, 2, &nr, &nc);
  EXPECT_EQ(nc, 1);
  fs::remove_all(m.path("run-ms2"));
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngwslo(m.e); }), kError);
  EXPECT_EQ(m.e.trimmed(), "E-Unable to open Slave Output file");

  // An output that cannot be written whole (a file size limit stands for
  // a full folder) stops the servant with the close's error and the
  // system's reason: never an output that looks finished.
  fs::create_directories(m.path("run-ms2"));
  // Emptied so that the message compared below has to come from the call that follows and not from
  // the stop before it.
  m.e = "";
  EXPECT_EQ(kx_testing::exit_code_with_files_limited_to(64, [&] { ngwslo(m.e); }), kError);
  // The message names the file and the reason, "File too large", the system's text for a write
  // beyond the file size limit.
  EXPECT_EQ(m.e.trimmed(), "E-Write failed on 'run-ms2/servant-output': File too large");
  EXPECT_THAT(m.all(), ::testing::HasSubstr("File too large.)"));
}

// The servant reads its job back as the master wrote it: the post-simulation
// flag, the subinterval and its shares, and after the first solve its
// first-step results into the cumulative solution and the master's counts.
TEST(ServantFiles, JobReadBackByTheServant) {
  master m;
  m.set_up();
  m.mark({1, 3});
  // This flag and the next are set to true, against their defaults, so that a reader which leaves
  // its result untouched is noticed.
  m.postsim1 = true;
  ngpiv2lh2.piv2lh2valid = true;
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    mslave::state.thisslavejobinfofile = m.path(m.in(k, "servant-job.ms0"));
    servant_job job;
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngrjsl("psp1", job, m.e); }), -1) << m.all();
    EXPECT_TRUE(job.dopostsimpass1);
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngrjsl("ksint", job, m.e); }), -1) << m.all();
    EXPECT_EQ(job.ksint, 3);
    EXPECT_EQ(job.ksinta, 2);
    // The "ksint" action has two results: the numbers in job, and the same subinterval in
    // mslave::state for later use by the servant.
    EXPECT_EQ(mslave::state.thisslaveksint, 3);
    EXPECT_EQ(mslave::state.thisslaveksinta, 2);
    EXPECT_EQ(job.sidone, 0.25);
    EXPECT_EQ(job.silen, 0.5);
    EXPECT_EQ(job.sitot, 1.0);

    // The -1 filling marks the places that the reader does not touch, and keeps the master's own
    // values from passing as values read.
    fvinc5::cumcol.fill(-1.0F);
    ngpiv2lh2.piv2lh2valid = false;
    // A fresh object shows that "rest" fills in the subinterval itself and does not depend on the
    // earlier "ksint" call.
    servant_job rest;
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngrjsl("rest", rest, m.e); }), -1) << m.all();
    EXPECT_EQ(rest.ksint, 3);
    EXPECT_EQ(rest.lhsnz1, 1234);
    EXPECT_EQ(rest.mmnz, 500);
    EXPECT_EQ(rest.mmnz1, 600);
    EXPECT_EQ(rest.mmnz2, 700);
    EXPECT_TRUE(rest.use48);
    EXPECT_FALSE(rest.cpdoac);
    EXPECT_TRUE(ngpiv2lh2.piv2lh2valid);
    const float base = k == 1 ? 0.0F : 300.0F;
    for (std::int32_t s = 1; s <= 2; ++s) {
      // Servant 3 gets row 2 of column 1 as 300 + 2 + 10 = 312, and servant 1 gets 12. Both land
      // in cumcol, wherever the master took them from.
      for (std::int32_t r = 1; r <= 4; ++r) EXPECT_EQ(fvinc5::cumcol(r, s), base + r + 10 * s) << r << "," << s;
      for (std::int32_t r = 5; r <= 7; ++r) EXPECT_EQ(fvinc5::cumcol(r, s), -1.0F);  // not the servant's rows
    }
  }
  mslave::state.thisslavejobinfofile = m.path("nowhere.ms0");
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrjsl("ksint", m.e); }), kError);
  EXPECT_EQ(m.e.trimmed(), "E-Unable to open Slave Job file");
  // A program defect: every later stop of the run exits with its code.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrjsl("later", m.e); }), kInternal);
  EXPECT_EQ(m.e.trimmed(), "E-Unexpected ACTION: later");
}

// A job file is outside input: flags other than 0 and 1, sizes that do not
// fit the servant's tables and missing headers stop naming the file.
TEST(ServantFiles, DamagedJobFiles) {
  struct row {
    const char* name;
    const char* action;
    const char* header;
    // An empty list means that the header is left out of the rebuilt file.
    std::vector<std::int32_t> values;
    const char* message;  // empty: the damaged-file stop
  } const rows[] = {
      {"post-simulation flag 2", "psp1", "PSP1", {2}, "E-Unexpected integer value for MasterDoPostsimPass1"},
      {"USE48 5", "rest", "US48", {5}, "E-Unexpected value for USE48"},
      {"CPDOAC -1", "rest", "CPDA", {-1}, "E-Unexpected integer value for MasterCPDOAC"},
      {"PIV2LH2Valid 2", "rest", "P2L2", {2}, "E-Unexpected value for PIV2LH2Valid"},
      {"subinterval 0", "ksint", "KSNT", {0, 1}, ""},
      {"three subinterval numbers", "ksint", "KSNT", {3, 2, 1}, ""},
      {"two capacities", "rest", "NZBG", {500, 600}, ""},
      {"negative nonzero count", "rest", "LNZ1", {-5}, ""},
      {"no capacities", "rest", "NZBG", {}, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    master m;
    m.set_up();
    m.mark({1});
    ASSERT_EQ(m.hand_over(), -1) << m.all();
    // The job file again, with one header changed (or left out).
    const std::string good = m.in(1, "servant-job.ms0"), bad = "bad-job.ms0";
    const std::int32_t outu = m.new_unit("WRITUN");
    m.open(outu, bad, "new", "header");
    for (const char* h : {"MCMF", "LNZ1", "NZBG", "US48", "KSNT", "SIDN", "CPDA", "PSP1", "MSTS", "P2L2"}) {
      // The replacement goes in at the header's usual place, so the order of the file stays the
      // same.
      if (rt::trim(std::string_view(h)) == r.header) {
        if (!r.values.empty()) m.ints_header(outu, h, r.values);
        continue;
      }
      if (std::string_view(h) == "MCMF") {
        // The Command-file name needs the character writer and the full 512 characters of the real
        // header; the integer copy below cannot carry it.
        rt::farray<rt::ftext<512>, 1> name(1);
        name(1) = m.cmffil;
        putcv(outu, "MCMF", name, 1, 1, 1, 512, "Master Command file name", m.e);
      } else if (std::string_view(h) == "SIDN") {
        std::array<double, 3> sidn{0.25, 0.5, 1.0};
        const std::array<std::int64_t, 1> dims{3}, start{1}, count{3};
        putv3dv(outu, "SIDN", 1, dims, 3, sidn, start, count, "SIDN", false, m.e);
      } else if (std::string_view(h) == "MSTS") {
        // Eight values as 4 x 2, the shape that the servant's tables expect with totrow = 4 and
        // one subtotal. Another shape would stop the reader before or instead of the damage under
        // test.
        std::vector<float> v(8, 1.0F);
        putrm(outu, "MSTS", v, 4, 2, 4, 2, "MSTS", m.e);
      } else {
        // The remaining headers are short integer lists of at most three numbers, so room for 5
        // copies them whole.
        m.ints_header(outu, h, m.ints(good, h, 5));
      }
    }
    clnwhf(outu, "keep", m.e);
    mslave::state.thisslavejobinfofile = m.path(bad);
    servant_job job;
    // These stops use the code for ordinary errors, not the one for internal errors, since the
    // contents of a job file come from outside the servant.
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngrjsl(r.action, job, m.e); }), kError) << m.all();
    if (*r.message != '\0') {
      EXPECT_EQ(m.e.trimmed(), r.message);
    } else {
      EXPECT_THAT(std::string(m.e.trimmed()), ::testing::StartsWith("E-Damaged Slave Job file "));
      EXPECT_THAT(m.all(), ::testing::HasSubstr("bad-job.ms0"));
    }
  }
  // First-step results that do not match the servant's rows or columns.
  for (const auto& [rows, cols] : {std::pair{5, 2}, std::pair{4, 1}}) {
    master m;
    m.set_up();
    m.mark({1});
    // The master writes with other sizes than the servant will use: 5 x 2 in the first round, 4 x
    // 1 in the second. Five rows can be written because the tables hold 7.
    fvinc1::totrow = rows, fvinc5::nsubto = cols - 1;
    ASSERT_EQ(m.hand_over(), -1) << m.all();
    // Back to the servant's own sizes before reading. The mismatch has to lie between file and
    // tables, and without this line the two would agree.
    fvinc1::totrow = 4, fvinc5::nsubto = 1;
    mslave::state.thisslavejobinfofile = m.path(m.in(1, "servant-job.ms0"));
    servant_job job;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngrjsl("rest", job, m.e); }), kError) << m.all();
    EXPECT_THAT(m.all(), ::testing::HasSubstr("header \"MSTS\" holds " + std::to_string(rows) + " x " +
                                                  std::to_string(cols) + " results, expected 4 x 2"));
  }
}

// The servant takes the master's set tables from its set file.
TEST(ServantFiles, SetFileReadBackByTheServant) {
  master m;
  m.set_up();
  m.mark({2});
  ASSERT_EQ(m.hand_over(), -1) << m.all();
  namespace t = nbngcom1;
  // Copies of the master's tables, taken before the same memory is turned into the empty tables of
  // a servant.
  const auto ssz = first(t::ssz, t::numst), stadd = first(t::stadd, t::numst);
  std::vector<std::string> stel;
  for (std::int32_t i = 1; i <= fvinc1::tpstel; ++i) stel.emplace_back(fvinc3::stel(i).trimmed());
  const std::vector<std::int64_t> ssmp(fvinc6::ssmp.data(), fvinc6::ssmp.data() + fvinc6::nssmp);
  const std::vector<std::int64_t> ssios(t::ssios.data(), t::ssios.data() + t::numss),
      ssmpst(t::ssmpst.data(), t::ssmpst.data() + t::numss + 1);
  const std::int32_t tpstel = fvinc1::tpstel;

  // A servant's tables before the read: sizes unknown, a small name store.
  t::ssz.fill(-1), t::stadd.fill(0), t::ssios.fill(-9653), t::ssmpst.fill(-9653);
  // Room for two names only, while the file brings ten. The reader has to enlarge the store
  // itself, and the map store in the same way.
  fvinc3::allel("d", 2, m.e);
  fvinc6::allssm("d", 1, m.e);
  fvinc6::nssmp = 0, fvinc1::tpstel = 0;
  t::rdtxor.fill(' ');
  // Chosen after the tables are emptied, so what ngrssl restores can come from the file alone.
  mslave::state.thisslavesetinfofile = m.path(m.in(2, "servant-set.ms0"));
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngrssl(m.e); }), -1) << m.all();
  EXPECT_EQ(first(t::ssz, t::numst), ssz);
  EXPECT_EQ(first(t::stadd, t::numst), stadd);
  EXPECT_EQ(fvinc1::tpstel, tpstel);
  std::vector<std::string> got;
  for (std::int32_t i = 1; i <= fvinc1::tpstel; ++i) got.emplace_back(fvinc3::stel(i).trimmed());
  EXPECT_EQ(got, stel);
  EXPECT_EQ(std::vector<std::int64_t>(fvinc6::ssmp.data(), fvinc6::ssmp.data() + fvinc6::nssmp), ssmp);
  EXPECT_EQ(std::vector<std::int64_t>(t::ssios.data(), t::ssios.data() + t::numss), ssios);
  EXPECT_EQ(std::vector<std::int64_t>(t::ssmpst.data(), t::ssmpst.data() + t::numss + 1), ssmpst);
  EXPECT_EQ(t::rdtxor(1), 't');
  EXPECT_EQ(t::rdtxor(2), 'h');

  // A file with other set counts than the servant's tables.
  t::numst -= 1;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrssl(m.e); }), kError);
  EXPECT_THAT(std::string(m.e.trimmed()), ::testing::StartsWith("E-Damaged Slave Set file "));
  EXPECT_THAT(m.all(), ::testing::HasSubstr("header \"SSZ \" holds"));
  // The count is shared state, so it is put back before the next call and for whatever runs later.
  t::numst += 1;
  mslave::state.thisslavesetinfofile = m.path("nowhere.ms0");
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrssl(m.e); }), kError);
  EXPECT_EQ(m.e.trimmed(), "E-Unable to open Slave Set file");
}

// The master takes a servant's results back: its plane of the multi-step
// solutions, the larger residual ratios and its updated-value file.
TEST(ServantFiles, ServantOutputTakenBackByTheMaster) {
  master m;
  m.set_up();
  mslave_methods::slavefilenames(2);
  mslave::state.thisslavekmstsl = 2;
  for (std::int32_t r = 1; r <= 7; ++r)
    for (std::int32_t s = 1; s <= 2; ++s) fvinc5::mstsol(r, s, 2) = static_cast<float>(1000 + 10 * s + r);
  // Chosen so that the comparison with the master's ratios below goes both ways.
  ngbas1::maxresidrat1wholesim = 0.5F, ngbas1::maxresidrat2wholesim = 0.25F, ngbas1::maxresidrat3wholesim = 2.0F;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngwslo(m.e); }), -1) << m.all();
  // The numbers in the name follow the ngrslo call: its second argument, 3, and then the servant,
  // 2. The copy in the master's folder is named run-3-2 in the same way.
  m.put_file(m.in(2, "servant-cmf-3-2.uc6"), "updated values");

  // The master's own state.
  fvinc5::mstsol.fill(-1.0F);
  // The larger value wins for each ratio by itself: 1.0 stays against 0.5, 0.125 gives way to
  // 0.25, and 0.0 to 2.0.
  ngbas1::maxresidrat1wholesim = 1.0F, ngbas1::maxresidrat2wholesim = 0.125F, ngbas1::maxresidrat3wholesim = 0.0F;
  ASSERT_EQ(kx_testing::exit_code_of([&] { ngrslo(2, 3, 0, m.e); }), -1) << m.all();
  for (std::int32_t r = 1; r <= 7; ++r)
    for (std::int32_t s = 1; s <= 2; ++s) {
      EXPECT_EQ(fvinc5::mstsol(r, s, 2), 1000 + 10 * s + r);
      // Plane 1 keeps its -1, so taking back servant 2 does not disturb the results of another
      // servant.
      EXPECT_EQ(fvinc5::mstsol(r, s, 1), -1.0F);
    }
  EXPECT_EQ(ngbas1::maxresidrat1wholesim, 1.0F);
  EXPECT_EQ(ngbas1::maxresidrat2wholesim, 0.25F);
  EXPECT_EQ(ngbas1::maxresidrat3wholesim, 2.0F);
  EXPECT_EQ(m.file_text(m.path("run-3-2.uc6")), "updated values");

  // No updated-value file from the servant: both names, and a stop.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrslo(2, 4, 0, m.e); }), kError);
  EXPECT_THAT(std::string(m.e.trimmed()), ::testing::StartsWith("E-Could not copy file "));
  EXPECT_THAT(m.all(), ::testing::HasSubstr("servant-cmf-4-2.uc6"));
  EXPECT_THAT(m.all(), ::testing::HasSubstr("run-4-2.uc6"));
  // Results for other rows than the master's.
  fvinc5::tbcol = 6;
  // The shape is checked against the master's tbcol, now 6, while the file still holds 7 rows.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrslo(2, 3, 0, m.e); }), kError);
  EXPECT_THAT(m.all(), ::testing::HasSubstr("header \"MSTS\" holds 7 x 2 results, expected 6 x 2"));
  fvinc5::tbcol = 7;
  // No output at all: the servant failed, named as a failed servant is.
  fs::remove(m.path(m.in(2, "servant-output")));
  // A missing output file is taken as the sign that the servant failed, so the message names the
  // calculation and not just a file that would not open.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrslo(2, 3, 0, m.e); }), kError);
  EXPECT_EQ(m.e.trimmed(), "E-Servant doing multi-step calculation 2 failed");
  EXPECT_THAT(m.all(), ::testing::HasSubstr("The servant doing multi-step calculation 2 left no output file '"));
}

}  // namespace
