#include "gui/forms/dirchooser.h"

#include <filesystem>

#include "gui/forms/kit_test_support.h"

namespace fs = std::filesystem;
using namespace dirchooser;

namespace {

class FolderChooser : public kit_test::KitTest {};

TEST_F(FolderChooser, ValidationTable) {
  kit_test::TempDir t;
  const std::string missing = t.str("a/b"), exists = t.str();
  struct Case {
    std::string dir;
    TChooseDirOptions options;
    std::vector<int> answers;  // answers to the dialogs shown, in order
    bool caller_ok;
    bool expected;
    std::vector<std::string> texts;  // the dialogs' texts
  } cases[] = {
      {missing, 0, {wnd::mrOk}, true, false,
       {"Directory \r\n" + missing + "\r\ndoes not exist.\r\nPlease create it first or select different directory."}},
      {missing, cdoPromptFolderCreate, {wnd::mrNo}, true, false,
       {"Selected directory does not exist.\r\nWould you like to create directory:\r\n" + missing}},
      {"/proc", cdoFolderMustBeWriteable, {wnd::mrOk}, true, false,
       {"Selected directory is not writeable.\r\nPlease select different directory."}},
      {".", cdoFolderMustBeginWithDriveLetter, {wnd::mrOk}, true, false,
       {"Selected directory must begin with drive name\r\n followed by \":\\\" (eg C:\\ or D:\\)\r\n"
        "Please select different directory."}},
      {exists, cdoFolderMustBeWriteable | cdoFolderMustBeginWithDriveLetter, {wnd::mrOk}, false, false,
       {"not this one"}},
      {exists, 0, {}, true, true, {}},
      {missing, cdoPromptFolderCreate, {wnd::mrYes}, true, true,
       {"Selected directory does not exist.\r\nWould you like to create directory:\r\n" + missing}},
  };
  for (const Case& c : cases) {
    std::size_t before = seam->Shown().size();
    for (int a : c.answers) seam->Answer(a);
    bool may = false;
    std::vector<std::string> seen;
    TChooseDirValidEvent ev = [&](const std::string& d, std::int32_t id, bool& ok, std::string& msg) {
      seen.push_back(d + "#" + std::to_string(id));
      ok = c.caller_ok;
      if (!ok) msg = "not this one";
    };
    EXPECT_EQ(CommonDirValidationProc(0, c.dir, c.options, 5, ev, nullptr, may, false), c.expected) << c.dir;
    EXPECT_EQ(may, c.expected);
    std::vector<std::string> texts;
    for (std::size_t i = before; i < seam->Shown().size(); ++i) texts.push_back(seam->Shown()[i].Text);
    EXPECT_EQ(texts, c.texts) << c.dir;
  }
  EXPECT_TRUE(fs::is_directory(missing));
  bool may = true;
  EXPECT_TRUE(CommonDirValidationProc(0, exists, 0, 0, nullptr, [](auto&, auto, bool& ok, auto&) { ok = false; },
                                      may, true));  // the caller's check skipped
}

TEST_F(FolderChooser, ChooserStaysOpenUntilAFolderPasses) {
  kit_test::TempDir t;
  seam->AnswerText(t.str("nope"));  // refused: does not exist
  seam->Answer(wnd::mrOk);          // its error message
  seam->AnswerText(t.str());
  TDirectoryResult r = ChooseDirectory("Select Folder", "/", 0, 0, "Pick the folder of the run.");
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.DirSelected, t.str());
  EXPECT_TRUE(r.DirChanged);
  EXPECT_EQ(Dialog(0).Kind, "folder");
  EXPECT_EQ(Dialog(0).Instructions, "Pick the folder of the run.");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Cancel"}));  // no Help for context 0
  seam->AnswerText("", false);
  EXPECT_FALSE(ChooseDirectory("T", t.str(), 4, 0, "").OK);
  EXPECT_EQ(seam->Shown().back().Buttons, (std::vector<std::string>{"OK", "Cancel", "Help"}));
}

TEST_F(FolderChooser, ChooseDirRefusesTheUnchangedFolderWithoutTrailingSlash) {
  kit_test::TempDir t;
  std::string folder = t.str() + "/";
  seam->AnswerText(t.str());
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ChooseDir(folder, true, 0));
  EXPECT_EQ(seam->Shown().back().Text, "Output directory is unchanged");
  EXPECT_EQ(folder, t.str() + "/");
  fs::create_directories(t.str("Sub"));
  seam->AnswerText(t.str("Sub") + "//");
  EXPECT_TRUE(ChooseDir(folder, true, 0));
  EXPECT_EQ(folder, t.str("Sub"));
  seam->AnswerText(t.str("sub"));  // names compare exactly: another folder, which does not exist
  seam->Answer(wnd::mrOk);
  seam->AnswerText("", false);
  EXPECT_FALSE(ChooseDir(folder, false, 0));
  EXPECT_EQ(folder, t.str("Sub"));
}

}  // namespace
