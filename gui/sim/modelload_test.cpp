/*
 * Exercises model loading and its checks against real files that each test writes in a scratch
 * folder tree. A test writes the program, table, MIN or DIN files it needs, queues answers on the
 * seam for the messages it expects, calls the function and then reads the shared state: the global
 * model, the record R() and dravol::state. Refusals are judged by the exact dialog text, so a
 * change of wording in the loader shows up here. One test starts the built solver; the others that
 * need a program use small shell scripts. Order matters inside a test, because later steps often
 * rely on files or state left by earlier ones.
 */
#include "gui/sim/modelload.h"

#include <sys/stat.h>

#include <chrono>

#include "gui/data/hardata.h"
#include "gui/forms/waitform.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/options.h"
#include "gui/support/caseresolve.h"

namespace {

using namespace simdet;

// The trailing blank makes the stamp differ from its trimmed form, so comparing with
// TrimRight(kStamp) proves that the readers drop blanks at the end.
const std::string kStamp = "18-DEC-2026 03:00:00 translation of demo ";  // 40 characters

// SetUp makes only the folder. model_file is a name without an extension, and nothing exists under
// it until a test calls Exe, WriteAxt or Model. Companion files are formed by adding to that name,
// as in demo.axt or demo.din.
class ModelTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    model_dir = path("model");
    std::filesystem::create_directories(model_dir);
    model_file = model_dir + "/demo";
  }
  // The script starts, succeeds and writes nothing, which is enough for checks that want a
  // runnable program. NoReportFile depends on it leaving no report behind.
  void Exe(const std::string& f) {
    app_test::WriteFile(f, "#!/bin/sh\nexit 0\n");
    ::chmod(f.c_str(), 0755);
  }
  // An auxiliary table file written by the orchestrator's Header Array writer.
  void WriteAxt(const std::string& f, const std::string& stamp, int stampLen = 40) {
    // The FL headers are parallel lists: entry i of each describes the same file. Changing the
    // number or order of files means changing all of them together, and also the counts and
    // indexes expected in the load test.
    std::unique_ptr<kxhar::THarData> hd;
    std::string e;
    ASSERT_TRUE(kxhar::NewHarFile(hd, "translator", "now", false, e)) << e;
    // The header name serves as its long name too. A failed ASSERT_TRUE in here leaves only the
    // lambda, so WriteAxt goes on to the next header with the failure recorded. Ownership of the
    // finished header passes to hd.
    auto strs = [&](const std::string& n, const std::vector<std::string>& v, int len) {
      kxhar::PKXHeader h;
      ASSERT_TRUE(kxhar::Create1C(h, n, n, v, len, e)) << e;
      hd->AddItem(std::move(h));
    };
    kxhar::PKXHeader x;
    // A 2 by 1 integer matrix: the load test reads element 1 back as PRVer (7) and element 2 as
    // KXVer (121003).
    ASSERT_TRUE(kxhar::Create2I(x, "XXPR", "XXPR", 2, 1, e)) << e;
    x->SetIntArrElm(1, 1, 7);
    x->SetIntArrElm(2, 1, 121003);
    ASSERT_TRUE(hd->AddHeaderNil(x, e)) << e;
    strs("FLFM", {"h", "h", "t"}, 1);
    // The two "old" files are the model's inputs and the "new" one is its output. That is why a
    // load offers BASEDATA and PARAMS as first-period files but not SUMMARY.
    strs("FLTP", {"old", "old", "new"}, 3);
    // The first "y" is what makes BASEDATA an updated file. This list is one entry longer than its
    // neighbours, and the load still counts three files.
    strs("FLUS", {"y", "n", "n", "n"}, 1);
    strs("FLLN", {"BASEDATA", "PARAMS", "SUMMARY"}, 20);
    strs("FLAN", {"", "", "sum.txt"}, 40);
    strs("FLLB", {"the base data", "parameters", "a summary"}, 80);
    // An empty stamp leaves the header out altogether. The length matters as well: a DTXT header
    // 39 characters wide is treated as holding no stamp.
    if (!stamp.empty()) strs("DTXT", {stamp}, stampLen);
    std::string lost;
    std::filesystem::remove(f);
    ASSERT_TRUE(hd->WriteHarFile(f, "translator", "now", lost, e)) << e;
  }
  // Sets the name of the model but does not load it; the test calls ProcessModel itself. With a
  // DIN file, BASEDATA gets the key BDT, which differs from the default BAS and so shows whether
  // the DIN file was read.
  void Model(bool withDin) {
    Exe(model_file);
    WriteAxt(model_file + ".axt", kStamp);
    if (withDin) app_test::WriteFile(model_file + ".din", "! keys\r\nfile BASEDATA key BDT;\r\n");
    model.ModelFileName = model_file;
  }
  std::string model_dir, model_file;
};

TEST_F(ModelTest, LoadsFromAHeaderArrayTableWithAndWithoutDin) {
  Model(true);
  dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"BASEDATA", path("work/base.har"), ""}};
  app_test::WriteFile(path("work/base.har"), "x");
  ProcessModel(false, true);
  EXPECT_TRUE(seam->Shown().empty());
  EXPECT_FALSE(model.ModelCheckBusy);
  EXPECT_EQ(model.ModelDir, model_dir);
  EXPECT_EQ(model.ModelName, "demo");
  EXPECT_EQ(dravol::state.ModelLabel, "Model (click for details): " + model_file);
  ASSERT_EQ(R().NumKESfiles, 3);
  EXPECT_EQ(R().KesFileDetails[1]->KESLogName, "BASEDATA");
  EXPECT_TRUE(R().KesFileDetails[1]->IsUpdated);
  EXPECT_EQ(R().KesFileDetails[3]->KesLabellingInfo, "a summary");
  ASSERT_EQ(R().NumUserFiles, 3);
  EXPECT_EQ(R().UserFileDetails[1].KeyName, "BDT");
  // The purposes follow from the table: the updated input gets 1, the input that is not updated
  // gets 3 and the output gets 0. A lagged input would get 2, as the DIN test shows.
  EXPECT_EQ(R().UserFileDetails[1].KesFilePurpose, 1);
  EXPECT_EQ(R().UserFileDetails[2].KesFilePurpose, 3);
  EXPECT_EQ(R().UserFileDetails[3].KesFilePurpose, 0);
  EXPECT_TRUE(model.ModelProgVersionInfo.KXVerKnown);
  EXPECT_EQ(model.ModelProgVersionInfo.KXVer, 121003);
  EXPECT_EQ(model.ModelProgVersionInfo.PRVer, 7);
  EXPECT_TRUE(model.MinDinInfo.IsDinFile);
  EXPECT_EQ(model.MinDinInfo.DinFileName, model_file + ".din");
  ASSERT_EQ(dravol::state.FirstYearInputFilesListBox.size(), 2u);
  EXPECT_EQ(FirstPeriodFileText(dravol::state.FirstYearInputFilesListBox[0]),
            "File BASEDATA = " + path("work/base.har") + " ; ! the base data");
  EXPECT_EQ(FirstPeriodFileText(dravol::state.FirstYearInputFilesListBox[1]), "File PARAMS = ?? ; ! parameters");
  EXPECT_EQ(dravol::Recorder().Calls.back(), "SetMainFormCaption(false)");

  // Without a DIN file: at start-up a placeholder is written (interactive), none in batch mode.
  std::filesystem::remove(model_file + ".din");
  // The second argument is now false, which permits the placeholder. IsDinFile must still be false
  // afterwards, since a placeholder counts as no DIN file.
  ProcessModel(false, false);
  EXPECT_FALSE(model.MinDinInfo.IsDinFile);
  // The placeholder takes the extension in capitals, so on a case-sensitive file system it is a
  // different file from the .din removed above.
  const std::string din = app_test::ReadFile(model_file + ".DIN");
  EXPECT_EQ(din.rfind(" ! dummy DIN file created by Dravolin at ", 0), 0u);
  EXPECT_EQ(din.substr(din.size() - 2), "\r\n");
  EXPECT_EQ(R().UserFileDetails[1].KeyName, "BAS");  // the placeholder changes nothing
  // Without this removal the check below would find the placeholder of the previous load and could
  // not tell whether batch mode wrote one.
  std::filesystem::remove(model_file + ".DIN");
  dravol::state.BatchMode = true;
  ProcessModel(false, false);
  EXPECT_FALSE(std::filesystem::exists(model_file + ".DIN"));
  // Busy: nothing happens.
  model.ModelCheckBusy = true;
  // Zero is a marker: a load that ran would set the count back to 3, so a count still at 0 proves
  // that the busy flag stopped it at the start.
  R().NumKESfiles = 0;
  ProcessModel(false, true);
  EXPECT_EQ(R().NumKESfiles, 0);
}

TEST_F(ModelTest, MissingModelOrInformationFile) {
  model.ModelFileName = path("model/none");
  // The answer is queued before the call that shows the message. The refused load then also
  // forgets the model name and resets the label.
  seam->Answer(wnd::mrOk);
  ProcessModel(false, true);
  EXPECT_EQ(Dialog(0).Text, "Model File\r\n  " + path("model/none") + "\r\ndoes not exist.");
  EXPECT_EQ(model.ModelFileName, "");
  EXPECT_EQ(dravol::state.ModelLabel, "(None selected)");
  // A table that is not a Header Array file needs a MIN file.
  Exe(model_file);
  app_test::WriteFile(model_file + ".axt", "old table");
  model.ModelFileName = model_file;
  seam->Answer(wnd::mrOk);
  ProcessModel(false, true);
  EXPECT_EQ(Dialog(1).Text, "Model Info file " + model_file + ".MIN does not exist.");
  EXPECT_EQ(Dialog(1).Type, "information");
  EXPECT_EQ(model.ModelFileName, "");
  // With one the stamps are compared; an old table has none to compare with and loading stops.
  app_test::WriteFile(model_file + ".MIN", "#TMDATE\r\n" + kStamp + "\r\n");
  // The refused load above cleared the name, so it has to be set again. This time loading stops
  // without clearing it, and no answer is queued because no message is expected.
  model.ModelFileName = model_file;
  ProcessModel(false, true);
  EXPECT_EQ(model.ModelFileName, model_file);
  EXPECT_EQ(R().NumKESfiles, 14);  // not read
}

TEST_F(ModelTest, CreationStamps) {
  WriteAxt(path("model/a.axt"), kStamp);
  app_test::WriteFile(path("model/a.min"), "x\r\n#TMDATE\r\n" + kStamp + "   \r\nmore\r\n");
  bool found = false, same = false;
  std::string stamp, e;
  // Two results are kept apart: the return value says whether the file could be examined, and
  // found says whether it holds a stamp. A readable file without a stamp therefore gives true with
  // found false and the stamp "?".
  ASSERT_TRUE(GetTimeDateStamp("binary", path("model/a.axt"), "DTXT", found, stamp, e)) << e;
  EXPECT_TRUE(found);
  EXPECT_EQ(stamp, rtl::TrimRight(kStamp));
  ASSERT_TRUE(GetTimeDateStamp("text", path("model/a.min"), "#TMDATE", found, stamp, e));
  EXPECT_EQ(stamp, rtl::TrimRight(kStamp));  // trailing blanks do not count
  EXPECT_TRUE(MinAxtCompatible(path("model/a.min"), path("model/a.axt"), false, 7049, same));
  EXPECT_TRUE(same);
  // A stamp line at the end of the file, a header of the wrong shape: no stamp.
  app_test::WriteFile(path("model/b.min"), "x\r\n#TMDATE\r\n");
  ASSERT_TRUE(GetTimeDateStamp("text", path("model/b.min"), "#TMDATE", found, stamp, e));
  EXPECT_FALSE(found);
  EXPECT_EQ(stamp, "?");
  // The header is there under the right name but one character too narrow, so this tests the shape
  // check and not a missing header.
  WriteAxt(path("model/c.axt"), kStamp.substr(0, 39), 39);
  ASSERT_TRUE(GetTimeDateStamp("binary", path("model/c.axt"), "DTXT", found, stamp, e));
  EXPECT_FALSE(found);
  EXPECT_FALSE(GetTimeDateStamp("other", path("model/c.axt"), "DTXT", found, stamp, e));
  EXPECT_EQ(e, "Unexpected file type[GetTimeDateStamp]");
  EXPECT_FALSE(GetTimeDateStamp("binary", path("model/none.axt"), "DTXT", found, stamp, e));
  // Differing stamps.
  WriteAxt(path("model/d.axt"), "another translation at another time .....");
  seam->Answer(wnd::mrOk);
  // True means only that the comparison was carried out; the verdict is in same. A caller that
  // looked at the return value alone would accept files with differing stamps. A MIN file that
  // does not exist gives false.
  EXPECT_TRUE(MinAxtCompatible(path("model/a.min"), path("model/d.axt"), false, 7049, same));
  EXPECT_FALSE(same);
  EXPECT_EQ(Dialog(0).Text, "Model Information File " + rtl::UpperCase(path("model/a.min")) +
                                " was not created at the same time as the Auxiliary Table File " +
                                rtl::UpperCase(path("model/d.axt")));
  EXPECT_FALSE(MinAxtCompatible(path("model/none.min"), path("model/d.axt"), false, 7049, same));
}

TEST_F(ModelTest, MinFileReader) {
  const std::string f = path("model/m.min");
  //        12345678901234567890123456789012345678
  app_test::WriteFile(f,
                      "#FILES\r\nLogical name          io     u  typ  actual\r\n"
                      "(solution)            out    y  sl4\r\n"
                      "(equations)           out    y  eq4\r\n"
                      "BASE DATA             in     y  HAR  base.har\r\n"
                      "The base data of the model, described at length beyond eighty characters for the test..\r\n"
                      "(terminal)            in     n  txt\r\n"
                      "SUMMARY               out    n  TXT  sum.txt\r\n"
                      "   \r\n"
                      "#NROFILE\r\n"
                      "NOTREAD               in     n  har  x\r\n");
  // The entries go to two places: list receives the raw lines, and R() the decoded details,
  // counted from 1.
  std::vector<std::string> list;
  ReadMinFile(f, list, R());
  // The five are the solution, the equations, BASE DATA, the terminal and SUMMARY. NOTREAD stands
  // behind the #NROFILE heading and is not counted. The list is shorter, 3 lines, because the
  // solution and equations entries are kept out of it.
  ASSERT_EQ(R().NumKESfiles, 5);
  // The heading lines are skipped once: the first real entry after the pseudo-files is kept.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].substr(0, 9), "BASE DATA");
  EXPECT_EQ(R().KesFileDetails[1]->KESLogName, "(solution)");
  EXPECT_TRUE(R().KesFileDetails[1]->IsSystem);
  // Decoding normalises the entry: the blank inside "BASE DATA" goes, and the type HAR becomes
  // har. The raw line in the list keeps its blank.
  EXPECT_EQ(R().KesFileDetails[3]->KESLogName, "BASEDATA");
  EXPECT_EQ(R().KesFileDetails[3]->KesFileType, "har");
  // The description comes from the line after the entry and is cut at 80 characters. The terminal
  // gets a fixed text instead, and SUMMARY, followed by a blank line, gets an empty one.
  EXPECT_EQ(R().KesFileDetails[3]->KesLabellingInfo.size(), 80u);
  EXPECT_EQ(R().KesFileDetails[4]->KesLabellingInfo, "Data read from terminal");
  EXPECT_EQ(R().KesFileDetails[5]->KesLabellingInfo, "");
  EXPECT_FALSE(R().KesFileDetails[5]->IsInput);
}

TEST_F(ModelTest, DinFileMessagesAsATable) {
  struct Case {
    std::string din;
    std::string error;  // empty: reads
  };
  // Logical names are matched without regard to case, so "basedata" finds BASEDATA. A case with an
  // empty error must read without a message; for the others the text is the start of the message,
  // to which the check adds the file name and the closing sentence.
  const std::vector<Case> cases = {
      {"file basedata key ABCD;", ""},
      {"! comment\r\n\r\nfile PARAMS role constant-input ;", ""},
      {"file basedata key", "A line containing \"key\" does not end with \";\""},
      {"key ABC;", "Expected \"file\" at start of line but found \"key\""},
      // A ";" may open a line, but a statement needs a file first.
      {app_test::ReadFile(std::string(KX_TESTDATA_DIR) + "/semicolon-first.DIN"),
       "Expected \"file\" at start of line but found \"key\""},
      {"; file params role constant-input ;", "Unexpected word \"file\""},
      {"file NOSUCH key ABC;", "Unknown logical file \"NOSUCH\""},
      {"file basedata key ;", "Expect logical file name after \"key\""},
      {"file params role lagged;", "Unexpected word \"lagged\" (after \"role\")"},
      {"file params lagof NOSUCH;", "Unknown logical file \"NOSUCH\" (after lagof)"},
      {"file params usage NOSUCH 1 2 3;", "Unknown logical file \"NOSUCH\" (after usage)"},
      {"file params usage params 1 2;", "Expect logical file then 3 integers after \"usage\". Only found 2"},
      {"file params colour red;", "Unexpected word \"colour\""},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh state, so that keys, purposes or lags set by one statement
    // cannot help or spoil the next.
    dravol::ResetState();
    R().NumKESfiles = 0;
    for (const char* n : {"BASEDATA", "PARAMS", "SUMMARY"}) {
      // The count is raised before it is used as an index because the details start at 1. The two
      // flags repeat the table of WriteAxt: SUMMARY is the only output and BASEDATA the only
      // updated file.
      ++R().NumKESfiles;
      SetKESfileDetails(*R().KesFileDetails[R().NumKESfiles], n, "har", std::string(n) != "SUMMARY",
                        std::string(n) == "BASEDATA");
    }
    const std::string f = path("model/x.din");
    app_test::WriteFile(f, c.din + "\r\n");
    if (c.error.empty()) {
      EXPECT_TRUE(ReadDinFile(f, R(), 7082)) << c.din;
      continue;
    }
    // Queued only for cases that should be refused; the accepted ones have already moved on, so no
    // unused answer is left waiting for a later message.
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(ReadDinFile(f, R(), 7082)) << c.din;
    EXPECT_EQ(seam->Shown().back().Text, c.error + " in DIN file\r\n" + f + "\r\nUnable to process this DIN file.");
  }
  // A lagged input that is the lag of another file, then validation.
  const std::string f = path("model/y.din");
  // This still uses the three files set up by the last pass of the loop. PARAMS is file 2 and
  // BASEDATA file 1, hence the lag of 1 expected in UserFileDetails[2].
  app_test::WriteFile(f, "file params role lagged-input lagof basedata;\r\n");
  EXPECT_TRUE(ReadDinFile(f, R(), 7082));
  EXPECT_EQ(R().UserFileDetails[2].KesFilePurpose, 2);
  EXPECT_EQ(R().UserFileDetails[2].LagFile, 1);
  // The same statement without "lagof" is valid syntax, so it passes the parser and fails in the
  // validation that follows, which reports in a different form.
  app_test::WriteFile(f, "file params role lagged-input;\r\n");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ReadDinFile(f, R(), 7082));
  EXPECT_EQ(seam->Shown().back().Text, "Problem with Model Information on DIN file\r\n" + f +
                                           "\r\n\r\nFile PARAMS: lagged input must be lag of some file\r\n\r\n"
                                           "Use menu item \"Edit Dynamic Info File\" under the File menu to fix "
                                           "the problem.");
  // A missing DIN file: the defaults stand.
  EXPECT_TRUE(ReadDinFile(path("model/none.din"), R(), 7082));
  EXPECT_EQ(R().UserFileDetails[1].KeyName, "BAS");
}

TEST_F(ModelTest, TableHelpersAndCellFilesInOtherCase) {
  app_test::WriteFile(path("work/run98.cls"), "exogenous x;\n");
  // Row 0 holds the common entries. In these checks [0][1] answers for the closure of sim type 1
  // and [0][4] for the shocks of sim type 3, so the column is not simply the sim type. The cell
  // holds a bare name, and the result is the file as spelt on disk: RUN98 gives run98.cls.
  R().CMFbits[0][1] = "RUN98";
  EXPECT_EQ(CommonClosureFileName(R(), 1), "run98.cls");
  EXPECT_EQ(CommonClosureFileName(R(), 3), "");
  R().CMFbits[0][4] = "pol";
  app_test::WriteFile(path("work/pol.PSH"), "shock x = 1;\n");
  EXPECT_EQ(CommonShocksFileName(R(), 3), "pol.PSH");
  EXPECT_EQ(CommonShocksFileName(R(), 2), "");
  // A "?" in the row of a single step names no file of its own. With the last argument true the
  // common shocks file stands in for it; with false the result is empty.
  R().CMFbits[3][4] = "?";
  EXPECT_EQ(ExtraShockFile(R(), 3, true), "pol.PSH");
  EXPECT_EQ(ExtraShockFile(R(), 3, false), "");
  EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/RUN98.CLS")), path("work/run98.cls"));
  EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/other.cls")), path("work/other.cls"));
  // Must come after the lookups above, which need a single match. With run98.cls and Run98.Cls
  // both present the choice is ambiguous, so the name comes back as it was asked for. This needs a
  // case-sensitive file system.
  app_test::WriteFile(path("work/Run98.Cls"), "two spellings");
  EXPECT_EQ(kxsysutils::ResolveNameCase(path("work/RUN98.CLS")), path("work/RUN98.CLS"));  // not single

  // Row -1 holds the start files. "N/A" is an entry that means none, and it must not be taken for
  // a file name.
  R().CMFbits[-1][1] = "N/A";
  EXPECT_EQ(CMFStartFile(R(), 1), "");
  R().CMFbits[-1][4] = "CMFSTARTP";
  R().CMFbitsFileName[-1][4] = "CMFSTARTP";
  app_test::WriteFile(path("work/cmfstartp"), "file a = b;\n");
  EXPECT_EQ(CMFStartFile(R(), 3), path("work/cmfstartp"));
  EXPECT_EQ(GetOldCMFStartFileName("/w", 2), "/w/CMFSTARTR");
  EXPECT_EQ(GetOldCMFStartFileName("/w", 0), "/w/CMFSTART");
  // Sim type 3 has its typed file, cmfstartp, on disk in small letters. Sim type 1 has none, and
  // since the plain name is not accepted in the next call, that result is empty.
  EXPECT_EQ(OldCMFStartFile(path("work"), 3, true, true), path("work/cmfstartp"));
  EXPECT_EQ(OldCMFStartFile(path("work"), 1, true, false), "");

  // Blanks are removed everywhere, not just at the ends, so " 1 2 3 " reads as 123. Empty or
  // non-numeric text gives the default.
  EXPECT_EQ(SafeStrToInt(" 1 2 3 ", 9), 123);
  EXPECT_EQ(SafeStrToInt("", 9), 9);
  EXPECT_EQ(SafeStrToInt("x", 9), 9);
  R().NumYear = 5;
  TSimYearArray a{}, b{}, c{}, d{};
  SetSimArraysNothingToDo(R(), a, b, c, d);
  // With 5 years the starts become 7 and the ends 0. A loop from start to end then has no steps,
  // which is how "nothing to do" is expressed.
  EXPECT_EQ(a, (TSimYearArray{7, 7, 7}));
  EXPECT_EQ(d, (TSimYearArray{0, 0, 0}));
  app_test::WriteFile(path("work/t.ini"), "[E]\r\nTime Unit=Quarter\r\n[F]\r\nTime Unit=month\r\n");
  // "Quarter" is not a unit the reader accepts here, so it falls back to "year"; "month" is taken
  // as it stands.
  EXPECT_EQ(GetTimeUnitFromIni(path("work/t.ini"), "E"), "year");
  EXPECT_EQ(GetTimeUnitFromIni(path("work/t.ini"), "F"), "month");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(IsModel(""));
  EXPECT_EQ(Dialog(0).Text, "Please select a model first.");
}

TEST_F(ModelTest, FirstPeriodInputChecks) {
  app_test::WriteFile(path("a/x.har"), "1");
  app_test::WriteFile(path("b/x.har"), "2");
  dravol::State& s = dravol::state;
  // The contents differ, but the refusal rests on the names alone: two folders, one file name
  // x.har.
  s.FirstYearInputFilesListBox = {TFirstPeriodFile{"ONE", path("a/x.har"), ""},
                                  TFirstPeriodFile{"TWO", path("b/x.har"), ""}};
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(AreInputDataFilesSelected(false));
  EXPECT_EQ(Dialog(0).Text, "There is a problem in the Data part of the Model/Data page.\r\n"
                            "Two of the first-period input files, namely:\r\n    " +
                                path("a/x.har") + "\r\n    " + path("b/x.har") +
                                "\r\nare in different folders, but have the same name:\r\n    x.har\r\n"
                                "Dravolin does not allow this:\r\n"
                                "    you must fix the problem before you can run a simulation.");
  EXPECT_FALSE(s.SaveDataFilesButton);
  // Missing files: No to All asks once; the lines show "??".
  s.FirstYearInputFilesListBox = {TFirstPeriodFile{"ONE", path("gone1.har"), ""},
                                  TFirstPeriodFile{"T W O", path("gone2.har"), ""},
                                  TFirstPeriodFile{"OK", path("a/x.har"), ""}};
  seam->Answer(wnd::mrNoToAll);
  EXPECT_FALSE(AreInputDataFilesSelected(false));
  EXPECT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(1).Text, "Message about the Data part of Model/Data page.\r\nThe file " + path("gone1.har") +
                                "\r\n (associated with logical file ONE) no longer exists.\r\n"
                                "Do you wish to specify this file again?");
  EXPECT_EQ(FirstPeriodFileText(s.FirstYearInputFilesListBox[1]), "File T W O = ?? ; ");
  s.FirstYearInputFilesListBox = {TFirstPeriodFile{"OK", path("a/x.har"), ""}};
  EXPECT_TRUE(AreInputDataFilesSelected(true));
  EXPECT_TRUE(s.SaveDataFilesButton);
}

TEST_F(ModelTest, CheckOfTheModelsFileDetails) {
  EXPECT_TRUE(CheckModelFileDetailsAreOk());
  // The untouched record has just passed, so this one-character key, below the minimum of 3, is
  // the sole cause of the refusal.
  R().UserFileDetails[1].KeyName = "F";
  model.ModelFileName = model_file;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckModelFileDetailsAreOk());
  EXPECT_EQ(Dialog(0).Text, "Problem with information on \"Other files\" page.\r\n\r\nFile FID: needs key at least 3 "
                            "chars long\r\n\r\nYou may need to use a Dynamic Info File to fix this problem.\r\n"
                            "See menu item \"Edit Dynamic Info File\" under the File menu.");
  EXPECT_FALSE(std::filesystem::exists(model_file + ".DIN"));  // no placeholder from this check
}

TEST_F(ModelTest, ReleaseVersionsAsATable) {
  model.ModelFileName = model_file;
  kestypes::TKXVersionInfo v;
  // A default version record has nothing marked as known, and an unknown release is accepted.
  // NoReportFile relies on the same rule.
  EXPECT_TRUE(IsKXVerOkLongFileNames(v));
  v.KXVerKnown = v.CompilerKnown = true;
  v.KXVer = 70000;
  v.CompilerName = "GF64";
  EXPECT_TRUE(IsKXVerOkLongFileNames(v));
  // One below 70000, which passed just before, so the limit itself is included. Two answers are
  // queued because the refusal is followed by the notice that the model was cleared.
  v.KXVer = 69999;
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(IsKXVerOkLongFileNames(v));
  EXPECT_NE(Dialog(0).Text.find("This program was not made with Kestran Release 7.0 or later."), std::string::npos);
  EXPECT_EQ(Dialog(1).Text, "The Model shown on the Model/Data page has been cleared.\r\nPlease select a new model.");
  EXPECT_EQ(model.ModelFileName, "");
  EXPECT_EQ(dravol::state.ActivePage, 1);
  // The release is put back to an accepted value so that only the compiler can cause the next
  // refusal.
  v.KXVer = 70000;
  v.CompilerName = "f77l3";
  // The name was cleared by the first refusal. The .fvs extension changes the wording: the message
  // speaks of the Falvor and not of "this program", since a statement file is run by a separate
  // solver.
  model.ModelFileName = model_file + ".fvs";
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(IsKXVerOkLongFileNames(v));
  EXPECT_NE(Dialog(2).Text.find("The Falvor you are using was made with F77L3."), std::string::npos);
}

// The release check runs the built solver program.
TEST_F(ModelTest, ReleaseCheckRunsTheSolver) {
  model.ModelFileName = KX_VOSKUV7_DV;
  // Both files exist beforehand with entries of their own, so the test can see the release and
  // compiler being added; the last check on app.ds1 shows that Model Name survives.
  app_test::WriteFile(path("keep/Dravolin.ini"), "[Options]\r\nDravolVersion=382\r\n");
  app_test::WriteFile(path("work/app.ds1"), "[Environment]\r\nModel Name=demo\r\n");
  EXPECT_TRUE(CheckModelRelease()) << (seam->Shown().empty() ? "" : seam->Shown()[0].Text);
  EXPECT_TRUE(seam->Shown().empty());
  const kestypes::TKXVersionInfo& v = model.ModelProgVersionInfo;
  EXPECT_TRUE(v.KXVerKnown);
  EXPECT_GT(v.KXVer, 70000);
  EXPECT_EQ(v.CompilerName, "GF64");
  const std::string rpt = app_test::ReadFile(path("temp/chkmodel.rpt"));
  EXPECT_NE(rpt.find("Compiler = GF64"), std::string::npos);
  for (const std::string& f : {path("keep/Dravolin.ini"), path("work/app.ds1")}) {
    const std::string text = app_test::ReadFile(f);
    EXPECT_NE(text.find("Simulation Program KX Release=" + std::to_string(v.KXVer)), std::string::npos) << f;
    EXPECT_NE(text.find("Simulation Program Compiler=GF64"), std::string::npos) << f;
  }
  EXPECT_NE(app_test::ReadFile(path("work/app.ds1")).find("Model Name=demo"), std::string::npos);
  // A second check while one runs does nothing.
  model.ReleaseCheckRunning = true;
  EXPECT_FALSE(CheckModelRelease());
}

TEST_F(ModelTest, StaleReportThatCannotBeDeleted) {
  model.ModelFileName = KX_VOSKUV7_DV;
  // A folder with something in it stands where the report should go, and a plain file delete
  // cannot remove it. The check must stop here, or an old report could be taken for the new one.
  std::filesystem::create_directories(path("temp/chkmodel.rpt/inside"));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckModelRelease());
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "Failed to check model version !\r\nUnable to delete file " + path("temp/chkmodel.rpt"));
  // The flag has to be cleared on this failure path too, because a flag left set makes every later
  // check return false at once.
  EXPECT_FALSE(model.ReleaseCheckRunning);
}

}  // namespace

namespace {

class ReleaseCheckTest : public ModelTest {};

// Cancel in the wait window ends the solver and the check.
TEST_F(ReleaseCheckTest, CancelEndsTheCheck) {
  const std::string slow = path("model/slow");
  // With exec the sleep replaces the shell, so ending the started process ends the sleep itself
  // and leaves no child running.
  app_test::WriteFile(slow, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(slow.c_str(), 0755);
  // Cancel is set before the program starts, so the wait finds it already requested. The 10 second
  // limit lies well under the 30 second sleep, which shows that the program was ended and not
  // waited for.
  waitform::WaitForm()->AbortWait = true;
  const auto started = std::chrono::steady_clock::now();
  const kxgenfunc::TResult<> r = ProcessReleaseCheck(path("temp"), slow, "chkmodel");
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "Release check unsuccessful");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // The wait window is shared, so a flag left set would cancel the wait of a later check as well.
  waitform::WaitForm()->AbortWait = false;
  // The stored input asks for the report only.
  EXPECT_EQ(app_test::ReadFile(path("temp/chkmodel.sti")),
            "rpt\r\n" + path("temp/chkmodel.rpt") + "\r\n \r\nxxxxxx\r\n");
}

// A program that leaves no report: the missing report is explained and the
// unknown release is accepted.
TEST_F(ReleaseCheckTest, NoReportFile) {
  // The program exits with success, so the missing report is the only sign of trouble.
  Exe(model_file);
  model.ModelFileName = model_file;
  seam->Answer(wnd::mrOk);
  EXPECT_TRUE(CheckModelRelease());
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text.rfind("The program\r\n  " + model_file + "\r\ndid not produce the expected Report File", 0),
            0u);
  EXPECT_FALSE(model.ModelProgVersionInfo.KXVerKnown);
}

}  // namespace

namespace {

class ModelOptionsTest : public ModelTest {};

// The model group of the options file: the solver program, its versions and
// whether sims run through a batch file.
TEST_F(ModelOptionsTest, ModelFromTheOptionsFile) {
  Exe(model_file);
  WriteAxt(model_file + ".axt", kStamp);
  const std::string ini = path("keep/Dravolin.ini");
  // The file claims "Not winconsole exe=1", but release 121003 with compiler GF64 overrules it:
  // the box ends up unticked and no batch file is used.
  app_test::WriteFile(ini, "[Environment]\r\nModel=" + model_file +
                               "\r\nModel Name=demo\r\nSimulation Program KX Release=121003\r\n"
                               "Simulation Program Compiler=GF64\r\nNot winconsole exe=1\r\n");
  bool re = false;
  ReadIniOptions(ini, false, true, false, false, re);
  EXPECT_EQ(model.ModelFileName, model_file);
  // For a model that is itself a program the two names are equal. For the .fvs file below they
  // differ: the model stays the statement file and the program is falvor in the program folder.
  EXPECT_EQ(model.SimProgramName, model_file);
  EXPECT_EQ(model.ModelName, "demo");
  EXPECT_EQ(model.ModelDir, model_dir);
  EXPECT_EQ(dravol::state.DataFilesFolder, model_dir);
  EXPECT_EQ(model.ModelProgVersionInfo.KXVer, 121003);
  EXPECT_FALSE(dravol::state.NotWinconsoleExeCheckBox);  // a console program of release 7 or later
  EXPECT_FALSE(runeng::engine.UseBatForSim);

  // A statement file runs under the interpreting solver.
  const std::string fvs = model_dir + "/stmt.fvs";
  app_test::WriteFile(fvs, "statements");
  // A statement file has its table under .fvt instead of .axt; removing that one file later is
  // enough to make the options reader drop the model.
  WriteAxt(model_dir + "/stmt.fvt", kStamp);
  Exe(path("prog/falvor"));
  app_test::WriteFile(ini, "[Environment]\r\nModel=" + fvs + "\r\n");
  ReadIniOptions(ini, false, true, false, false, re);
  EXPECT_EQ(model.ModelFileName, fvs);
  EXPECT_EQ(model.SimProgramName, path("prog/falvor"));
  // A model whose companions are missing is forgotten.
  std::filesystem::remove(model_dir + "/stmt.fvt");
  ReadIniOptions(ini, false, true, false, false, re);
  EXPECT_EQ(model.ModelFileName, "");
  // With the model gone the data folder falls back to the program folder, so it does not go on
  // pointing at the forgotten model's folder.
  EXPECT_EQ(dravol::state.DataFilesFolder, path("prog"));
}

}  // namespace
