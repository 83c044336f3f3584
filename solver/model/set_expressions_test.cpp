// Set expressions: operator codes, the per-set arrays and stacks with their
// growth, and the four headers of the table file, sound and damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_units.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The allocation hook in alloc_protocol::state is global. The destructor puts it back to its
// default, or a refusal set by one test would reach the allocations of the next.
struct SetExpressions : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  ~SetExpressions() override { alloc_protocol::state = {}; }

  // Turns a stop into a return value, so the test program goes on and can look at the exit code.
  // The tests tell a wrong call, rt::kExitInternal, from a failed allocation or a bad file,
  // rt::kExitError.
  template <class F>
  int stop_of(F&& body) {
    return kx_testing::exit_code_of(std::forward<F>(body));
  }
};

// There is no bounds check here: n must not exceed the size of the array.
std::vector<std::int32_t> first(const rt::farray<std::int32_t, 1>& a, std::int32_t n) {
  return std::vector<std::int32_t>(a.data(), a.data() + n);
}

TEST_F(SetExpressions, OperatorCodesAndCharactersCorrespond) {
  // Index k of this string stands for code -(k + 1): code -3 reads index 2, 'u', and code -7 reads
  // index 6, the backslash.
  const std::string chars = "()ui+-\\";
  for (std::int32_t code = -1; code >= -7; --code) {
    const char ch = chars[static_cast<std::size_t>(-code - 1)];
    EXPECT_EQ(ngbas1::ngsetopaschar(code, errmes), ch);
    EXPECT_EQ(ngbas1::ngsetopasint(ch, errmes), code);
  }
  const struct {
    std::int32_t term;
    bool isop;
    char ch;
  } cases[] = {{-3, true, 'u'}, {-4, true, 'i'}, {-7, true, '\\'}, {-20, false, ' '}, {-21, false, ' '},
               {5, false, ' '}, {0, false, ' '}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // '#' is none of the expected characters, so a call that left the argument untouched would
    // fail the comparison.
    char got = '#';
    EXPECT_EQ(ngbas1::ngintissetop(c.term, got, errmes), c.isop);
    EXPECT_EQ(got, c.ch);
  }
}

TEST_F(SetExpressions, UndefinedOperatorsStop) {
  const struct {
    std::function<void(rt::text_ref)> call;
    const char* routine;
    const char* message;
  } cases[] = {
      {[](rt::text_ref e) { char c; ngbas1::ngintissetop(-12, c, e); }, "NGSetOpAsChar", "E-Unexpected ThisOpInt"},
      {[](rt::text_ref e) { ngbas1::ngsetopaschar(-8, e); }, "NGSetOpAsChar", "E-Unexpected ThisOpInt"},
      {[](rt::text_ref e) { ngbas1::ngsetopasint('U', e); }, "NGSetOpAsInt", "E-Unexpected ThisOp:U"},
      {[](rt::text_ref e) { ngbas1::ngsetopasint('I', e); }, "NGSetOpAsInt", "E-Unexpected ThisOp:I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Two neighbouring cases expect the same message, so output left from the first could satisfy
    // the check of the second.
    run.clear();
    EXPECT_EQ(stop_of([&] { c.call(errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.routine));
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
}

TEST_F(SetExpressions, CountArraysStartAtZeroAndGrowWithZeros) {
  ngbas1::ngantermnsing(3, errmes);
  EXPECT_EQ(ngbas1::dimntermssetexp, 3);
  EXPECT_EQ(ngbas1::dimnumsetsingleton, 3);
  EXPECT_THAT(first(ngbas1::ntermssetexp, 3), ElementsAre(0, 0, 0));
  for (int s = 1; s <= 3; ++s) {
    ngbas1::ntermssetexp(s) = 10 + s;
    ngbas1::numsetsingleton(s) = s;
  }
  // Growing from 3 to 5 keeps entries 1 to 3 and sets entries 4 and 5 to zero, in both arrays.
  ngbas1::ngrantermnsing(5, errmes);
  EXPECT_EQ(ngbas1::dimntermssetexp, 5);
  EXPECT_THAT(first(ngbas1::ntermssetexp, 5), ElementsAre(11, 12, 13, 0, 0));
  EXPECT_THAT(first(ngbas1::numsetsingleton, 5), ElementsAre(1, 2, 3, 0, 0));
  // The singleton counts may be "resized" to their own size; nothing is lost.
  ngbas1::ngranumsetsingleton(5, errmes);
  EXPECT_THAT(first(ngbas1::numsetsingleton, 5), ElementsAre(1, 2, 3, 0, 0));
  // The term counts must grow.
  EXPECT_EQ(stop_of([&] { ngbas1::ngrantermssetexp(5, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Expect to be increasing size"));
}

TEST_F(SetExpressions, ZeroSizeStillHoldsOneEntry) {
  // The dim variable keeps the size asked for, even 0 or -2, while the array gets one entry. Code
  // that needs the real extent must look at size().
  ngbas1::ngantermssetexp(0, errmes);
  ngbas1::ngasetexparray(0, errmes);
  ngbas1::ngasetsingletonarray(-2, errmes);
  EXPECT_EQ(ngbas1::dimntermssetexp, 0);
  EXPECT_EQ(ngbas1::dimsetexparray, 0);
  EXPECT_EQ(ngbas1::dimsetsingletonarray, -2);
  EXPECT_EQ(ngbas1::ntermssetexp.size(), 1);
  EXPECT_EQ(ngbas1::setexparray.size(), 1);
  EXPECT_EQ(ngbas1::setsingletonarray.size(), 1);
  ngbas1::ngrantermssetexp(2, errmes);
  EXPECT_THAT(first(ngbas1::ntermssetexp, 2), ElementsAre(0, 0));
}

TEST_F(SetExpressions, StacksStartSmallOrLargeAndGrowKeepingEntries) {
  ngbas1::ngasetexpstack(false, errmes);
  EXPECT_EQ(ngbas1::dimsetexpstack, 100);
  EXPECT_EQ(ngbas1::dimsetexpeltstack, 20000);
  EXPECT_EQ(ngbas1::dimsetexpopstack, 100);
  EXPECT_EQ(ngbas1::setexplongeltstack.size(), 20000);
  // An array that is still allocated stops a second allocation, as the protocol test below shows
  // for the term counts, so the stacks are released between the two starts.
  ngbas1::reset_setexp();

  ngbas1::ngasetexpstack(true, errmes);
  EXPECT_EQ(ngbas1::dimsetexpstack, 2);
  EXPECT_EQ(ngbas1::dimsetexpeltstack, 2);
  EXPECT_EQ(ngbas1::dimsetexpopstack, 2);
  ngbas1::setexpstartstack(2) = 7;
  ngbas1::setexpendposstack(1) = 3;
  ngbas1::setexpeltstack(2) = "USA";
  ngbas1::setexplongeltstack(2) = "United States";
  ngbas1::setexpopstack(1) = 'B';
  ngbas1::setexpopposstack(2) = 9;
  // The three groups grow by separate calls, to 5, 4 and 3 entries, so a size applied to the wrong
  // group shows.
  ngbas1::ngrasetexpstack(5, errmes);
  ngbas1::ngrasetexpeltstack(4, errmes);
  ngbas1::ngrasetexpopstack(3, errmes);
  EXPECT_EQ(ngbas1::dimsetexpstack, 5);
  EXPECT_EQ(ngbas1::setexpsizestack.size(), 5);
  EXPECT_EQ(ngbas1::setexpstartstack(2), 7);
  EXPECT_EQ(ngbas1::setexpendposstack(1), 3);
  EXPECT_EQ(ngbas1::setexpeltstack(2).trimmed(), "USA");
  EXPECT_EQ(ngbas1::setexplongeltstack(2).trimmed(), "United States");
  EXPECT_EQ(ngbas1::setexpopstack(1), 'B');
  EXPECT_EQ(ngbas1::setexpopposstack(2), 9);
  EXPECT_EQ(ngbas1::setexpopposstack.size(), 3);
}

TEST_F(SetExpressions, ResizeStops) {
  // The first seven cases resize something not allocated, which holds because reset_setexp runs
  // before each case. The last two allocate first and then ask for the size already in place, 2
  // and 3, which does not count as growth.
  const struct {
    std::function<void(rt::text_ref)> call;
    const char* routine;
    const char* message;
  } cases[] = {
      {[](rt::text_ref e) { ngbas1::ngrasetexpstack(4, e); }, "NGRASetExpStack", "E-Expect already allocated"},
      {[](rt::text_ref e) { ngbas1::ngrasetexpeltstack(4, e); }, "NGRASetExpEltStack", "E-Expect already allocated"},
      {[](rt::text_ref e) { ngbas1::ngrasetexpopstack(4, e); }, "NGRASetExpOpStack", "E-Expect already allocated"},
      {[](rt::text_ref e) { ngbas1::ngrantermssetexp(4, e); }, "NGRANTermsSetExp",
       "E-Expect NTermsSetExp to be allocated"},
      {[](rt::text_ref e) { ngbas1::ngranumsetsingleton(4, e); }, "NGRANumSetSingleton",
       "E-Expect NumSetSingleton to be allocated"},
      {[](rt::text_ref e) { ngbas1::ngrasetexparray(4, e); }, "NGRASetExpArray",
       "E-Expect SetExpArray to be allocated"},
      {[](rt::text_ref e) { ngbas1::ngrasetsingletonarray(4, e); }, "NGRASetSingletonArray",
       "E-Expect SetSingletonArray to be allocated"},
      {[](rt::text_ref e) {
         ngbas1::ngasetexpstack(true, e);
         ngbas1::ngrasetexpeltstack(2, e);
       },
       "NGRASetExpEltStack", "E-Expect to be increasing size"},
      {[](rt::text_ref e) {
         ngbas1::ngasetexparray(3, e);
         ngbas1::ngrasetexparray(3, e);
       },
       "NGRASetExpArray", "E-Expect to be increasing size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ngbas1::reset_setexp();
    run.clear();
    EXPECT_EQ(stop_of([&] { c.call(errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.routine));
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
}

TEST_F(SetExpressions, AllocationFailuresFollowTheProtocol) {
  ngbas1::ngantermssetexp(2, errmes);
  // Allocated twice: 24200 with status 5014.
  EXPECT_EQ(stop_of([&] { ngbas1::ngantermssetexp(2, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
  run.clear();
  // The element stacks of the large start have 20000 entries and pass 1000 bytes whatever an entry
  // takes, so this allocation is sure to be refused.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 1000; };
  EXPECT_EQ(stop_of([&] { ngbas1::ngasetexpstack(false, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("NGASetExpStack"));
}

// ---- Headers of the table file -------------------------------------------------

struct SetExpressionHeaders : SetExpressions {
  std::int32_t unit = kx_testing::file_run::new_unit();

  // Writes a Header Array file through `body`, then opens it for reading.
  void make_file(const std::string& name, const std::function<void()>& body) {
    // The unit is open and has its index before the body writes headers, and reading starts after
    // the reopening. A test that calls this twice closes the unit in between.
    har_test_units::open_stream(unit, name, rt::open_status::replace);
    har_files::ensure_har_file_index(unit);
    body();
    har_test_units::reopen_har(unit, name);
  }
  void ints(std::string_view header, std::vector<std::int32_t> v) {
    putim(unit, header, v, static_cast<std::int32_t>(v.size()), 1, static_cast<std::int32_t>(v.size()), 1, "", errmes);
  }
  void names(std::string_view header, const std::vector<std::string>& v, std::int32_t len = 12) {
    // Names stand end to end in blank-filled fields of len characters: with len 12 the second
    // starts at offset 12, and longer names are cut. One field is reserved even for an empty list,
    // so there is storage to point at while the count written stays 0.
    std::vector<char> buf(static_cast<std::size_t>(len) * std::max<std::size_t>(v.size(), 1), ' ');
    for (std::size_t k = 0; k < v.size(); ++k) v[k].copy(buf.data() + k * len, std::min<std::size_t>(v[k].size(), len));
    const auto n = static_cast<std::int32_t>(v.size());
    putcv(unit, header, rt::text_array_view(buf.data(), static_cast<std::size_t>(len), std::max(n, 1)), std::max(n, 1),
          1, n, len, "", errmes);
  }
};

TEST_F(SetExpressionHeaders, WrittenExpressionsAreReadBack) {
  // Set 3 = REG i COMM (sets 1 and 2); set 5 = (REG - "USA") u "EU".
  const std::int32_t usa = -(ngbas1::addforsingleton + 1), eu = -(ngbas1::addforsingleton + 2);
  ngbas1::ngantermnsing(5, errmes);
  // The terms of the sets stand end to end in setexparray, and the counts alone divide them: set 3
  // owns terms 1 to 3 and set 5 terms 4 to 10. The counts must add up to the 10 terms stored
  // below.
  ngbas1::ntermssetexp(3) = 3;
  ngbas1::ntermssetexp(5) = 7;
  ngbas1::numsetsingleton(5) = 2;
  ngbas1::ngasetexparray(10, errmes);
  const std::int32_t terms[] = {1, ngbas1::intersectint, 2, ngbas1::lbint, 1, ngbas1::complementint, usa,
                                ngbas1::rbint, ngbas1::unionint, eu};
  for (int k = 1; k <= 10; ++k) ngbas1::setexparray(k) = terms[k - 1];
  ngbas1::ngasetsingletonarray(2, errmes);
  ngbas1::setsingletonarray(1) = "USA";
  ngbas1::setsingletonarray(2) = "EU";
  make_file("sets.axt", [&] { ngbas1::ngwrsetexpinfo(5, unit, errmes); });

  ngbas1::reset_setexp();
  ngbas1::ngantermnsing(6, errmes);  // room for more sets than the file has
  // The caller allocates the count arrays; the reader sizes the other two itself from the sums of
  // the counts, 3 + 7 = 10 terms and 2 names.
  ngbas1::ngrdsetexpinfo(5, unit, errmes);
  EXPECT_THAT(first(ngbas1::ntermssetexp, 5), ElementsAre(0, 0, 3, 0, 7));
  EXPECT_THAT(first(ngbas1::numsetsingleton, 5), ElementsAre(0, 0, 0, 0, 2));
  EXPECT_EQ(ngbas1::dimsetexparray, 10);
  EXPECT_EQ(first(ngbas1::setexparray, 10), std::vector<std::int32_t>(std::begin(terms), std::end(terms)));
  EXPECT_EQ(ngbas1::dimsetsingletonarray, 2);
  EXPECT_EQ(ngbas1::setsingletonarray(1).trimmed(), "USA");
  EXPECT_EQ(ngbas1::setsingletonarray(2).trimmed(), "EU");
}

TEST_F(SetExpressionHeaders, FileWithoutExpressionsDefinesNone) {
  // A file without NTSE is accepted as one without expressions. Once NTSE is there, a missing SXPA
  // stops the run, as the last test shows.
  make_file("none.axt", [&] { ints("XXXX", {1}); });
  ngbas1::ngantermnsing(3, errmes);
  ngbas1::ntermssetexp(2) = 9;  // whatever was there goes
  ngbas1::ngrdsetexpinfo(3, unit, errmes);
  EXPECT_THAT(first(ngbas1::ntermssetexp, 3), ElementsAre(0, 0, 0));
  EXPECT_THAT(first(ngbas1::numsetsingleton, 3), ElementsAre(0, 0, 0));
  // After a read the dimension is 1, in step with the array, whereas ngasetexparray(0) called
  // directly leaves it at 0.
  EXPECT_EQ(ngbas1::dimsetexparray, 1);
  EXPECT_EQ(ngbas1::setexparray.size(), 1);
  EXPECT_EQ(ngbas1::dimsetsingletonarray, 1);
}

TEST_F(SetExpressionHeaders, CountsOfZeroStillGiveOneEntry) {
  make_file("zero.axt", [&] {
    ints("NTSE", {0, 0});
    ints("SXPA", {});
    ints("NSSG", {0, 0});
    names("SSGA", {});
  });
  ngbas1::ngantermnsing(2, errmes);
  ngbas1::ngrdsetexpinfo(2, unit, errmes);
  EXPECT_EQ(ngbas1::dimsetexparray, 1);
  EXPECT_EQ(ngbas1::setexparray.size(), 1);
  EXPECT_EQ(ngbas1::dimsetsingletonarray, 1);
}

TEST_F(SetExpressionHeaders, DamagedHeadersStopNamingFileAndHeader) {
  // The header expected in the message is the one where the contradiction comes to light: a count
  // in NTSE that is too high is reported at SXPA. The headers read before it must be sound, or the
  // reader would not get that far.
  const struct {
    const char* what;
    std::function<void(SetExpressionHeaders&)> body;
    const char* header;
    const char* message;
  } cases[] = {
      {"negative count",
       [](SetExpressionHeaders& t) {
         // The sum of these counts, 3 - 1 = 2, looks harmless, so the sign of a count has to be
         // tested set by set.
         t.ints("NTSE", {3, -1});
         t.ints("SXPA", {1, -4, 2});
       },
       "NTSE", "count -1 of set 2 is negative"},
      {"counts of fewer sets", [](SetExpressionHeaders& t) { t.ints("NTSE", {3}); }, "NTSE",
       "1 values where 2 were expected"},
      {"counts past the 4-byte range", [](SetExpressionHeaders& t) { t.ints("NTSE", {2147483647, 1}); }, "NTSE",
       "the counts add up to 2147483648"},
      {"fewer terms than counted",
       [](SetExpressionHeaders& t) {
         t.ints("NTSE", {3, 0});
         t.ints("SXPA", {1, -4});
       },
       "SXPA", "2 values where 3 were expected"},
      {"terms as reals",
       [](SetExpressionHeaders& t) {
         t.ints("NTSE", {1, 0});
         std::vector<float> r{1.0f};
         putrm(t.unit, "SXPA", r, 1, 1, 1, 1, "", t.errmes);
       },
       "SXPA", "type 'r' where 'i' was expected"},
      {"more names than counted",
       [](SetExpressionHeaders& t) {
         // Two terms match the counts 1 + 1, so reading gets as far as the names, where three
         // stand against a count of two.
         t.ints("NTSE", {1, 1});
         t.ints("SXPA", {-21, -22});
         t.ints("NSSG", {1, 1});
         t.names("SSGA", {"a", "b", "c"});
       },
       "SSGA", "3 values where 2 were expected"},
      {"negative singleton count",
       [](SetExpressionHeaders& t) {
         t.ints("NTSE", {0, 0});
         t.ints("SXPA", {});
         t.ints("NSSG", {-5, 0});
       },
       "NSSG", "count -5 of set 1 is negative"},
      // Sums within the 4-byte range that the entries' header does not
      // hold: refused before they size the arrays (the seam below refuses
      // what they would ask for).
      {"terms counted past the terms on file",
       [](SetExpressionHeaders& t) {
         // 2147483647 is the largest 4-byte integer, so the sum passes the range test and is
         // caught by comparing it with the three terms on file.
         t.ints("NTSE", {2147483647, 0});
         t.ints("SXPA", {1, -4, 2});
       },
       "SXPA", "3 values where 2147483647 were expected from the counts of \"NTSE\""},
      {"names counted past the names on file",
       [](SetExpressionHeaders& t) {
         t.ints("NTSE", {0, 0});
         t.ints("SXPA", {});
         t.ints("NSSG", {2147483647, 0});
         t.names("SSGA", {"a"});
       },
       "SSGA", "1 values where 2147483647 were expected from the counts of \"NSSG\""},
      {"names counted on a header of numbers",
       [](SetExpressionHeaders& t) {
         t.ints("NTSE", {0, 0});
         t.ints("SXPA", {});
         // One value against 200000000 would be an error too; the expected message shows that the
         // type is tested first.
         t.ints("NSSG", {200000000, 0});
         t.ints("SSGA", {1});
       },
       "SSGA", "type 'i' where 'c' was expected"},
  };
  // A reader that sized its arrays from the counts before checking them would run into this limit
  // of 16 MiB and stop with an allocation report in place of the expected message.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 16 * 1048576; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ngbas1::reset_setexp();
    (void)rt::close_unit(unit);
    make_file("bad.axt", [&] { c.body(*this); });
    ngbas1::ngantermnsing(2, errmes);
    run.clear();
    EXPECT_EQ(stop_of([&] { ngbas1::ngrdsetexpinfo(2, unit, errmes); }), rt::kExitError);
    EXPECT_THAT(run.out(), HasSubstr(std::string("(E-Damaged Header Array file \"bad.axt\" at header \"") + c.header +
                                     "\": " + c.message));
  }
}

TEST_F(SetExpressionHeaders, MissingTermHeaderStopsAsAMissingHeader) {
  // NTSE promises two terms that no header supplies. The expected report is that of a header not
  // found, not that of a damaged file.
  make_file("noterms.axt", [&] { ints("NTSE", {2}); });
  ngbas1::ngantermnsing(1, errmes);
  EXPECT_EQ(stop_of([&] { ngbas1::ngrdsetexpinfo(1, unit, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("There is no header 'SXPA' on the file."));
  EXPECT_THAT(run.out(), HasSubstr("E-HEADER NOT FOUND"));

  // So does a missing name header, before its count sizes anything.
  ngbas1::reset_setexp();
  (void)rt::close_unit(unit);
  run.clear();
  make_file("nonames.axt", [&] {
    ints("NTSE", {0});
    ints("SXPA", {});
    // Storage for this many names would exceed the limit set below, so the expected message can
    // appear only if the header is looked up before anything is allocated.
    ints("NSSG", {2000000000});
  });
  ngbas1::ngantermnsing(1, errmes);
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 16 * 1048576; };
  EXPECT_EQ(stop_of([&] { ngbas1::ngrdsetexpinfo(1, unit, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("There is no header 'SSGA' on the file."));
  EXPECT_THAT(run.out(), HasSubstr("E-HEADER NOT FOUND"));
}

}  // namespace
