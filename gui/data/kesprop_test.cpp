/*
 * Checks the report texts against real files written into the fixture's folder. The single test
 * moves from a HAR file to a plain text file, then to blank and missing names, and last to a
 * program with and without a table file beside it. The steps build on each other, since files and
 * the hook set up along the way stay in place for the later expectations.
 */
#include "gui/data/kesprop.h"

#include <gtest/gtest.h>

#include "gui/data/har_test_support.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace kxhar;
namespace fs = std::filesystem;

namespace {
// The signature hook is a global, so it is reset on both sides of a test; a lambda installed in
// one test would otherwise answer in the next.
class KesPropTest : public kxhar_test::HarFolderTest {
 protected:
  void SetUp() override {
    kxhar_test::HarFolderTest::SetUp();
    kesprop::kesprop_hooks.Reset();
  }
  void TearDown() override {
    kesprop::kesprop_hooks.Reset();
    kxhar_test::HarFolderTest::TearDown();
  }
  // Writes a HAR file and returns its path. With strings set it also holds a DTXT header of type
  // 1C, one of the names the details report looks up.
  std::string har(const std::string& name, bool strings) {
    std::unique_ptr<THarData> hd;
    EXPECT_TRUE(NewHarFile(hd, "solver", "today", false, e));
    if (strings) {
      PKXHeader h;
      EXPECT_TRUE(Create1C(h, "DTXT", "data text", {"line one", "line two"}, 20, e));
      hd->AddItem(std::move(h));
    }
    std::string lost, p = (dir / name).string();
    EXPECT_TRUE(hd->WriteHarFile(p, "solver", "today", lost, e)) << e;
    return p;
  }
};
}  // namespace

TEST_F(KesPropTest, Reports) {
  const std::string f = har("d.har", true);
  const std::string r = kesprop::ReportHARfileDetails(f);
  // A search limited to position 0 matches only at the start, so this compares a prefix and leaves
  // the rest of the report open.
  EXPECT_EQ(r.rfind("Information from file:\r\n" + f + "\r\nGeneral HAR file info:\r\nCreated at today\r\nby program solver", 0), 0u) << r;
  EXPECT_NE(r.find("Header DTXT (data text):\r\n  line one\r\n  line two\r\n"), std::string::npos) << r;
  EXPECT_EQ(kesprop::ReportHARHistory(f).rfind("\r\nCreated at today", 0), 0u);
  std::ofstream(dir / "t.txt") << "plain text";
  EXPECT_EQ(kesprop::ReportFileProperties((dir / "t.txt").string(), false),
            "Sorry, file:\r\n" + (dir / "t.txt").string() + "\r\nseems not to be a HAR or EXE/DLL file,\r\nso no information is available.");
  EXPECT_EQ(kesprop::ReportFileProperties("   ", false), "Filename is blank");
  EXPECT_EQ(kesprop::ReportFileProperties((dir / "none").string(), false), "Cannot locate file:\r\n" + (dir / "none").string());
  // A program: its signature, and the auxiliary table file beside it.
  std::ofstream(dir / "model", std::ios::binary) << "\x7f" "ELF rest";
  // The name has no extension, so only the four magic bytes make this a program. No hook and no
  // table file exist yet, which is why the report ends at "Unknown".
  EXPECT_EQ(kesprop::ReportFileProperties((dir / "model").string(), false), "File: " + (dir / "model").string() + "\r\nUnknown");
  har("model.axt", false);
  kesprop::kesprop_hooks.GetExeSig = [](const std::string&, std::string&, std::vector<std::string>& s) {
    s = {"sig1", "sig2"};
    return std::string("GF64");
  };
  const std::string p = kesprop::ReportFileProperties((dir / "model").string(), true);
  // The two line ends before "Information" are the blank line put ahead of the table file's
  // report.
  EXPECT_EQ(p.rfind("File: " + (dir / "model").string() + "\r\nGF64\r\nContained strings: \r\nsig1\r\nsig2\r\n\r\nInformation from file:", 0), 0u) << p;
}
