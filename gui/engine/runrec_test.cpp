#include "gui/engine/runrec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gui/sim/cmfread.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/main/app_test_support.h"
#include "gui/support/caseresolve.h"
#include "gui/support/kxsysutils_paths.h"

namespace {

using namespace runeng;

class RunRecordTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    R().TimeUnit = "year";
    for (int k = 0; k <= 4; ++k) R().StringDescForPeriod[k] = std::to_string(2014 + k);
    SetUpKeepRunInfo(dir + "/keep", dravol::state.KeepRunInfo);
  }
  // A file of the given size whose last-write time is the given file time.
  std::string MakeFile(const std::string& name, std::size_t size, const std::string& time = "") {
    const std::string f = path(name);
    app_test::WriteFile(f, std::string(size, 'x'));
    if (!time.empty()) {
      EXPECT_TRUE(ZTSetFileTimeForAFile(f, ZTFileTimeStringToFileTime(time)));
    }
    return f;
  }
};

// The file time of 1970-01-01 00:00 UTC and of a moment whose low half is
// above 2^31 (so written negative) a little later.
const char* const kEpoch = "-717324288 27111902";

TEST_F(RunRecordTest, FileIdEntriesRoundTrip) {
  EXPECT_EQ(ZTFileTimeToFileTimeString({3577643008u, 27111902u}), kEpoch);
  EXPECT_EQ(FileIdOnIni(path("none.har")), "0 0 -1 -1 " + path("none.har"));

  const std::string f = MakeFile("with blanks in name.har", 204800, kEpoch);
  const std::string entry = FileIdOnIni(f);
  EXPECT_EQ(entry, std::string(kEpoch) + " 204800 0 " + f);
  EXPECT_EQ(ExtractFileNameFromIDPlusName(entry), f);
  std::string t, s;
  TFileTime ft;
  TFileSize32 sz;
  ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(entry, t, s, ft, sz);
  EXPECT_EQ(t, kEpoch);
  EXPECT_EQ(s, "204800 0");
  EXPECT_EQ(ft.dwLowDateTime, 3577643008u);
  EXPECT_EQ(sz.Low, 204800);
  EXPECT_EQ(sz.High, 0);

  // A time to the 100 ns survives being set on a file and read back.
  const std::string fine = "-1234567 30000000";
  const std::string g = MakeFile("fine.txt", 3, fine);
  EXPECT_EQ(FileIdOnIni(g), fine + " 3 0 " + g);
}

TEST_F(RunRecordTest, DamagedEntriesGiveTheImpossibleValues) {
  struct Case {
    const char* entry;
    const char* time;
    const char* size;
    const char* name;
  } cases[] = {
      {"1 2 3 4 a b.har", "1 2", "3 4", "a b.har"},
      {"1 2", "0 0", "-1 -1", "xx.xx"},
      {"1 2 3 4 ", "1 2", "3 4", ""},
      {" 1 2 3 4 f", "0 0", "-1 -1", "4 f"},
      {"1 x 3 4 f", "0 0", "3 4", "f"},
      {"1  3 4 f", "0 0", "-1 -1", "f"},
  };
  for (const Case& c : cases) {
    std::string t, s;
    TFileTime ft;
    TFileSize32 sz;
    ExtractAbsoluteFileIdAndSizeFromFileIDPlusName(c.entry, t, s, ft, sz);
    EXPECT_EQ(ZTFileTimeToFileTimeString(ft), c.time) << c.entry;
    EXPECT_EQ(ZTFileSizeToFileSizeString(sz), c.size) << c.entry;
    EXPECT_EQ(ExtractFileNameFromIDPlusName(c.entry), c.name) << c.entry;
  }
  EXPECT_EQ(GetFileSizeFromFileSizeString("5 1"), -1);
  EXPECT_EQ(GetFileSizeFromFileSizeString("5 0"), 5);
  EXPECT_EQ(GetDateTimeFromFileTimeString(ZTSystemTimeToString()) > 40000, true);
  // Times of a damaged record outside the years 1601 to 9999 are no times
  // (the high half's sign bit once overflowed the conversion).
  for (const char* t : {"0 -2147483648", "-1 -1", "0 -1", "0 617300000", "-1 2147483647"})
    EXPECT_EQ(GetDateTimeFromFileTimeString(t), 0.0) << t;
  EXPECT_NE(GetDateTimeFromFileTimeString("0 617000000"), 0.0);  // the year 9998
}

TEST_F(RunRecordTest, ComparisonExplainsWhatChanged) {
  const std::string f = MakeFile("base.har", 100, "1000000000 30000000");
  const std::string recorded = FileIdOnIni(f);
  // The same second, 0.3 s later, counts as the same time.
  const std::string sameSecond = "1003000000 30000000";
  const std::string g = MakeFile("g.har", 100, sameSecond);
  const std::string gAsRecorded = "1000000000 30000000 100 0 " + g;
  const std::string when = kxutil::KXDateTimeAsString(GetDateTimeFromFileTimeString("1000000000 30000000"));
  const std::string later = kxutil::KXDateTimeAsString(GetDateTimeFromFileTimeString("1900000000 30000000"));
  const std::string sim = "simulation for year 2015 (period number 1) of the Policy";
  const std::string h = MakeFile("h.har", 100, "1900000000 30000000");

  struct Case {
    std::string current, entry;
    bool checkName;
    bool ok;
    std::string msg;
  } cases[] = {
      {f, recorded, true, true, ""},
      {g, gAsRecorded, true, true, ""},
      {path("other.har"), recorded, true, false,
       "The name of model Info File\r\n    has changed. Now it is: " + path("other.har") +
           "\r\n    but when you last ran the " + sim + " it was: " + f},
      {f, "1 2", true, false,
       "The name of model Info File\r\n    has changed. Now it is: " + f + "\r\n    but when you last ran the " + sim +
           " it was: xx.xx"},
      {path("gone.har"), "1000000000 30000000 100 0 " + path("gone.har"), false, false,
       "Model Info File: " + path("gone.har") + " no longer exists while\r\n    the file used when you last ran the " +
           sim + "\r\n    was created on " + when + "."},
      {h, "1000000000 30000000 100 0 " + h, false, false,
       "Model Info File: " + h + " is different since\r\n    the current file was created on " + later +
           " but\r\n    the file used when you last ran the " + sim + "\r\n    was created on " + when + "."},
      {g, "1000000000 30000000 90 0 " + g, false, false,
       "Model Info File: " + g + " is different since\r\n    the current version has size 100 bytes but\r\n" +
           "    the version used when you last ran the " + sim + "\r\n    had size 90 bytes."},
  };
  for (const Case& c : cases) {
    std::string msg;
    EXPECT_EQ(CheckNameAndFileId3("Model Info File", 3, 1, false, c.checkName, true, c.current, c.entry, "used", true,
                                  msg),
              c.ok)
        << c.entry;
    EXPECT_EQ(msg, c.msg) << c.entry;
  }
  // The job's description follows the period: the sim type alone, a
  // spreadsheet job, a BOT job.
  std::string msg;
  EXPECT_FALSE(CheckNameAndFileId("SLC file", 2, true, false, f, "1 2 3 4 x", "created", msg));
  EXPECT_NE(msg.find("last ran the Rerun it was: x"), std::string::npos) << msg;
  EXPECT_FALSE(CheckNameAndFileId2("SLC file", 2, 4, true, false, f, "1 2 3 4 x", "created", msg));
  EXPECT_NE(msg.find("last ran the spreadsheet job for the Rerun it was"), std::string::npos) << msg;
  EXPECT_FALSE(CheckNameAndFileId3("BOT file", 0, 2, true, true, false, f, "1 2 3 4 x", "created", true, msg));
  EXPECT_NE(msg.find("last ran the BOT job for year 2016 it was"), std::string::npos) << msg;
  msg = "untouched";
  EXPECT_FALSE(CheckNameAndFileId3("BOT file", 0, 2, true, true, false, f, "1 2 3 4 x", "created", false, msg));
  EXPECT_EQ(msg, "untouched");
}

int workDone = 0;
bool CountedWork() { return ++workDone % 2 == 1; }

TEST_F(RunRecordTest, AMemoReadsEachFileOnceWhileItLives) {
  const std::string f = MakeFile("a.har", 5, kEpoch), gone = path("gone.har");
  const std::string was = FileIdOnIni(f);
  workDone = 0;
  {
    TFileIdMemo memo;
    EXPECT_EQ(FileIdOnIni(f), was);
    EXPECT_EQ(FileIdOnIni(gone), "0 0 -1 -1 " + gone);
    EXPECT_TRUE(TFileIdMemo::Remembered("k", CountedWork));
    MakeFile("a.har", 7);
    MakeFile("gone.har", 2);
    {
      TFileIdMemo inner;  // the outer one stays
    }
    EXPECT_EQ(FileIdOnIni(f), was);
    EXPECT_EQ(FileIdOnIni(gone), "0 0 -1 -1 " + gone);
    EXPECT_TRUE(TFileIdMemo::Remembered("k", CountedWork));
    EXPECT_FALSE(TFileIdMemo::Remembered("other", CountedWork));
    EXPECT_EQ(workDone, 2);
  }
  // Without a memo every look reads the disk again.
  EXPECT_NE(FileIdOnIni(f), was);
  EXPECT_NE(FileIdOnIni(gone), "0 0 -1 -1 " + gone);
  EXPECT_TRUE(TFileIdMemo::Remembered("k", CountedWork));
  EXPECT_FALSE(TFileIdMemo::Remembered("k", CountedWork));
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A memo looks at files through descriptors of their folders; every name
// gives what it gives without a memo, and the descriptors go with the memo.
TEST_F(RunRecordTest, AMemoSeesEveryNameAsTheDiskDoes) {
  const std::string f = MakeFile("d/a.har", 5, kEpoch);
  MakeFile("d/big.har", 300);
  std::filesystem::create_symlink(f, path("d/link.har"));
  std::filesystem::create_symlink(path("d/none.har"), path("d/dangling.har"));
  std::filesystem::create_directory_symlink(path("d"), path("e"));
  const std::vector<std::string> names = {
      f,                         // a file
      path("d/none.har"),        // a missing file in a folder that is there
      path("nofolder/a.har"),    // a missing folder
      path("nofolder/b.har"),    // ... asked again
      f + "/",                   // a file named as a folder
      path("d/"),                // a folder, with a trailing slash
      path("d//big.har"),        // a doubled slash
      path("d/link.har"),        // a symbolic link, followed
      path("d/dangling.har"),    // a link to nothing
      path("e/big.har"),         // through a linked folder
      path("e/../d/a.har"),      // ".." after a linked folder
      path("d/.."),              // ".." as the last part
      "/.",                      // a name in the root
      "a.har",                   // a relative name
  };
  // More folders than the memo keeps open: the later ones are looked at by
  // their full names.
  std::vector<std::string> many;
  for (int k = 0; k < 70; ++k) many.push_back(MakeFile("m" + std::to_string(k) + "/x.har", k));
  std::vector<std::string> was;
  std::vector<bool> exists;
  // Whether the name opens for reading, and as which file (its size).
  auto opened = [](int fd) {
    struct stat st {};
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0) ::close(fd);
    return ok ? static_cast<long long>(st.st_size) : -1LL;
  };
  std::vector<long long> openedAs;
  for (const std::string& n : names) {
    was.push_back(FileIdOnIni(n));
    exists.push_back(kxsysutils::FileExists(n));
    openedAs.push_back(opened(::open(n.c_str(), O_RDONLY | O_CLOEXEC)));
  }
  for (const std::string& n : many) was.push_back(FileIdOnIni(n));

  const std::size_t open = OpenDescriptors();
  {
    TFileIdMemo memo;
    std::size_t i = 0;
    for (const std::string& n : names) EXPECT_EQ(FileIdOnIni(n), was[i++]) << n;
    for (const std::string& n : many) EXPECT_EQ(FileIdOnIni(n), was[i++]) << n;
    i = 0;
    for (const std::string& n : names) {  // the second look, from the memo
      TFileTime ft;
      TFileSize32 sz;
      std::string t, s;
      EXPECT_EQ(GetAbsoluteFileIdAndSize(n, t, s, ft, sz), was[i].substr(0, 10) != "0 0 -1 -1 ") << n;
      EXPECT_EQ(t + " " + s + " " + n, was[i]) << n;
      EXPECT_EQ(FileExistsInWalk(n), exists[i]) << n;
      EXPECT_EQ(opened(OpenInWalk(n, O_RDONLY | O_CLOEXEC)), openedAs[i++]) << n;
    }
  }
  EXPECT_EQ(OpenDescriptors(), open);
}

// The same memo resolves each name's case and reads each closure or shock
// file once: what the disk said first holds until the memo ends, then the
// disk is looked at again.
TEST_F(RunRecordTest, AMemoResolvesNamesAndReadsPartsOnce) {
  app_test::WriteFile(path("work/b.cls"), "shock v = file in.shk ;\nexogenous x ;\n");
  app_test::WriteFile(path("work/x.shk"), "shock v = 1 ;\n");
  const std::vector<std::string> named = {"b.cls", "in.shk"};
  auto parts = [&](const std::string& part, std::vector<std::string>& l) {
    l.clear();
    return AddFilesNamedCMFFileToList(path("work"), part, l);
  };
  std::vector<std::string> l;
  {
    TFileIdMemo memo;
    EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/X.SHK")), path("work/x.shk"));
    EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/none.cls")), path("work/none.cls"));
    ASSERT_TRUE(parts("b.cls", l));
    EXPECT_EQ(l, named);
    EXPECT_FALSE(parts("none.cls", l));
    EXPECT_EQ(l, std::vector<std::string>{"none.cls"});
    app_test::WriteFile(path("work/X.SHK"), "shock w = 2 ;\n");
    app_test::WriteFile(path("work/b.cls"), "exogenous x ;\n");
    app_test::WriteFile(path("work/none.cls"), "exogenous y ;\n");
    {
      TFileIdMemo inner;  // the outer one stays
    }
    EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/X.SHK")), path("work/x.shk"));
    ASSERT_TRUE(parts(path("work/b.cls"), l));  // the same file by its full name
    EXPECT_EQ(l, (std::vector<std::string>{path("work/b.cls"), "in.shk"}));
    EXPECT_FALSE(parts("none.cls", l));
  }
  EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/X.SHK")), path("work/X.SHK"));
  ASSERT_TRUE(parts("b.cls", l));
  EXPECT_EQ(l, std::vector<std::string>{"b.cls"});
  EXPECT_TRUE(parts("none.cls", l));
}

TEST_F(RunRecordTest, EntriesMoveToAnotherFolderAndGiveTheirTimesBack) {
  const std::string f = MakeFile("res.sl4", 10);
  EXPECT_TRUE(ChangeAbsoluteTimeOnFile(f, {"1 2 3 4 /x/other.sl4", std::string(kEpoch) + " 10 0 C:\\Old\\RES.SL4"}));
  EXPECT_EQ(FileIdOnIni(f).substr(0, 19), kEpoch);
  EXPECT_FALSE(ChangeAbsoluteTimeOnFile(f, {"1 2 3 4 /x/other.sl4"}));

  EXPECT_EQ(ZTReplaceDir1("1 2 3 4 C:\\Old\\res.sl4", "/new"), "1 2 3 4 /new/res.sl4");
  EXPECT_EQ(ZTReplaceDir1("1 2 3 4 /old/dir/res.sl4", "/new"), "1 2 3 4 /new/res.sl4");
  EXPECT_EQ(ZTReplaceDir1("1 2 3 4 res.sl4", "/new"), "1 2 3 4 res.sl4");
  EXPECT_EQ(ChangeTimeDateSizeRecordNewFile("Solution file=1 2 3 4 /old/res.sl4", "/new/res2.sl4"),
            "Solution file=1 2 3 4 /new/res2.sl4");
  EXPECT_EQ(ChangeTimeDateSizeRecordNewFile("no entry here", "/n"), "no entry here");
  EXPECT_EQ(RunIniFileName(dravol::state.KeepRunInfo, 2), dir + "/keep/rbase.ini");
  EXPECT_EQ(RunIniFileName(dravol::state.KeepRunInfo, 4), "");
}

TEST_F(RunRecordTest, TunedNonzeroMemoryLearnsFromTheEarlierSim) {
  engine.PolStartYearNo = 1;
  app_test::WriteFile(dir + "/keep/base.ini",
                      "[2015]\r\nNUMNWALNZ=2\r\nMINNZ=1200\r\nMINNZ1=1000\r\nMINNZ2=50\r\n"
                      "MMNZUSE=1000\r\nMMNZ1USE=5000\r\nMMNZ2USE=60\r\n"
                      "[2016]\r\nNUMNWALNZ=1\r\n"
                      "[2017]\r\nNUMNWALNZ=0\r\nChanged MMNZ=1\r\nMINNZ=10\r\nMINNZ1=10\r\nMINNZ2=10\r\n"
                      "MMNZUSE=20\r\nMMNZ1USE=20\r\nMMNZ2USE=20\r\n");
  app_test::WriteFile(dir + "/keep/pol.ini", "[2016]\r\nNUMNWALNZ=0\r\nMINNZ=1200\r\nMMNZUSE=1000\r\n");
  struct Case {
    int period, simType;
    bool manage;
    bool changed;
    std::int32_t m, m1, m2;
  } cases[] = {
      {2, 1, true, true, 1260, 1100, 55},     // Base learns from Base of period 1
      {1, 1, true, false, -1, -1, -1},        // Base of period 1 never does
      {1, 3, true, true, 1260, 1100, 55},     // the first policy period learns from its Base
      {3, 1, true, false, -1, -1, -1},        // a renewal without minima gives no values
      {4, 1, true, true, 11, 11, 11},         // tuned before, all counts present
      {3, 3, true, false, -1, -1, -1},        // no renewal, not tuned
      {2, 1, false, false, -1, -1, -1},       // managing switched off
  };
  R().NumYear = 4;
  for (const Case& c : cases) {
    dravol::state.ManageMMNZ = c.manage;
    bool changed = !c.changed;
    std::int32_t m = 0, m1 = 0, m2 = 0;
    kxinifiles::CloseMemIniCache();
    ChangeMMNZ(c.period, c.simType, R(), changed, m, m1, m2);
    EXPECT_EQ(changed, c.changed) << c.period << " " << c.simType;
    EXPECT_EQ(m, c.m) << c.period << " " << c.simType;
    EXPECT_EQ(m1, c.m1) << c.period << " " << c.simType;
    EXPECT_EQ(m2, c.m2) << c.period << " " << c.simType;
  }
  // Quarterly periods are recorded under their own descriptions.
  R().StringDescForPeriod[1] = "2015q1";
  app_test::WriteFile(dir + "/keep/base.ini",
                      "[2015q1]\r\nNUMNWALNZ=1\r\nMINNZ=100\r\nMINNZ1=100\r\nMINNZ2=100\r\n"
                      "MMNZUSE=100\r\nMMNZ1USE=100\r\nMMNZ2USE=100\r\n");
  kxinifiles::CloseMemIniCache();
  dravol::state.ManageMMNZ = true;
  bool changed = false;
  std::int32_t m = 0, m1 = 0, m2 = 0;
  ChangeMMNZ(2, 1, R(), changed, m, m1, m2);
  EXPECT_TRUE(changed);
  EXPECT_EQ(m, 100);
  EXPECT_EQ(TruncToInt32(3e9), 2147483647);
  EXPECT_EQ(TruncToInt32(-1.1), -1);
}

}  // namespace

namespace {

using namespace runeng;

// A finished job in a test folder: the model and its companions, the first
// period's input files, the outputs and report of Base period 1, the closure
// and shock files of the table.
class StoreRunTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 2;
    SetUpKeepRunInfo(dir + "/keep", dravol::state.KeepRunInfo);
    const std::string m = dir + "/model/vosk.exe";
    for (const char* f : {"vosk.exe", "vosk.axs", "vosk.axt", "vosk.MIN"}) app_test::WriteFile(dir + "/model/" + f, f);
    simdet::model.ModelFileName = m;
    simdet::model.MinDinInfo.MinFileName = dir + "/model/vosk.MIN";
    w = R().SimDir;
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    app_test::WriteFile(w + "/fid98.har", "fid");
    app_test::WriteFile(w + "/par.har", "params");
    app_test::WriteFile(w + "/RUN98.CLS", "exogenous x ;\r\n");
    app_test::WriteFile(w + "/RUN98.BSH", "shock x = select from file \"sh.har\" ;\r\n");
    app_test::WriteFile(w + "/sh.har", "s");
    for (const char* f : {"bs1b-1998.sl4", "bs1b-1998.slc", "bs1b-1998.log", "fid-bs1b-1998.har"})
      app_test::WriteFile(w + "/" + f, f);
    app_test::WriteFile(dravol::state.TempFolder + "/bs1b-1998sim.rpt",
                        "[Result]\r\nStatus=ok\r\nNUMNWALNZ=1\r\nMINNZ=1200\r\nMMNZUSE=1000\r\n");
    solmdlg::SetGragg(solmdlg::state.MainSLMethod);
    solmdlg::SetJohansen(jobMethod);
  }
  std::shared_ptr<kxinifiles::IMemIniFile> Record(int t) {
    kxinifiles::CloseMemIniCache();
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    EXPECT_TRUE(kxutil::openmemini(RunIniFileName(dravol::state.KeepRunInfo, t), ini));
    return ini;
  }
  std::string w;
  kestypes::TSLMethod jobMethod;
  kestypes::TAutoAccMethod acc;
};

// The entry of a file as the record should hold it.
static std::string Id(const std::string& f) { return FileIdOnIni(f); }

TEST_F(StoreRunTest, ASimOfTheFirstPeriod) {
  R().ChangedMMNZ[1][1] = true;
  ASSERT_TRUE(StoreOneYearRunIni(1, 1, "sim", jobMethod, acc, false, nullptr, ""));
  EXPECT_FALSE(R().ChangedMMNZ[1][1]);  // recorded, then cleared
  auto ini = Record(1);
  struct Key {
    const char* sec;
    const char* key;
    std::string value;
  } keys[] = {
      {"LastRan", "Base Sim name", "BS1"},
      {"LastRan", "Policy Sim name", ""},
      {"Options", "DravolVersion", "382"},
      {"Model", "Exe", Id(dir + "/model/vosk.exe")},
      {"1998em", "Axt", Id(dir + "/model/vosk.axt")},
      {"1998em", "Fvs", ""},
      {"1998em", "Model Info File", Id(dir + "/model/vosk.MIN")},
      {"1998em", "Rerun FC with Dev", "yes"},
      {"Run", "Start year this run", "1998"},
      {"1998er", "End year", "2001"},
      {"1998er", "Sim char", "B"},
      {"1998er", "Length this period", "1"},
      {"Length Periods", "4", "1"},
      {"1998", "Solution file", Id(w + "/bs1b-1998.sl4")},
      {"1998", "SLC file", Id(w + "/bs1b-1998.slc")},
      {"1998", "Log file", Id(w + "/bs1b-1998.log")},
      {"1998", "NUMNWALNZ", "1"},
      {"1998", "MINNZ", "1200"},
      {"1998", "MINNZ1", ""},
      {"1998", "Changed MMNZ", "1"},
      {"1998", "FID", Id(w + "/fid-bs1b-1998.har")},
      {"1997i", "FID", Id(w + "/fid98.har").substr(0, Id(w + "/fid98.har").size() - w.size() - 10) + "fid98.har"},
      {"1998i", "PARAMS", Id(w + "/par.har")},
      {"1998c", "Common CLS file", ""},
      {"1998c", "CLS file", Id(w + "/RUN98.CLS")},
      {"1998s", "BSH file", Id(w + "/RUN98.BSH")},
      {"1998s", "Constituent 0", Id(w + "/sh.har")},
      {"1998s", "Constituent 1", ""},
      {"1998ec", "Exists", "0"},
      {"Solution Method", "Method", "3"},
      {"1998es", "Method", "1"},
  };
  for (const Key& k : keys) EXPECT_EQ(ini->ReadString(k.sec, k.key, ""), k.value) << k.sec << "/" << k.key;
  std::int64_t t = 0;
  EXPECT_TRUE(FileTimeFromString(ini->ReadString("1998", "Year finished ok", ""), t));
}

TEST_F(StoreRunTest, BotJobsPeriodsAndStaleRecords) {
  // A BOT job: its finish, its inputs and the closure files, nothing of a sim.
  engine.PolStartYearNo = 2;
  ASSERT_TRUE(StoreOneYearRunIni(2, 2, "bot", jobMethod, acc, false, nullptr, ""));
  auto ini = Record(2);
  EXPECT_NE(ini->ReadString("1999", "Bot job finished ok", ""), "");
  EXPECT_EQ(ini->ReadString("1999", "Solution file", "none"), "none");
  EXPECT_EQ(ini->ReadString("1999", "Log file", "none"), "none");
  EXPECT_NE(ini->ReadString("1999botc", "CLS file", "none"), "none");
  EXPECT_EQ(ini->ReadString("1999bots", "PSH file", "none"), "none");
  EXPECT_EQ(ini->ReadString("1999botbot" "i", "x", "none"), "none");
  EXPECT_EQ(ini->ReadString("1999boti", "Base Solution file used", ""), Id(w + "/bs1b-1999.sl4"));
  EXPECT_NE(ini->ReadString("1999boti", "PARAMS", ""), "");
  EXPECT_EQ(ini->ReadString("1999", "Bot file", ""), Id(w + "/bs1b-br1r-1999.bot"));
  EXPECT_EQ(ini->ReadString("LastRan", "Rerun Sim name", ""), "BR1");

  // A Policy job before the first policy period records nothing.
  EXPECT_FALSE(StoreOneYearRunIni(3, 1, "sim", jobMethod, acc, false, nullptr, ""));
  EXPECT_FALSE(std::filesystem::exists(dir + "/keep/pol.ini"));

  // A Base sim drops the later records made for other sim names, except in
  // developer mode.
  app_test::WriteFile(dir + "/keep/pol.ini", "[Run]\r\nSim name=OTHER\r\n");
  dravol::state.DeveloperMode = true;
  ASSERT_TRUE(StoreOneYearRunIni(1, 1, "sim", jobMethod, acc, false, nullptr, ""));
  EXPECT_TRUE(std::filesystem::exists(dir + "/keep/pol.ini"));
  dravol::state.DeveloperMode = false;
  ASSERT_TRUE(StoreOneYearRunIni(1, 1, "sim", jobMethod, acc, false, nullptr, ""));
  EXPECT_FALSE(std::filesystem::exists(dir + "/keep/pol.ini"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/keep/rbase.ini"));  // BR1 is still the Rerun's name

  // A record that cannot be saved is reported and not taken as written.
  std::filesystem::remove_all(dir + "/keep");
  app_test::WriteFile(dir + "/keep", "a file where the folder should be");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(StoreOneYearRunIni(1, 1, "sim", jobMethod, acc, false, nullptr, ""));
  EXPECT_EQ(Dialog(0).Text, "Problem updating Record of Runs file \r\n  " + dir +
                                "/keep/base.ini\r\nLast part done is: File list freed\r\nBut will attempt to continue.");
}

// The spreadsheet job comes after the last period, also when a simulation
// has as many periods as it may have.
TEST_F(StoreRunTest, TheSpreadsheetJobAfterTheLastPeriod) {
  for (int n : {3, simdet::kMaxYear}) {
    YearlyPeriods(n);
    std::filesystem::remove(dir + "/keep/base.ini");
    ASSERT_TRUE(StoreOneYearRunIni(1, n + 1, "cumsol", jobMethod, acc, false, nullptr, "")) << n;
    auto ini = Record(1);
    EXPECT_EQ(ini->ReadInteger("sser", "Number of periods", 0), n);
    EXPECT_EQ(ini->ReadInteger("sser", "Length this period", 0), 1) << n;
    EXPECT_EQ(ini->ReadInteger("sser", "End year", 0), 2004 + n) << n;
    bool done = false;
    std::int64_t at = 0;
    std::string msg;
    IsSimDoneOk(1, n + 1, done, at, msg);
    EXPECT_TRUE(done) << n << ": " << msg;
  }
}

TEST_F(StoreRunTest, PolicyToBaseWritesTheOtherRecordFromCopies) {
  auto other = std::make_unique<simdet::TSimRecord>();
  simdet::CopySimRecord(R(), *other);
  other->SimName[1] = "NB1";
  ASSERT_TRUE(StoreOneYearRunIni(1, 1, "sim", jobMethod, acc, true, other.get(), dir + "/keep/newbase.ini"));
  EXPECT_TRUE(std::filesystem::exists(dravol::state.TempFolder + "/temp-poltobase.ini"));
  EXPECT_EQ(app_test::ReadFile(w + "/nb1b-1998.sl4"), "bs1b-1998.sl4");  // the copy
  kxinifiles::CloseMemIniCache();
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  ASSERT_TRUE(kxutil::openmemini(dir + "/keep/newbase.ini", ini));
  EXPECT_EQ(ini->ReadString("1998", "Solution file", ""), Id(w + "/nb1b-1998.sl4"));
  EXPECT_EQ(ini->ReadString("Run", "Sim name", ""), "NB1");
  EXPECT_NE(ini->ReadString("1998", "Year finished ok", ""), "");
  EXPECT_NE(ini->ReadString("Run", "ss job finished ok", ""), "");
  EXPECT_FALSE(std::filesystem::exists(dir + "/keep/base.ini"));
}

}  // namespace
