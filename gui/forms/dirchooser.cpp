#include "gui/forms/dirchooser.h"

#include <filesystem>
#include <limits>

#include "gui/forms/workarea.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace dirchooser {

namespace {

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

void Error(wnd::HWND w, const std::string& msg) {
  workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btns(wnd::mbOK), 0, w);
}

}  // namespace

std::string GetCharArrayAsStr(const std::string& chars) {
  std::string r;
  for (char c : chars)
    if (static_cast<unsigned char>(c) >= 32) r += c;
  return r;
}

std::string InvalidFilenameCharsAsStr() {
  // A file name on this system may hold anything but "/" and NUL.
  static const std::string chars = GetCharArrayAsStr(std::string("/\0", 2));
  return chars;
}

bool CommonDirValidationProc(wnd::HWND Wnd, const std::string& Dir, TChooseDirOptions Options,
                             std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent,
                             const TChooseDirValidProc& ValidationProc, bool& MaySelect, bool SkipCallerValidation) {
  MaySelect = true;
  std::error_code ec;
  if (Dir.empty() || !fs::is_directory(Dir, ec)) {
    MaySelect = false;
    if (Options & cdoPromptFolderCreate) {
      if (workarea::KXMsgDlg("Selected directory does not exist.\r\nWould you like to create directory:\r\n" + Dir,
                             wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0, Wnd) != wnd::mrYes)
        return MaySelect;
      fs::create_directories(Dir, ec);
      MaySelect = fs::is_directory(Dir, ec);
    }
    if (!MaySelect) {
      Error(Wnd, "Directory \r\n" + Dir + "\r\n" + "does not exist." + "\r\n" +
                     "Please create it first or select different directory.");
      return MaySelect;
    }
  }
  if (Options & cdoFolderMustBeWriteable) {
    MaySelect = kxsysutils::DirectoryWriteable(Dir, true);
    if (!MaySelect) {
      Error(Wnd, "Selected directory is not writeable.\r\nPlease select different directory.");
      return MaySelect;
    }
  }
  if (Options & cdoFolderMustBeginWithDriveLetter) {
    MaySelect = !Dir.empty() && Dir[0] == '/';
    if (!MaySelect) {
      Error(Wnd, "Selected directory must begin with drive name\r\n followed by \":\\\" (eg C:\\ or D:\\)\r\n"
                 "Please select different directory.");
      return MaySelect;
    }
  }
  if (!SkipCallerValidation) {
    MaySelect = true;
    std::string msg;
    if (ChooserID < std::numeric_limits<std::int32_t>::min() || ChooserID > std::numeric_limits<std::int32_t>::max())
      throw std::range_error("chooser identifier out of range");
    auto id = static_cast<std::int32_t>(ChooserID);
    if (ValidationEvent) {
      ValidationEvent(Dir, id, MaySelect, msg);
    } else if (ValidationProc) {
      ValidationProc(Dir, id, MaySelect, msg);
    }
    if (!MaySelect && !msg.empty()) Error(Wnd, msg);
  }
  return MaySelect;
}

TDirectoryResult ChooseDirectoryCommon(const std::string& Title, wnd::HWND ParentWnd, const std::string& InitialDir,
                                       int HelpCtx, TChooseDirOptions Options, const std::string& Instructions,
                                       std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent,
                                       const TChooseDirValidProc& ValidationProc) {
  TDirectoryResult r;
  std::string saved = plat::sys::current_folder();
  std::string chosen;
  bool ok = wnd::SelectFolder(Title, InitialDir, chosen, HelpCtx, [&](const std::string& d) {
    bool may = false;
    return CommonDirValidationProc(ParentWnd, d, Options, ChooserID, ValidationEvent, ValidationProc, may, false);
  }, Instructions);
  if (!saved.empty()) {
    std::error_code ec;
    fs::current_path(saved, ec);
  }
  if (!ok) return r;
  r.OK = true;
  r.DirSelected = chosen;
  r.DirChanged = StripTrailingSlashes(chosen) != StripTrailingSlashes(InitialDir);
  return r;
}

TDirectoryResult ChooseDirectoryEx(const std::string& Title, wnd::HWND ParentWnd, const std::string& InitialDir,
                                   int HelpCtx, TChooseDirOptions Options, const std::string& Instructions,
                                   std::intptr_t ChooserID, const TChooseDirValidEvent& ValidationEvent) {
  return ChooseDirectoryCommon(Title, ParentWnd, InitialDir, HelpCtx, Options, Instructions, ChooserID,
                               ValidationEvent, nullptr);
}

TDirectoryResult ChooseDirectory(const std::string& Title, const std::string& InitialDir, int HelpCtx,
                                 TChooseDirOptions Options, const std::string& Instructions) {
  return ChooseDirectoryEx(Title, 0, InitialDir, HelpCtx, Options, Instructions, 0, nullptr);
}

bool ChooseDir(std::string& Folder, bool MustBeWriteable, int HelpCtx) {
  TDirectoryResult r =
      ChooseDirectory("Choose Folder", Folder, HelpCtx, MustBeWriteable ? cdoFolderMustBeWriteable : 0, "");
  if (!r.OK) return false;
  std::string d = StripTrailingSlashes(r.DirSelected);
  if (d == StripTrailingSlashes(Folder)) {
    workarea::KXMsgDlg("Output directory is unchanged", wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
    return false;
  }
  if (MustBeWriteable && !kxsysutils::DirectoryWriteable(d, true)) {
    workarea::KXMsgDlg("You cannot write to directory:" + d, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
    return false;
  }
  Folder = d;
  return true;
}

}  // namespace dirchooser
