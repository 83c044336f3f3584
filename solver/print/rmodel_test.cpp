// The model identity written, read back and shown, in both file forms.
#include "solver/print/rmodel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/header_positioning.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/runctl/kxopen.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Adds to the shared two-form fixture the steps these tests repeat. Each helper opens and closes
// the file itself, so a test must open it again before reading.
struct model_run : kx_testing::two_forms_run {
  void write(std::string_view form, std::string_view model, std::int32_t version, std::string_view id) {
    open(form, "new");
    wmodel(un, form, model, version, id, e);
    close();
  }
  // A Header Array file whose MODL holds `version` as its second string.
  void write_raw(std::string_view version) {
    open("ha", "new");
    rt::farray<rt::ftext<60>, 1> s(3);
    s(1) = "TARIFF";
    s(2) = version;
    s(3) = "Tariff model, 3 regions";
    putcv(un, "MODL", s, 3, 1, 3, 60, "Model name, version number and model identifier", e);
    close();
  }
  // The three strings of MODL on the Header Array file, and its long name.
  std::vector<std::string> strings(std::string& lname) {
    open("ha", "old");
    rt::farray<rt::ftext<60>, 1> s(3);
    rt::ftext<70> ln;
    getcvc(un, "MODL", s, 3, 1, 3, 60, ln.ref(), e);
    close();
    lname = ln.str();
    return {s(1).str(), s(2).str(), s(3).str()};
  }
};

TEST(ModelIdentityTest, RoundTripsInBothForms) {
  for (const char* form : {"ha", "4b"}) {
    for (bool knowtype : {true, false}) {
      SCOPED_TRACE(std::string(form) + (knowtype ? "" : " (type from the file)"));
      model_run r;
      // The name and identifier are padded to 8 and 60 characters because the sequential form
      // needs the same lengths on both sides; the reader below uses buffers of exactly these
      // sizes.
      r.write(form, rt::ftext<8>("TARIFF").view(), 12, rt::ftext<60>("Tariff model, 3 regions").view());
      r.open(form, "old");
      // The question marks prove that the whole buffer is overwritten, including the two blanks
      // after the name.
      rt::ftext<8> model("????????");
      rt::ftext<60> modid;
      std::int32_t vers = -1;
      // When the type is to come from the file, a blank type is passed, which would read nothing
      // if rmodel used it by mistake.
      rmodel(r.un, knowtype, knowtype ? form : "  ", model.ref(), vers, modid.ref(), r.e);
      EXPECT_EQ(model.str(), "TARIFF  ");
      EXPECT_EQ(vers, 12);
      EXPECT_EQ(modid.trimmed(), "Tariff model, 3 regions");
    }
  }
}

TEST(ModelIdentityTest, HeaderFormHoldsThreeStringsOfSixty) {
  struct Case {
    const char* name;
    std::string model;
    std::int32_t version;
    std::string string1, string2;
  };
  const std::string sixty(60, 'm');
  // The 61-character name loses its last character, since each string holds 60. The version
  // 2147483647 is the largest 32-bit value and must come out with all ten digits.
  const std::vector<Case> cases = {
      {"version 0", "M", 0, "M", "0"},
      {"name of 60 characters", sixty, 7, sixty, "7"},
      {"name of 61 characters", sixty + "x", 2147483647, sixty, "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_run r;
    r.write("ha", c.model, c.version, "id");
    std::string lname;
    const auto s = r.strings(lname);
    EXPECT_EQ(s[0], rt::ftext<60>(c.string1).str());
    EXPECT_EQ(s[1], rt::ftext<60>(c.string2).str());
    EXPECT_EQ(s[2], rt::ftext<60>("id").str());
    EXPECT_EQ(lname, rt::ftext<70>("Model name, version number and model identifier").str());
  }
}

TEST(ModelIdentityTest, SequentialFormIsANameRecordAndOneDataRecord) {
  model_run r;
  r.write("4b", rt::ftext<8>("TARIFF").view(), 3, rt::ftext<60>("id").view());
  r.open("4b", "old");
  std::vector<std::byte> rec;
  ASSERT_TRUE(rt::read_record(r.un, rec).ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), "MODL");
  ASSERT_TRUE(rt::read_record(r.un, rec).ok());
  // Four blanks, the name, the version and the identifier make 76 bytes. The version therefore
  // starts at byte 12 and the identifier at byte 16, as the checks below assume.
  ASSERT_EQ(rec.size(), 4u + 8u + 4u + 60u);
  const std::string text(reinterpret_cast<const char*>(rec.data()), rec.size());
  EXPECT_EQ(text.substr(0, 12), "    TARIFF  ");
  std::int32_t v = 0;
  std::memcpy(&v, rec.data() + 12, 4);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(text.substr(16), rt::ftext<60>("id").str());
}

// In the header form the stored strings have a fixed length of their own, so the reader's buffers
// may differ from what the writer passed. The sequential form does not allow this.
TEST(ModelIdentityTest, ReaderBuffersOfOtherLengths) {
  model_run r;
  r.write("ha", "TARIFF", 12, "Tariff model");
  r.open("ha", "old");
  // A 70-character identifier gets the 60 characters and 10 blanks; a
  // name buffer of no length takes nothing, the rest is still read.
  rt::ftext<70> modid('x' + std::string(69, 'x'));
  std::string none;
  std::int32_t vers = 0;
  // The pointer is valid but the length is 0, which exercises the guard around the name.
  rmodel(r.un, true, "ha", rt::text_ref(none.data(), 0), vers, modid.ref(), r.e);
  EXPECT_EQ(modid.str(), rt::ftext<70>("Tariff model").str());
  EXPECT_EQ(vers, 12);
}

TEST(ModelIdentityTest, OtherFormsWriteAndReadNothing) {
  model_run r;
  r.open("ha", "new");
  wmodel(r.un, "xx", "TARIFF", 1, "id", r.e);
  r.close();
  r.write("ha", "TARIFF", 12, "id");
  // The type "h" is padded to "h ", so it must not be taken for "ha".
  for (const char* type : {"h", "xx"}) {
    SCOPED_TRACE(type);
    r.open("ha", "old");
    // The preset values show that rmodel leaves all three results untouched, even though the file
    // does hold a MODL header.
    rt::ftext<8> model("keep");
    rt::ftext<60> modid("keep");
    std::int32_t vers = 99;
    rmodel(r.un, true, type, model.ref(), vers, modid.ref(), r.e);
    EXPECT_EQ(model.trimmed(), "keep");
    EXPECT_EQ(modid.trimmed(), "keep");
    EXPECT_EQ(vers, 99);
    r.close();
  }
}

// Each case runs in a fresh fixture and checks both the exit code and the message. A malformed or
// negative version ends with code 4; problems with the file's contents or its input and output end
// with code 1.
TEST(ModelIdentityTest, FailuresStopTheRun) {
  struct Case {
    const char* name;
    std::function<void(model_run&)> body;
    int exit;
    const char* message;
  };
  auto read = [](model_run& r, std::string_view form) {
    r.open(form, "old");
    rt::ftext<8> model;
    rt::ftext<60> modid;
    std::int32_t vers = 0;
    rmodel(r.un, true, form, model.ref(), vers, modid.ref(), r.e);
  };
  const std::vector<Case> cases = {
      {"version that is not a number", [&](model_run& r) { r.write_raw("1x"); read(r, "ha"); }, 4,
       "E-Problem getting model version number"},
      {"no MODL in the header form",
       [&](model_run& r) {
         r.open("ha", "new");
         r.close();
         read(r, "ha");
       },
       1, "E-HEADER NOT FOUND"},
      {"no MODL in the sequential form",
       [&](model_run& r) {
         r.open("4b", "new");
         (void)rt::write_record(r.un, rt::as_record_bytes(std::string_view("VARS")));
         r.close();
         read(r, "4b");
       },
       1, "E-Header \"MODL\" not found"},
      {"data record missing",
       [&](model_run& r) {
         r.open("4b", "new");
         (void)rt::write_record(r.un, rt::as_record_bytes(std::string_view("MODL")));
         r.close();
         read(r, "4b");
       },
       1, "end of file reached"},
      {"data record shorter than the buffers",
       [&](model_run& r) {
         // Unpadded text gives a record of 4 + 6 + 4 + 2 = 16 bytes, while the buffers of 8 and 60
         // ask for 76.
         r.write("4b", "TARIFF", 1, "id");
         r.open("4b", "old");
         rt::ftext<8> model;
         rt::ftext<60> modid;
         std::int32_t vers = 0;
         rmodel(r.un, true, "4b", model.ref(), vers, modid.ref(), r.e);
       },
       1, "error during read from unit"},
      {"negative version",
       [&](model_run& r) {
         r.open("ha", "new");
         wmodel(r.un, "ha", "TARIFF", -1, "id", r.e);
       },
       4, "Negative integer not allowed"},
      {"failed write in the sequential form",
       [&](model_run& r) {
         r.open("4b", "new");
         // The hook is set after the file is open and fails write operations only, so the very
         // first record written by wmodel reports the error.
         rt::set_io_fault_hook([](rt::io_op op, std::int32_t) { return op == rt::io_op::write ? 5009 : 0; });
         wmodel(r.un, "4b", "TARIFF", 1, "id", r.e);
       },
       1, "ERROR during write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_run r;
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(r); }), c.exit);
    // The hook outlives the case that set it, because the stop leaves the body early. Clearing it
    // here keeps the next case from failing in its writes.
    rt::set_io_fault_hook(nullptr);
    EXPECT_THAT(r.out(), HasSubstr(c.message));
  }
}

TEST(ModelIdentityTest, NegativeVersionWritesNoHeader) {
  model_run r;
  r.open("ha", "new");
  (void)kx_testing::exit_code_of([&] { wmodel(r.un, "ha", "TARIFF", -1, "id", r.e); });
  r.close();
  r.open("ha", "old");
  // found starts as true, so the final check passes only if rhmdv2 really reported the header as
  // absent.
  bool found = true;
  std::int32_t ndata = 0;
  rhmdv2(r.un, "ha", "MODL", false, found, ndata, r.e);
  EXPECT_FALSE(found);
}

TEST(ModelIdentityTest, ShowsTheIdentityOnTheTerminalOrAUnit) {
  model_run r;
  // Unit 0 goes to the terminal, where each line gets one more leading blank than in the file
  // checked below. The trailing blanks of both texts must be gone.
  tmodel(0, "TARIFF  ", 12, "Tariff model   ", r.e);
  EXPECT_THAT(r.out_lines(), ElementsAre(" ", "  THE UNDERLYING MODEL IS 'TARIFF'.", "   VERSION NUMBER IS 12",
                                         "    IDENTIFIER IS 'Tariff model'"));
  bool ok = false;
  opflpn(r.un, r.path("show.txt"), "new", "formatted", ok, r.e);
  // Clearing the captured terminal text first lets the empty check below prove that output to a
  // unit does not also appear on the terminal.
  r.clear();
  tmodel(r.un, "TARIFF", 0, "id", r.e);
  r.close();
  EXPECT_EQ(r.out(), "");
  EXPECT_EQ(r.file_text(r.path("show.txt")), "\n THE UNDERLYING MODEL IS 'TARIFF'.\n  VERSION NUMBER IS 0\n   IDENTIFIER IS 'id'\n");
  // Unit 0 is the lowest value allowed, so -1 fails the check at the start of tmodel.
  EXPECT_EQ(kx_testing::exit_code_of([&] { tmodel(-1, "TARIFF", 0, "id", r.e); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("POSITION: 110"));
}

}  // namespace
