// Variable description headers written and read back in both forms.
#include "solver/print/variable_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/header_positioning.h"
#include "solver/har/records_4b.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/base/run_control.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

using kx_testing::first;
using kx_testing::ints_of;
using kx_testing::names15;
using kx_testing::names_of;
using kx_testing::trimmed;

// Helpers that open the file, do one job and close it again, so a test can write once and then
// read as often as it needs.
struct vars_run : kx_testing::two_forms_run {
  void write(std::string_view form, std::string_view whichvar, const std::vector<std::string>& names,
             const std::vector<std::int32_t>& counts) {
    open(form, "new");
    auto n = names_of(names);
    auto c = ints_of(counts);
    wrvars(un, form, whichvar, n.size(), static_cast<std::int32_t>(names.size()), n, c, e);
    close();
  }
  struct Read {
    std::vector<std::string> names;
    std::vector<std::int32_t> counts;
    // Starts at -1 so that a 0 seen later was set by rdvars.
    std::int32_t maxle = -1;
  };
  // room is the size of both arrays and the limit rdvars is told; the refusal cases lower it to 2
  // for a file of three variables.
  Read read(std::string_view form, bool knowtype, std::int32_t room = 10) {
    open(form, "old");
    names15 n(room);
    rt::farray<std::int32_t, 1> c(room);
    Read r;
    std::int32_t nvar = -1;
    // Without knowtype two blanks are passed, so a correct result can only come from the type
    // found on the file.
    rdvars(un, knowtype, knowtype ? form : "  ", room, "MMVNME", r.maxle, nvar, n, c, e);
    close();
    r.names = trimmed(n, nvar);
    r.counts = first(c, nvar);
    return r;
  }
  // The long name and number of entries of a header on the Header Array file.
  std::string long_name(std::string_view header, std::int32_t& count) {
    open("ha", "old");
    // 80 characters hold the widest entries read here, the labels; names and single letters fit as
    // well.
    rt::farray<rt::ftext<80>, 1> s(20);
    rt::ftext<70> lname;
    std::int32_t chl = 0;
    count = -1;
    getcvn(un, header, s, 20, 1, count, chl, lname.ref(), e);
    close();
    // str() keeps the trailing blanks of the 70-character field, which is why expected texts are
    // padded before the comparison.
    return lname.str();
  }
  std::string int_long_name(std::string_view header, std::vector<std::int32_t>& values) {
    open("ha", "old");
    std::vector<std::int32_t> v(20);
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    getivn(un, header, v, 20, 1, nr, nc, lname.ref(), e);
    close();
    // Cuts the 20 entries down to what the header held: 3 rows by 1 column leaves 3, an empty
    // header leaves none.
    values.assign(v.begin(), v.begin() + nr * nc);
    return lname.str();
  }
};

std::string variable_headers_pad70(std::string_view s) { return rt::ftext<70>(s).str(); }

TEST(VariableHeadersTest, NamesAndCountsRoundTripInBothForms) {
  const std::vector<std::string> names = {"p_X", "qo", "Del_TB"};
  const std::vector<std::int32_t> counts = {4, 20, 1};
  for (const char* form : {"ha", "4b"}) {
    for (bool knowtype : {true, false}) {
      SCOPED_TRACE(std::string(form) + (knowtype ? "" : " (type from the file)"));
      vars_run r;
      r.write(form, "?", names, counts);
      const auto got = r.read(form, knowtype);
      EXPECT_EQ(got.names, names);
      EXPECT_EQ(got.counts, counts);
      // The largest count stands in the middle, so taking the first or the last one would fail.
      EXPECT_EQ(got.maxle, 20);
    }
  }
}

TEST(VariableHeadersTest, NoVariablesGiveEmptyHeadersAndLargestCountZero) {
  for (const char* form : {"ha", "4b"}) {
    SCOPED_TRACE(form);
    vars_run r;
    // Empty lists still produce a VARS header, so the read below succeeds with a count of 0 and
    // does not stop as it would for a missing one.
    r.write(form, "b", {}, {});
    const auto got = r.read(form, true);
    EXPECT_TRUE(got.names.empty());
    EXPECT_EQ(got.maxle, 0);
  }
}

TEST(VariableHeadersTest, LongNamesCarryTheWordsOfTheList) {
  struct Case {
    const char* whichvar;
    std::string vars;
  };
  for (const Case& c : {Case{"c", "Names of the variables (condensed only)"},
                        Case{"b", "Names of the variables (condensed+backsolved)"},
                        Case{"?", "Names of the variables"}}) {
    SCOPED_TRACE(c.whichvar);
    vars_run r;
    r.write("ha", c.whichvar, {"p_X"}, {4});
    std::int32_t n = 0;
    EXPECT_EQ(r.long_name("VARS", n), variable_headers_pad70(c.vars));
    std::vector<std::int32_t> v;
    EXPECT_EQ(r.int_long_name("VNCP", v), variable_headers_pad70("Number of components of variables at header VARS"));
    EXPECT_THAT(v, ElementsAre(4));
  }
}

// Arguments, labels, status and type: the header form's headers and long
// names, and the sequential form's name records read back in order.
struct description_run : vars_run {
  names15 unused = names_of({});
  // Three variables with 2, 0 and 1 arguments: vcstn lists sets 1 and 2 for the first and set 2
  // for the third, 3 entries in all.
  rt::farray<std::int32_t, 1> vcnind = ints_of({2, 0, 1});
  rt::farray<std::int32_t, 1> vcstn = ints_of({1, 2, 2});
  rt::farray<rt::ftext<80>, 1> vclb{3};
  rt::farray<rt::ftext<1>, 1> vcstat{3}, vctp{3};
  description_run() {
    vclb(1) = "price of commodity in region";
    vclb(2) = "balance";
    vclb(3) = "output";
    vcstat(1) = "c", vcstat(2) = "b", vcstat(3) = "c";
    vctp(1) = "p", vctp(2) = "c", vctp(3) = "p";
  }
  // The order of these calls is the order of the name records that the sequential test reads one
  // by one.
  void write_all(std::string_view form, std::string_view whichvar) {
    open(form, "new");
    wrvcal(un, form, whichvar, 3, vcnind, 3, vcstn, vclb, e);
    wrvcst(un, form, 3, vcstat, e);
    wrvctp(un, form, whichvar, 3, vctp, e);
    close();
  }
};

TEST(VariableHeadersTest, DescriptionHeadersInTheHeaderForm) {
  // VCST is left out of the table because wrvcst takes no list letter.
  struct Case {
    const char* whichvar;
    const char* vcna;
    const char* vcar;
    const char* vclb;
    const char* vctp;
  };
  const std::vector<Case> cases = {
      {"c", "VCNIND - number of arguments for variables (condensed only)",
       "VCSTN - arguments for variables (condensed only)",
       "VCLB - labelling information for variables (condensed only)",
       "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]"},
      {"b", "VCNIND - number of arguments for variables (condensed+backsolved)",
       "VCSTN - arguments for variables (condensed+backsolved)",
       "VCLB - labelling information for variables (condensed+backsolved)",
       "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]"},
      {"?", "VCNIND - number of arguments for variables", "VCSTN - arguments for variables",
       "VCLB - labelling information for variables", "VCTP(NUMVC) p=%-change, c=change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whichvar);
    description_run r;
    r.write_all("ha", c.whichvar);
    std::vector<std::int32_t> v;
    EXPECT_EQ(r.int_long_name("VCNA", v), variable_headers_pad70(c.vcna));
    EXPECT_THAT(v, ElementsAre(2, 0, 1));
    EXPECT_EQ(r.int_long_name("VCAR", v), variable_headers_pad70(c.vcar));
    EXPECT_THAT(v, ElementsAre(1, 2, 2));
    std::int32_t n = 0;
    EXPECT_EQ(r.long_name("VCLB", n), variable_headers_pad70(c.vclb));
    EXPECT_EQ(n, 3);
    // This text fills the 70 characters exactly, so it is compared without padding; one more
    // character would not fit the field.
    const std::string vcst = r.long_name("VCST", n);
    EXPECT_EQ(vcst, "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]");
    EXPECT_EQ(vcst.size(), 70u);
    EXPECT_EQ(r.long_name("VCTP", n), variable_headers_pad70(c.vctp));
  }
}

TEST(VariableHeadersTest, DescriptionHeadersInTheSequentialForm) {
  description_run r;
  r.write_all("4b", "x");  // the sequential form ignores the list letter
  r.open("4b", "old");
  rt::ftext<4> tfilpb;
  // Reads one whole record and returns its bytes as text, so comparing with "VCNA" also shows that
  // the record holds those four characters and nothing else. The reads must alternate as below: a
  // name, then the data behind it.
  auto name = [&] {
    std::vector<std::byte> rec;
    EXPECT_TRUE(rt::read_record(r.un, rec).ok());
    return std::string(reinterpret_cast<const char*>(rec.data()), rec.size());
  };
  std::int32_t total = 0;
  EXPECT_EQ(name(), "VCNA");
  std::vector<std::int32_t> v(5);
  // Room for 5 where 3 are stored, so total has to come from the file and not from the array size.
  r1i1bd(r.un, 5, "N", v, 1, total, "    ", tfilpb, r.e);
  EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.begin() + total), (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(name(), "VCAR");
  r1i1bd(r.un, 5, "N", v, 1, total, "    ", tfilpb, r.e);
  EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.begin() + total), (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(name(), "VCLB");
  rt::farray<rt::ftext<80>, 1> lb(3);
  r1c1bd(r.un, 3, "N", lb, 1, total, "    ", tfilpb, r.e);
  EXPECT_THAT(trimmed(lb, total), ElementsAre("price of commodity in region", "balance", "output"));
  rt::farray<rt::ftext<1>, 1> one(3);
  EXPECT_EQ(name(), "VCST");
  r1c1bd(r.un, 3, "N", one, 1, total, "    ", tfilpb, r.e);
  EXPECT_THAT(trimmed(one, total), ElementsAre("c", "b", "c"));
  EXPECT_EQ(name(), "VCTP");
  r1c1bd(r.un, 3, "N", one, 1, total, "    ", tfilpb, r.e);
  EXPECT_THAT(trimmed(one, total), ElementsAre("p", "c", "p"));
  r.close();
}

TEST(VariableHeadersTest, ArgumentSetCapacityEqualToTheSumIsEnough) {
  description_run r;
  r.open("ha", "new");
  // 2 + 0 + 1 arguments need 3 entries: 3 is accepted, 2 is refused with exit code 1.
  wrvcal(r.un, "ha", "c", 3, r.vcnind, 3, r.vcstn, r.vclb, r.e);
  EXPECT_EQ(kx_testing::exit_code_of([&] { wrvcal(r.un, "ha", "c", 3, r.vcnind, 2, r.vcstn, r.vclb, r.e); }), 1);
  EXPECT_THAT(r.out(), HasSubstr("DVCSTN < NVCSTN"));
}

TEST(VariableHeadersTest, NoVariablesDescribed) {
  description_run r;
  r.open("ha", "new");
  // The arrays still hold three variables; numvc 0 makes the sum 0, and a dvcstn of 0 is not below
  // it.
  wrvcal(r.un, "ha", "b", 0, r.vcnind, 0, r.vcstn, r.vclb, r.e);
  wrvcst(r.un, "ha", 0, r.vcstat, r.e);
  wrvctp(r.un, "ha", "b", 0, r.vctp, r.e);
  r.close();
  std::vector<std::int32_t> v;
  r.int_long_name("VCNA", v);
  EXPECT_TRUE(v.empty());
  r.int_long_name("VCAR", v);
  EXPECT_TRUE(v.empty());
  for (const char* h : {"VCLB", "VCST", "VCTP"}) {
    std::int32_t n = -1;
    r.long_name(h, n);
    // long_name sets n to -1 before reading, so 0 shows that the header exists and is empty.
    EXPECT_EQ(n, 0) << h;
  }
}

TEST(VariableHeadersTest, TypeHeaderIsWrittenQuietlyAndTheEchoSettingKept) {
  description_run r;
  r.open("ha", "new");
  kxseha("on", r.e);
  // Drops what has been printed so far, so that the next check sees the output of wrvctp alone.
  r.clear();
  wrvctp(r.un, "ha", "b", 3, r.vctp, r.e);
  EXPECT_EQ(r.out(), "");
  rt::ftext<5> eha;
  // Asks for the setting itself, since an echo left off by mistake would not show in the empty
  // output above.
  kxeha(eha.ref(), r.e);
  EXPECT_EQ(eha.trimmed(), "on");
  r.clear();
  // The same setting does print for wrvcst, so the silence of wrvctp is not due to an echo that
  // never worked.
  wrvcst(r.un, "ha", 3, r.vcstat, r.e);
  EXPECT_THAT(r.out(), HasSubstr("VCST"));  // the other writers follow the setting
}

// Each body sets up its file and makes the call that must be refused, all inside exit_code_of, so
// a stop during the setup would show as a wrong code or message.
TEST(VariableHeadersTest, RefusalsStopTheRun) {
  struct Case {
    const char* name;
    std::function<void(description_run&)> body;
    int exit;
    const char* message;
  };
  auto write_type = [](const char* routine) {
    return [routine](description_run& r) {
      r.open("ha", "new");
      const std::string w = routine;
      auto n = names_of({"a"});
      auto c = ints_of({1});
      if (w == "wrvars") wrvars(r.un, "xx", "c", 1, 1, n, c, r.e);
      if (w == "wrvcal") wrvcal(r.un, "xx", "c", 3, r.vcnind, 3, r.vcstn, r.vclb, r.e);
      if (w == "wrvcst") wrvcst(r.un, "xx", 3, r.vcstat, r.e);
      if (w == "wrvctp") wrvctp(r.un, "xx", "c", 3, r.vctp, r.e);
    };
  };
  auto which_var = [](const char* routine) {
    return [routine](description_run& r) {
      r.open("ha", "new");
      const std::string w = routine;
      auto n = names_of({"a"});
      auto c = ints_of({1});
      // The write type is valid this time, so the list letter is what gets refused; wrvcst is
      // absent because it has none.
      if (w == "wrvars") wrvars(r.un, "ha", "x", 1, 1, n, c, r.e);
      if (w == "wrvcal") wrvcal(r.un, "ha", "x", 3, r.vcnind, 3, r.vcstn, r.vclb, r.e);
      if (w == "wrvctp") wrvctp(r.un, "ha", "x", 3, r.vctp, r.e);
    };
  };
  const std::vector<Case> cases = {
      {"wrvars write type", write_type("wrvars"), 4, "E-Unexpected WriteType:xx"},
      {"wrvcal write type", write_type("wrvcal"), 4, "E-Unexpected WriteType:xx"},
      {"wrvcst write type", write_type("wrvcst"), 4, "E-Unexpected WriteType:xx"},
      {"wrvctp write type", write_type("wrvctp"), 4, "E-Unexpected WriteType:xx"},
      {"wrvars list letter", which_var("wrvars"), 4, "E-Unexpected WhichVar:x"},
      {"wrvcal list letter", which_var("wrvcal"), 4, "E-Unexpected WhichVar:x"},
      {"wrvctp list letter", which_var("wrvctp"), 4, "E-Unexpected WhichVar:x"},
      {"read type",
       [](description_run& r) {
         // A complete file is written first, so that the refusal of "zz" cannot come from its
         // contents.
         r.write("ha", "c", {"a"}, {1});
         r.open("ha", "old");
         names15 n(2);
         auto c = ints_of({}, 2);
         std::int32_t nvar = 0, maxle = 0;
         rdvars(r.un, true, "zz", 2, "MMVNME", maxle, nvar, n, c, r.e);
       },
       4, "E-Unexpected ReadType:zz"},
      {"names of 12 characters",
       [](description_run& r) {
         r.open("ha", "new");
         // wrvars gives its names 15 characters, so the 12-character header is made by hand. VNCP
         // is written too, which leaves the width alone to be refused.
         rt::farray<rt::ftext<12>, 1> n(1);
         n(1) = "p_X";
         auto c = ints_of({4});
         putcv(r.un, "VARS", n, 1, 1, 1, 12, "Names of the variables", r.e);
         putiv(r.un, "VNCP", std::span<std::int32_t>(c.data(), 1), 1, 1, 1, 1, "counts", r.e);
         r.close();
         r.read("ha", true);
       },
       4, "E-NCRead/LLVC problem"},
      {"more variables than room (header form)",
       [](description_run& r) {
         r.write("ha", "c", {"a", "b", "c"}, {1, 2, 3});
         r.read("ha", true, 2);
       },
       1, "E-Header \"VARS\" does not fit the array given to read it"},
      {"more variables than room (sequential form)",
       [](description_run& r) {
         r.write("4b", "c", {"a", "b", "c"}, {1, 2, 3});
         // The same shortage as in the header form, but found by r1c1bd, which puts the name1 text
         // in its message and ends with code 4 rather than 1.
         r.read("4b", true, 2);
       },
       4, "MMVNME"},
      {"fewer counts than names (sequential form)",
       [](description_run& r) {
         r.open("4b", "new");
         auto n = names_of({"a", "b"});
         auto c = ints_of({1, 2});
         (void)rt::write_record(r.un, rt::as_record_bytes(std::string_view("VARS")));
         wr1c1b(r.un, 2, n, 1, 2, 30000, "    ", r.e);
         // Writes only the first of the two counts, so rdvars finds nvar 2 and ncount 1. wrvars
         // cannot make such a file, as it uses one nvar for both.
         wr1i1b(r.un, 2, std::span<const std::int32_t>(c.data(), 2), 1, 1, 8000, "    ", r.e);
         r.close();
         r.read("4b", true);
       },
       1, "2 names but 1 numbers of components"},
      {"no VARS (sequential form)",
       [](description_run& r) {
         r.open("4b", "new");
         // No records at all, so the search for VARS has nothing to find.
         r.close();
         r.read("4b", true);
       },
       1, "E-Header \"VARS\" not found"},
      {"failed name record of wrvars",
       [](description_run& r) {
         r.open("4b", "new");
         auto n = names_of({"a"});
         auto c = ints_of({1});
         // Every write fails from here on, while other operations get 0, no fault. The hook is set
         // after the open so that the name record is the first write of wrvars it meets.
         rt::set_io_fault_hook([](rt::io_op op, std::int32_t) { return op == rt::io_op::write ? 5009 : 0; });
         wrvars(r.un, "4b", "c", 1, 1, n, c, r.e);
       },
       1, "ERROR during write"},
      {"failed name record of wrvcst",
       [](description_run& r) {
         r.open("4b", "new");
         rt::set_io_fault_hook([](rt::io_op op, std::int32_t) { return op == rt::io_op::write ? 5009 : 0; });
         wrvcst(r.un, "4b", 3, r.vcstat, r.e);
       },
       1, "ERROR during write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    description_run r;
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(r); }), c.exit);
    // Cleared here and not in the body, which ends at the refused call; left in place it would
    // fail the writes of the next case.
    rt::set_io_fault_hook(nullptr);
    EXPECT_THAT(r.out(), HasSubstr(c.message));
  }
}

TEST(VariableHeadersTest, TheListLetterMattersOnlyInTheHeaderForm) {
  vars_run r;
  // "x" would stop wrvars in the header form; here it is never examined.
  r.write("4b", "x", {"p_X"}, {4});
  EXPECT_THAT(r.read("4b", true).names, ElementsAre("p_X"));
}

}  // namespace
