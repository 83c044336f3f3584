#include "gui/support/kxinifiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "runtime/clock.h"

namespace fs = std::filesystem;
using namespace kxinifiles;

namespace {

struct IniTest : ::testing::Test {
  fs::path dir;
  std::string d;
  std::vector<std::int64_t> slept;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxini_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    d = dir.string();
    rt::clocks().sleep_ms = [this](std::int64_t ms) { slept.push_back(ms); };
  }
  void TearDown() override {
    CloseMemIniCache();
    rt::reset_clocks();
    fs::remove_all(dir);
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(IniTest, ReadsWritesAndSavesInMemory) {
  std::ofstream(dir / "run.rpt") << "; report\n[Result]\nStatus = ok\nKXVer Large=60000\nbad\n\n[Other]\nFlag=0\nHex=0x1F\nWord=abc\n";
  IMemIniFilePtr ini = GetNewMemIniFile(d + "/run.rpt");
  EXPECT_TRUE(ini->LoadResult().OK);
  EXPECT_EQ(ini->ReadString("result", "STATUS", "?"), "ok");
  EXPECT_EQ(ini->ReadInteger("Result", "KXVer Large", -1), 60000);
  EXPECT_EQ(ini->ReadInteger("Other", "Hex", -1), 31);
  EXPECT_EQ(ini->ReadInteger("Other", "Word", -1), -1);
  EXPECT_FALSE(ini->ReadBool("Other", "Flag", true));
  EXPECT_TRUE(ini->ReadBool("Other", "Word", true));  // not a number: the default
  EXPECT_TRUE(ini->ReadBool("Other", "Hex", false));
  EXPECT_EQ(ini->ReadString("Result", "bad", "d"), "");
  rtl::TStringList keys;
  ini->ReadSection("Result", keys);
  EXPECT_EQ(keys.Count(), 3);
  ini->ReadSectionValues("Other", keys);
  EXPECT_EQ(keys[0], "Flag=0");
  ini->WriteBool("Other", "Flag", true);
  ini->WriteInteger("New", "N", -5);
  ini->DeleteKey("Result", "bad");
  ini->EraseSection("Other");
  ini->WriteString("Result", "status", "error");
  EXPECT_TRUE(ini->UpdateFile(false).OK);
  EXPECT_EQ(slurp(dir / "run.rpt"), "[Result]\r\nStatus=error\r\nKXVer Large=60000\r\n\r\n[New]\r\nN=-5\r\n\r\n");
}

// One NUL byte does not make a settings file UTF-16: every key is read,
// whichever byte of a pair the NUL falls on (the fixture, and the same
// moved by one byte).
TEST_F(IniTest, AStrayNulByteLeavesEveryKeyReadable) {
  std::ifstream in(std::string(KX_TESTDATA_DIR) + "/nul-byte.ini", std::ios::binary);
  const std::string fixture{std::istreambuf_iterator<char>(in), {}};
  ASSERT_NE(fixture.find('\0'), std::string::npos);
  for (const std::string& text : {fixture, "\n" + fixture}) {
    std::ofstream(dir / "nul.ini", std::ios::binary | std::ios::trunc) << text;
    CloseMemIniCache();
    TMemIniFileEx::ForgetParsedFiles();
    IMemIniFilePtr ini = GetNewMemIniFile(d + "/nul.ini");
    EXPECT_TRUE(ini->LoadResult().OK);
    EXPECT_EQ(ini->ReadInteger("Options", "DravolVersion", -1), 382);
    EXPECT_EQ(ini->ReadString("Environment", "Time Unit", "?"), "quarter");
  }
}

// Sections and keys are found by name, case ignored, however many there are
// and however they were changed; the first of two keys of one name counts.
TEST_F(IniTest, ManySectionsAndKeysAreFoundByName) {
  std::ofstream(dir / "many.ini") << "[Big]\nk0=first\nK0=second\n[Größe]\nx=1\n[big]\nextra=yes\n";
  IMemIniFilePtr ini = GetNewMemIniFile(d + "/many.ini");
  TMemIniFileEx& f = *ini->Ini();
  for (int i = 1; i <= 40; ++i) f.WriteString("Big", "K" + std::to_string(i), std::to_string(i));
  for (int s = 0; s < 300; ++s) f.WriteInteger("Period " + std::to_string(s), "Year", 1998 + s);
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"BIG", "k0", "first"},       // a duplicate key: the first counts
      {"big", "EXTRA", "yes"},      // the two sections of one name were merged
      {"Big", "k40", "40"},         // found through the section's index
      {"Big", "K17", "17"},
      {"GRÖSSE", "x", "?"},         // not the same name
      {"größe", "X", "1"},          // folded beyond ASCII
      {"period 299", "YEAR", "2297"},
      {"Period 300", "Year", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.ReadString(c.section, c.key, "?"), c.value) << c.section << "/" << c.key;
  // Deleting a key and a section keeps every other one found.
  f.DeleteKey("Big", "K0");
  EXPECT_EQ(f.ReadString("Big", "k0", "?"), "second");
  f.DeleteKey("big", "k5");
  EXPECT_FALSE(f.ValueExists("Big", "K5"));
  EXPECT_EQ(f.ReadString("Big", "K6", "?"), "6");
  f.EraseSection("PERIOD 10");
  EXPECT_FALSE(f.SectionExists("Period 10"));
  EXPECT_EQ(f.ReadInteger("Period 11", "Year", 0), 2009);
  EXPECT_EQ(f.ReadInteger("Period 9", "Year", 0), 2007);
  f.WriteString("Period 10", "Year", "again");
  EXPECT_EQ(f.ReadString("period 10", "year", "?"), "again");
  rtl::TStringList names;
  f.ReadSections(names);
  EXPECT_EQ(names[names.Count() - 1], "Period 10");  // a new section goes last
  // A case-sensitive file tells the cases apart.
  TMemIniFile cs("", nullptr, true);
  cs.WriteString("S", "a", "lower");
  cs.WriteString("S", "A", "upper");
  EXPECT_EQ(cs.ReadString("S", "a", "?"), "lower");
  EXPECT_EQ(cs.ReadString("S", "A", "?"), "upper");
  EXPECT_EQ(cs.ReadString("s", "a", "?"), "?");
  for (int i = 0; i < 20; ++i) cs.WriteString("S", "k" + std::to_string(i), "lower");  // indexed from here
  cs.WriteString("S", "K7", "upper");
  EXPECT_EQ(cs.ReadString("S", "k7", "?"), "lower");
  EXPECT_EQ(cs.ReadString("S", "K7", "?"), "upper");
  EXPECT_EQ(cs.ReadString("S", "K8", "?"), "?");
}

// Reads that go to one section many times in a row find it at once; each
// change that moves, replaces or copies the sections is seen by the next read.
TEST_F(IniTest, TheSectionReadLastIsFoundAgainAfterEveryChange) {
  TMemIniFile f("");
  auto fill = [&f] {
    rtl::TStringList l;
    l.SetTextStr("[A]\nk=a\n[B]\nk=b\n[C]\nk=c\n");
    f.SetStrings(l);
  };
  const struct {
    const char* change;
    std::function<void()> apply;
    const char *c, *b;  // the keys of [C] and [B] after the change
  } cases[] = {
      {"erase an earlier section", [&f] { f.EraseSection("a"); }, "c", "b"},
      {"erase the section itself", [&f] { f.EraseSection("C"); }, "?", "b"},
      {"erase it, write it again", [&f] { f.EraseSection("C"); f.WriteString("C", "k", "new"); }, "new", "b"},
      {"new content", [&f] { rtl::TStringList l; l.SetTextStr("[C]\nk=other\n"); f.SetStrings(l); }, "other", "?"},
      {"emptied", [&f] { f.Clear(); }, "?", "?"},
      {"a key changed", [&f] { f.WriteString("c", "K", "changed"); }, "changed", "b"},
  };
  for (const auto& c : cases) {
    fill();
    ASSERT_EQ(f.ReadString("C", "k", "?"), "c");
    c.apply();
    EXPECT_EQ(f.ReadString("C", "k", "?"), c.c) << c.change;
    EXPECT_EQ(f.ReadString("b", "k", "?"), c.b) << c.change;
  }
  // Two objects loaded from the same bytes share the sections until one
  // changes them; the other still reads what it loaded.
  std::ofstream(dir / "s.ini", std::ios::binary) << "[A]\r\nk=1\r\n[B]\r\nk=2\r\n";
  TMemIniFileEx x(d + "/s.ini"), y(d + "/s.ini");
  EXPECT_EQ(x.ReadString("B", "k", "?"), "2");
  EXPECT_EQ(y.ReadString("B", "k", "?"), "2");
  y.EraseSection("A");
  y.WriteString("B", "k", "3");
  EXPECT_EQ(x.ReadString("B", "k", "?"), "2");
  EXPECT_EQ(x.ReadString("A", "k", "?"), "1");
  EXPECT_EQ(y.ReadString("B", "k", "?"), "3");
  EXPECT_EQ(y.ReadString("A", "k", "?"), "?");
}

TEST_F(IniTest, MissingFileLoadsEmptyAndSavesWithItsFolders) {
  std::string name = d + "/a/b/new.ini";
  IMemIniFilePtr ini = GetNewMemIniFile(name);
  EXPECT_FALSE(ini->LoadResult().OK);
  EXPECT_EQ(ini->ReadString("x", "y", "dflt"), "dflt");
  ini->WriteString("Options", "Key", "v");
  kxgenfunc::TResult<> r = ini->UpdateFile(false);
  EXPECT_TRUE(r.OK) << r.Msg;
  EXPECT_EQ(slurp(name), "[Options]\r\nKey=v\r\n\r\n");
  EXPECT_TRUE(slept.empty());
  // No temporary file is left beside it.
  int n = 0;
  for (auto& e : fs::directory_iterator(dir / "a" / "b")) n += e.is_regular_file();
  EXPECT_EQ(n, 1);
}

TEST_F(IniTest, SavingRetriesAndReports) {
  TMemIniFileEx ini(d + "/x.ini");
  int calls = 0;
  kxgenfunc::TResult<> r = UpdateMemIniFileWith(&ini, [&] {
    if (++calls <= 2) throw rtl::EFCreateError("busy");
  }, false);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(slept, (std::vector<std::int64_t>{200, 400}));  // 600 ms in all

  slept.clear();
  r = UpdateMemIniFileWith(&ini, [] { throw rtl::EFCreateError("disk full"); }, false);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Msg, "Unable to save to " + d + "/x.ini file. Error:disk full");
  EXPECT_EQ(slept, (std::vector<std::int64_t>{200, 400, 600, 800, 1000}));
  EXPECT_THROW(UpdateMemIniFileWith(&ini, [] { throw rtl::EFCreateError("disk full"); }, true), rtl::EFCreateError);
  EXPECT_THROW(UpdateMemIniFileWith(&ini, [] { throw std::runtime_error("other"); }, false), std::runtime_error);

  r = UpdateMemIniFile(nullptr, false);
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Msg, "Ini file not assigned.");

  // A folder in the way of the file: the real save fails after six attempts.
  fs::create_directories(dir / "blocked.ini");
  TMemIniFileEx blocked(d + "/blocked.ini");
  r = blocked.UpdateFileRes();
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg.rfind("Unable to save to " + d + "/blocked.ini file. Error:", 0), 0u);
}

TEST_F(IniTest, CacheSharesFilesAndNeverFreesWhatCallersHold) {
  std::ofstream(dir / "Opt.ini") << "[A]\nk=1\n";
  IMemIniFilePtr a = GetNewMemIniFile(d + "/Opt.ini");
  IMemIniFilePtr b = GetNewMemIniFile(d + "/OPT.ini");
  EXPECT_NE(a.get(), b.get());  // cache off: two objects
  EXPECT_FALSE(MemIniCacheActive());
  EXPECT_EQ(MemIniFromCache(d + "/Opt.ini"), nullptr);

  StartMemIniCache();
  StartMemIniCache();
  EXPECT_TRUE(MemIniCacheActive());
  IMemIniFilePtr c = GetNewMemIniFile(d + "/Opt.ini");
  IMemIniFilePtr e = GetNewMemIniFile(d + "/OPT.INI");
  EXPECT_EQ(c.get(), e.get());
  EXPECT_EQ(MemIniFromCache(d + "/opt.ini").get(), c.get());
  EXPECT_EQ(MemIniFromCache("Opt.ini"), nullptr);  // no path normalisation
  c->WriteString("A", "k", "2");  // not saved
  TMemIniFileEx* held = e->Ini();
  CloseMemIniCache();
  EXPECT_FALSE(MemIniCacheActive());
  EXPECT_EQ(held->ReadString("A", "k", ""), "2");  // still alive for its holder
  c.reset();
  e.reset();
  IMemIniFilePtr f = GetNewMemIniFile(d + "/Opt.ini");
  EXPECT_EQ(f->ReadString("A", "k", ""), "1");  // read again from the file
}

TEST_F(IniTest, ReopeningSeesEveryChangeOfTheFile) {
  // A file opened again after the cache is restarted gives what its bytes
  // say now, though a parsed form of the same bytes is kept between opens.
  const std::string f = d + "/Run.ini";
  std::ofstream(f, std::ios::binary) << "[1998]\r\nYear finished ok=111\r\n";
  StartMemIniCache();
  IMemIniFilePtr a = GetNewMemIniFile(f);
  CloseMemIniCache();
  StartMemIniCache();
  IMemIniFilePtr b = GetNewMemIniFile(f);  // the same bytes: a second object, the same entries
  ASSERT_NE(a.get(), b.get());
  EXPECT_EQ(b->ReadString("1998", "Year finished ok", ""), "111");
  EXPECT_TRUE(b->LoadResult().OK);
  EXPECT_FALSE(b->Ini()->Modified());
  // A change of one object is its own.
  b->WriteString("1998", "Year finished ok", "222");
  b->EraseSection("none");
  EXPECT_EQ(a->ReadString("1998", "Year finished ok", ""), "111");
  EXPECT_EQ(b->ReadString("1998", "Year finished ok", ""), "222");
  a->DeleteKey("1998", "Year finished ok");
  EXPECT_EQ(b->ReadString("1998", "Year finished ok", ""), "222");
  CloseMemIniCache();
  StartMemIniCache();
  EXPECT_EQ(GetNewMemIniFile(f)->ReadString("1998", "Year finished ok", ""), "111");  // nothing was saved
  CloseMemIniCache();
  // Changed bytes of the same size and time, a shorter file, an emptied
  // file, a removed one: each read as it is now.
  const struct {
    const char* text;
    const char* want;
  } cases[] = {{"[1998]\r\nYear finished ok=333\r\n", "333"}, {"[1998]\r\nYear finished ok=4\r\n", "4"},
               {"", ""}, {nullptr, ""}};
  for (const auto& c : cases) {
    const auto t = fs::last_write_time(dir / "Run.ini");
    if (c.text) {
      std::ofstream(f, std::ios::binary) << c.text;
      fs::last_write_time(dir / "Run.ini", t);
    } else {
      fs::remove(dir / "Run.ini");
    }
    StartMemIniCache();
    IMemIniFilePtr g = GetNewMemIniFile(f);
    EXPECT_EQ(g->ReadString("1998", "Year finished ok", ""), c.want) << (c.text ? c.text : "(removed)");
    EXPECT_EQ(g->LoadResult().OK, c.text != nullptr);
    CloseMemIniCache();
    if (!c.text) break;
  }
  // Saved by an object that shares what it read, the file holds its change.
  std::ofstream(f, std::ios::binary) << "[A]\r\nk=1\r\n";
  IMemIniFilePtr h = GetNewMemIniFile(f), k = GetNewMemIniFile(f);
  k->WriteString("A", "k", "2");
  EXPECT_TRUE(k->UpdateFile(false).OK);
  EXPECT_EQ(slurp(dir / "Run.ini"), "[A]\r\nk=2\r\n\r\n");
  EXPECT_EQ(h->ReadString("A", "k", ""), "1");
  EXPECT_EQ(GetNewMemIniFile(f)->ReadString("A", "k", ""), "2");
}

TEST_F(IniTest, OpeningResults) {
  TObjectResult<TMemIniFileEx> r = GetMemIniFile(d + "/none.ini");
  EXPECT_TRUE(r.OK);
  ASSERT_NE(r.Data, nullptr);
  EXPECT_FALSE(r.Data->LoadResult().OK);
  std::unique_ptr<TMemIniFileEx> owned(r.ExtractData());  // the record does not own it
}

}  // namespace
