#include "gui/sim/ingredients.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "gui/main/app_test_support.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/tolmekre.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/ziphelp.h"
#include "platform/zip/entries.h"
#include "platform/zip/rawzip_test_support.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

std::int64_t IngMtime(const std::string& f) {
  struct stat st {};
  ::stat(f.c_str(), &st);
  return st.st_mtime;
}

void IngSetMtime(const std::string& f, std::int64_t t) {
  fs::last_write_time(f, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(t))));
}

// A finished stand-in simulation: its closure and shocks, first-period data,
// model files, an NRO file, extra files, the description.
class IngredientsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetArchiveState();
    CalcDataYearForPeriod(R());
    model.ModelName = "vosk";
    const std::string w = path("work");
    struct F {
      std::string name;
      std::int64_t time;
    };
    for (const F& f : {F{w + "/BS1.CLS", 1100000000}, F{w + "/BS1.BSH", 1100000100}, F{w + "/base.har", 1100000200},
                       F{path("mdl/vosk"), 1100000300}, F{path("mdl/vosk.MIN"), 1100000400},
                       F{path("temp/vosk.nro"), 1100000500}, F{w + "/note.txt", 1100000600},
                       F{w + "/extra/sub/y.txt", 1100000700}}) {
      WriteFile(f.name, "content of " + fs::path(f.name).filename().string());
      IngSetMtime(f.name, f.time);
    }
    ::chmod(path("mdl/vosk").c_str(), 0755);
    WriteFile(GetSimDescriptionFileName("vosk", R().SimName, R().DravolinFileNames, w, false), "my description\r\n");
    whole.CmfBits = {w + "/BS1.CLS", w + "/BS1.BSH"};
    whole.Data = {w + "/base.har"};
    whole.Model = {path("mdl/vosk"), path("mdl/vosk.MIN")};
    whole.NroEtc = {path("temp/vosk.nro")};
    whole.Extra = {w + "/note.txt"};
    whole.ExtraSubfolder = true;
  }
  TIngredientsLists whole;
  std::string err;

  // A table of `years` periods with every closure and shock cell empty.
  void EmptyTable(int years) {
    R().NumYear = years;
    for (int r = -1; r <= years; ++r)
      for (int c = 1; c <= 4; ++c) R().CMFbits[r][c] = "";
  }
  // One period whose Base sim takes "BS1" as closure and shocks, with one
  // first-period data file and the model "mdl/vosk".
  void OneBaseYear() {
    EmptyTable(1);
    R().CMFbits[1][1] = "BS1";
    R().CMFbits[1][2] = "BS1";
    UpdateCMFBitsFileNames(R());
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("BASEDATA", "base.har", R())};
    model.ModelFileName = path("mdl/vosk");
  }
};

TEST_F(IngredientsTest, WholeArchiveRoundTrip) {
  fs::create_directories(path("arc"));
  const std::string zip = path("arc/sim.zip");
  model.ModelFileName = path("mdl/vosk");
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("BASEDATA", "base.har", R())};
  WriteFile(path("prog/dravolin"), "the program");
  whole.ProgramFile = path("prog/dravolin");
  ASSERT_TRUE(WriteIngredientsArchive(zip, whole, err)) << err;
  std::vector<std::string> names;
  ASSERT_TRUE(WhichFilesInZip(zip, names));
  EXPECT_EQ(names, (std::vector<std::string>{"app.ds1", "app.ds2", "app.ds0", "ziphist.txt", "cmfbits.zip", "data.zip",
                                             "model.zip", "nroetc.zip", "dravolin", "extra.zip", "extra2.zip"}));
  // The nested zips: those of closure/shock, data and model files end with
  // their file-id list, the others have none.
  struct Nested {
    const char* Name;
    std::vector<std::string> Entries;
  };
  const Nested nested[] = {
      {"cmfbits.zip", {"BS1.CLS", "BS1.BSH", kFileIdListName}},
      {"data.zip", {"base.har", kFileIdListName}},
      {"model.zip", {"vosk", "vosk.MIN", kFileIdListName}},
      {"nroetc.zip", {"vosk.nro"}},
      {"extra.zip", {"note.txt"}},
      {"extra2.zip", {"extra/sub/y.txt"}},
  };
  for (const Nested& n : nested) {
    SCOPED_TRACE(n.Name);
    std::string bytes;
    ASSERT_TRUE(plat::zip::ReadEntry(zip, n.Name, bytes));
    WriteFile(path("inner.zip"), bytes);
    std::vector<std::string> inner;
    ASSERT_TRUE(WhichFilesInZip(path("inner.zip"), inner));
    EXPECT_EQ(inner, n.Entries);
  }
  std::string hist;
  ASSERT_TRUE(plat::zip::ReadEntry(zip, "ziphist.txt", hist));
  EXPECT_EQ(hist.rfind("History of this ZIP Archive:\r\nThis ZIP Archive was created on ", 0), 0u);
  EXPECT_NE(hist.find(" when the Working Directory was:\r\n   " + path("work") + "\r\nThe Sim Names were:\r\n   Base: "),
            std::string::npos);

  const std::string target = SuggestRestoreFolder(zip);
  EXPECT_EQ(target, path("arc/sim"));
  fs::create_directories(target);
  EXPECT_EQ(SuggestRestoreFolder(zip), path("arc/sim-v1"));

  TRestoreInfo info;
  ASSERT_TRUE(RestoreIngredientsInto(zip, target, true, true, true, info)) << info.Error;
  // Times restored for closure/shock, data and model files, not for NRO and extra files.
  EXPECT_EQ(IngMtime(target + "/BS1.CLS"), 1100000000);
  EXPECT_EQ(IngMtime(target + "/BS1.BSH"), 1100000100);
  EXPECT_EQ(IngMtime(target + "/data/base.har"), 1100000200);
  EXPECT_EQ(IngMtime(target + "/model/vosk"), 1100000300);
  EXPECT_EQ(IngMtime(target + "/model/vosk.MIN"), 1100000400);
  EXPECT_NE(IngMtime(target + "/nroetc/vosk.nro"), 1100000500);
  EXPECT_NE(IngMtime(target + "/extra/note.txt"), 1100000600);
  EXPECT_EQ(ReadFile(target + "/extra/sub/y.txt"), "content of y.txt");
  EXPECT_NE(fs::status(target + "/model/vosk").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(target + "/model/vosk.MIN").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_FALSE(info.ModelProgramLeftOut);
  // The options point at the new folders; the standard name holds copies.
  const std::string ds1 = ReadFile(target + "/app.ds1");
  EXPECT_NE(ds1.find("Sim Directory=" + target), std::string::npos);
  EXPECT_NE(ds1.find("Model=" + target + "/model/vosk\r\n"), std::string::npos) << ds1;
  EXPECT_NE(ds1.find(target + "/data/base.har"), std::string::npos) << ds1;
  EXPECT_EQ(info.StandardDS1, GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, target, false));
  for (const char* x : {".ds1", ".ds2", ".ds0"})
    EXPECT_TRUE(fs::exists(fs::path(info.StandardDS1).replace_extension(x))) << x;
  EXPECT_EQ(ReadFile(fs::path(info.StandardDS1).replace_extension(".ds0").string()), "my description\r\n");
  EXPECT_FALSE(fs::exists(target + "/" + kFileIdListName));
  for (const char* d : {"", "/model", "/data", "/nroetc", "/extra"})
    EXPECT_FALSE(fs::exists(target + d + "/dravolin")) << "the program is never restored";
}

// A model name or a sim name that climbs out of the folder would make the
// offered sim-details files land outside the target: the restore is refused
// before anything reaches the target.
TEST_F(IngredientsTest, NamesThatClimbOutOfTheTargetAreRefused) {
  model.ModelFileName = path("mdl/vosk");
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("BASEDATA", "base.har", R())};
  ASSERT_TRUE(WriteIngredientsArchive(path("sound.zip"), whole, err)) << err;
  std::vector<std::string> names;
  ASSERT_TRUE(WhichFilesInZip(path("sound.zip"), names));
  struct Case {
    const char* What;
    std::string Entry, From, To, Error;
    std::string Where;  // the line named after the error, in the extracted file
  } cases[] = {
      {"model name", "app.ds1", "Model Name=vosk\r\n", "Model Name=../../evil\r\n",
       "Model name \"../../evil\" must be a file name without a folder", ""},
      {"sim name", "app.ds2", "\r\n" + R().SimName[1] + "\r\n", "\r\n../../evil\r\n",
       "Sim name \"../../evil\" may hold only letters, digits and \"_\"",
       "/app.ds2, line 2: expected the Base's sim name (letters, digits and \"_\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string root = path(std::string("n-") + std::to_string(&c - cases));
    fs::create_directories(root);
    // The sound archive with one name changed in its options or record.
    plat::zip::Writer o;
    ASSERT_TRUE(o.Open(root + "/sim.zip", err));
    for (const std::string& n : names) {
      std::string bytes;
      ASSERT_TRUE(plat::zip::ReadEntry(path("sound.zip"), n, bytes));
      if (n == c.Entry) {
        const std::size_t at = bytes.find(c.From);
        ASSERT_NE(at, std::string::npos) << bytes;
        bytes.replace(at, c.From.size(), c.To);
      }
      ASSERT_TRUE(o.AddData(n, bytes, plat::zip::Method::Stored, err));
    }
    ASSERT_TRUE(o.Commit(err));
    TRestoreInfo info;
    EXPECT_FALSE(RestoreIngredientsInto(root + "/sim.zip", root + "/a/b/target", true, true, true, info));
    if (c.Where.empty()) {
      EXPECT_EQ(info.Error, c.Error);
    } else {
      EXPECT_EQ(info.Error.substr(0, c.Error.size() + 7), c.Error + "\r\nFile ") << info.Error;
      EXPECT_EQ(info.Error.substr(info.Error.size() - std::min(info.Error.size(), c.Where.size())), c.Where)
          << info.Error;
    }
    EXPECT_TRUE(fs::is_empty(root + "/a/b/target"));
    for (const auto& e : fs::recursive_directory_iterator(root))
      EXPECT_TRUE(e.is_directory() || e.path() == root + "/sim.zip") << e.path();
  }
}

TEST_F(IngredientsTest, ClosureShockArchiveAndItsMarker) {
  TIngredientsLists cl;
  cl.CmfBits = whole.CmfBits;
  cl.Marker = "base-clos";
  const std::string zip = path("clsh.zip");
  ASSERT_TRUE(WriteIngredientsArchive(zip, cl, err)) << err;
  std::vector<std::string> names;
  ASSERT_TRUE(WhichFilesInZip(zip, names));
  int count = 0;
  std::string desc;
  WhichCLSHMarkerFiles(names, count, desc);
  EXPECT_EQ(desc, "base closure files");
  EXPECT_EQ(std::count(names.begin(), names.end(), "data.zip"), 0);

  TRestoreInfo info;
  EXPECT_FALSE(RestoreIngredientsInto(zip, path("t1"), true, true, true, info));
  EXPECT_EQ(info.Error, IngredientsRefusalMessage(zip, "File DATA.ZIP is not present in this zip file"));
  WriteFile(path("temp/pol-sh.bpcsxxx"), "old marker");
  ASSERT_TRUE(RestoreIngredientsInto(zip, path("t2"), false, false, true, info)) << info.Error;
  EXPECT_EQ(IngMtime(path("t2/BS1.CLS")), 1100000000);
  EXPECT_TRUE(fs::exists(path("temp/base-clos.bpcsxxx")));
  EXPECT_FALSE(fs::exists(path("temp/pol-sh.bpcsxxx")));
  EXPECT_FALSE(fs::exists(path("t2/data")));
  EXPECT_TRUE(info.StandardDS1.empty());
}

TEST_F(IngredientsTest, RefusedArchivesAndTargets) {
  // Outer entries and nested entries that reach outside are item failures.
  std::string e;
  plat::zip::Writer w;
  ASSERT_TRUE(w.Open(path("inner.zip"), e));
  ASSERT_TRUE(w.AddData("../../escaped.CLS", "evil", plat::zip::Method::Stored, e));
  ASSERT_TRUE(w.Commit(e));
  plat::zip::Writer o;
  ASSERT_TRUE(o.Open(path("hostile.zip"), e));
  ASSERT_TRUE(o.AddData("app.ds1", "[Environment]\r\n", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o.AddData("app.ds2", "x", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o.AddFile(path("inner.zip"), "cmfbits.zip", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o.Commit(e));
  seam->Answer(wnd::mrOk);
  TRestoreInfo info;
  fs::create_directories(path("t/deep"));
  EXPECT_FALSE(RestoreIngredientsInto(path("hostile.zip"), path("t/deep"), false, false, true, info));
  EXPECT_TRUE(archive.UnzipFailed);
  EXPECT_FALSE(fs::exists(path("escaped.CLS")));
  EXPECT_FALSE(fs::exists(path("t/escaped.CLS")));

  ResetArchiveState();
  plat::zip::Writer o2;
  ASSERT_TRUE(o2.Open(path("hostile2.zip"), e));
  ASSERT_TRUE(o2.AddData("app.ds1", "x", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o2.AddData("app.ds2", "x", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o2.AddData("../outer.ds1", "x", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o2.AddData("cmfbits.zip", "x", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o2.Commit(e));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RestoreIngredientsInto(path("hostile2.zip"), path("t/deep"), false, false, true, info));
  EXPECT_TRUE(archive.UnzipFailed);
  EXPECT_FALSE(fs::exists(path("temp/../outer.ds1")));

  EXPECT_EQ(RefuseRestoreTarget("/"),
            "Please choose another directory.\r\nRestoring to a top-level directory is unwise and is not allowed.");
  EXPECT_NE(RefuseRestoreTarget(path("prog/../prog")).find("same directory as this program"), std::string::npos);
  EXPECT_EQ(RefuseRestoreTarget(path("t")), "");
  EXPECT_FALSE(RestoreIngredientsInto(path("hostile.zip"), "/", false, false, true, info));
  EXPECT_NE(info.Error.find("top-level"), std::string::npos);
}

TEST_F(IngredientsTest, ClosureShockListOfTheTable) {
  const std::string w = path("work");
  EmptyTable(2);
  R().CMFbits[0][1] = "BS1";
  R().CMFbits[1][1] = "?";
  R().CMFbits[2][1] = "bs1";  // the same file again
  R().CMFbits[1][3] = "POLA";  // before the first policy period and missing: passed over
  R().CMFbits[2][4] = "N/A";
  R().CMFbits[2][3] = "POLB";
  R().CMFbits[1][2] = "BS1";
  UpdateCMFBitsFileNames(R());
  runeng::engine.PolStartYearNo = 2;
  WriteFile(w + "/POLB.CLS", "exogenous a;\r\n");
  std::vector<std::string> list;
  ASSERT_TRUE(CMFBitsList("all", "clos-sh", list));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/BS1.BSH", w + "/BS1.CLS", w + "/POLB.CLS"}));
  ASSERT_TRUE(CMFBitsList("base", "clos", list));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/BS1.CLS"}));
  ASSERT_TRUE(CMFBitsList("pol", "sh", list));
  EXPECT_TRUE(list.empty());
}

TEST_F(IngredientsTest, ScenarioCopiedIntoAnotherFolder) {
  const std::string w = path("work");
  OneBaseYear();
  TIngredientsLists l;
  CurrentIngredientsLists(l);
  EXPECT_EQ(l.CmfBits, (std::vector<std::string>{w + "/BS1.BSH", w + "/BS1.CLS"}));
  EXPECT_EQ(l.Data, (std::vector<std::string>{w + "/base.har"}));
  EXPECT_EQ(l.Model, (std::vector<std::string>{path("mdl/vosk.MIN"), path("mdl/vosk")}));

  std::string e;
  ASSERT_TRUE(CopyScenarioToFolder("", path("copy"), e)) << e;
  EXPECT_FALSE(archive.CopyingScenario);
  EXPECT_EQ(IngMtime(path("copy/BS1.CLS")), 1100000000);
  EXPECT_TRUE(fs::exists(path("copy/data/base.har")));
  EXPECT_TRUE(fs::exists(path("copy/model/vosk")));
  EXPECT_TRUE(fs::exists(GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, path("copy"), false)));
  EXPECT_TRUE(seam->Shown().empty());
}

// Beyond the table's cells the list holds the sim types' Command-file start
// files with the files they name, the results map, the ".ssd" files and,
// with rational expectations on, the ITER files and the variables' mapping.
TEST_F(IngredientsTest, ClosureShockListBeyondTheTable) {
  const std::string w = path("work");
  EmptyTable(1);
  R().CMFbits[1][2] = "BS1";
  R().CMFbits[-1][1] = "BSTART";
  R().CMFStartSuffixes[1] = ".CMF";
  R().CMFbits[-1][4] = "PSTART";
  R().CMFStartSuffixes[4] = ".CMF";
  UpdateCMFBitsFileNames(R());
  WriteFile(w + "/BSTART.CMF", "shock v = file start.shk;\r\n");
  WriteFile(w + "/PSTART.CMF", "exogenous x;\r\n");
  WriteFile(w + "/start.shk", "shocks");
  WriteFile(w + "/sens.SSD", "ssd");
  WriteFile(w + "/other.ssd", "ssd");
  fs::create_directories(w + "/folder.ssd");
  const std::string iter = runeng::ITERUserFileName(1);
  WriteFile(iter, "iter");
  WriteFile(w + "/itervar.map", "v");
  dravol::state.ResultsMapFile = w + "/results.map";

  struct Case {
    const char* Types;
    const char* Parts;
    bool RE;
    std::vector<std::string> Expected;
  };
  const std::vector<std::string> common = {w + "/BS1.BSH",   w + "/BSTART.CMF", w + "/other.ssd", w + "/PSTART.CMF",
                                           w + "/results.map", w + "/sens.SSD",   w + "/start.shk"};
  std::vector<std::string> withRE = common;
  withRE.insert(withRE.begin() + 2, iter);
  withRE.insert(withRE.begin() + 3, w + "/itervar.map");
  std::vector<std::string> closOnly = common;
  closOnly.erase(closOnly.begin());  // the base shocks column is off
  const Case cases[] = {
      {"all", "clos-sh", false, common},
      {"all", "clos-sh", true, withRE},
      // The start files come in whatever the columns: the base closure
      // column is off for "pol", the start files are not.
      {"pol", "clos", false, closOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Types) + " " + c.Parts + (c.RE ? " RE" : ""));
    dravol::state.DoRECheckBox = c.RE;
    std::vector<std::string> list;
    ASSERT_TRUE(CMFBitsList(c.Types, c.Parts, list));
    EXPECT_EQ(list, c.Expected);
  }
  // A start file the table's row lists already is read once.
  R().CMFbits[-1][1] = "BSTART";
  dravol::state.DoRECheckBox = false;
  dravol::state.ResultsMapFile.clear();
  std::vector<std::string> list;
  ASSERT_TRUE(CMFBitsList("base", "clos", list));
  EXPECT_EQ(std::count(list.begin(), list.end(), w + "/BSTART.CMF"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), w + "/start.shk"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), ""), 0) << "a results map never chosen adds nothing";

  // Cells name files as they are on disk, whatever the table's case, also
  // before the table's file names were made.
  for (int r = -1; r <= 1; ++r)
    for (int c = 1; c <= 4; ++c) R().CMFbits[r][c] = R().CMFbitsFileName[r][c] = "";
  R().CMFbits[1][1] = "lower";
  WriteFile(w + "/lower.cls", "exogenous a;\r\n");
  for (const char* f : {"/sens.SSD", "/other.ssd"}) fs::remove(w + f);
  ASSERT_TRUE(CMFBitsList("base", "clos", list));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/lower.cls"}));
  UpdateCMFBitsFileNames(R());
  EXPECT_EQ(R().CMFbitsFileName[1][1], "LOWER.CLS");
  ASSERT_TRUE(CMFBitsList("base", "clos", list));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/lower.cls"}));
}

// Missing closure/shock files: stop, or go on once without them and
// without further questions.
TEST_F(IngredientsTest, MissingClosureShockFilesAskTwiceAtMost) {
  const std::string w = path("work");
  const std::vector<std::string> all = {w + "/BS1.BSH", w + "/gone1.CLS", w + "/BS1.CLS", w + "/gone2.CLS"};
  struct Case {
    std::vector<int> Answers;
    bool Result;
    std::size_t Questions;
  };
  const Case cases[] = {
      {{wnd::mrYes}, false, 1},              // stop
      {{wnd::mrNo, wnd::mrNo}, false, 2},    // not despite this
      {{wnd::mrNo, wnd::mrYes}, true, 2},    // go on; gone2 left out silently
  };
  for (const Case& c : cases) {
    seam.reset();
    seam = std::make_unique<wnd::DialogSeam>();
    for (int a : c.Answers) seam->Answer(a);
    std::vector<std::string> list = all;
    EXPECT_EQ(DropMissingCMFBits(list), c.Result);
    ASSERT_EQ(seam->Shown().size(), c.Questions);
    EXPECT_EQ(Dialog(0).Text, "File " + w + "/gone1.CLS does not exist.\r\nThis file should be in the CMFBITS zip "
                              "file.\r\nStop making the Zip archive?\r\n[If you say \"No\", you will not be warned "
                              "about any other missing files.]");
    if (c.Questions > 1) {
      EXPECT_EQ(Dialog(1).Text, "Warning. The Zip archive will not be complete.\r\nYou will not be able to reproduce "
                                "results from it.\r\nYou will not be warned about any other missing files.\r\n"
                                "Continue despite this?");
    }
    if (c.Result) {
      EXPECT_EQ(list, (std::vector<std::string>{w + "/BS1.BSH", w + "/BS1.CLS"}));
    }
  }
}

// The model's files by kind: a program with its companions, an interpreted
// model with its statement and table files; the DIN and ".sin" files when
// they exist.
TEST_F(IngredientsTest, ModelFilesByKind) {
  WriteFile(path("mdl/vosk.axs"), "axs");
  WriteFile(path("mdl/vosk.axt"), "axt");
  WriteFile(path("mdl/vosk.DIN"), "din");
  WriteFile(path("mdl/vosk.sin"), "sin");
  WriteFile(path("mdl/interp.fvs"), "fvs");
  WriteFile(path("mdl/interp.fvt"), "fvt");
  WriteFile(path("mdl/interp.axt"), "not this model's table");
  struct Case {
    std::string Model;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {path("mdl/vosk"),
       {path("mdl/vosk.MIN"), path("mdl/vosk.DIN"), path("mdl/vosk"), path("mdl/vosk.axs"), path("mdl/vosk.axt"),
        path("mdl/vosk.sin")}},
      // No MIN file: an unreadable table file says the model needs one, so
      // it is listed and the save fails on it by name.
      {path("mdl/interp.fvs"), {path("mdl/interp.MIN"), path("mdl/interp.fvs"), path("mdl/interp.fvt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Model);
    model.ModelFileName = c.Model;
    model.MinDinInfo = TMinDinInfo{};
    TIngredientsLists l;
    CurrentIngredientsLists(l);
    EXPECT_EQ(l.Model, c.Expected);
  }
  EXPECT_FALSE(fs::exists(path("mdl/interp.DIN"))) << "listing makes no dummy DIN file";
}

// The nested zips made on their own: listing only asks nothing and writes
// nothing; a name is asked for when none is given; a missing file fails by
// its name and leaves no archive.
TEST_F(IngredientsTest, NestedZipsOnTheirOwn) {
  const std::string w = path("work");
  OneBaseYear();

  std::string zip;
  std::vector<std::string> list;
  ASSERT_TRUE(AddCMFBitsToZip(true, zip, list, "all", "clos-sh"));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/BS1.BSH", w + "/BS1.CLS"}));
  ASSERT_TRUE(AddFirstYearInputFilesToZip(true, zip, list));
  EXPECT_EQ(list, (std::vector<std::string>{w + "/base.har"}));
  EXPECT_TRUE(zip.empty());
  EXPECT_TRUE(seam->Shown().empty());

  seam->AnswerText(path("prog/cmf.zip"));
  ASSERT_TRUE(AddCMFBitsToZip(false, zip, list, "base", "clos"));
  EXPECT_EQ(zip, path("prog/cmf.zip"));
  EXPECT_EQ(Dialog(0).Kind, "save");
  std::vector<std::string> names;
  ASSERT_TRUE(WhichFilesInZip(zip, names));
  EXPECT_EQ(names, (std::vector<std::string>{"BS1.CLS", kFileIdListName}));
  zip.clear();
  seam->AnswerText("", false);  // the chooser cancelled
  EXPECT_FALSE(AddFirstYearInputFilesToZip(false, zip, list));

  zip = path("prog/data.zip");
  ASSERT_TRUE(AddFirstYearInputFilesToZip(false, zip, list));
  ASSERT_TRUE(WhichFilesInZip(zip, names));
  EXPECT_EQ(names, (std::vector<std::string>{"base.har", kFileIdListName}));

  // The model: MIN and program; a model with neither information nor table
  // file adds nothing that counts.
  bool nothing = false;
  zip = path("prog/model.zip");
  ASSERT_TRUE(AddModelFilesToZip(zip, list, nothing));
  EXPECT_FALSE(nothing);
  ASSERT_TRUE(WhichFilesInZip(zip, names));
  EXPECT_EQ(names, (std::vector<std::string>{"vosk.MIN", "vosk", kFileIdListName}));
  std::string e;
  ASSERT_TRUE(ModelZipList(list, nothing, e));
  EXPECT_FALSE(nothing);
  fs::remove(path("mdl/vosk.MIN"));
  model.MinDinInfo = TMinDinInfo{};
  WriteFile(path("mdl/solo"), "program");
  model.ModelFileName = path("mdl/solo");
  // Without a readable table file the model needs its MIN file: missing,
  // the save fails on it and leaves no archive.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(AddModelFilesToZip(zip, list, nothing));
  EXPECT_EQ(seam->Shown().back().Text, "File " + path("mdl/solo.MIN") + " does not exist.");
  EXPECT_FALSE(fs::exists(zip));
  EXPECT_EQ(dravol::state.LastErrorMessage.substr(dravol::state.LastErrorMessage.size() - 20),
            "[AddModelFilesToZip]");
  // Without programs the program goes and its note comes, naming it.
  archive.NoExeInZip = true;
  model.ModelFileName = path("mdl/vosk");
  WriteFile(path("mdl/vosk.MIN"), "min");
  ASSERT_TRUE(ModelZipList(list, nothing, e)) << e;
  EXPECT_EQ(list, (std::vector<std::string>{path("mdl/vosk.MIN"), path("temp/noexeinzip.txt")}));
  EXPECT_EQ(ReadFile(path("temp/noexeinzip.txt")), "vosk");
}

// Hostile closure/shock zips inside a well-formed archive, each made by
// hand: every one refuses the restore (an item failure that sets
// UnzipFailed, or, for the planted link, the move into place), writes
// nothing outside the target and leaves the file the restore would replace
// as it was.
TEST_F(IngredientsTest, HostileNestedArchives) {
  using plat::zip::testing::Plain;
  using plat::zip::testing::RawEntry;
  struct Case {
    const char* What;
    RawEntry Entry;
    bool PlantLink;  // the target's "sub" links outside beforehand
  };
  const Case cases[] = {
      {"parent", Plain("../x", "evil"), false},
      {"absolute", Plain("/tmp/kx-hostile-restore-x", "evil"), false},
      {"drive", Plain("C:\\x", "evil"), false},
      {"climbing", Plain("a/../../x", "evil"), false},
      {"link entry", Plain("lnk", "../outside", 0120777), false},
      {"planted link", Plain("sub/x", "evil"), true},
      {"line break", Plain("BS1.CLS\nx", "evil"), false},
      // It would replace BS1.CLS: the restore fails before any question about that.
      {"data beyond the recorded size", RawEntry{"BS1.CLS", "evil and more", 4, 0100644}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ResetArchiveState();
    seam.reset();
    seam = std::make_unique<wnd::DialogSeam>();
    seam->Answer(wnd::mrOk);  // the failure's message
    const std::string root = path(std::string("h-") + std::to_string(&c - cases));
    fs::create_directories(root + "/outside");
    fs::create_directories(root + "/target/a");
    WriteFile(root + "/target/BS1.CLS", "precious");
    if (c.PlantLink) fs::create_directory_symlink(root + "/outside", root + "/target/sub");
    plat::zip::testing::WriteRawZip(root + "/cmfbits.zip", {c.Entry, Plain("BS1.CLS", "replacement")});
    std::string e;
    plat::zip::Writer o;
    ASSERT_TRUE(o.Open(root + "/hostile.zip", e));
    ASSERT_TRUE(o.AddData("app.ds1", "[Environment]\r\n", plat::zip::Method::Stored, e));
    ASSERT_TRUE(o.AddData("app.ds2", "x", plat::zip::Method::Stored, e));
    ASSERT_TRUE(o.AddFile(root + "/cmfbits.zip", "cmfbits.zip", plat::zip::Method::Stored, e));
    ASSERT_TRUE(o.Commit(e));
    TRestoreInfo info;
    EXPECT_FALSE(RestoreIngredientsInto(root + "/hostile.zip", root + "/target", false, false, true, info));
    if (c.PlantLink) {
      // Unpacked apart, the entry is harmless; the link in the target
      // refuses the restore before anything moves.
      EXPECT_TRUE(seam->Shown().empty());
      EXPECT_EQ(info.Error, "Cannot restore sub/x into " + root + "/target: " + root + "/target/sub is not a folder.");
    } else {
      EXPECT_TRUE(archive.UnzipFailed);
      ASSERT_EQ(seam->Shown().size(), 1u);
      EXPECT_EQ(seam->Shown().back().Text.rfind("Error unzipping file\r\n", 0), 0u);
    }
    // The target holds what it held: no folder of the restore is left in it.
    std::set<std::string> held;
    for (const auto& e : fs::directory_iterator(root + "/target")) held.insert(e.path().filename().string());
    const std::set<std::string> before =
        c.PlantLink ? std::set<std::string>{"BS1.CLS", "a", "sub"} : std::set<std::string>{"BS1.CLS", "a"};
    EXPECT_EQ(held, before);
    EXPECT_EQ(ReadFile(root + "/target/BS1.CLS"), "precious");
    EXPECT_TRUE(fs::is_empty(root + "/outside"));
    EXPECT_FALSE(fs::exists(root + "/x"));
    EXPECT_FALSE(fs::exists("/tmp/kx-hostile-restore-x"));
  }
}

// A whole archive whose last nested archive is refused: the model and the
// data unpacked before it do not reach the target, which keeps what it held
// and nothing else; then the same archive without the hostile entry restores
// all of it, asking before it replaces the target's file.
TEST_F(IngredientsTest, RefusedRestoreLeavesTheTargetAsItWas) {
  using plat::zip::testing::Plain;
  const std::string root = path("whole");
  fs::create_directories(root + "/target");
  WriteFile(root + "/target/BS1.CLS", "precious");
  // A sound record, so that the archive's names pass their check and the
  // nested archives are unpacked.
  model.ModelFileName = path("mdl/vosk");
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("BASEDATA", "base.har", R())};
  std::string e0, soundDs2;
  ASSERT_TRUE(WriteIngredientsArchive(path("sound.zip"), whole, e0)) << e0;
  ASSERT_TRUE(plat::zip::ReadEntry(path("sound.zip"), "app.ds2", soundDs2));
  auto archiveWith = [&](const std::string& name, std::vector<plat::zip::testing::RawEntry> cmf,
                         const std::string& ds2) {
    plat::zip::testing::WriteRawZip(root + "/model.zip", {Plain("vosk", "program")});
    plat::zip::testing::WriteRawZip(root + "/data.zip", {Plain("base.har", "data")});
    plat::zip::testing::WriteRawZip(root + "/cmfbits.zip", cmf);
    std::string e;
    plat::zip::Writer o;
    ASSERT_TRUE(o.Open(root + "/" + name, e));
    ASSERT_TRUE(o.AddData("app.ds1", "[Environment]\r\nModel Name=vosk\r\n", plat::zip::Method::Stored, e));
    ASSERT_TRUE(o.AddData("app.ds2", ds2, plat::zip::Method::Stored, e));
    for (const char* z : {"model.zip", "data.zip", "cmfbits.zip"})
      ASSERT_TRUE(o.AddFile(root + "/" + z, z, plat::zip::Method::Stored, e));
    ASSERT_TRUE(o.Commit(e));
  };
  archiveWith("hostile.zip", {Plain("BS1.CLS", "replacement"), Plain("../evil.CLS", "evil")}, soundDs2);
  seam->Answer(wnd::mrOk);  // the failure's message
  TRestoreInfo info;
  EXPECT_FALSE(RestoreIngredientsInto(root + "/hostile.zip", root + "/target", true, true, true, info));
  EXPECT_EQ(info.Error, "Restoring unsuccessful.");
  std::vector<std::string> held;
  for (const auto& e : fs::recursive_directory_iterator(root + "/target")) held.push_back(e.path().string());
  EXPECT_EQ(held, std::vector<std::string>{root + "/target/BS1.CLS"});
  EXPECT_EQ(ReadFile(root + "/target/BS1.CLS"), "precious");
  EXPECT_FALSE(fs::exists(root + "/evil.CLS"));

  // A record without sim names: refused, and still nothing reaches the
  // target.
  ResetArchiveState();
  archiveWith("late.zip", {Plain("BS1.CLS", "replacement")}, "x");
  EXPECT_FALSE(RestoreIngredientsInto(root + "/late.zip", root + "/target", true, true, true, info));
  held.clear();
  for (const auto& e : fs::recursive_directory_iterator(root + "/target")) held.push_back(e.path().string());
  EXPECT_EQ(held, std::vector<std::string>{root + "/target/BS1.CLS"}) << info.Error;
  EXPECT_EQ(ReadFile(root + "/target/BS1.CLS"), "precious");

  // The closures and shocks alone: the file it would replace is asked about
  // once all is unpacked; No keeps it, Yes replaces it.
  for (const int answer : {wnd::mrNo, wnd::mrYes}) {
    ResetArchiveState();
    seam->Answer(answer);
    ASSERT_TRUE(RestoreIngredientsInto(root + "/late.zip", root + "/target", false, false, true, info)) << info.Error;
    EXPECT_EQ(seam->Shown().back().Text, "Overwrite BS1.CLS?");
    EXPECT_EQ(ReadFile(root + "/target/BS1.CLS"), answer == wnd::mrYes ? "replacement" : "precious");
  }
}

}  // namespace
