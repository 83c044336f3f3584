/*
 * Turns a help context number into a Markdown page, finds that page on disk and shows it, or
 * reports what was looked for and where. Three constant tables drive this: contexts name pages,
 * pages carry titles, and some contexts also name a section heading. A request goes from the
 * context look-up through the folder search to the help window. When Opener is set, it receives
 * the target text in place of the window or the started program. Nothing is cached, so each
 * request searches the folders afresh.
 */
#include "gui/forms/kxhelp.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <filesystem>

#include "gui/forms/workarea.h"
#include "platform/process/process.h"
#include "platform/system/system.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace kxhelp {

void OpenDocument(const std::string& target) {
  if (Opener) {
    Opener(target);
    return;
  }
  plat::proc::spawn_request r;
  r.program = "xdg-open";
  r.args = {target};
  r.end_with_caller = false;  // the page stays open when the window closes
  plat::proc::spawn_result s = plat::proc::spawn(r);
  // Nothing here waits for the opener to finish, so its handle is given back as soon as the start
  // succeeds.
  if (s.error == 0) plat::proc::close_handle(s.handle);
}

namespace {

// A help context and the file of its page: rows name pages, never their
// places in kPages, so a page added or moved leaves every row as it was.
struct TContextRow {
  int Context;
  const char* Page;  // a File of kPages
};

// The dialogs' contexts whose page has a section of its own for them.
struct TSectionRow {
  int Context;
  const char* Heading;
};
// Searched from the front, so the order is free. A heading is used only when kContexts gives the
// same context a page, so a new row needs its partner there: 7030 has "file-menu.md" in that table
// and "Which parts to load?" in this one.
constexpr TSectionRow kSections[] = {
    {7030, "Which parts to load?"},          {7079, "The temporary folder"},
    {7095, "SOL files for shocks"},
    {7105, "Which periods and sim types to do"},
    {7108, "Which periods and sim types to do"}, {7133, "Which Periods to Omit at the Start"},
    {7161, "Scenarios"},                     {7162, "Scenarios"},
    {7181, "SEQ File to Create"},            {10029, "Scenarios"},
    {637215, "Clean up Working Directory"},
};

// The pages, one per window page, menu and dialog kind.
constexpr THelpPage kPages[] = {
    {"index.md", "Contents"},
    {"introduction.md", "Introduction page"},
    {"model-data.md", "Model / Data page"},
    {"sim-page.md", "Sim Overview page"},
    {"closure-shock.md", "Closure / Shock page"},
    {"results.md", "Results page"},
    {"file-menu.md", "File menu"},
    {"zip-menu.md", "Zip menu"},
    {"tasks-menu.md", "Tasks menu"},
    {"view-menu.md", "View menu"},
    {"options-menu.md", "Options menu"},
    {"run-preferences.md", "Run Preferences menu"},
    {"rational-expectations.md", "Rational expectations"},
    {"solution-methods.md", "Solution methods"},
    {"closure-checks.md", "Checking closures and shocks"},
    {"running-jobs.md", "Running jobs"},
    {"accuracy.md", "Accuracy summaries"},
    {"calculator.md", "Percentage-change calculator"},
    {"sensitivity.md", "Systematic sensitivity analysis"},
    {"whats-new.md", "What's new"},
    {"other-files.md", "Other files page"},
    {"sim-description.md", "Simulation description"},
};
// Must be a File of kPages, because ShowContents dereferences its look-up without a test;
// ContextRowsAreSound checks this at build time.
constexpr const char* kContentsPage = "index.md";

// The row of kPages for a page's file name; null for a name it lacks.
constexpr const THelpPage* PageNamed(std::string_view file) {
  // The string_view makes this a comparison of characters, not of pointers, so letter case counts:
  // "Index.md" would not match.
  for (const THelpPage& p : kPages)
    if (file == p.File) return &p;
  return nullptr;
}

// Every help context the program asks for, in increasing order.
constexpr TContextRow kContexts[] = {
    {102, "rational-expectations.md"},
    {108, "rational-expectations.md"},
    {134, "rational-expectations.md"},
    {599, "introduction.md"},
    {700, "running-jobs.md"},
    {993, "view-menu.md"},
    {5432, "model-data.md"},
    {6803, "model-data.md"},
    {6804, "model-data.md"},
    {7000, "index.md"},
    {7002, "closure-shock.md"},
    {7003, "options-menu.md"},
    {7006, "model-data.md"},
    {7007, "model-data.md"},
    {7009, "sim-page.md"},
    {7012, "other-files.md"},
    {7015, "closure-shock.md"},
    {7017, "closure-shock.md"},
    {7018, "closure-shock.md"},
    {7019, "closure-checks.md"},
    {7021, "results.md"},
    {7022, "file-menu.md"},
    {7030, "file-menu.md"},
    {7031, "file-menu.md"},
    {7032, "zip-menu.md"},
    {7033, "zip-menu.md"},
    {7034, "zip-menu.md"},
    {7035, "zip-menu.md"},
    {7036, "file-menu.md"},
    {7037, "tasks-menu.md"},
    {7038, "closure-checks.md"},
    {7039, "closure-checks.md"},
    {7041, "view-menu.md"},
    {7042, "options-menu.md"},
    {7043, "options-menu.md"},
    {7044, "run-preferences.md"},
    {7045, "index.md"},
    {7046, "run-preferences.md"},
    {7047, "options-menu.md"},
    {7049, "model-data.md"},
    {7058, "model-data.md"},
    {7059, "zip-menu.md"},
    {7065, "running-jobs.md"},
    {7067, "index.md"},
    {7073, "index.md"},
    {7079, "options-menu.md"},
    {7080, "closure-shock.md"},
    {7082, "running-jobs.md"},
    {7083, "results.md"},
    {7084, "results.md"},
    {7085, "introduction.md"},
    {7087, "zip-menu.md"},
    {7088, "whats-new.md"},
    {7090, "view-menu.md"},
    {7092, "zip-menu.md"},
    {7093, "results.md"},
    {7094, "run-preferences.md"},
    {7095, "closure-checks.md"},
    {7101, "run-preferences.md"},
    {7102, "running-jobs.md"},
    {7103, "run-preferences.md"},
    {7105, "tasks-menu.md"},
    {7106, "zip-menu.md"},
    {7107, "running-jobs.md"},
    {7108, "tasks-menu.md"},
    {7109, "tasks-menu.md"},
    {7110, "options-menu.md"},
    {7112, "options-menu.md"},
    {7114, "running-jobs.md"},
    {7115, "accuracy.md"},
    {7116, "run-preferences.md"},
    {7117, "running-jobs.md"},
    {7118, "running-jobs.md"},
    {7120, "file-menu.md"},
    {7121, "index.md"},
    {7122, "index.md"},
    {7124, "run-preferences.md"},
    {7126, "running-jobs.md"},
    {7127, "running-jobs.md"},
    {7128, "results.md"},
    {7129, "sim-description.md"},
    {7130, "zip-menu.md"},
    {7131, "zip-menu.md"},
    {7132, "zip-menu.md"},
    {7133, "sim-page.md"},
    {7134, "running-jobs.md"},
    {7135, "zip-menu.md"},
    {7136, "run-preferences.md"},
    {7137, "solution-methods.md"},
    {7138, "running-jobs.md"},
    {7139, "running-jobs.md"},
    {7140, "zip-menu.md"},
    {7142, "run-preferences.md"},
    {7143, "run-preferences.md"},
    {7144, "zip-menu.md"},
    {7145, "run-preferences.md"},
    {7146, "results.md"},
    {7147, "run-preferences.md"},
    {7148, "run-preferences.md"},
    {7153, "options-menu.md"},
    {7154, "model-data.md"},
    {7155, "file-menu.md"},
    {7156, "zip-menu.md"},
    {7157, "view-menu.md"},
    {7158, "zip-menu.md"},
    {7159, "run-preferences.md"},
    {7161, "file-menu.md"},
    {7162, "file-menu.md"},
    {7171, "sensitivity.md"},
    {7172, "sensitivity.md"},
    {7173, "sensitivity.md"},
    {7174, "sensitivity.md"},
    {7176, "sensitivity.md"},
    {7180, "run-preferences.md"},
    {7181, "tasks-menu.md"},
    {7182, "closure-checks.md"},
    {7185, "calculator.md"},
    {9001, "sensitivity.md"},
    {9007, "sensitivity.md"},
    {9016, "sensitivity.md"},
    {9017, "sensitivity.md"},
    {9033, "sensitivity.md"},
    {9399, "running-jobs.md"},
    {10029, "file-menu.md"},
    {65609, "solution-methods.md"},
    {637215, "file-menu.md"},
};

// Every row names a page of the table and the rows rise, as the look-up's
// binary search needs: a misspelt page name fails the build.
constexpr bool ContextRowsAreSound() {
  if (!PageNamed(kContentsPage)) return false;
  for (std::size_t i = 0; i < std::size(kContexts); ++i) {
    if (!PageNamed(kContexts[i].Page)) return false;
    // Equal neighbours fail as well as falling ones, so a context cannot have two rows: 7030 after
    // 7030 is refused just as 7030 after 7031 is. The test of i keeps the first row from reading
    // before the array.
    if (i > 0 && kContexts[i - 1].Context >= kContexts[i].Context) return false;
  }
  return true;
}
static_assert(ContextRowsAreSound(), "a help context row names no page of kPages, or the rows do not rise");

}  // namespace

THelpPage HelpPageOf(int help_context) {
  const auto* end = std::end(kContexts);
  const auto* it = std::lower_bound(std::begin(kContexts), end, help_context,
                                    [](const TContextRow& r, int c) { return r.Context < c; });
  // The search gives the first row not below the context, which need not be the one asked for:
  // 7010 stops at 7012, and 700000 runs to the end. Both answer with null fields. The end is
  // tested first because there is no row there to read.
  if (it == end || it->Context != help_context) return {nullptr, nullptr};
  // The static_assert above has proved that each row's page is in kPages, so this look-up cannot
  // be null.
  return *PageNamed(it->Page);
}

std::string HelpSectionOf(int help_context) {
  for (const TSectionRow& s : kSections)
    if (s.Context == help_context) return s.Heading;
  return "";
}

std::vector<int> KnownHelpContexts() {
  std::vector<int> r;
  for (const TContextRow& c : kContexts) r.push_back(c.Context);
  return r;
}

std::vector<std::string> HelpFolders() {
  // An override replaces both usual folders instead of adding to them, and its order is the search
  // order.
  if (!HelpFoldersOverride.empty()) return HelpFoldersOverride;
  // Beside the program (the build tree), else in the installation's data
  // folder: the program folder is <prefix>/lib/dravolin.
  const fs::path dir = fs::path(plat::sys::program_file()).parent_path();
  // For a program at /opt/k/lib/dravolin/dravolin, `dir` is /opt/k/lib/dravolin, so the two places
  // are /opt/k/lib/dravolin/help and /opt/k/share/dravolin/help. Both are returned whether or not
  // they exist; FindPage tests for the page itself.
  return {(dir / "help").string(), (dir.parent_path().parent_path() / "share" / "dravolin" / "help").string()};
}

namespace {
// The page's file in the first folder that has it; "" when none has.
std::string FindPage(const char* file) {
  std::error_code ec;
  for (const std::string& d : HelpFolders()) {
    const fs::path p = fs::path(d) / file;
    // With the error_code form a missing or unreadable folder counts as a miss and the search goes
    // on to the next one, where the other form could throw. A folder that bears the page's name is
    // passed over too.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}
}  // namespace

std::string HelpContentsPage() { return FindPage(kContentsPage); }

std::string PageFile(int help_context) {
  const THelpPage page = HelpPageOf(help_context);
  // A context without a page has a null File, which must not reach the path joining in FindPage.
  if (!page.File) return "";
  const std::string found = FindPage(page.File);
  if (!found.empty()) return found;
  // The page is in none of the folders, yet the caller still gets a full path to name. HelpTarget
  // differs here: it falls back to the bare file name.
  const std::vector<std::string> folders = HelpFolders();
  return folders.empty() ? std::string(page.File) : (fs::path(folders.front()) / page.File).string();
}

// Takes a bare file name: "results.md" gives "Results page", while a path that ends in it gives
// "". ShowPage hands this function to the help window by address, so a new signature must suit
// that call too.
std::string TitleOfPage(const std::string& file_name) {
  for (const THelpPage& p : kPages)
    if (file_name == p.File) return p.Title;
  return "";
}

// With results.md found in /h, context 7021 gives "/h/results.md#ctx7021"; found nowhere, it gives
// "results.md#ctx7021". Context 7010 has no row and gives just "#ctx7010".
std::string HelpTarget(int help_context) {
  const std::string anchor = "#ctx" + std::to_string(help_context);
  const THelpPage page = HelpPageOf(help_context);
  if (!page.File) return anchor;
  std::string found = FindPage(page.File);
  return (found.empty() ? std::string(page.File) : found) + anchor;
}

namespace {
// Shows a page of the table in the help window; `what` names the request
// in the message that a missing page gives.
void ShowPage(const THelpPage& page, const std::string& what, const std::string& section = "") {
  std::string where;
  for (const std::string& d : HelpFolders()) where += "\r\n  " + d;
  std::string text;
  if (!page.File) {
    text = "Sorry, there is no help page for " + what + ".";
  } else {
    const std::string found = FindPage(page.File);
    // Returns only when the window reports success. A page that is found but not shown falls
    // through to the same message as a missing one.
    if (!found.empty() && wnd::ShowHelpPage(found, page.Title, &TitleOfPage, section)) return;
    text = "Sorry, cannot find the help page \"" + std::string(page.File) + "\" (" + page.Title + ", " + what + ").";
  }
  workarea::KXMsgDlg(text + "\r\nLooked in:" + where, wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
}
}  // namespace

void ShowHelpContext(int help_context) {
  // Opener gets a target even for a context without a page, and no message is shown then.
  if (Opener) {
    Opener(HelpTarget(help_context));
    return;
  }
  ShowPage(HelpPageOf(help_context), "help context " + std::to_string(help_context), HelpSectionOf(help_context));
}

void ShowContents() {
  const THelpPage& contents = *PageNamed(kContentsPage);
  if (Opener) {
    const std::string found = FindPage(contents.File);
    Opener((found.empty() ? std::string(contents.File) : found) + "#contents");
    return;
  }
  ShowPage(contents, "the contents");
}

}  // namespace kxhelp
