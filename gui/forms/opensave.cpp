/*
 * Puts up the toolkit's file chooser and a small message window that can close on a timer. All
 * choosers end in filechoose: the Choose routines fix its options, and the Select routines wrap
 * those into a result with code 0 for a choice and -1 for none. The message window passes through
 * two static pointers, first as the tracked window and, once closed, as the one waiting to be
 * freed. That delay is needed because its own timer may be what closes it.
 */
#include "gui/forms/opensave.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gui/forms/qmutil.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/mainwnd.h"

namespace opensave {

namespace {

// Makes a folder absolute and tidies it by text alone, without resolving links: "/a/b/../c"
// becomes "/a/c". An empty name stays empty, which filechoose relies on to see that no folder was
// given; if the path cannot be made absolute, it is returned as it came.
std::string FullFolder(const std::string& d) {
  if (d.empty()) return d;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(d, ec);
  return ec ? d : p.lexically_normal().string();
}

}  // namespace

// FileName and Files are written only after all checks have passed, so on false both keep what the
// caller had in them.
bool filechoose(std::string& FileName, std::vector<std::string>& Files, bool MultiSelect, bool IsSave,
                int OverwritePrompt, const std::string& InitialFile, const std::string& InitialDir,
                const std::string& Filter, const std::string& Title, int HelpContext, wnd::TForm* /*Owner*/,
                const TCanClose& OnCanClose, const std::string& DefaultExt) {
  wnd::TFileChooserOptions o;
  o.Save = IsSave;
  o.MultiSelect = MultiSelect;
  o.FileMustExist = !IsSave;
  // Only the value 1 asks before overwriting, and only when saving; any other number turns the
  // question off.
  o.OverwritePrompt = IsSave && OverwritePrompt == 1;
  o.HelpContext = HelpContext;
  o.Title = Title;
  o.Filter = Filter;
  o.DefaultExt = DefaultExt;
  o.CanClose = OnCanClose;
  // With "/data/a.sim" and no InitialDir, the chooser starts in "/data" with "a.sim" filled in.
  o.FileName = rtl::ExtractFileName(InitialFile);
  o.InitialDir = FullFolder(InitialDir);
  if (o.InitialDir.empty() && !rtl::ExtractFileDir(InitialFile).empty())
    o.InitialDir = FullFolder(rtl::ExtractFileDir(InitialFile));
  std::vector<std::string> chosen;
  // An empty choice counts as a cancel, which also guards the front() calls below.
  if (!wnd::RunFileChooser(o, chosen) || chosen.empty()) return false;
  // The folder is checked for the first chosen name only.
  if (!qmutil::FileDirOk(chosen.front())) return false;
  FileName = chosen.front();
  Files = chosen;
  return true;
}

bool ChooseFileOpen(std::string& FileName, const std::string& InitialFile, const std::string& InitialDir,
                    const std::string& Filter, const std::string& Title, int HelpContext, wnd::TForm* Owner,
                    const TCanClose& OnCanClose, const std::string& DefaultExt) {
  // Needed by the common routine; with a single choice it holds just the name already in FileName.
  std::vector<std::string> files;
  return filechoose(FileName, files, false, false, 0, InitialFile, InitialDir, Filter, Title, HelpContext, Owner,
                    OnCanClose, DefaultExt);
}

kxgenfunc::TResult<> SelectFileOpen(const std::string& InitialFile, const std::string& InitialDir,
                                    const std::string& Filter, const std::string& Title, int HelpContext,
                                    wnd::TForm* Owner, const TCanClose& OnCanClose, const std::string& DefaultExt) {
  kxgenfunc::TResult<> r;
  std::string f;
  const bool ok = ChooseFileOpen(f, InitialFile, InitialDir, Filter, Title, HelpContext, Owner, OnCanClose, DefaultExt);
  if (!ok) f.clear();
  r.SetResult(ok, ok ? 0 : -1, f, rtl::Variant(f));
  return r;
}

bool ChooseFilesOpen(std::vector<std::string>& Files, const std::string& InitialFile, const std::string& InitialDir,
                     const std::string& Filter, const std::string& Title, int HelpContext, wnd::TForm* Owner,
                     const TCanClose& OnCanClose) {
  std::string first;
  // The first name is dropped because it is also in Files. No default extension is passed on.
  return filechoose(first, Files, true, false, 0, InitialFile, InitialDir, Filter, Title, HelpContext, Owner,
                    OnCanClose, "");
}

kxgenfunc::TResult<std::vector<std::string>> SelectFilesOpen(const std::string& InitialFile,
                                                              const std::string& InitialDir,
                                                              const std::string& Filter, const std::string& Title,
                                                              int HelpContext, wnd::TForm* Owner,
                                                              const TCanClose& OnCanClose) {
  kxgenfunc::TResult<std::vector<std::string>> r;
  std::vector<std::string> files;
  const bool ok = ChooseFilesOpen(files, InitialFile, InitialDir, Filter, Title, HelpContext, Owner, OnCanClose);
  r.SetResult(ok, ok ? 0 : -1, "", ok ? files : std::vector<std::string>{});
  return r;
}

bool ChooseFileSave(std::string& FileName, int OverwritePrompt, const std::string& InitialDir,
                    const std::string& Filter, const std::string& Title, int HelpContext, wnd::TForm* Owner,
                    const TCanClose& OnCanClose, const std::string& DefaultExt) {
  std::vector<std::string> files;
  // A copy, because filechoose takes InitialFile by reference: passing FileName for both would
  // make its input and its output the same string.
  const std::string initial = FileName;
  return filechoose(FileName, files, false, true, OverwritePrompt, initial, InitialDir, Filter, Title, HelpContext,
                    Owner, OnCanClose, DefaultExt);
}

kxgenfunc::TResult<> SelectFileSave(int OverwritePrompt, const std::string& InitialFile,
                                    const std::string& InitialDir, const std::string& Filter,
                                    const std::string& Title, int HelpContext, wnd::TForm* Owner,
                                    const TCanClose& OnCanClose, const std::string& DefaultExt) {
  kxgenfunc::TResult<> r;
  std::string f = InitialFile;
  const bool ok = ChooseFileSave(f, OverwritePrompt, InitialDir, Filter, Title, HelpContext, Owner, OnCanClose,
                                 DefaultExt);
  // Makes sure that a cancelled save reports the initial name, whatever the chooser routine did
  // with f.
  if (!ok) f = InitialFile;
  r.SetResult(ok, ok ? 0 : -1, f, rtl::Variant(f));
  return r;
}

}  // namespace opensave

namespace tempdlg {

namespace {

// The message window: a bordered panel filling it with the centred text.
class TTempMessage : public wnd::TForm {
 public:
  // The panel covers the whole client area and the label keeps 4 pixels free on each side: 284 - 8
  // = 276 and 64 - 8 = 56.
  TTempMessage() {
    Name = "TempMessage";
    SetClientSize(284, 64);
    Panel1 = new wnd::TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(0, 0, 284, 64);
    Label1 = new wnd::TLabel(Panel1);
    Label1->Name = "Label1";
    Label1->WordWrap = true;
    Label1->AutoSize = false;
    Label1->SetBounds(4, 4, 276, 56);
    // Closes whatever window is tracked at that moment, so it does not need the window's own
    // pointer.
    Timer1.OnTimer = [] { CloseTempMessage(); };
  }
  wnd::TPanel* Panel1;
  wnd::TLabel* Label1;
  // Part of the window, so deleting the window destroys the timer too; this is why the timer's
  // call must not free it.
  wnd::TTimer Timer1;
};

// Plain pointers: a window still open when the program ends is left to the
// end of the process, after the toolkit.
TTempMessage*& Tracked() {
  static TTempMessage* t = nullptr;
  return t;
}
// The window that is hidden but not yet deleted; at most one waits here.
TTempMessage*& Closed() {
  static TTempMessage* t = nullptr;
  return t;
}
// The pointer is reset after the delete, so a second call does nothing.
void FreeClosed() {
  delete Closed();
  Closed() = nullptr;
}

}  // namespace

void ShowTempMessage(wnd::TForm* AOwner, const std::string& Text, const std::string& Caption, int TimeoutMs) {
  // A window left from an earlier close is freed here, before the new one is built.
  FreeClosed();
  // Owned by the unique_ptr until release at the end, so an exception on the way does not leak the
  // window.
  auto f = std::make_unique<TTempMessage>();
  wnd::TFont font = wnd::DefaultFont();
  // Two more than the menu font's size, taken without its sign: both 9 and -9 give 11.
  font.SetSize(std::abs(wnd::MenuFont().Size()) + 2);
  f->SetFont(font);
  f->SetCaption(" " + Caption);
  f->Label1->SetCaption(Text);
  f->CentreOn(AOwner ? AOwner->Handle() : 0);
  if (TimeoutMs >= 1) {
    f->Timer1.Interval = TimeoutMs;
    f->Timer1.SetEnabled(true);
  }
  f->Show();
  // Lets the window be drawn at once, even if the caller goes on with long work and handles no
  // messages.
  wnd::ProcessMessages();
  // A newer message replaces the tracked one, which closes.
  CloseTempMessage();
  // Must follow the close above, which resets the tracked pointer. From here on the window belongs
  // to that pointer.
  Tracked() = f.release();
}

void CloseTempMessage() {
  // Nothing is open, so closing twice does no harm.
  if (!Tracked()) return;
  // Stopped first, as the hidden window lives on for a while and its timer could otherwise close a
  // later message.
  Tracked()->Timer1.SetEnabled(false);
  Tracked()->Hide();
  // Freed later, outside the call of its own timer.
  FreeClosed();
  // FreeClosed has just emptied this place. Closing A and later B parks A, then deletes A and
  // parks B.
  Closed() = Tracked();
  Tracked() = nullptr;
}

// A window that was closed is no longer given here, even while it still waits to be freed.
wnd::TForm* TempMessage() { return Tracked(); }

}  // namespace tempdlg
