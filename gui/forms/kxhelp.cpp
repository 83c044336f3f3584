#include "gui/forms/kxhelp.h"

#include <algorithm>
#include <array>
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
  plat::proc::spawn_result s = plat::proc::spawn(r);
  if (s.error == 0) plat::proc::close_handle(s.handle);
}

namespace {

struct TContextRow {
  int Context;
  int Page;  // index into kPages
};

// The dialogs' contexts whose page has a section of its own for them.
struct TSectionRow {
  int Context;
  const char* Heading;
};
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
constexpr std::array<THelpPage, 22> kPages = {{
    {"index.md", "Contents"},                       // 0
    {"introduction.md", "Introduction page"},       // 1
    {"model-data.md", "Model / Data page"},         // 2
    {"sim-page.md", "Sim Overview page"},       // 3
    {"closure-shock.md", "Closure / Shock page"},   // 4
    {"results.md", "Results page"},                 // 5
    {"file-menu.md", "File menu"},                  // 6
    {"zip-menu.md", "Zip menu"},                    // 7
    {"tasks-menu.md", "Tasks menu"},                // 8
    {"view-menu.md", "View menu"},                  // 9
    {"options-menu.md", "Options menu"},            // 10
    {"run-preferences.md", "Run Preferences menu"},  // 11
    {"rational-expectations.md", "Rational expectations"},  // 12
    {"solution-methods.md", "Solution methods"},    // 13
    {"closure-checks.md", "Checking closures and shocks"},  // 14
    {"running-jobs.md", "Running jobs"},            // 15
    {"accuracy.md", "Accuracy summaries"},          // 16
    {"calculator.md", "Percentage-change calculator"},  // 17
    {"sensitivity.md", "Systematic sensitivity analysis"},  // 18
    {"whats-new.md", "What's new"},                 // 19
    {"other-files.md", "Other files page"},         // 20
    {"sim-description.md", "Simulation description"},  // 21
}};

// Every help context the program asks for, in increasing order.
constexpr TContextRow kContexts[] = {
    {102, 12},   {108, 12},   {599, 1},    {700, 15},   {993, 9},    {5432, 2},   {6803, 2},   {6804, 2},
    {7000, 0},   {7002, 4},   {7003, 10},  {7006, 2},   {7007, 2},   {7009, 3},   {7012, 20},  {7015, 4},
    {7017, 4},   {7018, 4},   {7019, 14},  {7021, 5},   {7022, 6},   {7030, 6},   {7031, 6},   {7032, 7},
    {7033, 7},   {7034, 7},   {7035, 7},   {7036, 6},   {7037, 8},   {7038, 14},  {7039, 14},  {7041, 9},
    {7042, 10},  {7043, 10},  {7044, 11},  {7045, 0},   {7046, 11},  {7047, 10},  {7049, 2},   {7058, 2},
    {7059, 7},   {7065, 15},  {7067, 0},   {7073, 0},   {7079, 10},   {7080, 4},   {7082, 15},  {7083, 5},
    {7084, 5},   {7085, 1},   {7087, 7},   {7088, 19},  {7090, 9},   {7092, 7},   {7093, 5},   {7094, 11},
    {7095, 14},  {7101, 11},  {7102, 15},  {7103, 11},  {7105, 8},   {7106, 7},   {7107, 15},  {7108, 8},
    {7109, 8},   {7110, 10},  {7112, 10},  {7114, 15},  {7115, 16},  {7116, 11},  {7117, 15},  {7118, 15},
    {7120, 6},   {7121, 0},   {7122, 0},   {7124, 11},  {7126, 15},  {7127, 15},  {7128, 5},   {7129, 21},
    {7130, 7},   {7131, 7},   {7132, 7},   {7133, 3},   {7134, 15},  {7135, 7},   {7136, 11},  {7137, 13},
    {7138, 15},  {7139, 15},  {7140, 7},   {7142, 11},  {7143, 11},  {7144, 7},   {7145, 11},  {7146, 5},
    {7147, 11},  {7148, 11},  {7153, 10},  {7154, 2},   {7155, 6},   {7156, 7},   {7157, 9},   {7158, 7},
    {7159, 11},  {7161, 6},   {7162, 6},   {7171, 18},  {7172, 18},  {7173, 18},  {7174, 18},  {7176, 18},
    {7180, 11},  {7181, 8},   {7182, 14},  {7185, 17},  {9001, 18},  {9007, 18},  {9016, 18},  {9017, 18},
    {9033, 18},  {9399, 15},  {10029, 6},  {65609, 13}, {637215, 6},
};

}  // namespace

THelpPage HelpPageOf(int help_context) {
  const auto* end = std::end(kContexts);
  const auto* it = std::lower_bound(std::begin(kContexts), end, help_context,
                                    [](const TContextRow& r, int c) { return r.Context < c; });
  if (it == end || it->Context != help_context) return {nullptr, nullptr};
  return kPages[static_cast<std::size_t>(it->Page)];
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
  if (!HelpFoldersOverride.empty()) return HelpFoldersOverride;
  // Beside the program (the build tree), else in the installation's data
  // folder: the program folder is <prefix>/lib/dravolin.
  const fs::path dir = fs::path(plat::sys::program_file()).parent_path();
  return {(dir / "help").string(), (dir.parent_path().parent_path() / "share" / "dravolin" / "help").string()};
}

namespace {
// The page's file in the first folder that has it; "" when none has.
std::string FindPage(const char* file) {
  std::error_code ec;
  for (const std::string& d : HelpFolders()) {
    const fs::path p = fs::path(d) / file;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}
}  // namespace

std::string HelpContentsPage() { return FindPage(kPages[0].File); }

std::string PageFile(int help_context) {
  const THelpPage page = HelpPageOf(help_context);
  if (!page.File) return "";
  const std::string found = FindPage(page.File);
  if (!found.empty()) return found;
  const std::vector<std::string> folders = HelpFolders();
  return folders.empty() ? std::string(page.File) : (fs::path(folders.front()) / page.File).string();
}

std::string TitleOfPage(const std::string& file_name) {
  for (const THelpPage& p : kPages)
    if (file_name == p.File) return p.Title;
  return "";
}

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
    if (!found.empty() && wnd::ShowHelpPage(found, page.Title, &TitleOfPage, section)) return;
    text = "Sorry, cannot find the help page \"" + std::string(page.File) + "\" (" + page.Title + ", " + what + ").";
  }
  workarea::KXMsgDlg(text + "\r\nLooked in:" + where, wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
}
}  // namespace

void ShowHelpContext(int help_context) {
  if (Opener) {
    Opener(HelpTarget(help_context));
    return;
  }
  ShowPage(HelpPageOf(help_context), "help context " + std::to_string(help_context), HelpSectionOf(help_context));
}

void ShowContents() {
  const THelpPage& contents = kPages[0];
  if (Opener) {
    const std::string found = FindPage(contents.File);
    Opener((found.empty() ? std::string(contents.File) : found) + "#contents");
    return;
  }
  ShowPage(contents, "the contents");
}

}  // namespace kxhelp
