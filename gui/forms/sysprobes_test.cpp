#include "gui/forms/sysprobes.h"

#include <cstring>

#include "gui/forms/kit_test_support.h"

namespace {

// A processor answering fixed registers: the vendor, leaf 1's EAX and,
// when given, a brand string.
sysinfo::TCpuid FakeCpu(const std::string& vendor, std::uint32_t eax1, const std::string& brand) {
  return [=](std::uint32_t leaf, std::uint32_t) -> std::array<std::uint32_t, 4> {
    auto word = [](const std::string& s, std::size_t at) {
      std::uint32_t v = 0;
      std::memcpy(&v, s.data() + at, 4);
      return v;
    };
    if (leaf == 0) return {1, word(vendor, 0), word(vendor, 8), word(vendor, 4)};
    if (leaf == 1) return {eax1, 0, 0, (1u << 23) | (1u << 25) | (1u << 26)};
    if (leaf == 0x80000000u) return {brand.empty() ? 0x80000001u : 0x80000004u, 0, 0, 0};
    if (leaf >= 0x80000002u && leaf <= 0x80000004u && !brand.empty()) {
      std::string b = brand;
      b.resize(48, '\0');
      std::size_t at = (leaf - 0x80000002u) * 16;
      return {word(b, at), word(b, at + 4), word(b, at + 8), word(b, at + 12)};
    }
    return {0, 0, 0, 0};
  };
}

class Probes : public ::testing::Test {
 protected:
  void SetUp() override { sysinfo::Frequency = [] { return 2400000000.0; }; }
  void TearDown() override {
    sysinfo::Cpuid = nullptr;
    sysinfo::Frequency = nullptr;
    sysinfo::CpuInfoText = nullptr;
    sysinfo::OsReleaseText = nullptr;
    sysinfo::ResetForTests();
  }
};

TEST_F(Probes, ProcessorLines) {
  struct Case {
    std::string vendor;
    std::uint32_t eax1;
    std::string brand, line;
  } cases[] = {
      {"GenuineIntel", 0x00810F12, "", "GenuineIntel, type 0, family 08f, model 11, stepping 2, 2400.0 MHz"},
      {"GenuineIntel", 0x00000F24, "", "Pentium 4 [Northwood] (GenuineIntel, type 0, family 00f, model 02, stepping 4), 2400.0 MHz"},
      {"AuthenticAMD", 0x00000681, "", "AMD Athlon [Thoroughbred] (AuthenticAMD, type 0, family 6, model 8, stepping 1), 2400.0 MHz"},
      {"GenuineIntel", 0x000306A9, "   Test CPU @ 2.40GHz",
       "Test CPU @ 2.40GHz (GenuineIntel, type 0, family 6, model a, stepping 9), 2400.0 MHz"},
  };
  for (const Case& c : cases) {
    sysinfo::Cpuid = FakeCpu(c.vendor, c.eax1, c.brand);
    EXPECT_EQ(sysinfo::SystemInfoCPU(), c.line);
  }
  sysinfo::Cpuid = FakeCpu("AuthenticAMD", 0x00000681, "");
  EXPECT_EQ(sysinfo::SystemInfoCPUDetails(), "AMD MMX SSE SSE2");
  EXPECT_EQ(sysinfo::GetCPUName("GenuineIntel", 5, 3, 0, 0), "");
  EXPECT_EQ(sysinfo::GetCPUName("Other", 6, 1, 0, 0), "");
}

TEST_F(Probes, CountsSystemLineAndSmallProbes) {
  sysinfo::CpuInfoText = [] {
    std::string t;
    for (int p = 0; p < 16; ++p)
      t += "processor\t: " + std::to_string(p) + "\nphysical id\t: " + std::to_string(p / 8) + "\ncpu cores\t: 4\n\n";
    return t;
  };
  sysinfo::TWMIStdInfo& w = sysinfo::WMIStdInfo();
  EXPECT_EQ(w.CPUPhysCnt, 2);
  EXPECT_EQ(w.CPUCoreCnt, 8);
  EXPECT_EQ(w.CPULogicCnt, 16);
  sysinfo::OsReleaseText = [] { return std::string("NAME=x\nPRETTY_NAME=\"Test Linux 12\"\n"); };
  EXPECT_EQ(sysinfo::SystemInfoWindows().rfind("Test Linux 12 (", 0), 0u);
  EXPECT_TRUE(sysinfo::SystemInfoWindows().ends_with(") "));
  EXPECT_EQ(qmdiag::EnlargeDecSep(","), ",  (comma)");
  EXPECT_EQ(qmdiag::EnlargeDecSep("."), ".  (period)");
  EXPECT_EQ(qmdiag::EnlargeDecSep(";"), ";");
  EXPECT_EQ(qmdiag::IsItOnPath("NOSUCH.EXE", true), "NOSUCH.EXE               \tis not on the path.");
  struct CP {
    std::uint16_t cp;
    const char* name;
  } cps[] = {{1252, "Windows-1252"}, {437, "IBM437"}, {65001, "utf-8"}, {12345, "Unknown"}};
  for (const CP& c : cps) EXPECT_EQ(qmdiag::MyCharsetNameFromCodePage(c.cp), c.name);
  std::string w64;
  EXPECT_FALSE(qmdiag::IsWow64(w64));
  EXPECT_EQ(w64, "Process is NOT running on Wow64");
  EXPECT_EQ(qmdiag::Win32bitOS(), sizeof(void*) == 4);
  EXPECT_EQ(qmdiag::ShowDiskSizes().rfind("Drive /:   size = ", 0), 0u);
  std::int64_t size = 0, free = 0;
  qmdiag::GetDiskData("/no/such/folder", size, free);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(free, -1);
}

}  // namespace
