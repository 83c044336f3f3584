#include "solver/har/creation_information.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/har_test_units.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/file_test_support.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::HasSubstr;

std::int32_t open_file(const std::string& name, rt::open_status status, rt::access_mode access, rt::form_kind form) {
  std::int32_t un = file_run::new_unit();
  rt::open_spec spec{.name = name, .status = status, .access = access, .form = form};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  return un;
}

std::string report_of(std::int32_t un, std::string_view ftype) {
  rt::errmes_t errmes;
  rcrepw(un, ftype, true, 0, errmes);
  return "";
}

TEST(CreationInformation, TextAndBinaryFilesRoundTrip) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t t = open_file("c.txt", rt::open_status::replace, rt::access_mode::sequential, rt::form_kind::formatted);
  wrcref(t, "MYPROG version 1", "FORMATTED", errmes);
  (void)rt::close_unit(t);
  std::string text = file_run::file_text("c.txt");
  EXPECT_EQ(text.substr(0, 5 + 71), "CREI\n" + pad("MYPROG version 1", 70) + "\n");

  std::int32_t b = open_file("c.bin", rt::open_status::replace, rt::access_mode::sequential, rt::form_kind::unformatted);
  wrcref(b, "MYPROG version 1", "unformatted", errmes);
  (void)rt::close_unit(b);
  std::string bin = file_run::file_text("c.bin");
  ASSERT_EQ(bin.size(), (4u + 8u) + (214u + 8u));
  EXPECT_EQ(bin.substr(0, 12), rec("CREI"));
  EXPECT_EQ(bin.substr(12, 78), i32(214) + "    " + pad("MYPROG version 1", 70));

  run.clear();
  t = open_file("c.txt", rt::open_status::old, rt::access_mode::sequential, rt::form_kind::formatted);
  report_of(t, "formatted");
  EXPECT_THAT(run.out(), HasSubstr("This file was created  by the program"));  // no date in the text form
  EXPECT_THAT(run.out(), HasSubstr("MYPROG version 1"));
  run.clear();
  b = open_file("c.bin", rt::open_status::old, rt::access_mode::sequential, rt::form_kind::unformatted);
  report_of(b, "unformatted");
  EXPECT_THAT(run.out(), HasSubstr("  !  This file was created at "));
}

TEST(CreationInformation, PrintFileParagraph) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t p = open_file("c.prn", rt::open_status::replace, rt::access_mode::sequential, rt::form_kind::formatted);
  wrcref(p, "MYPROG", "Print", errmes);
  (void)rt::close_unit(p);
  auto lines = kx_testing::lines_of(file_run::file_text("c.prn"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_THAT(lines[1], testing::StartsWith(" ! This file was created at "));
  EXPECT_THAT(lines[1], testing::EndsWith(" by the program"));
  EXPECT_EQ(lines[2], " !  MYPROG");
  EXPECT_EQ(lines[3], " ! which accesses some of the routines in the Kestran software release");
}

TEST(CreationInformation, UnknownFileTypes) {
  file_run run;
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { wrcref(60, "P", "headers", errmes); }), 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-UNEXPECTED FILE TYPE"));
}

struct HeaderFile : testing::Test {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = 0;
  HeaderFile() {
    un = open_file("c.har", rt::open_status::replace, rt::access_mode::stream, rt::form_kind::unformatted);
    har_files::ensure_har_file_index(un);
  }
  ~HeaderFile() override { har_files::remove_har_file_index(un); }
  void reopen() {
    har_test_units::reopen_har(un, "c.har");
  }
};

TEST_F(HeaderFile, CreationHeadersAndTheirReport) {
  wrcref(un, "MYPROG", "header", errmes);
  reopen();
  std::string bytes = file_run::file_text("c.har");
  EXPECT_EQ(bytes.substr(0, 12), rec("XXCR"));
  EXPECT_THAT(bytes, HasSubstr(description("1C", "FULL", "CREATION INFORMATION", {2, 70})));
  EXPECT_THAT(bytes, HasSubstr(rec("XXCD") + description("1C", "FULL", "CREATION INFORMATION", {1, 70})));
  EXPECT_THAT(bytes, HasSubstr(rec("XXCP") + description("1C", "FULL",
                                                          "Fortran compiler used to make EXE which created this file",
                                                          {1, 6}) + block_1c({"GF64"}, 6)));
  run.clear();
  rcrepw(un, "header", true, 0, errmes);
  EXPECT_THAT(run.out(), HasSubstr("!  This file was created at "));
  EXPECT_THAT(run.out(), HasSubstr("!    MYPROG"));
  EXPECT_THAT(run.out(), HasSubstr(" !  [The program which created this file was compiled with GF64.]"));
  // The report off: nothing is read or written, the file stays rewound.
  run.clear();
  rcrepw(un, "header", false, 0, errmes);
  EXPECT_EQ(run.out(), "");
}

TEST_F(HeaderFile, WithoutDateOrWithoutCreationInformation) {
  rt::farray<rt::ftext<70>, 1> s(2);
  s(1) = "MYPROG";
  s(2) = "release";
  putcv(un, "XXCR", s, 2, 1, 2, 70, "CREATION INFORMATION", errmes);
  reopen();
  run.clear();
  rcrepw(un, "header", true, 0, errmes);
  EXPECT_THAT(run.out(), HasSubstr("This file was created  by the program"));
  EXPECT_THAT(run.out(), testing::Not(HasSubstr("compiled with")));

  file_run::put_file("none.har", "");
  std::int32_t none = open_file("none.har", rt::open_status::old, rt::access_mode::stream, rt::form_kind::unformatted);
  read_header_methods::create_har_file_index(none);
  run.clear();
  rcrepw(none, "header", true, 0, errmes);
  EXPECT_THAT(run.out(), HasSubstr("!  (There is no CREATION information on this file.)"));
  har_files::remove_har_file_index(none);
}


TEST_F(HeaderFile, BinaryFileThatIsAHeaderArrayFile) {
  wrcref(un, "MYPROG", "header", errmes);
  har_files::remove_har_file_index(un);
  (void)rt::close_unit(un);
  // Opened as a plain binary file: no header index, records read in turn.
  std::int32_t b = open_file("c.har", rt::open_status::old, rt::access_mode::sequential, rt::form_kind::unformatted);
  run.clear();
  rcrepw(b, "unformatted", true, 0, errmes);
  EXPECT_THAT(run.out(), HasSubstr("!  This file was created at "));
  EXPECT_THAT(run.out(), HasSubstr("!    MYPROG"));
  EXPECT_THAT(run.out(), HasSubstr(" !  [The program which created this file was compiled with GF64.]"));
  rt::unit_info info;
  (void)rt::inquire_unit(b, info);
  EXPECT_EQ(info.position, 1);
}

}  // namespace
