#include "gui/forms/exesig.h"

#include <cstdlib>
#include <filesystem>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/workarea.h"
#include "gui/support/productmarker.h"

namespace fs = std::filesystem;

namespace {

// A PE program: the DOS header, the PE header at 0x80 (machine and
// characteristics as given), then the body.
std::string PeBytes(std::uint16_t machine, std::uint16_t characteristics, const std::string& body) {
  std::string b(0x80, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  b[0x3C] = '\x80';
  std::string pe = std::string("PE\0\0", 4);
  pe += static_cast<char>(machine & 0xFF);
  pe += static_cast<char>(machine >> 8);
  pe += std::string(16, '\0');
  pe += static_cast<char>(characteristics & 0xFF);
  pe += static_cast<char>(characteristics >> 8);
  return b + pe + body;
}

struct SigCase {
  std::string name;
  std::string bytes;
  std::string result, framing, sigs;
};

TEST(ExeSig, KindsFramingAndFlagsFromTheBytes) {
  kit_test::TempDir t;
  const std::string marker = kxsysutils::kProductMarker;
  std::string straddle(65536 - 5, 'x');
  straddle += "InnoSetupLdrWindow";
  SigCase cases[] = {
      {"intel.EXE", PeBytes(34404, 0x22, "..kestran..Intel(R) Fortran..LIBIOMP5MD.dll.."),
       "Intel Fortran(Kestran) usesDLL  isLAA Win64", "New Fujitsu", "\"KESTRAN\" \"Intel(R)\" \"libiomp5md\" "},
      {"intel.dll", PeBytes(34404, 0x22, "Intel(R) libiomp5md"), "Intel Fortran  Win64", "New Fujitsu",
       "\"Intel(R)\" \"libiomp5md\" "},
      {"old.exe", PeBytes(332, 0x02, "LAHEY COMPUTER SYSTEMS INC. 386|VMM"), "Lahey F77  notLAA Win32", "Old Lahey",
       "\"LAHEY COMPUTER SYSTEMS INC.\" \"386|VMM\" "},
      {"tie.exe", PeBytes(332, 0, "libgfortran Intel(R)"), "Intel Fortran  notLAA Win32", "New Fujitsu",
       "\"libgfortran\" \"Intel(R)\" "},
      {"arm.exe", PeBytes(0xAA64, 0, ""), "Unknown  notLAA Win?", "None", ""},
      {"setup.exe", PeBytes(332, 0, straddle), "InnoInstaller  notLAA Win32", "None", "\"InnoSetupLdrWindow\" "},
      {"own.exe", PeBytes(34404, 0x20, "GCC: (x) gcc libgfortran " + marker), "G++(Kestran)  isLAA Win64", "None",
       "\"GCC: (\" \"KESTRAN\" \"libgfortran\" \"gcc\" \"" + marker + "\" \"" + marker + "\" "},
      {"empty", "", "Unknown  LAAunknown Win?", "None", ""},
      {"elf", std::string("\x7F" "ELF\x02", 5) + "gcc", "GFortran  ELF64", "New Fujitsu", "\"gcc\" "},
  };
  for (const SigCase& c : cases) {
    kit_test::WriteFile(t.str(c.name), c.bytes);
    std::string framing, sigs;
    EXPECT_EQ(exesig::GetExeSig(t.str(c.name), framing, sigs), c.result) << c.name;
    EXPECT_EQ(framing, c.framing) << c.name;
    EXPECT_EQ(sigs, c.sigs) << c.name;
  }
  std::string framing, sigs;
  EXPECT_EQ(exesig::GetExeSig(t.str("missing"), framing, sigs), "Error");
  EXPECT_EQ(sigs.rfind("GetExeSig error resetting file " + t.str("missing") + " (", 0), 0u);
  bool laa = true, is64 = true;
  EXPECT_EQ(exesig::findLAA(t.str("missing"), laa, is64), " LAAunknown Win?");
  EXPECT_FALSE(laa || is64);
  kit_test::WriteFile(t.str("trunc.exe"), std::string("MZ") + std::string(0x3A, '\0') + "\xFF\xFF\xFF\x7F");
  EXPECT_EQ(exesig::findLAA(t.str("trunc.exe"), laa, is64), " LAAunknown Win?");  // header offset past the end
  EXPECT_FALSE(exesig::IsOwnCompilerModule("/proc/self/exe"));
}

TEST(ExeSig, TheTestProgramsAreElfProgramsOfTheirCompiler) {
  bool laa = false, is64 = false;
  EXPECT_EQ(exesig::findLAA(KX_TEST_CHILD, laa, is64), sizeof(void*) == 8 ? " ELF64" : " ELF32");
  EXPECT_EQ(is64, sizeof(void*) == 8);
  std::string framing;
  // A program built here carries the compiler's version text and the
  // runtime's name; without the family marker the lower kind wins the tie.
  EXPECT_EQ(exesig::GetExeSig3(KX_TEST_CHILD, framing).rfind("GFortran  ELF", 0), 0u);
  // This test program links the support library and carries its marker,
  // which names the product.
  std::string sigs;
  EXPECT_EQ(exesig::GetExeSig("/proc/self/exe", framing, sigs).rfind("G++(Kestran)  ELF", 0), 0u);
  EXPECT_EQ(framing, "None");
}

class Translator : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    fs::create_directories(t.str("kx"));
    fs::create_directories(t.str("tmp"));
    fs::copy_file(KX_STUB_NIMRO, t.str("kx/nimro"));
    setenv("KXDIR", t.str("kx").c_str(), 1);
    setenv("KXTEMP", t.str("tmp").c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"KXDIR", "KXTEMP", "KX_STUB_RELEASE", "KX_STUB_EDITION", "KX_STUB_NO_REPORT"}) unsetenv(v);
    KitTest::TearDown();
  }
  kit_test::TempDir t;
};

TEST_F(Translator, ReleaseStringFromTheReport) {
  struct Case {
    const char* release;
    const char* edition;
    std::string last_line, release_out;
  } cases[] = {
      {"1.1-002>", "e", "NIMRO is Exe-Image KESTRAN release 11.1-002", "11.1-002"},
      {"12.0-001", "s", "NIMRO is Source-Code KESTRAN release 12.0-001", "12.0-001"},
      {"12.0-001>", "x", "NIMRO is KESTRAN release 12.0-001", "12.0-001"},
  };
  for (const Case& c : cases) {
    setenv("KX_STUB_RELEASE", c.release, 1);
    setenv("KX_STUB_EDITION", c.edition, 1);
    std::string release, report;
    EXPECT_TRUE(kxver::GetKestranReleaseString(release, report));
    EXPECT_EQ(release, c.release_out);
    EXPECT_EQ(report, "Found NIMRO.EXE in KESTRAN folder: " + t.str("kx") + "\r\n" + c.last_line);
  }
  const std::string tmp = workarea::KitTempDir();
  EXPECT_EQ(tmp.rfind(t.str("tmp"), 0), 0u);
  EXPECT_EQ(kit_test::ReadFile(tmp + "/nrorpt.sti"), "RPT\r\n" + tmp + "/nimro.rpt\r\n  \r\n");
  setenv("KX_STUB_NO_REPORT", "1", 1);
  std::string release, report;
  EXPECT_TRUE(kxver::GetKestranReleaseString(release, report));
  EXPECT_EQ(report, "Found NIMRO.EXE in KESTRAN folder: " + t.str("kx") + "\r\nCannot find RPT file: " + tmp +
                        "/nimro.rpt" + "\r\nCannot determine KESTRAN release.");
  fs::remove(t.str("kx/nimro"));
  EXPECT_FALSE(kxver::GetKestranReleaseString(release, report));
  EXPECT_EQ(report, "\r\nCannot locate NIMRO.EXE in KESTRAN folder: " + t.str("kx"));
  std::string rpt, err;
  EXPECT_FALSE(kxver::GetNimroReport(t.str("kx/nimro"), rpt, err));
  EXPECT_EQ(err, "Cannot locate: " + t.str("kx/nimro") + " [SeekNimroReport]");
  unsetenv("KXDIR");
}

}  // namespace
