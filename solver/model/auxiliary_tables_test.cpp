// Reading the model tables from the Auxiliary Table file, played in the main
// program's start-up order over the fixture models: every column equals what
// the fixture wrote, the derived columns equal values worked out by hand, the
// edge cases of empty tables, and a table of spoiled fixtures each ending in
// its exact message and code.
#include "solver/model/auxiliary_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngopcf.h"
#include "solver/cmf/ngrwcmf.h"
#include "solver/cmf/ngsnz.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/auxiliary_files.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/program_identity.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/model_startup.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::Each;
using kx_testing::aux_fixture;
using kx_testing::axt_header;

// Handed to ngipnv with the table file's unit when start_up reads the identity.
constexpr std::string_view kPrognv = "<voskuv7-dv.for 19-FEB-2025 (a Nimro-generated program)>";

// Plays one whole program start. The tables, units and Command file data involved are shared by
// the whole process, so the constructor sets a known state and the destructor closes the units and
// clears the parameters again. A test chooses a model in fx, may spoil it, and then calls
// start_up, which both writes the files and reads them back.
struct StartUp : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  aux_fixture fx;
  std::int32_t axsun = 0, axtun = 0;
  axs_values v;
  rt::ftext<40> datext;
  // A value that check_count would never let through, so a test can tell a numucs that was not
  // written from one that was set to 0.
  std::int32_t numucs = -7;
  ngopcf_args opts;
  std::int32_t stmnz = 0, stmnz1 = 0, stmnz2 = 0;
  // Handed to spare_capacities as room beyond the counts. With 6 sets mmnst becomes 9, which
  // leaves entries 7 to 9 for the checks on what lies past the count.
  std::int32_t spare = 3;

  // The folder is made before TEMP names it, so code that looks TEMP up during a test finds a
  // directory belonging to this run.
  StartUp() {
    std::filesystem::create_directories(run.path("tmp"));
    ::setenv("TEMP", run.path("tmp").c_str(), 1);
    ngbas1::isngprog = true;
    ngbas1::isfalvor = false;
    // With all debug switches at 0, the test of debg(211) in read_sets_and_subsets is false, so
    // ngasetexpstack is called with false.
    ngdebg::debg.fill(0);
    kxcm::reset();
  }
  ~StartUp() override {
    ::unsetenv("TEMP");
    // Units are closed before the unit table is replaced by a new one, so the next test starts
    // with none in use.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    kxcm::reset();
    ngbas1::isngprog = false;
    ngbas1::cmfparam = {};
    ngbas1::cmfparamset = {};
    ngbas1::lencmfparam = {};
  }

  // The generated main program's start-up, from the Command file to the
  // starting nonzero memory, over the fixture written at `stem`.
  void start_up(const std::string& stem) {
    // The fixture's edits must be in place by now, since this call puts both auxiliary files on
    // disk. A spoil_axt set after start_up would have no effect on the run.
    fx.write(stem);
    // The Command file: raw lines with the parameters in place, both passes.
    kx_testing::file_run::put_file(stem + ".cmf", "! start-up of the model\nCPU = yes ;\nstart with MMNZ = <p1> ;\n");
    // Parameter 1 takes the place of <p1> in the Command file, and lencmfparam holds the length of
    // its text, 4 for "2000". The line becomes MMNZ = 2000, which is where the stmnz of 2000
    // expected below comes from.
    ngbas1::cmfparam[1] = "2000";
    ngbas1::cmfparamset[1] = true;
    ngbas1::lencmfparam[1] = 4;
    rt::ftext<512> newname;
    ngrwcmf(stem + ".cmf", newname, errmes);
    // The first pass runs on an allocation of one entry. The second allocation takes ncm and
    // cmst(1) as they stand after that pass, so the four calls cannot change places.
    kxcm::kxalcm("p", 1, 1, errmes);
    ngrcmf(1, errmes);
    kxcm::kxalcm("d", kxcm::ncm, kxcm::cmst(1), errmes);
    ngrcmf(0, errmes);
    kxscmf(true, errmes);
    // The auxiliary files found, split by loops and opened; the identity.
    rt::ftext<512> axsfil{stem}, axtfil{stem};
    // ngoaxf sets axsun and axtun, the two units through which the later calls reach the statement
    // file and the table file.
    bool axsop = false, axtop = false;
    ngoaxf("ng", axsfil, axtfil, axsun, axtun, axsop, axtop, true, errmes);
    rt::ftext<70> identity;
    ngipnv("ng", kPrognv, axtun, identity, errmes);
    // The option statements; the statement file's version and counts.
    ngopcf("ng", opts, errmes);
    // Fills v from the statement file. The two checks that follow look at v before copy_counts and
    // allocate_model_tables use it, so a bad count or flag ends the run before it can size a
    // table.
    ngraxs(axsun, kAxsVersion, v, errmes);
    check_axs_counts_fit(v, axsun, axtun);
    check_axs_flags(v, axsun, axtun);
    model_startup::copy_counts(v);
    model_startup::allocate_model_tables(kx_testing::spare_capacities(v, spare), errmes);
    // Creation times, release and compiler.
    ngcaxd("ng", v.datexs.view(), datext, axtun, fx.datepg, errmes);
    ngcgrn(axtun, errmes);
    // The tables, with the set-mapping table between the two halves.
    model_startup::read_status_and_updates(axtun, errmes);
    // Takes numucs by reference and leaves it alone for a model without coefficients, so the -7 it
    // started with can survive the call. The statement, set and coefficient tables are complete
    // once this returns.
    ngrxt1(axtun, "ng", datext, v.pgdoeq, numucs, errmes);
    model_startup::read_mappings(axtun, errmes);
    // Runs when either flag is set, because the complementarities are wanted in both cases;
    // inside, pgdoeq alone decides whether variables and equations are read.
    if (v.pgdoeq || v.pgdost) ngrxt2(axtun, "ng", v.pgdoeq, v.pgdsim, errmes);
    auxiliary_tables::check_references(axtun, v.pgdoeq, errmes);
    ngsnz("ng", opts.use48, stmnz, stmnz1, stmnz2, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
          kxcm::ncm, errmes);
  }
};

// ---- what a column holds, as texts, to compare with what was written ----

template <class T>
std::vector<std::string> texts(const rt::farray<T, 1>& col, std::int64_t n) {
  // The element type picks the branch at compile time. Trimming removes the padding of
  // fixed-length texts, so a name held in 12 characters compares equal to the shorter text the
  // fixture wrote; written() trims in the same way.
  std::vector<std::string> r;
  for (std::int64_t k = 1; k <= n; ++k) {
    if constexpr (std::is_same_v<T, char>) {
      r.emplace_back(rt::trim(std::string_view(&col(k), 1)));
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      r.push_back(std::to_string(col(k)));
    } else {
      r.emplace_back(rt::trim(col(k).view()));
    }
  }
  return r;
}
std::vector<std::string> texts7(const rt::farray<std::int32_t, 2>& col, std::int64_t n) {
  std::vector<std::string> r;
  // The outer loop runs over the 7 columns, which is the order of the values in the header. For 2
  // reads the second text is entry (2, 1) and the third is entry (1, 2). Swapping the loops would
  // compare the wrong pairs.
  for (std::int64_t j = 1; j <= 7; ++j)
    for (std::int64_t i = 1; i <= n; ++i) r.push_back(std::to_string(col(i, j)));
  return r;
}
// Turns a logical column back into the letters it was read from, so it can be compared with the
// header's text. The scratch column cannot serve for this, as it holds another header's values by
// the end of the run.
template <class T>
std::vector<std::string> yes_no(const rt::farray<T, 1>& col, std::int64_t n) {
  std::vector<std::string> r;
  for (std::int64_t k = 1; k <= n; ++k) r.emplace_back(col(k) ? "y" : "n");
  return r;
}
// Collects one field of the loop records in use; the callable gets a record and returns the text
// to compare. The number of records is the one the run read, so a wrong count shows up as a list
// of another length.
template <class F>
std::vector<std::string> loop_field(F field) {
  std::vector<std::string> r;
  for (std::int32_t k = 1; k <= nbngcom1::numloopig; ++k) r.push_back(field(nbngcom1::loopigarray(k)));
  return r;
}
// The expected side of each comparison. A clen above 0 means the header was written from its
// strings, otherwise from its integers, the same rule by which table_file::expect tells the two
// kinds apart.
std::vector<std::string> written(const axt_header& h) {
  std::vector<std::string> r;
  if (h.clen > 0) {
    for (const auto& s : h.strings) r.emplace_back(rt::trim(s));
  } else {
    for (auto x : h.ints) r.push_back(std::to_string(x));
  }
  return r;
}

// Every table header of the file and the column it lands in.
std::map<std::string, std::function<std::vector<std::string>()>> columns_by_header() {
  using namespace nbngcom1;
  // The entries are functions, not finished lists, so counts and columns are looked up at the
  // moment of the call. The map can be built at any time, but an entry called before start_up
  // would show whatever the tables held then.
  std::map<std::string, std::function<std::vector<std::string>()>> m;
  // Returns a function that keeps f by value in both lambdas, since it is called long after
  // loops_int has returned.
  const auto loops_int = [](std::int32_t tploopig::*f) {
    return [f] { return loop_field([f](const tploopig& r) { return std::to_string(r.*f); }); };
  };
  m["IGTP"] = [] { return texts(igtp, numig); };
  m["IGLN"] = [] { return texts(iglno, numig); };
  m["IGCN"] = [] { return texts(igcno, numig); };
  m["NCSR"] = [] { return texts(ncsrig, numig); };
  // A pool is compared over its own total, here tcsrig, not over the number of statements that own
  // parts of it.
  m["CSRI"] = [] { return texts(csrig, tcsrig); };
  m["IGPS"] = [] { return texts(igpostsim, numig); };
  m["IGTN"] = [] { return texts(igtbn, numig); };
  m["FMHR"] = [] { return texts(fmhasras, numfm); };
  m["FSLM"] = [] { return texts(fmsizelhsmapinfo, numfm); };
  // Uses the true count. dimfmlhsmapinfo never drops below 1, so in a model without mappings it
  // would add an element that no header supplied.
  m["FMLM"] = [] { return texts(fmlhsmapinfo, topfmlhsmapinfo); };
  m["FMIN"] = [] { return texts(fminit, numfm); };
  m["FMLC"] = [] { return texts(fmlscn, numfm); };
  m["FMTP"] = [] { return texts(fmtp, numfm); };
  m["FMRA"] = [] { return texts(fmhasrandom, numfm); };
  m["LPIG"] = loops_int(&tploopig::igno);
  m["LPIN"] = loops_int(&tploopig::indexnumber);
  m["LPSN"] = loops_int(&tploopig::setnumber);
  m["LPMI"] = loops_int(&tploopig::matchingigno);
  m["LPLV"] = loops_int(&tploopig::looplevel);
  m["LPBE"] = [] { return loop_field([](const tploopig& r) { return std::string(1, r.beginendtype); }); };
  m["LPNM"] = [] { return loop_field([](const tploopig& r) { return std::string(rt::trim(r.loopname.view())); }); };
  m["INNM"] = [] { return texts(fvinc5::innam, fvinc5::numin); };
  m["FMIU"] = [] { return texts(fminitwrudv, numfm); };
  m["FMIF"] = [] { return texts(fminitwrudvfileno, numfm); };
  m["FMIH"] = [] { return texts(fminitwrudvheader, numfm); };
  m["FMIL"] = [] { return texts(fminitwrudvlongname, numfm); };
  m["CSNM"] = [] { return texts(csnam, numcs); };
  m["CNIN"] = [] { return texts(csnind, numcs); };
  m["CSTN"] = [] { return texts(csstn, ncsstn); };
  // Compares the converted logical values; the CSTP entry below compares the column that carried
  // the letters, so the two together show that the second read replaced the first.
  m["CSOW"] = [] { return yes_no(csow, numcs); };
  m["CSSM"] = [] { return texts(cssmch, numcs); };
  m["CSTP"] = [] { return texts(cstp, numcs); };
  m["CSAS"] = [] { return texts(csas, numcs); };
  m["CSVT"] = [] { return texts(csvpqtype, numcs); };
  m["CSCL"] = [] { return texts(cschlen, numcs); };
  m["CSNU"] = [] { return texts(csnud, numcs); };
  m["CSMD"] = [] { return texts(csmpdm, numcs); };
  m["CSMC"] = [] { return texts(csmpcd, numcs); };
  m["CSIU"] = [] { return texts(csiufm, numcs); };
  m["CSDI"] = [] { return texts(csdif, numcs); };
  m["CSLB"] = [] { return texts(cslb, numcs); };
  m["CSRP"] = [] { return texts(csvrp, numcs); };
  // One character per entry, tpcsvr of them. A blank in the text is trimmed on both sides and so
  // still compares equal.
  m["CSRT"] = [] { return texts(csvrst, tpcsvr); };
  m["CSPI"] = [] { return texts(cspostsim, numcs); };
  m["CSMT"] = [] { return texts(csmptp, numcs); };
  m["STNM"] = [] { return texts(stnam, numst); };
  m["SZUB"] = [] { return texts(stszub, numst); };
  m["ELAD"] = [] { return texts(stadd, numst); };
  m["STLB"] = [] { return texts(stlb, numst); };
  m["STEH"] = [] { return texts(stelhd, numst); };
  m["STEF"] = [] { return texts(stelfn, numst); };
  m["ELST"] = [] { return texts(stelst, numst); };
  m["STTP"] = [] { return texts(sttp, numst); };
  m["STIS"] = [] { return texts(stiscn, numst); };
  m["STIE"] = [] { return texts(stiecn, numst); };
  m["STSI"] = [] { return texts(stisin, numst); };
  m["STEI"] = [] { return texts(stiein, numst); };
  m["STTM"] = [] { return texts(stistm, numst); };
  m["STZC"] = [] { return texts(stszcn, numst); };
  m["STZS"] = [] { return texts(stszst, numst); };
  m["STPS"] = [] { return texts(stpostsim, numst); };
  // The four columns from here to SSGA are not filled by a table_file call in ngrxt1's readers;
  // read_sets_and_subsets calls ngrdsetexpinfo for the set expressions.
  m["NTSE"] = [] { return texts(ngbas1::ntermssetexp, numst); };
  m["NSSG"] = [] { return texts(ngbas1::numsetsingleton, numst); };
  // The terms of all sets stand one after another in a single list, so its length is the sum of
  // the counts per set. A count that was read wrongly therefore makes this comparison fail as well
  // as that of NTSE.
  m["SXPA"] = [] {
    std::int64_t t = 0;
    for (std::int32_t s = 1; s <= numst; ++s) t += ngbas1::ntermssetexp(s);
    return texts(ngbas1::setexparray, t);
  };
  // Sized in the same way as SXPA, but by the singleton counts of the sets.
  m["SSGA"] = [] {
    std::int64_t t = 0;
    for (std::int32_t s = 1; s <= numst; ++s) t += ngbas1::numsetsingleton(s);
    return texts(ngbas1::setsingletonarray, t);
  };
  m["SSLS"] = [] { return texts(ssltsn, numss); };
  m["SSBS"] = [] { return texts(ssbgsn, numss); };
  m["SSEF"] = [] { return texts(ssenfn, numss); };
  m["SSEH"] = [] { return texts(ssenhd, numss); };
  m["SSPS"] = [] { return texts(sspostsim, numss); };
  m["SSTP"] = [] { return texts(sstp, numss); };
  m["FLSM"] = [] { return yes_no(flsm, numfl); };
  m["FLTP"] = [] { return texts(fltyp, numfl); };
  m["FLST"] = [] { return texts(flstat, numfl); };
  m["FLFM"] = [] { return texts(flfm, numfl); };
  m["FLLN"] = [] { return texts(fllnam, numfl); };
  m["FLAN"] = [] { return texts(flanam, numfl); };
  m["FLTO"] = [] { return texts(fltoo, numfl); };
  m["FLSP"] = [] { return texts(flspsp, numfl); };
  // Matches the read in read_files, which takes one entry more than there are files; comparing
  // numfl entries would leave the last one untested.
  m["FLUS"] = [] { return texts(fludst, numfl + 1); };
  m["RDFN"] = [] { return texts(rdfln, numrd); };
  // Compares the numrd rows in use. The matrix may have been allocated with more rows, and those
  // do not come from the file.
  m["RDAG"] = [] { return texts7(rdarg, numrd); };
  m["RDEI"] = [] { return texts7(rdseteltisin, numrd); };
  m["RDIN"] = [] { return texts(rdinit, numrd); };
  m["RDHD"] = [] { return texts(rdhd, numrd); };
  m["RDTP"] = [] { return texts(rdtp, numrd); };
  m["RDLN"] = [] { return texts(rdlnm, numrd); };
  m["RDIH"] = [] { return texts(rdifheaderexists, numrd); };
  m["TRF1"] = [] { return texts(trfln1, numtr); };
  m["TRF2"] = [] { return texts(trfln2, numtr); };
  m["TRHD"] = [] { return texts(trhd, numtr); };
  m["TRIH"] = [] { return texts(trifheaderexists, numtr); };
  m["WRFN"] = [] { return texts(wrfln, numwr); };
  m["WRHD"] = [] { return texts(wrhd, numwr); };
  m["WRVL"] = [] { return texts(wrvltp, numwr); };
  m["WRLN"] = [] { return texts(wrln, numwr); };
  m["WRLB"] = [] { return texts(wrlb, numwr); };
  m["WRAG"] = [] { return texts7(wrarg, numwr); };
  m["WREI"] = [] { return texts7(wrseteltisin, numwr); };
  m["WRCN"] = [] { return texts(wrcsn, numwr); };
  m["WRTB"] = [] { return texts(wrtabletype, numwr); };
  m["WRTN"] = [] { return texts(numcvwritetable, numwr); };
  // Covers the entries that table writes own, using the total that read_writes works out for
  // itself; a wrong total gives a list of another length than the header's.
  m["WRCV"] = [] { return texts(cvwritetable, totcvwritetable); };
  m["WRVR"] = [] { return yes_no(wrvar, numwr); };
  m["WRTP"] = [] { return texts(wrtp, numwr); };
  m["WRMT"] = [] { return texts(wrmaptp, numwr); };
  m["DSLB"] = [] { return texts(dslb, numds); };
  m["DSAG"] = [] { return texts7(dsarg, numds); };
  m["DSEI"] = [] { return texts7(dsseteltisin, numds); };
  m["DSCN"] = [] { return texts(dscsn, numds); };
  m["VCNM"] = [] { return texts(vcnam, numvc); };
  m["VCST"] = [] { return texts(vcstat, numvc); };
  m["VNIN"] = [] { return texts(vcnind, numvc); };
  // Compared over the whole pool: nvcstn entries here, tcsmvc for CSMV and neqstn for ESTN.
  m["VSTN"] = [] { return texts(vcstn, nvcstn); };
  m["VCPG"] = [] { return texts(vcpgch, numvc); };
  m["VCLB"] = [] { return texts(vclb, numvc); };
  m["NCSV"] = [] { return texts(ncsmvc, numvc); };
  m["CSMV"] = [] { return texts(csmvc, tcsmvc); };
  m["VCLV"] = [] { return texts(vclev, numvc); };
  m["VCLC"] = [] { return texts(vclevc, numvc); };
  m["VCVT"] = [] { return texts(vcvpqtype, numvc); };
  m["VCBE"] = [] { return texts(vcbseq, numvc); };
  m["VCTP"] = [] { return texts(vctp, numvc); };
  m["VCHO"] = [] { return texts(vchasios, numvc); };
  // CVTP and BVTP land in fvinc1 and have counts of their own, numcvc and numbvc, not numvc.
  m["CVTP"] = [] { return texts(fvinc1::cvctp, fvinc1::numcvc); };
  m["BVTP"] = [] { return texts(fvinc1::bvctp, fvinc1::numbvc); };
  m["EQNM"] = [] { return texts(eqnam, numeq); };
  m["EQLB"] = [] { return texts(eqlb, numeq); };
  m["EQST"] = [] { return texts(eqstat, numeq); };
  m["ENIN"] = [] { return texts(eqnind, numeq); };
  m["ESTN"] = [] { return texts(eqstn, neqstn); };
  m["EQPG"] = [] { return texts(eqpgch, numeq); };
  m["ENSB"] = [] { return texts(eqnsubmat, numeq); };
  m["EOIN"] = [] { return texts(eqoccinfo, topeqoccinfo); };
  m["VOIN"] = [] { return texts(vcoccinfo, topvcoccinfo); };
  // Uses the same count as VOIN, as read_equations does for both.
  m["VOSI"] = [] { return texts(vcoccsinfo, topvcoccinfo); };
  // Each complementarity is one column of 11 integers, so it takes the outer loop and the values
  // come out in the order of the header.
  m["CPIN"] = [] {
    std::vector<std::string> r;
    for (std::int32_t c = 1; c <= fvcomp::numcp; ++c)
      for (std::int32_t i = 1; i <= 11; ++i) r.push_back(std::to_string(fvcomp::cpint(i, c)));
    return r;
  };
  m["CPCH"] = [] { return texts(fvcomp::cpchar, fvcomp::numcp); };
  // Read by the main program itself.
  m["UDTP"] = [] { return texts(udtp, numud); };
  m["UDLC"] = [] { return texts(udlscn, numud); };
  m["UDNC"] = [] { return texts(udncvi, numud); };
  m["UDCP"] = [] { return texts(udcvip, numud); };
  // udncvi holds how many entries of the list each update owns, so their sum is the length of the
  // list.
  m["UDCV"] = [] {
    std::int64_t t = 0;
    for (std::int32_t u = 1; u <= numud; ++u) t += udncvi(u);
    return texts(udcvi, t);
  };
  // The three mapping columns are filled by read_mappings, which start_up calls between ngrxt1 and
  // ngrxt2.
  m["MFDM"] = [] { return texts(mfdomain, nummf); };
  m["MFCD"] = [] { return texts(mfcodomain, nummf); };
  m["MFGT"] = [] { return texts(mfneededforngorfv, nummf); };
  return m;
}

// Sets the headers as the fixture made them against the tables after a full start. A column read
// into the wrong place, with a wrong count or with its rows and columns exchanged fails under its
// own header name.
TEST_F(StartUp, RealisticModelEveryColumnAsWritten) {
  fx.use_model(kx_testing::realistic_model());
  start_up(run.path("model"));

  const auto columns = columns_by_header();
  int compared = 0;
  for (const axt_header& h : fx.axt_headers()) {
    const auto at = columns.find(h.name);
    // Headers without a column in the map, such as the single values NMLP and NUCS, are passed
    // over; what they give is checked as plain numbers further down.
    if (at == columns.end()) continue;
    SCOPED_TRACE(h.name);
    EXPECT_EQ(at->second(), written(h));
    ++compared;
  }
  // Every column header of the realistic model has been compared.
  EXPECT_EQ(compared, static_cast<int>(columns.size()));

  // Single values.
  EXPECT_EQ(datext, fx.datepg);
  EXPECT_EQ(numucs, 1);
  EXPECT_EQ(nbngcom1::numloopig, 4);
  EXPECT_EQ(nbngcom1::tpcsvr, 2);
  EXPECT_EQ(nbngcom1::numud, 1);
  EXPECT_EQ(nbngcom1::nummf, 1);
  // This value goes back to the CPU = yes line of the Command file, and the stmnz after it to the
  // MMNZ line once its parameter has been put in.
  EXPECT_EQ(opts.rcpu, 1);
  EXPECT_EQ(stmnz, 2000);
}

TEST_F(StartUp, RealisticModelDerivedValuesByHand) {
  fx.use_model(kx_testing::realistic_model());
  // The model uses 4 loop records, so the round trip through the work array in read_loops has to
  // bring this fifth one back unchanged. It is set before start_up for that reason.
  nbngcom1::loopigarray(5).igno = 77;  // past the count: kept
  start_up(run.path("model"));
  using namespace nbngcom1;
  // The columns can be longer than n, so the first n values are copied out and whatever lies
  // beyond them does not disturb the comparison.
  const auto ints = [](const rt::farray<std::int32_t, 1>& a, std::int32_t n) {
    return std::vector<std::int32_t>(a.data(), a.data() + n);
  };
  // Starts of the argument lists: SALES(2) PRICE(1) SHARE(2) NAME() TOTAL().
  EXPECT_EQ(ints(csstnp, 5), (std::vector<std::int32_t>{1, 3, 4, 6, 6}));
  // p_X(2) p_Y(1) d_Z() q_W(1) p_V(1).
  EXPECT_EQ(ints(vcstnp, 5), (std::vector<std::int32_t>{1, 3, 4, 4, 5}));
  // These starts follow from lists of 2 and 1 entries for the first two equations. The third
  // equation's length enters into no start and is covered by the pool check instead.
  EXPECT_EQ(ints(eqstnp, 3), (std::vector<std::int32_t>{1, 3, 4}));
  // Statement 1 (a formula) refers to 3 coefficients, so the reads' first
  // references are csrig(4) and csrig(5).
  EXPECT_EQ(ints(rdcsn, 2), (std::vector<std::int32_t>{1, 2}));
  // The first write is no table: its 5 entries do not count.
  EXPECT_EQ(totcvwritetable, 3);
  EXPECT_EQ(topfmlhsmapinfo, 3);
  // Equal to the total here because 3 is above the floor of 1; the empty model below tests the
  // floor.
  EXPECT_EQ(dimfmlhsmapinfo, 3);
  // CSOW, FLSM and WRVR went through the scratch columns, which then got
  // their own headers.
  EXPECT_EQ(cstp(4), 's');
  EXPECT_EQ(flstat(2), 'u');
  EXPECT_EQ(wrtp(2), 't');
  // Variables with status 'c' enter this table in their order in the model, so entry 2 belongs to
  // the second condensed variable, whatever that variable's own number is.
  EXPECT_EQ(fvinc1::cvcvpqtype(1), 'p');
  EXPECT_EQ(fvinc1::cvcvpqtype(2), 'v');
  // Condensed equations and their row information.
  EXPECT_EQ(numceq, 2);
  // An assertion, not an expectation, because the next two lines read entries 1 and 2 by index.
  ASSERT_EQ(ceqnam.size(), 2);
  EXPECT_EQ(ceqnam(1), "E_X");
  EXPECT_EQ(ceqnam(2), "E_V");
  EXPECT_EQ(ceqrinfo.extent(1), 2);
  EXPECT_EQ(ceqrinfo.extent(2), 2);
  // The iterators run over the whole matrix in storage order, so all 4 values are tested.
  EXPECT_THAT(std::vector<float>(ceqrinfo.begin(), ceqrinfo.end()), Each(-1.0F));
  // The loop records: OUTER b, INNER b, INNER e, OUTER e read from the
  // outer loop's file, the inner one's, the outer one's and the statement
  // file itself.
  const auto& units = axs_splitting::unit_list;
  // Must hold before the list is asked for its items 2 and 3.
  ASSERT_EQ(kx_list_int::list_int_size(units), 3);
  const std::vector<std::int32_t> want{kx_list_int::list_int_get(units, 2), kx_list_int::list_int_get(units, 3),
                                       kx_list_int::list_int_get(units, 2), axsun};
  for (std::int32_t k = 1; k <= 4; ++k) {
    // Records are numbered from 1 and the expected units from 0, hence the k - 1.
    EXPECT_EQ(loopigarray(k).switch_axsun, want[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(loopigarray(k).loopvalue, -1) << k;
  }
  // read_loops sets -1 for the counted records alone, so the fifth one does not get it.
  EXPECT_EQ(loopigarray(5).loopvalue, 0);
  EXPECT_EQ(loopigarray(5).igno, 77);
  // Entries past the counts.
  ASSERT_EQ(mmnst, 6 + spare);
  for (std::int32_t k = 7; k <= mmnst; ++k) EXPECT_EQ(stpostsim(k), '?') << k;
  ASSERT_EQ(mmnss, 2 + spare);
  for (std::int32_t k = 3; k <= mmnss; ++k) {
    EXPECT_EQ(sspostsim(k), '?') << k;
    EXPECT_EQ(ssenhd(k), "") << k;
    EXPECT_EQ(ssenfn(k), 0) << k;
  }
  // The mapping's post-simulation flag comes from its statement (17).
  EXPECT_EQ(mfpostsim(1), 'y');
}

// The empty model: every header read always is there with no entries.
TEST_F(StartUp, EmptyModel) {
  // Readers that begin with a test of their count return at once here. The others still ask for
  // their headers with a count of 0, so this also covers reads that fetch no entries.
  fx.use_model(kx_testing::empty_model());
  start_up(run.path("empty"));
  using namespace nbngcom1;
  EXPECT_EQ(numucs, -7);  // no coefficients: left as the caller set it
  // There are no sets, so the capacity is the spare alone and all 3 entries lie past the count.
  ASSERT_EQ(mmnst, spare);
  for (std::int32_t k = 1; k <= mmnst; ++k) EXPECT_EQ(stpostsim(k), '?') << k;
  for (std::int32_t k = 1; k <= mmnst; ++k) EXPECT_EQ(ngbas1::ntermssetexp(k), 0) << k;
  // FLUS has numfl + 1 entries, which leaves one to read without any files.
  EXPECT_EQ(fludst(1), 'n');
  EXPECT_EQ(numloopig, 0);
  EXPECT_EQ(topfmlhsmapinfo, 0);
  // The floor at work: max(0, 1) gives a size of 1 although no entry was read.
  EXPECT_EQ(dimfmlhsmapinfo, 1);
  // read_writes returns before it forms a total, so this shows that the total was already 0 when
  // the reading began.
  EXPECT_EQ(totcvwritetable, 0);
  EXPECT_EQ(fvcomp::numcp, 0);
}

// Without equations to do no variable or equation header is read (the file
// holds none) and the condensed equations are not set up.
TEST_F(StartUp, NoEquationsToDo) {
  fx.use_model(kx_testing::realistic_model());
  fx.v.pgdoeq = false;
  fx.v.pgdost = true;  // ngrxt2 still runs, for the complementarities
  // Taking the headers out is what proves the point: if ngrxt2 still asked for one, the Header
  // Array reader would stop the run. The list holds the 26 headers named in read_variables and
  // read_equations, and a header added there belongs here too.
  fx.spoil_axt = [](std::vector<axt_header>& hs) {
    std::erase_if(hs, [](const axt_header& h) {
      static const std::vector<std::string> gone{"VCNM", "VCST", "VNIN", "VSTN", "VCPG", "VCLB", "NCSV", "CSMV",
                                                 "VCLV", "VCLC", "VCVT", "VCBE", "VCTP", "VCHO", "CVTP", "BVTP",
                                                 "EQNM", "EQLB", "EQST", "ENIN", "ESTN", "EQPG", "ENSB", "EOIN",
                                                 "VOIN", "VOSI"};
      return std::find(gone.begin(), gone.end(), h.name) != gone.end();
    });
  };
  fx.v.pcshm = fx.v.skpsmd = false;
  start_up(run.path("noeq"));
  // read_equations is the place where condensed equations are counted and ceqnam is allocated; as
  // it did not run, both stay empty.
  EXPECT_EQ(nbngcom1::numceq, 0);
  EXPECT_EQ(nbngcom1::ceqnam.size(), 0);
  // Shows that ngrxt2 went on to the complementarities after passing over the variables and
  // equations.
  EXPECT_EQ(fvcomp::cpint(2, 1), 5);
}

// Damaged or inconsistent auxiliary files end in their exact messages and
// codes, never in a crash.
TEST_F(StartUp, SpoiledFixtures) {
  using H = std::vector<axt_header>;
  // Builds an edit of one table file header. Calling the result only stores the edit in spoil_axt;
  // it is applied to the list of headers when the fixture writes its files. The name is kept as a
  // pointer, so it has to outlive the case, as a string literal does.
  const auto header = [](const char* name, std::function<void(axt_header&)> f) {
    return [name, f](aux_fixture& x) { x.spoil_axt = [name, f](H& hs) { f(kx_testing::header_named(hs, name)); }; };
  };
  // Takes the header out of the file altogether. Such a case expects the Header Array reader's own
  // two lines, not the damaged-file message with its expected and found shapes.
  const auto omit = [](const char* name) {
    return [name](aux_fixture& x) { x.spoil_axt = [name](H& hs) { kx_testing::omit_header(hs, name); }; };
  };
  // Set 6 made by the kind of code `kind` from `isin` and `iein`.
  const auto kind_of_set_6 = [](std::int32_t kind, std::int32_t isin, std::int32_t iein) {
    // Index 5 is the sixth set. The kind goes into both STIS and STIE, the two operands into STSI
    // and STEI. Kind -210 with operands 1 and -6 refers to variable 6; the model has 5 variables,
    // so the run must stop at STEI, entry 6.
    return [=](aux_fixture& x) {
      x.spoil_axt = [=](H& hs) {
        kx_testing::header_named(hs, "STIS").ints[5] = kx_testing::header_named(hs, "STIE").ints[5] = kind;
        kx_testing::header_named(hs, "STSI").ints[5] = isin;
        kx_testing::header_named(hs, "STEI").ints[5] = iein;
      };
    };
  };
  // Edits a copy of the fixture's model and sets it again. This suits changes to the model itself,
  // such as a variable's status, where the header helper would alter one column of the table file.
  const auto model = [](std::function<void(kx_testing::aux_model&)> f) {
    return [f](aux_fixture& x) {
      auto m = x.model;
      f(m);
      x.use_model(m);
    };
  };
  // A case spoils one thing in an otherwise realistic model, so that the stop can be put down to
  // that change.
  const struct {
    const char* what;
    // Called after use_model, so it finds the realistic model in place and overrides parts of it.
    std::function<void(aux_fixture&)> spoil;
    // Fragments, each of which must occur within some line of output. In the CNIN case the lengths
    // 2, 1, 2, 0, 0 fill a list of 5; raising the first to 3 makes the sum 6, and check_pool
    // reports 6 against 5.
    std::vector<std::string> lines;
    // kExitError goes with files that are damaged or do not match; kExitInternal with stops that
    // carry prog_err_id, such as a letter yes_no does not accept or a wrong number of condensed
    // variables.
    int code;
  } cases[] = {
      // The statement file and the identity of the pair.
      {"statement file of another version", [](aux_fixture& f) { f.version = 61; },
       {" (E-Incompatible Auxiliary files)"}, rt::kExitError},
      {"table file of another time", [](aux_fixture& f) { f.datext = "at 10:00:00 on 19-FEB-2025"; },
       {" (E-AX date problem)"}, rt::kExitError},
      {"another compiler", [](aux_fixture& f) { f.compiler = "IF64"; },
       {" (E-Nimro and EXE built with different compilers)"}, rt::kExitError},
      // Headers missing.
      {"no CSNM", omit("CSNM"), {" There is no header 'CSNM' on the file.", " (E-HEADER NOT FOUND)"}, rt::kExitError},
      {"no FLUS", omit("FLUS"), {" There is no header 'FLUS' on the file.", " (E-HEADER NOT FOUND)"}, rt::kExitError},
      {"no CPCH", omit("CPCH"), {" There is no header 'CPCH' on the file.", " (E-HEADER NOT FOUND)"}, rt::kExitError},
      // Values the reader converts.
      {"CSOW neither y nor n", header("CSOW", [](axt_header& h) { h.strings[1] = "x"; }),
       {" (E-Unexpected CSOW)"}, rt::kExitInternal},
      {"WRVR neither y nor n", header("WRVR", [](axt_header& h) { h.strings[0] = "q"; }),
       {" (E-Unexpected WRTP value: q)"}, rt::kExitInternal},
      {"one condensed variable more than the statement file says",
       model([](kx_testing::aux_model& m) { m.variables[2].vcstat = 'c'; }), {" (E-KCVC/NUMCVC problem)"},
       rt::kExitInternal},
      {"loop records that do not pair", header("LPBE", [](axt_header& h) { h.strings[3] = "b"; }),
       {" (E-Stack not done)"}, rt::kExitInternal},
      // Shapes and counts of the file.
      {"a header one entry short", header("RDAG", [](axt_header& h) { h.drop_last(); }),
       {"model.axt\" at header \"RDAG\": expected an integer matrix of 2 by 7, found 1 by 7)"},
       rt::kExitError},
      {"strings of another length", header("STNM", [](axt_header& h) { h.clen = 10; }),
       {"model.axt\" at header \"STNM\": expected 6 strings of 12 characters, found 6 of 10)"},
       rt::kExitError},
      {"more than 600 loop records", header("NMLP", [](axt_header& h) { h.ints[0] = 601; }),
       {"model.axt\" at header \"NMLP\": the number of loop records 601 is outside 0 to 600)"},
       rt::kExitError},
      {"more than 10000 table-write entries",
       model([](kx_testing::aux_model& m) { m.writes[1].numcvwritetable = 10001; }),
       {"model.axt\" at header \"WRTN\": the number of table entries 10001 is outside 0 to "
        "10000)"},
       rt::kExitError},
      {"argument counts that do not fill the list", header("CNIN", [](axt_header& h) { h.ints[0] = 3; }),
       {"model.axt\" at header \"CNIN\": the lengths add up to 6 but the list holds 5)"},
       rt::kExitError},
      {"a negative left-hand-side map size", header("FSLM", [](axt_header& h) { h.ints[1] = -1; }),
       {"model.axt\" at header \"FSLM\": entry 2 is negative)"}, rt::kExitError},
      {"restriction text shorter than its count", header("CSRT", [](axt_header& h) { h.drop_last(); }),
       {"model.axt\" at header \"CSRT\": expected 2 strings of 1 characters, found 1 of 1)"}, rt::kExitError},
      {"complementarity integers of another shape", header("CPIN", [](axt_header& h) { h.rows = 10; h.ints.pop_back(); }),
       {"model.axt\" at header \"CPIN\": expected an integer matrix of 11 by 1, found 10 by 1)"}, rt::kExitError},
      // Numbers of one table that name no entry of another.
      {"a formula statement past the formulas", header("IGTN", [](axt_header& h) { h.ints[6] = 3; }),
       {"model.axt\" at header \"IGTN\": entry 7 is 3, not one of the 2 formulas)"}, rt::kExitError},
      {"a display of a coefficient that is not there", header("DSCN", [](axt_header& h) { h.ints[0] = 6; }),
       {"model.axt\" at header \"DSCN\": entry 1 is 6, not one of the 5 coefficients)"}, rt::kExitError},
      {"a display of a variable that is not there", header("DSCN", [](axt_header& h) { h.ints[0] = -6; }),
       {"model.axt\" at header \"DSCN\": entry 1 is -6, minus a number that is not one of the 5 variables)"}, rt::kExitError},
      {"levels from a coefficient that is not there", header("VCLV", [](axt_header& h) { h.ints[1] = 9; }),
       {"model.axt\" at header \"VCLV\": entry 2 is 9, not one of the 5 coefficients)"}, rt::kExitError},
      {"a loop end matching a statement after it", header("LPMI", [](axt_header& h) { h.ints[2] = 10; }),
       {"model.axt\" at header \"LPMI\": entry 3 is 10, outside 1 to 8)"}, rt::kExitError},
      {"a subset of a set that is not there", header("SSBS", [](axt_header& h) { h.ints[0] = 7; }),
       {"model.axt\" at header \"SSBS\": entry 1 is 7, not one of the 6 sets)"}, rt::kExitError},
      {"a read argument fixed in a set that is not there", header("RDEI", [](axt_header& h) { h.ints[1] = 0; }),
       {"model.axt\" at header \"RDEI\": entry 2 is 0, not one of the 6 sets)"}, rt::kExitError},
      // A count of the statement file that its table file cannot hold.
      {"a count larger than its table file", [](aux_fixture& f) { f.v.numss = 922746881; },
       {"the count NUMSS in record 2 of BPNF is 922746881, more than the", " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      // Flags the program runs with only one way, turned: the statement
      // file named, not the program's own flags nor the table file blamed.
      {"UCSHM true", [](aux_fixture& f) { f.v.ucshm = true; },
       {"the flag UCSHM in record 1 of BPNF is true, which this program never runs with.",
        " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      {"LOWMEM true", [](aux_fixture& f) { f.v.lowmem = true; },
       {"the flag LOWMEM in record 1 of BPNF is true, which this program never runs with.",
        " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      {"PCSHM false with equations", [](aux_fixture& f) { f.v.pcshm = false; },
       {"the flag PCSHM in record 1 of BPNF is false, which this program never runs with when it computes "
        "equations (PGDOEQ).",
        " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      {"PGDOEQ false with equations counted", [](aux_fixture& f) { f.v.pgdoeq = false; },
       {"the flag PGDOEQ in record 1 of BPNF is false, which this program never runs with when the count NUMEQ",
        " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      // Counts the file holds the bytes for but not the entries: refused
      // before the tables they size are made (the seam below refuses any
      // allocation over 16 MB, which each of them asked for).
      {"logical files within the byte bound", [](aux_fixture& f) { f.v.numfl = 8000; },
       {"the count NUMFL in record 2 of BPNF is 8000, but header \"FLUS\" of the table file",
        "holds 4 entries where 8001 are needed", " (E-Damaged Auxiliary Statement file)"},
       rt::kExitError},
      {"updates the table file does not hold", header("PGCN", [](axt_header& h) { h.ints[10] = 100000000; }),
       {"model.axt\" at header \"UDTP\": expected 100000000 strings of 1 characters, found 1 of 1)"}, rt::kExitError},
      {"a left-hand map the table file does not hold", header("FSLM", [](axt_header& h) { h.ints[0] = 2000000000; }),
       {"model.axt\" at header \"FMLM\": expected an integer matrix of 2000000001 by 1, found 3 by 1)"},
       rt::kExitError},
      {"set mappings the table file does not hold", header("NOMF", [](axt_header& h) { h.ints[0] = 100000000; }),
       {"model.axt\" at header \"MFDM\": expected an integer matrix of 100000000 by 1, found 1 by 1)"},
       rt::kExitError},
      {"more user coefficients than coefficients", header("NUCS", [](axt_header& h) { h.ints[0] = 6; }),
       {"model.axt\" at header \"NUCS\": the number of the user's coefficients 6 is outside 0 to 5)"},
       rt::kExitError},
      {"a restriction text the table file does not hold", header("TPCR", [](axt_header& h) { h.ints[0] = 100000000; }),
       {"model.axt\" at header \"CSRT\": expected 100000000 strings of 1 characters, found 2 of 1)"},
       rt::kExitError},
      {"set expression terms the table file does not hold",
       header("NTSE", [](axt_header& h) { h.ints[0] = 2000000000; }),
       {"model.axt\" at header \"SXPA\": 3 values where 2000000003 were expected from the counts of \"NTSE\")"},
       rt::kExitError},
      {"singleton names the table file does not hold", header("NSSG", [](axt_header& h) { h.ints[0] = 2000000000; }),
       {"model.axt\" at header \"SSGA\": 1 values where 2000000001 were expected from the counts of \"NSSG\")"},
       rt::kExitError},
      // The sets a set is made from (set 6 given each kind in turn), and a
      // set expression's operands.
      {"a product with a set that is not there", kind_of_set_6(-140, 1, 7),
       {"model.axt\" at header \"STEI\": entry 6 is 7, not one of the 6 sets)"}, rt::kExitError},
      {"a complement of a set that is not there", kind_of_set_6(-100, 100000000, 1),
       {"model.axt\" at header \"STSI\": entry 6 is 100000000, not one of the 6 sets)"}, rt::kExitError},
      {"a set equal to no set", kind_of_set_6(-130, 0, 0),
       {"model.axt\" at header \"STSI\": entry 6 is 0, not one of the 6 sets)"}, rt::kExitError},
      {"a condition on a set that is not there", kind_of_set_6(-200, 7, 1),
       {"model.axt\" at header \"STSI\": entry 6 is 7, not one of the 6 sets)"}, rt::kExitError},
      {"a condition's flags in a subset that is not there", kind_of_set_6(-200, 1, 2000000000),
       {"model.axt\" at header \"STEI\": entry 6 is 2000000000, not one of the 2 subsets)"}, rt::kExitError},
      {"a set ranked by a coefficient that is not there", kind_of_set_6(-210, 1, 6),
       {"model.axt\" at header \"STEI\": entry 6 is 6, not one of the 5 coefficients)"}, rt::kExitError},
      {"a set ranked by a variable that is not there", kind_of_set_6(-210, 1, -6),
       {"model.axt\" at header \"STEI\": entry 6 is -6, minus a number that is not one of the 5 variables)"},
       rt::kExitError},
      {"a set expression of a set that is not there", header("SXPA", [](axt_header& h) { h.ints[0] = 7; }),
       {"model.axt\" at header \"SXPA\": entry 1 is 7, not one of the 6 sets)"}, rt::kExitError},
  };
  // Requests above 16777216 bytes are refused; one of exactly that size still passes. The FSLM
  // case implies 2000000001 integers, about 8 GB, so if its check came after the allocation, the
  // run would end in an allocation failure and the expected FMLM message would be missing.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 16 * 1048576; };
  // Removes the refusal when the test ends, by whatever path. The hook is shared by the process,
  // so leaving it set would make large allocations fail in later tests.
  struct seam_off {
    ~seam_off() { alloc_protocol::state.refuse = {}; }
  } off;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a fresh run and folder of its own.
    kx_testing::file_run one;
    std::filesystem::create_directories(one.path("tmp"));
    ::setenv("TEMP", one.path("tmp").c_str(), 1);
    // All cases share one fixture object, whose constructor ran once, so the state it prepared is
    // set up again for each case.
    kxcm::reset();
    ngbas1::isngprog = true;
    // A new aux_fixture drops the edits and flags of the case before. use_model has to come before
    // spoil, because the model helper starts from a copy of the model already in the fixture.
    fx = aux_fixture{};
    fx.use_model(kx_testing::realistic_model());
    c.spoil(fx);
    // Cleared so that text left by the previous case's stop does not enter this one.
    errmes = "";
    // start_up is expected to end the process in every case; exit_code_of turns that end into a
    // number, so the loop can go on to the next case.
    const int code = kx_testing::exit_code_of([&] { start_up(one.path("model")); });
    EXPECT_EQ(code, c.code);
    for (const auto& line : c.lines) EXPECT_THAT(one.out_lines(), Contains(::testing::HasSubstr(line)));
    // The run stopped part-way with its files possibly still open, so the units are closed and
    // their table renewed here. TEMP then goes back to the fixture's own folder while `one` still
    // exists.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    ::setenv("TEMP", run.path("tmp").c_str(), 1);
  }
}

}  // namespace
