// The classic reads and writes by header name, the how-much-data calls and
// the header list, on real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/how_much_data.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// The fixture and its tests share this unit; the test without an index opens kUnit + 1 beside it.
constexpr std::int32_t kUnit = 73;

// The status decides where the index comes from: an old file has its index built from what is on
// the file, a replaced one only needs an index to exist before the first write. A failed ASSERT
// leaves this helper alone, not the test that called it.
void open_har(const std::string& name, rt::open_status status) {
  rt::open_spec spec{.name = name, .status = status, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(kUnit, spec).ok());
  if (status == rt::open_status::old) {
    read_header_methods::create_har_file_index(kUnit);
  } else {
    har_files::ensure_har_file_index(kUnit);
  }
}

void close_har() {
  // The index belongs to the unit number, which is used again by reopen and by the next test, so
  // it must go together with the file.
  har_files::remove_har_file_index(kUnit);
  (void)rt::close_unit(kUnit);
}

// `run` is a member, so it is ready before the constructor body opens the file and still alive
// when the destructor body closes it.
struct Classic : testing::Test {
  file_run run;
  rt::errmes_t errmes;
  rt::ftext<70> lname;
  Classic() { open_har("c.har", rt::open_status::replace); }
  ~Classic() override { close_har(); }
  // Closes the file and opens it again, so that reads go through a fresh index.
  void reopen() {
    close_har();
    open_har("c.har", rt::open_status::old);
  }
  // Sets the echo switch in the global run control. In these tests 'n' silences reads and writes,
  // 'l' still lets a write echo, and 'y' lets reads echo.
  void echo(char setting) { kxrun.KXRCON[12] = setting; }
};

// Gives consecutive values, so a value tells its place: iota_f(12) is 1 to 12, with element k
// holding k + 1.
std::vector<float> iota_f(std::size_t n, float from = 1.0f) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

// Every classic writer against the reader of its kind, through a fresh index.
TEST_F(Classic, RoundTripEachWriterWithEachReader) {
  // Writing and reading are separate callables so that all the headers can be written first and
  // the file reopened just once. The lambdas capture the source arrays by reference, so those
  // arrays must outlive `cases`.
  struct Case {
    std::string what;
    std::function<void(rt::text_ref)> write;
    std::function<void(Classic&)> read_and_check;
  };
  std::vector<float> r12 = iota_f(12);
  std::vector<float> m10x4 = iota_f(40);  // a 10 x 4 matrix
  std::vector<std::int32_t> i12(12);
  // The values run from -5 to 6, so exactly one of them, the sixth, is 0; the count of zeros in
  // the putim case depends on that.
  std::iota(i12.begin(), i12.end(), -5);
  rt::farray<rt::ftext<8>, 1> words(4);
  words(1) = "alpha";
  words(2) = "beta";
  words(3) = "gamma";
  words(4) = "delta";
  std::vector<Case> cases = {
      {"putrv/getrvn", [&](rt::text_ref e) { putrv(kUnit, "RVEC", r12, 12, 1, 12, 1, "reals", e); },
       [&](Classic& t) {
         // Two places more than the 12 values: reading from position 2 fills got[1] to got[12],
         // and the -1 at each end shows that nothing was written outside.
         std::vector<float> got(14, -1.0f);
         std::int32_t nr = 0, nc = 0;
         getrvn(kUnit, "RVEC", got, 14, 2, nr, nc, t.lname, t.errmes);
         EXPECT_EQ(nr, 12);
         EXPECT_EQ(nc, 1);
         EXPECT_EQ(got[0], -1.0f);
         EXPECT_EQ(got[1], 1.0f);
         EXPECT_EQ(got[12], 12.0f);
         EXPECT_EQ(got[13], -1.0f);
         EXPECT_EQ(t.lname.trimmed(), "reals");
       }},
      {"putrs/getrmc", [&](rt::text_ref e) { putrs(kUnit, "RMAT", m10x4, 10, 4, 2, 1, 3, 4, "slice", e); },
       [&](Classic& t) {
         // The source block starts at row 2, column 1 and is 3 x 4, while the target is 10 x 10.
         // Both are stored column by column, so for c = 1, r = 0 got[10] must equal m10x4[11],
         // which is 12.
         std::vector<float> got(100, 0.0f);
         getrmc(kUnit, "RMAT", got, 10, 10, 0, 0, t.lname, t.errmes);
         // rows 2..4 of each of the 4 columns of the 10 x 4 source
         for (int c = 0; c < 4; ++c)
           for (int r = 0; r < 3; ++r) EXPECT_EQ(got[static_cast<std::size_t>(c * 10 + r)], m10x4[static_cast<std::size_t>(c * 10 + r + 1)]);
         // Row 4 of column 1 lies just below the 3 x 4 block and row 1 of column 5 just to its
         // right; both must keep their 0.
         EXPECT_EQ(got[3], 0.0f);
         EXPECT_EQ(got[40], 0.0f);
       }},
      {"putiv/getivn", [&](rt::text_ref e) { putiv(kUnit, "IVEC", i12, 12, 3, 10, 1, "ints", e); },
       [&](Classic& t) {
         std::vector<std::int32_t> got(10, 99);
         std::int32_t nr = 0, nc = 0;
         getivn(kUnit, "IVEC", got, 10, 1, nr, nc, t.lname, t.errmes);
         EXPECT_EQ(nr, 10);
         // putiv wrote 10 values from position 3, which are i12[2] to i12[11], or -3 to 6.
         EXPECT_THAT(got, ElementsAreArray(std::vector<std::int32_t>(i12.begin() + 2, i12.end())));
       }},
      {"putim/getisc", [&](rt::text_ref e) { putim(kUnit, "IMAT", i12, 3, 4, 3, 4, "imat", e); },
       [&](Classic& t) {
         std::vector<std::int32_t> got(100, 0);
         // Row 2, column 5 is where the block's first value lands: index (5 - 1) * 10 + (2 - 1) =
         // 41 must hold i12[0], which is -5.
         getisc(kUnit, "IMAT", got, 10, 10, 2, 5, 0, 0, t.lname, t.errmes);
         // rows 2..4 of columns 5..8
         for (int c = 0; c < 4; ++c)
           for (int r = 0; r < 3; ++r)
             EXPECT_EQ(got[static_cast<std::size_t>((c + 4) * 10 + r + 1)], i12[static_cast<std::size_t>(c * 3 + r)]);
         // The 88 places outside the block stay 0 and the block brings one 0 of its own, so 89
         // zeros are expected; a stray write would lower the count.
         EXPECT_EQ(std::count(got.begin(), got.end(), 0), 100 - 12 + std::count(i12.begin(), i12.end(), 0));
       }},
      {"putcv/getcvn", [&](rt::text_ref e) { putcv(kUnit, "WRDS", words, 4, 2, 3, 5, "words", e); },
       [&](Classic& t) {
         // Elements of 6 characters against 5 on file, prefilled with '#', show which characters
         // the read touches.
         rt::farray<rt::ftext<6>, 1> got(5);
         got.fill(rt::ftext<6>("######"));
         std::int32_t ns = 0, chl = 0;
         getcvn(kUnit, "WRDS", got, 5, 2, ns, chl, t.lname, t.errmes);
         EXPECT_EQ(ns, 3);
         EXPECT_EQ(chl, 5);
         EXPECT_EQ(got(1).view(), "######");
         EXPECT_EQ(got(2).view(), "beta #");   // 5 characters read, the sixth untouched
         EXPECT_EQ(got(3).view(), "gamma#");
         EXPECT_EQ(got(4).view(), "delta#");
         EXPECT_EQ(got(5).view(), "######");
       }},
      {"putcsha/getcvc", [&](rt::text_ref e) { putcsha("abcdefghijklmnopqrstuvwxy", kUnit, "TEXT", "text", 10, e); },
       [&](Classic& t) {
         // The text has 25 letters, so pieces of 10 give two full strings and a third with 5
         // letters and 5 blanks.
         rt::farray<rt::ftext<10>, 1> got(3);
         getcvc(kUnit, "TEXT", got, 3, 1, 0, 10, t.lname, t.errmes);
         EXPECT_EQ(got(1).view(), "abcdefghij");
         EXPECT_EQ(got(2).view(), "klmnopqrst");
         EXPECT_EQ(got(3).view(), "uvwxy     ");
       }},
  };
  echo('n');
  // All the headers go into the same file before any is read, so each reader must also find its
  // header among the others.
  for (auto& c : cases) c.write(errmes);
  reopen();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.read_and_check(*this);
  }
}

TEST_F(Classic, EmptyAndZeroLengthWrites) {
  echo('n');
  rt::farray<rt::ftext<4>, 1> none(1);
  putcv(kUnit, "NONE", none, 1, 1, 0, 0, "no strings", errmes);  // no length check with nput 0
  std::vector<float> v(1);
  // A 0 x 1 matrix: the header exists but holds no values.
  putrv(kUnit, "ZERO", v, 1, 1, 0, 1, "no reals", errmes);
  reopen();
  std::int32_t n = -1;
  hahmd1(kUnit, "NONE", n, errmes);
  EXPECT_EQ(n, 0);
  hahmd1(kUnit, "ZERO", n, errmes);
  EXPECT_EQ(n, 0);
  std::int32_t nr = -1, nc = -1;
  // Zero values fit from position 1 of a one-element array, and the row count comes back as 0, not
  // as the -1 set before.
  getrvn(kUnit, "ZERO", v, 1, 1, nr, nc, lname, errmes);
  EXPECT_EQ(nr, 0);
}

TEST_F(Classic, EchoLines) {
  std::vector<float> r(12, 1.0f);
  std::vector<std::int32_t> i(12, 1);
  rt::farray<rt::ftext<4>, 1> s(2);
  kxbas1_variables::state.putcv_write_log_report = true;
  putis(kUnit, "ISC ", i, 3, 4, 1, 1, 3, 4, "", errmes);
  putrv(kUnit, "RV", r, 12, 1, 12, 1, "", errmes);
  putcv(kUnit, "XXCD", s, 2, 1, 2, 4, "", errmes);
  // The write of "XXCD" above is echoed because putcv_write_log_report is set; "xxid" leaves no
  // line.
  putis(kUnit, "xxid", i, 3, 4, 1, 1, 3, 4, "", errmes);  // identification headers are silent
  echo('l');
  putrv(kUnit, "LOCL", r, 12, 1, 6, 2, "", errmes);
  echo('n');
  putrv(kUnit, "QUIT", r, 12, 1, 12, 1, "", errmes);
  // Six writes give four lines: "xxid" is an identification header and "QUIT" was written with the
  // echo at 'n'. Names are printed without their trailing blanks.
  EXPECT_THAT(run.out_lines(),
              ElementsAre("   Integer matrix with 3 rows and 4 columns written. Header \"ISC\"",
                          "   Real matrix with 12 rows and 1 columns written. Header 'RV'",
                          " 2 character strings, each of length 4 written. Header \"XXCD\".",
                          "   Real matrix with 6 rows and 2 columns written. Header 'LOCL'"));
  run.clear();
  echo('y');
  std::int32_t nr = 0, nc = 0;
  // These reads use the index kept up by the writes, with no reopen in between.
  getrvn(kUnit, "RV  ", r, 12, 1, nr, nc, lname, errmes);
  getisc(kUnit, "ISC", i, 3, 4, 1, 1, 0, 0, lname, errmes);
  getisc(kUnit, "xxid", i, 3, 4, 1, 1, 0, 0, lname, errmes);
  rt::farray<rt::ftext<9>, 1> got(2);
  getcvc(kUnit, "XXCD", got, 2, 1, 0, 9, lname, errmes);
  getcvn(kUnit, "XXCD", got, 2, 1, nr, nc, lname, errmes);
  // Five reads give two lines: "xxid" and "XXCD" are identification headers, and getcvn has no
  // echo at all.
  EXPECT_THAT(run.out_lines(), ElementsAre("   (Real matrix with 12 rows and 1 columns read. Header 'RV')",
                                           "   (Integer matrix with 3 rows and 4 columns read. Header 'ISC')"));
  run.clear();
  putcv(kUnit, "WORD", s, 2, 1, 2, 4, "", errmes);
  // Drops the line that the write may have echoed, so that the next check sees the read alone.
  run.clear();
  getcvc(kUnit, "WORD", got, 2, 1, 0, 9, lname, errmes);
  // The length shown is the 9 passed as `spchl`, although the strings were written with 4
  // characters.
  EXPECT_THAT(run.out_lines(), ElementsAre("   (2 character strings, each of length 9 read. Header \"WORD\")"));
}

TEST_F(Classic, Refusals) {
  echo('n');
  std::vector<float> r(12, 1.0f);
  rt::farray<rt::ftext<4>, 1> s(3);
  // Two cases below need this header: the read that does not fit and the second write under the
  // same name.
  putrv(kUnit, "HERE", r, 12, 1, 12, 1, "", errmes);
  // Each case trips one limit. The read from position 2 would need 1 + 12 = 13 places of 12; the
  // matrix write would need rows 2 to 4 of 3; 2000 characters in pieces of 100 make 20 strings,
  // over the ten allowed; pieces of 1500 are longer than 1024.
  struct Case {
    std::string what;
    std::function<void()> call;
    std::vector<std::string> says;
  } cases[] = {
      {"missing header",
       [&] {
         std::int32_t nr, nc;
         getrvn(kUnit, "GONE", r, 12, 1, nr, nc, lname, errmes);
       },
       {"There is no header 'GONE' on the file.", "E-HEADER NOT FOUND"}},
      {"read does not fit",
       [&] {
         std::int32_t nr, nc;
         getrvn(kUnit, "HERE", r, 12, 2, nr, nc, lname, errmes);
       },
       {"does not fit the array"}},
      {"string length 0", [&] { putcv(kUnit, "STR0", s, 3, 1, 2, 0, "", errmes); }, {"string length 0"}},
      {"string too long", [&] { putcv(kUnit, "STR5", s, 3, 1, 2, 5, "", errmes); }, {"string length 5"}},
      {"write outside the matrix", [&] { putrs(kUnit, "OUTM", r, 3, 4, 2, 1, 3, 4, "", errmes); },
       {"does not lie inside"}},
      {"written twice", [&] { putrv(kUnit, "HERE", r, 12, 1, 12, 1, "", errmes); },
       {"DATA already present at Header \"HERE\""}},
      {"putcsha more than ten pieces", [&] { putcsha(std::string(2000, 'a'), kUnit, "LONG", "", 100, errmes); },
       {"E-LocalMaxNumStrings is too small"}},
      {"putcsha both over 1024", [&] { putcsha(std::string(2000, 'a'), kUnit, "LONG", "", 1500, errmes); },
       {"E-LocalMaxLen is too small"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Output of an earlier case must not satisfy the text search of this one.
    run.clear();
    // The value -1 stands for a call that came back without stopping the run; the exact stop code
    // is not checked here.
    EXPECT_NE(exit_code_of(c.call), -1);
    for (auto& text : c.says) EXPECT_THAT(run.out() + run.err(), HasSubstr(text));
  }
}

TEST_F(Classic, PutcshaPieces) {
  echo('n');
  // 2000 characters in pieces of 200 make exactly ten strings, the largest number accepted.
  putcsha(std::string(2000, 'z'), kUnit, "TENP", "", 200, errmes);
  // A text of blanks alone still makes one string, padded to the full 6 characters, rather than
  // none.
  putcsha("  ", kUnit, "BLNK", "", 6, errmes);
  reopen();
  std::int32_t n = 0;
  hahmd1(kUnit, "TENP", n, errmes);
  EXPECT_EQ(n, 10);
  rt::farray<rt::ftext<6>, 1> got(1);
  std::int32_t ns = 0, chl = 0;
  getcvn(kUnit, "BLNK", got, 1, 1, ns, chl, lname, errmes);
  EXPECT_EQ(ns, 1);
  EXPECT_EQ(chl, 6);
  EXPECT_EQ(got(1).view(), "      ");
}

TEST_F(Classic, HowMuchData) {
  echo('n');
  std::vector<float> r(24, 1.0f);
  std::vector<std::int32_t> i(24, 1);
  putrv(kUnit, "R324", r, 24, 1, 24, 1, "", errmes);
  putim(kUnit, "I2X3", i, 2, 3, 2, 3, "", errmes);
  rt::farray<rt::ftext<4>, 1> s(17);
  putcv(kUnit, "C17 ", s, 17, 1, 17, 4, "", errmes);
  reopen();
  rt::unit_info before, after;
  // The position is taken before the queries and compared after the successful ones, since asking
  // for sizes must not move the file.
  ASSERT_TRUE(rt::inquire_unit(kUnit, before).ok());
  std::int32_t n = 0;
  hahmd1(kUnit, "R324", n, errmes);
  EXPECT_EQ(n, 24);
  // The header was written as "C17 "; the trailing blank does not matter when it is looked up.
  hahmd0(kUnit, "C17", n, errmes);
  EXPECT_EQ(n, 17);
  char found = ' ';
  std::int32_t numdim = 0, lens = 0;
  std::int64_t dims[15];
  std::int64_t total = 0;
  kxbas1_variables::tphabasicinfo b;
  // Asking for 'i' on an integer header succeeds. The total is 2 * 3 = 6, and dims[2] is 1
  // although numdim is 2, so entries past the last dimension can be used as factors.
  hahmdv3(kUnit, "I2X3", false, false, true, 'i', found, numdim, dims, total, b, lens, errmes);
  EXPECT_EQ(found, 'i');
  EXPECT_EQ(numdim, 2);
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 3);
  EXPECT_EQ(dims[2], 1);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(b.datatype.view(), "2I");
  // With '?' no type is demanded: the call reports 'c', and `lens` gives the stored string length.
  hahmdv3(kUnit, "C17", true, true, false, '?', found, numdim, dims, total, b, lens, errmes);
  EXPECT_EQ(found, 'c');
  EXPECT_EQ(lens, 4);
  ASSERT_TRUE(rt::inquire_unit(kUnit, after).ok());
  EXPECT_EQ(after.position, before.position);
  // An integer header where reals are expected: explanation, then the stop.
  EXPECT_NE(exit_code_of([&] {
              hahmdv3(kUnit, "I2X3", false, false, true, 'r', found, numdim, dims, total, b, lens, errmes);
            }),
            -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected data type"));
}

TEST_F(Classic, SizesBeyondFourBytesAreRefusedByTheNarrowForms) {
  // A header known only by its dimensions on file: 65536 x 65536 values.
  header_index_types::header_index h;
  // The last argument asks for an entry to be made for a name the file does not have. The values
  // themselves are never written, so only calls that work from the index can be used on "HUGE".
  har_files::get_header_index(kUnit, "HUGE", h, true);
  header_info_types::header_info data;
  const std::int32_t dims[] = {65536, 65536};
  header_info_types::set_header_info(data, "r", "DATA", std::nullopt, std::span<const std::int32_t>(dims));
  // The description is stored in the header's dictionary before the local `data` and `h` are
  // released; later queries find it through the index.
  m_dict_str_header_info::dict_str_header_info_set(h->hinfo_dict, m_str::str("DATA"), data);
  header_info_types::header_info_release(data);
  header_index_types::header_index_release(h);
  char found = ' ';
  std::int32_t numdim = 0, lens = 0;
  std::int64_t dims8[15];
  std::int64_t total = 0;
  kxbas1_variables::tphabasicinfo b;
  hahmdv3(kUnit, "HUGE", false, false, false, '?', found, numdim, dims8, total, b, lens, errmes);
  // 65536 * 65536 = 4294967296, which needs the 64-bit total.
  EXPECT_EQ(total, std::int64_t{1} << 32);
  std::int32_t n = 0;
  // hahmd1 returns its count in 32 bits, whose largest value is 2147483647, so it must stop rather
  // than return a truncated number.
  EXPECT_NE(exit_code_of([&] { hahmd1(kUnit, "HUGE", n, errmes); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("more values than a 4-byte integer can count"));
}

TEST_F(Classic, HeaderListOfAFileWithoutIndex) {
  // A sequential file of records: names, a blank-led record, data.
  const std::int32_t unit = kUnit + 1;
  rt::open_spec spec{.name = "plain.dat", .status = rt::open_status::replace,
                     .access = rt::access_mode::sequential, .form = rt::form_kind::unformatted};
  ASSERT_TRUE(rt::open_unit(unit, spec).ok());
  // The record that starts with four blanks is data and must not be listed; of "XYZWmore" only the
  // first four characters are the name. Four records therefore give three names.
  for (std::string r : {"ABCD", "    data", "EF", "XYZWmore"}) ASSERT_TRUE(rt::write_record(unit, rt::as_record_bytes(std::string_view(r))).ok());
  rt::farray<rt::ftext<40>, 1> head(5);
  std::int32_t nhead = 0;
  lsthd2(unit, false, false, 5, "MMHEAD", head, nhead, errmes);
  EXPECT_EQ(nhead, 3);
  EXPECT_EQ(head(1).trimmed(), "ABCD");
  EXPECT_EQ(head(2).trimmed(), "EF");
  EXPECT_EQ(head(3).trimmed(), "XYZW");
  std::vector<std::byte> first;
  // The next record read is the 4-byte "ABCD" again, which shows that listing went back to the
  // start of the file.
  ASSERT_TRUE(rt::read_record(unit, first).ok());  // left rewound
  EXPECT_EQ(first.size(), 4u);
  (void)rt::close_unit(unit);
}

TEST_F(Classic, HeaderList) {
  echo('n');
  std::vector<float> r(2, 1.0f);
  for (auto name : {"AAAA", "BBBB", "CC"}) putrv(kUnit, name, r, 2, 1, 2, 1, "", errmes);
  rt::farray<rt::ftext<40>, 1> head(5);
  std::int32_t nhead = 0;
  // The third argument is true here because the fixture's unit has an index; the plain sequential
  // file above passes false.
  lsthd2(kUnit, false, true, 5, "MMHEAD", head, nhead, errmes);
  EXPECT_EQ(nhead, 3);
  EXPECT_EQ(head(3).trimmed(), "CC");
  rt::farray<rt::ftext<10>, 1> short_names(5);
  // Strings of 10 characters are enough when the second argument is true; the same array is
  // refused when it is false.
  lsthd2(kUnit, true, true, 5, "MMHEAD", short_names, nhead, errmes);
  EXPECT_EQ(nhead, 3);
  EXPECT_NE(exit_code_of([&] { lsthd2(kUnit, false, true, 5, "MMHEAD", short_names, nhead, errmes); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Strings in HEAD() array may be too short"));
  run.clear();
  // Three headers do not fit in room for two, and the stop names the array through the "MMHEAD"
  // argument.
  EXPECT_NE(exit_code_of([&] { lsthd2(kUnit, false, true, 2, "MMHEAD", head, nhead, errmes); }), -1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("MMHEAD"));
}

}  // namespace
