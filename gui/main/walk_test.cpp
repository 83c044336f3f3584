// Every menu item and every button, check box, clickable label and popup
// entry of the main window reaches its command: each is found by walking
// the menu tree and the controls of the window, chosen as the user chooses
// it (every dialog it opens is cancelled), and what it did first is
// compared with the table below. An item without a row fails, and only the
// Introduction page's two buttons, without their text files, may answer
// "Sorry. This is not yet implemented.".
//
// Every form an item opens is walked in its turn, before it is cancelled:
// its buttons, clickable labels and pictures, the first click into an edit
// once left, and the keys the form itself takes (Escape, Ctrl+C), each a
// row "<item> > <control>". A button that neither runs a routine nor closes
// its dialog fails as unconnected. The dialogs no item of the stand-in
// simulation opens (the accuracy grids, the check-closures dialog, the
// documents window, the SSA details form, the job-status and convergence
// overviews of a running job, an archive's item window and the chooser of
// extra files) are opened directly, each from a small state of its own, and
// walked the same way.
//
// Every file and folder chooser the walk meets with a Help button has each
// of its buttons, Cancel too, named on the page its Help opens.
//
// On a display (the ctest entries gui_main_walk_smallest_font and
// gui_main_walk_largest_font) the walk runs with the main window at the
// font size DRAVOLIN_WALK_FONT_SIZE gives, and every page it walks shows
// every text whole, nothing over another, nothing outside its parent.
//
// Set DRAVOLIN_WALK_TABLE=1 to print the rows as they are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "gui/engine/bigjob.h"
#include "gui/engine/closurechecks.h"
#include "gui/data/kxdyndim.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/kxmanual.h"
#include "gui/forms/qmdiag.h"
#include "gui/forms/regenv.h"
#include "gui/main/accruns.h"
#include "gui/main/accsum.h"
#include "platform/window/lists.h"
#include "platform/window/mouse.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/ziplist.h"
#include "gui/ssa/sensforms.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/ssa_test_model.h"
#include "platform/zip/zip.h"

namespace {

// Every text is measured in the fonts the test names, so the walk finds the
// same faults on every machine: before the toolkit starts, fontconfig is
// given only the DejaVu fonts (testdata/fonts.conf), whatever the machine
// has. The whole test program draws with them.
[[maybe_unused]] const bool kFontsPinned = [] {
  ::setenv("FONTCONFIG_FILE", (std::string(KX_TESTDATA_DIR) + "/fonts.conf").c_str(), 1);
  return true;
}();

// What choosing an item did first: the first dialog's kind and the start
// of its caption or text, or "-" when it showed none.
struct TRow {
  const char* name;
  const char* effect;
};

#include "gui/main/walk_table.inc"

class WalkTest : public app_test::StandInWindowTest {
 protected:
  void SetUp() override {
    kxhelp::Opener = [this](const std::string& t) { opened.push_back(t); };
    wnd::SetHelpKeyHandler(&kxhelp::ShowHelpContext);
    // The help pages of the source tree, as installed beside the program.
    kxhelp::HelpFoldersOverride = {KX_HELP_SOURCE};
    StandInWindowTest::SetUp();
    // The sensitivity analysis' help is its page, as at start.
    dravol::state.SSAHelpFile = kxhelp::PageFile(9001);
    // The program's own command processor runs the batch jobs, as at start.
    ::setenv("COMSPEC", KX_CMDPROC, 1);
    if (const char* size = std::getenv("DRAVOLIN_WALK_FONT_SIZE")) {
      dravol::state.FontSize = std::atoi(size);
      form->FormResize();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      do wnd::ProcessMessages();
      while (form->ResizePending() && std::chrono::steady_clock::now() < until);
      // The least size the window allows at that font.
      form->SetClientSize(1, 1);
      form->FormResize();
      do wnd::ProcessMessages();
      while (form->ResizePending() && std::chrono::steady_clock::now() < until);
    }
  }
  void TearDown() override {
    seam.reset();
    if (runeng::engine.BigJobDetails.Running) runeng::StopBigSimJob();
    runeng::engine.BigJobDetails.Running = false;
    kxhelp::Opener = nullptr;
    wnd::SetHelpKeyHandler(nullptr);
    kxhelp::HelpFoldersOverride.clear();
    StandInWindowTest::TearDown();
  }
  // A dialog record in one line: its kind and text (or caption, for forms),
  // the test's own folder named "<dir>".
  std::string Describe(const wnd::DialogRecord& d) const {
    std::string text = d.Kind == "message" || d.Kind == "input" ? d.Text : d.Caption;
    for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "<dir>");
    const std::size_t nl = text.find_first_of("\r\n");
    if (nl != std::string::npos) text.resize(nl);
    if (text.size() > 60) text.resize(60);
    return d.Kind + ": " + text;
  }
  std::string Opened(const std::string& target) const {
    if (target.ends_with("/index.md#contents") || target == "index.md#contents") return "help: contents";
    const std::size_t hash = target.find("#ctx");
    if (hash != std::string::npos) {
      // Every help context the program asks for has its page.
      const int ctx = std::atoi(target.c_str() + hash + 4);
      EXPECT_NE(kxhelp::HelpPageOf(ctx).File, nullptr) << "no help page for context " << ctx;
      return "help: " + target.substr(hash);
    }
    std::string t = target;
    for (std::size_t at; (at = t.find(dir)) != std::string::npos;) t.replace(at, dir.size(), "<dir>");
    return "opens: " + t;
  }

  // What acting on one control of a dialog did: the first dialog it
  // opened, the help or document it asked for, the clipboard it filled, the
  // selection it made, or that it closes the dialog; "-" for nothing seen.
  std::string ItemEffect(wnd::TForm& f, const std::function<void()>& act, wnd::TEdit* edit = nullptr) {
    const std::size_t shown = seam->Shown().size(), asked = opened.size();
    wnd::ClipboardSetText("");
    f.ModalResult = 0;
    try {
      act();
    } catch (const wnd::UnansweredDialog& e) {
      return std::string("unanswered: ") + e.what();
    }
    std::string r = "-";
    if (seam->Shown().size() > shown)
      r = Describe(seam->Shown()[shown]);
    else if (opened.size() > asked)
      r = Opened(opened[asked]);
    else if (!wnd::ClipboardText().empty())
      r = "clipboard";
    else if (edit && !edit->SelectedText().empty())
      r = "selects: " + edit->SelectedText();
    else if (f.ModalResult != 0)
      r = "closes";
    f.ModalResult = 0;
    return r;
  }

  // The help page an effect opened ("help: #ctx<n>"), or "" for none.
  static std::string PageOfEffect(const std::string& effect) {
    if (effect.rfind("help: #ctx", 0) != 0) return "";
    const char* file = kxhelp::HelpPageOf(std::atoi(effect.c_str() + 10)).File;
    return file ? file : "";
  }

  // A caption as a help page quotes it: without the accelerator's "&",
  // blanks at its ends and a closing colon or dots.
  static std::string Plain(std::string t) {
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '&' && i + 1 < t.size()) ++i;
      r += t[i];
    }
    auto trim = [](std::string& x) {
      while (!x.empty() && (x.back() == ' ' || x.back() == ':' || x.back() == '.' || x.back() == '?')) x.pop_back();
      while (!x.empty() && x.front() == ' ') x.erase(0, 1);
    };
    trim(r);
    for (std::size_t at; (at = r.find("  ")) != std::string::npos;) r.erase(at, 1);
    return r;
  }
  // A choice by its name: without what a closing bracket adds to it ("Liu"
  // of "Liu (solve the model 9 times)").
  static std::string Named(const std::string& t) {
    std::string r = Plain(t);
    const std::size_t open = r.rfind(" (");
    if (!r.empty() && r.back() == ')' && open != std::string::npos) r.resize(open);
    return r;
  }
  // The texts a person reads on a control: its caption, a radio group's
  // items, a grid's cells.
  // A clickable label names its subject before what it shows ("Model
  // (click for details): ..."): that subject, as Plain gives it.
  static std::string Subject(const wnd::TLabel& l) { return Plain(l.Caption().substr(0, l.Caption().find(" ("))); }
  void Captions(const wnd::TControl* c, std::set<std::string>& into) const {
    if (dynamic_cast<const wnd::TEdit*>(c)) return;
    into.insert(Plain(c->Caption()));
    if (auto* l = dynamic_cast<const wnd::TLabel*>(c); l && l->OnClick) into.insert(Subject(*l));
    if (dynamic_cast<const wnd::TCheckBox*>(c)) into.insert(Named(c->Caption()));
    if (auto* g = dynamic_cast<const wnd::TRadioGroup*>(c))
      for (const std::string& i : g->Items()) into.insert({Plain(i), Named(i)});
    if (auto* g = dynamic_cast<const wnd::TStringGrid*>(c))
      for (int row = 0; row < g->RowCount(); ++row)
        for (int col = 0; col < g->ColCount(); ++col) into.insert(Plain(g->Cell(col, row)));
  }
  // The entries of a popup menu the user can see.
  void MenuCaptions(const wnd::TMenuItem* m, std::set<std::string>& into) const {
    for (int k = 0; k < m->Count(); ++k) {
      if (!m->Item(k)->Visible) continue;
      into.insert(Plain(m->Item(k)->Caption));
      MenuCaptions(m->Item(k), into);
    }
  }
  // The entries of a menu of the bar as the user sees them: each menu
  // opened (its rules decide what shows), the entries drawn visible.
  void ShownMenuCaptions(wnd::TMenuItem* m, std::set<std::string>& into) {
    form->MainMenu1->Open(m);
    for (int k = 0; k < m->Count(); ++k) {
      wnd::TMenuItem* i = m->Item(k);
      wnd::TMainMenu::TShownItem shown;
      if (!form->MainMenu1->Shown(i, shown) || !shown.Visible) continue;
      into.insert(Plain(shown.Caption));
      // A submenu shows its choice of the moment in brackets after its name.
      if (const std::size_t open = shown.Caption.find(" ["); open != std::string::npos && shown.Caption.back() == ']')
        into.insert(Plain(shown.Caption.substr(0, open)));
      if (i->Count() > 0) ShownMenuCaptions(i, into);
    }
  }
  // Every text the walk read, by its place: "page:<n>", "menu:<name>",
  // "popup:<name>" and "form:<caption>".
  std::map<std::string, std::set<std::string>> captionsAt;
  // The texts of the forms whose Help button opens a help page, by page.
  std::map<std::string, std::set<std::string>> textsOfPage;
  // The file and folder choosers with a Help button, by the page it opens:
  // each chooser's title and its buttons.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> choosersOf;
  std::map<std::string, std::set<std::string>> chooserTextsOf;
  // A chooser's Help and F1 open its page: the page reads its buttons and
  // title as the window's (as it reads a form's).
  void NoteChoosers() {
    for (const wnd::DialogRecord& d : seam->Shown()) {
      if ((d.Kind != "open" && d.Kind != "save" && d.Kind != "folder") || d.HelpContext <= 0) continue;
      const char* page = kxhelp::HelpPageOf(d.HelpContext).File;
      if (!page) continue;
      std::set<std::string>& about = chooserTextsOf[page];
      about.insert(Plain(d.Caption));
      for (const std::string& b : d.Buttons) about.insert(Plain(b));
      choosersOf[page][Plain(d.Caption)] = d.Buttons;
    }
  }
  // The items a person can click on each page of the window ("page:<n>"):
  // buttons, check boxes, clickable labels and radio items, by caption.
  std::map<std::string, std::set<std::string>> itemsAt;
  void Items(const wnd::TControl* c, std::set<std::string>& into) const {
    if (auto* g = dynamic_cast<const wnd::TRadioGroup*>(c)) {
      for (const std::string& i : g->Items()) into.insert(Plain(i));
    } else if (auto* l = dynamic_cast<const wnd::TLabel*>(c)) {
      if (l->OnClick) into.insert(Subject(*l));
    } else if (dynamic_cast<const wnd::TButton*>(c) || dynamic_cast<const wnd::TCheckBox*>(c)) {
      into.insert(Plain(c->Caption()));
    }
  }

  // What a help page quotes of the window: every text it writes in bold or
  // in double quotes (a quote may go on over a line break), as Plain
  // makes it. Backticks hold what files, the solver and the user write.
  static std::vector<std::string> Quotes(const std::string& page) {
    std::ifstream in(std::filesystem::path(KX_HELP_SOURCE) / page);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    std::replace(text.begin(), text.end(), '\n', ' ');
    static const std::regex quoted(R"re(\*\*([^*]+)\*\*|"([^"]+)")re");
    std::vector<std::string> r;
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m)
      r.push_back((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
    return r;
  }
  static std::set<std::string> QuotedOn(const std::string& page) {
    std::set<std::string> r;
    for (const std::string& q : Quotes(page)) r.insert(Plain(q));
    return r;
  }

  static bool ShownInForm(const wnd::TControl* c) {
    for (; c && c->Parent(); c = c->Parent())
      if (!c->Visible()) return false;
    return true;
  }

  // Walks the items of a form (see the top of the file); `report` takes
  // each item's name and effect.
  void WalkForm(wnd::TForm& f, const std::function<void(const std::string&, const std::string&)>& report) {
    walking = true;
    // As drawn, in its own font (the main window's font size is its own):
    // every text whole, nothing over another, nothing outside its parent.
    f.Show();
    for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
    std::string faults;
    for (const std::string& fault : wnd::LayoutFaults(f)) faults += "\n  " + fault;
    std::set<std::string>& texts = captionsAt["form:" + Plain(f.Caption())];
    texts.insert(Plain(f.Caption()));
    for (const wnd::TControl* c : f.AllControls())
      if (ShownInForm(c)) Captions(c, texts);
    EXPECT_TRUE(faults.empty()) << f.Caption() << ":" << faults;
    std::vector<std::pair<std::string, std::function<void()>>> closing;
    // F1 in a form of its own help context opens its page, the page its
    // only Help button opens.
    std::vector<std::string> helpButtons;
    for (wnd::TControl* c : f.AllControls()) {
      if (!ShownInForm(c) || !c->Enabled()) continue;
      if (auto* b = dynamic_cast<wnd::TButton*>(c)) {
        std::string name = c->Name;
        if (name.empty()) {
          name = b->Caption();
          name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
          name = "[" + name + "]";
        }
        if (!b->OnClick && b->ModalResult == 0) {
          ADD_FAILURE() << f.Caption() << ": button " << name << " is connected to nothing";
          continue;
        }
        // The buttons that close the dialog come last.
        if (b->ModalResult != 0 && !b->OnClick) {
          closing.emplace_back(name, [b] { b->Click(); });
          continue;
        }
        const std::string effect = ItemEffect(f, [b] { b->Click(); });
        std::string caption = b->Caption();
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        if (caption.rfind("Help", 0) == 0) helpButtons.push_back(PageOfEffect(effect));
        report(name, effect);
      } else if (auto* l = dynamic_cast<wnd::TLabel*>(c)) {
        if (l->OnClick) report(c->Name.empty() ? "[" + l->Caption() + "]" : c->Name, ItemEffect(f, [l] { l->Click(); }));
      } else if (auto* i = dynamic_cast<wnd::TClickImage*>(c)) {
        if (i->OnClick) report(c->Name, ItemEffect(f, [i] { i->Click(); }));
      } else if (auto* e = dynamic_cast<wnd::TEdit*>(c)) {
        // Once left, the first click into it.
        if (e->OnExit || e->OnClick)
          report(c->Name + " first click", ItemEffect(f, [e] {
                   e->Exit();
                   e->Click();
                 }, e));
      }
    }
    // F1 works wherever a Help button does, and opens the page that button
    // opens; that page says what the form's choices do.
    if (f.HelpContext > 0 || !helpButtons.empty()) {
      const std::string byKey = PageOfEffect(ItemEffect(f, [&f] { wnd::PressHelpKey(f); }));
      if (f.HelpContext > 0) {
        const char* page = kxhelp::HelpPageOf(f.HelpContext).File;
        EXPECT_EQ(byKey, page ? page : "") << f.Caption() << ": F1 (help context " << f.HelpContext << ")";
      }
      if (helpButtons.size() == 1) {
        EXPECT_EQ(helpButtons[0], byKey) << f.Caption() << ": its Help button and F1";
      }
    }
    for (const std::string& page : helpButtons) {
      // A dialog whose command the window holds hidden is not the user's:
      // its page need not name it.
      if (page.empty() || f.Caption() == "Check closures and shocks") continue;
      std::set<std::string>& about = textsOfPage[page];
      about.insert(texts.begin(), texts.end());
      const std::set<std::string> quoted = QuotedOn(page);
      for (const wnd::TControl* c : f.AllControls()) {
        if (!ShownInForm(c) || !c->Enabled()) continue;
        std::vector<std::string> choices;
        if (dynamic_cast<const wnd::TCheckBox*>(c)) choices.push_back(c->Caption());
        // Every one of its buttons, those that close it and its Help too,
        // but Cancel, which does nothing anywhere.
        if (auto* b = dynamic_cast<const wnd::TButton*>(c)) {
          if (Plain(b->Caption()) != "Cancel") choices.push_back(b->Caption());
        }
        if (auto* g = dynamic_cast<const wnd::TRadioGroup*>(c)) choices = g->Items();
        for (const std::string& choice : choices) {
          if (Plain(choice).empty()) continue;
          EXPECT_TRUE(quoted.count(Plain(choice)) || quoted.count(Named(choice)))
              << f.Caption() << ": its help page " << page << " does not say what \"" << Plain(choice) << "\" does";
        }
      }
    }
    if (f.OnKeyUp) report("key Ctrl+C", ItemEffect(f, [&f] { wnd::TypeKey(f, 'C', 3, true); }));
    if (f.OnKeyPress) report("key Escape", ItemEffect(f, [&f] { wnd::TypeKey(f, 27, 27); }));
    for (auto& [name, act] : closing) report(name, ItemEffect(f, act));
    walking = false;
  }

  // Runs one item with every dialog cancelled; the first dialog's kind and
  // text (or caption, for forms) in one line. The first form it opens is
  // walked (its rows go to `inner`) before it is cancelled.
  std::string Effect(const std::function<void()>& choose, const std::string& popupEntry = "",
                     const std::function<void(const std::string&, const std::string&)>& inner = nullptr) {
    seam.reset();
    seam = std::make_unique<wnd::DialogSeam>();
    // A popup entry is chosen from its popup, opened as the user opens it.
    if (!popupEntry.empty()) seam->Click(popupEntry);
    bool walked = false;
    for (int i = 0; i < 40; ++i) {
      wnd::DialogAnswer a;
      a.ModalResult = wnd::mrCancel;
      a.Accept = false;
      a.Inspect = [this, inner, &walked](wnd::TForm& f) {
        if (walked || walking || !inner) return;
        walked = true;
        static const std::set<std::string> plain = {"message", "input", "popup"};
        std::size_t dialogs = 0;
        for (const auto& d : seam->Shown()) dialogs += d.Kind != "popup";
        if (dialogs == 1 && !plain.count(f.DialogKind)) WalkForm(f, inner);
      };
      seam->Answer(a);
    }
    opened.clear();
    const std::size_t launched = dravol::state.LauncherCalls.size();
    const simdet::TZipListF* lastList = simdet::ziplists.Last;
    try {
      choose();
      // A job the item started (a closure check, a run) goes to its end,
      // as the user would wait for it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (runeng::JobTimerOn() && !runeng::engine.BigJobDetails.Running &&
             std::chrono::steady_clock::now() < until) {
        wnd::ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    } catch (const wnd::UnansweredDialog& e) {
      return std::string("unanswered: ") + e.what();
    }
    NoteChoosers();
    if (runeng::engine.BigJobDetails.Running) runeng::StopBigSimJob();
    // The controls come back for the next item, as after any job.
    runeng::bigjob.ControlsEnabled = true;
    runeng::bigjob.RunButtonsVisible = true;
    form->ShowJobStatus();
    std::string r;
    auto first = seam->Shown().begin();
    while (first != seam->Shown().end() && first->Kind == "popup" && !popupEntry.empty()) ++first;
    if (first != seam->Shown().end()) {
      r = Describe(*first);
    } else if (simdet::ziplists.Last != lastList && simdet::ziplists.Last->Visible()) {
      // A window shown without waiting: an archive's items.
      wnd::DialogRecord d = wnd::RecordOf(*simdet::ziplists.Last);
      d.Kind = "window";
      r = Describe(d);
      simdet::ResetZipListWindows();
    } else if (!opened.empty()) {
      r = Opened(opened.front());
    } else if (dravol::state.LauncherCalls.size() > launched) {
      r = "program: " + dravol::state.LauncherCalls[launched].substr(0, dravol::state.LauncherCalls[launched].find('('));
    } else {
      r = "-";
    }
    return r;
  }
  std::vector<std::string> opened;
  bool walking = false;
};

TEST_F(WalkTest, EveryItemReachesItsCommand) {
  ASSERT_TRUE(std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
      << "the walk measures with the DejaVu fonts: install the Debian package fonts-dejavu-core";
  std::map<std::string, const TRow*> table;
  for (const TRow& r : kRows) table[r.name] = &r;
  const bool print = std::getenv("DRAVOLIN_WALK_TABLE") != nullptr;
  std::set<std::string> seen;
  // Only the Introduction page's two buttons may say so, without their files.
  const std::set<std::string> mayBeMissing = {"ModelTextButton", "ContactOrganisationButton"};
  auto rowOf = [&](const std::string& name, const std::string& effect) {
    seen.insert(name);
    if (print) {
      std::string quoted;
      for (char ch : effect) quoted += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
      std::cout << "    {\"" << name << "\", \"" << quoted << "\"},\n";
    }
    auto it = table.find(name);
    if (it == table.end()) {
      ADD_FAILURE() << "no row for " << name << " (" << effect << ")";
      return;
    }
    EXPECT_EQ(effect.rfind("unanswered", 0), std::string::npos) << name << ": " << effect;
    if (!mayBeMissing.count(name)) {
      EXPECT_EQ(effect.find("Sorry. This is not yet implemented."), std::string::npos) << name;
    }
    EXPECT_EQ(effect, it->second->effect) << name;
  };
  // The items of the forms the items open have rows of their own.
  auto check = [&](const std::string& name, const std::function<void()>& choose, const std::string& entry = "") {
    const std::string effect =
        Effect(choose, entry, [&](const std::string& item, const std::string& e) { rowOf(name + " > " + item, e); });
    rowOf(name, effect);
  };

  // In this order: the popups on the simulation as made, the pages'
  // controls, the menus (whose options change the state the others see).
  // The popups: the first-period list's, a Closure/Shock cell's and a
  // period label's.
  auto popup = [&](const std::string& prefix, wnd::TPopupMenu& menu, const std::function<void()>& open) {
    MenuCaptions(&menu.Items, captionsAt["popup:" + prefix.substr(0, prefix.size() - 1)]);
    for (int k = 0; k < menu.Items.Count(); ++k) {
      wnd::TMenuItem* i = menu.Items.Item(k);
      if (i->Caption == "-" || i->Name.empty()) continue;
      std::string entry = i->Caption;
      entry.erase(std::remove(entry.begin(), entry.end(), '&'), entry.end());
      check(prefix + i->Name, open, entry);
    }
  };
  // The menus as they open in the user's mode, before the walk changes
  // the options.
  for (int k = 0; k < form->MainMenu1->Items.Count(); ++k) {
    wnd::TMenuItem* top = form->MainMenu1->Items.Item(k);
    if (top->Visible) ShownMenuCaptions(top, captionsAt["menu:" + top->Name]);
  }
  form->TabbedNotebook1->ShowPageUnchecked(dravol::TDravolinForm::kModelDataPage);
  popup("FirstYearDataPopupMenu/", form->FirstYearDataPopupMenu,
        [&] { form->FirstYearInputFilesListBox->MouseUp(2, 5, 2); });
  form->TabbedNotebook1->ShowPageUnchecked(dravol::TDravolinForm::kClosureShockPage);
  popup("CMFPopupMenu/", form->CMFPage->CMFPopupMenu, [&] { form->CMFPage->CMFtable->RightClickCell(1, 4); });
  popup("AlternativeSLMethodPopupMenu/", form->AlternativeSLMethodPopupMenu,
        [&] { form->CMFPage->CMFtable->RightClickCell(0, 5); });

  // The controls of every page: buttons, check boxes, clickable labels.
  const bool onDisplay = wnd::WindowSystemName() != "offscreen";
  if (onDisplay) {
    // Sim details loaded with a long results map: the window shows it whole
    // at once, without a resize.
    const std::string map = path("work/a-rather-long-folder-name/of-the-results/results.map");
    app_test::WriteFile(map, "x\n");
    dravol::state.ResultsMapFile = map;
    form->ShowAllPages();
  }
  for (int page = 0; page < 6; ++page) {
    form->TabbedNotebook1->ShowPageUnchecked(page);
    if (onDisplay) {
      for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
      std::string faults;
      for (const std::string& fault : wnd::LayoutFaults(*form)) faults += "\n  " + fault;
      EXPECT_TRUE(faults.empty()) << "page " << page << " at font size " << dravol::state.FontSize << ", "
                                  << form->ClientWidth() << "x" << form->ClientHeight() << ":" << faults;
    }
    for (wnd::TControl* c : form->AllControls()) {
      if (c->Name.empty() || !c->Visible()) continue;
      const wnd::TControl* p = c->Parent();
      while (p && p->Parent() && p->Parent() != form->TabbedNotebook1) p = p->Parent();
      const bool onPage = p == form->Page[page];
      const bool onBottom = c->Parent() == form->BottomPanel;
      if (!onPage && !(page == 0 && onBottom)) continue;
      Captions(c, captionsAt["page:" + std::to_string(page)]);
      if (c->Enabled()) Items(c, itemsAt["page:" + std::to_string(page)]);
      if (auto* b = dynamic_cast<wnd::TButton*>(c)) {
        if (b->Enabled()) check(c->Name, [b] { b->Click(); });
      } else if (auto* x = dynamic_cast<wnd::TCheckBox*>(c)) {
        if (x->Enabled()) check(c->Name, [x] { x->Click(); });
      } else if (auto* l = dynamic_cast<wnd::TLabel*>(c)) {
        if (l->OnClick) check(c->Name, [l] { l->Click(); });
      }
    }
  }

  // The menus, depth first; an item with children is a menu, not a command.
  std::function<void(wnd::TMenuItem*, const std::string&)> walk = [&](wnd::TMenuItem* m, const std::string& path) {
    for (int k = 0; k < m->Count(); ++k) {
      wnd::TMenuItem* i = m->Item(k);
      if (i->Caption == "-" || i->Name.empty() || i->Name == "Exit1") continue;
      const std::string name = path + i->Name;
      if (i->Count() > 0) {
        walk(i, name + "/");
        continue;
      }
      // The recent-files entries come and go with the files.
      if (i->Name.rfind("MRU", 0) == 0) continue;
      check(name, [&] {
        if (!form->MainMenu1->Choose(i)) i->Click();
      });
    }
  };
  walk(&form->MainMenu1->Items, "");
  // A menu the walk's options brought into view (Rational Expectations).
  for (int k = 0; k < form->MainMenu1->Items.Count(); ++k) {
    wnd::TMenuItem* top = form->MainMenu1->Items.Item(k);
    if (top->Visible && !captionsAt.count("menu:" + top->Name))
      ShownMenuCaptions(top, captionsAt["menu:" + top->Name]);
  }

  // The dialogs no item of the stand-in simulation opens, walked as the
  // items' forms are.
  {
    const dravol::TAccRunsTable t = app_test::ThreePeriodsOfBaseFaces();
    check("Dialogs/AccuracySummariesOfAllRuns", [&] { dravol::ShowAccRunsWindow(t, true, 7115); });
    const dvaccsum::TAccSummary one = app_test::OneSolutionOfFaceSeven();
    check("Dialogs/AccuracySummaryOfOneSolution", [&] { dravol::ShowAccSummary2(one, true, "", 7115); });
    check("Dialogs/CheckClosuresAndShocks", [] { runeng::CheckClosuresAndShocksDialog(); });
    check("Dialogs/Diagnostics", [&] {
      qmdiag::SHowqmDiagForm(4.5f, "Dravolin", path("temp"), path("keep"), path("keep/Dravolin.ini"), false);
    });
    check("Dialogs/SSAQuadrature", [] { ssa::ShowQuadForm(9); });
    // The documents window, with two documents of the product folder and a
    // reader for them.
    app_test::WriteFile(path("kx/KXD3.pdf"), "%PDF");
    app_test::WriteFile(path("kx/KXD7.pdf"), "%PDF");
    app_test::WriteFile(path("kx/mime.types"), "application/pdf\t\tpdf\n");
    ::setenv("KXDIR", path("kx").c_str(), 1);
    extassoc::MimeTypesFile = path("kx/mime.types");
    extassoc::DefaultApp = [](const std::string&) { return std::string("viewer.desktop"); };
    check("Dialogs/OlderDocuments", [&] { kxmanual::ListKXdocs(form.get()); });
    extassoc::MimeTypesFile.clear();
    extassoc::DefaultApp = nullptr;
    ::unsetenv("KXDIR");

    // The SSA details form, for a model of five parameters, with a
    // sensitivity information file to show.
    ssa::ResetState();
    ssa::state.SSAWorkDir = ssa::SSAState.SSADetailsDir = path("ssa");
    ssa::SSAState.SSAInfoFile = path("ssa/model.sti");
    app_test::WriteFile(ssa::SSAState.SSAInfoFile, "P10 varies by commodity\r\n");
    ssa::SSAState.SSAParInfo = ssa_test::ModelPars();
    ssa::SSAState.SSASolInfo = ssa_test::ModelSets();
    check("Dialogs/SSADetails", [] {
      std::string msg;
      ssa::ShowDetailsForm(msg);
    });
    // With a parameter chosen, its types of variation and of distribution
    // show, each with its Help.
    check("Dialogs/SSADetailsOfP10", [] {
      ssa::TSensForm f;
      std::string msg;
      ASSERT_TRUE(f.InitForParams("Set up Parameter sensitivity calculation", ssa::SSAState.SSASolInfo,
                                  ssa::SSAState.SSAParInfo, msg));
      const std::vector<std::string> items = f.ExoVarComboBox->Items();
      f.ExoVarComboBox->Select(static_cast<int>(std::find(items.begin(), items.end(), "P10") - items.begin()));
      f.ShowModal();
    });
    // The CMFSTART cell's Select chooses a file of its own kind.
    form->TabbedNotebook1->ShowPageUnchecked(dravol::TDravolinForm::kClosureShockPage);
    check("CMFSTARTCell/SelectOne1", [&] { form->CMFPage->CMFtable->RightClickCell(1, 2); }, "Select one");
    // The results of an analysis done: Tasks > View SSA Results chooses
    // one of its sequence files.
    {
      const simdet::TSimRecord& r = dravol::SimRec();
      const std::string& sep = r.DravolinFileNames.SeparatorString;
      const std::string seq = r.SimDir + "/ssa1" + sep + "cd" + sep + "base.seq";
      app_test::WriteFile(seq, "seq\n");
      check("Tasks1/ViewSSAResults1 (with results)",
            [&] { EXPECT_TRUE(form->MainMenu1->Choose(form->MenuItem("ViewSSAResults1"))); });
      std::filesystem::remove(seq);
    }
    // The box that ends an analysis, once all its solves are done.
    check("Dialogs/WhichSSAResults", [] { ssa::AskWhichSSAResults(2, "Rerun"); });
    ssa::ResetState();

    // A job that runs: its status overview, and the convergence overview of
    // a Base with rational expectations, 30 iterations over its periods.
    check("Dialogs/JobStatusOverview", [] {
      runeng::engine.BigJobDetails.Running = true;
      runeng::GiveSummaryCurrentBigSimJob();
      runeng::engine.BigJobDetails.Running = false;
    });
    {
      auto& d = runeng::tolmekre.TolmekREConvergenceERORGData[1];
      runeng::engine.REIterationsWanted[1] = 30;
      runeng::engine.REFirstIterationNo[1] = 1;
      d.NumIter = 3, d.NumYears = dravol::SimRec().NumYear, d.NumInd = 2, d.IsAllocated = true;
      std::string e;
      ASSERT_TRUE(kxdyndim::AllocMat3(d.Data, 3, d.NumYears, 2, e)) << e;
      check("Dialogs/ConvergenceOverview", [] { runeng::CheckTolmekREConvergence(); });
      d.IsAllocated = false;
      runeng::engine.REIterationsWanted[1] = 0;
    }

    // An archive's items, in a window shown without waiting; and the
    // chooser of the extra files an ingredients archive takes.
    app_test::WriteFile(path("zipped/base.cls"), "exogenous x ;\n");
    std::string e;
    ASSERT_TRUE(plat::zip::ZipFolder(path("zipped"), path("ingr.zip"), e)) << e;
    check("Dialogs/ZipItems", [&] {
      simdet::ListFilesZipWithCaption(path("ingr.zip"), "Files in ZIP file " + path("ingr.zip"));
      ASSERT_NE(simdet::ziplists.Last, nullptr);
      const std::vector<std::string> items = simdet::ziplists.Last->ListBox1->Items();
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].rfind("BASE.CLS    ", 0), 0u) << items[0];
    });
    check("Dialogs/ExtraFilesChooser", [&] {
      simdet::TChFilesF f;
      f.SetCaption("Click on the Add button to select files (one or more) to add to Zip archive");
      f.StartDir = dir;
      f.ShowModal();
    });
  }

  // The choice of the parts of a sim details file to load, as loading one
  // asks it.
  check("Dialogs/WhichPartsToLoad", [] {
    simdet::TLoadSimF d(0);
    d.LoadSimHC = d.HelpContext = 7030;
    d.ShowModal();
  });

  // The last: "Exit" closes the window.
  check("File1/Exit1", [&] { form->MainMenu1->Choose(form->MenuItem("Exit1")); });
  EXPECT_TRUE(form->CloseRequested());

  // Every row names an item of the window.
  for (const TRow& r : kRows) EXPECT_TRUE(seen.count(r.name)) << "row without an item: " << r.name;

  // The help pages quote the window as it is: every caption a page writes
  // in bold or in quotes is a text the walk read on the page, menu or
  // dialog the help page is about.
  if (print)
    for (const auto& [place, texts] : captionsAt) {
      std::cout << place << ":";
      for (const std::string& t : texts) std::cout << " [" << t << "]";
      std::cout << "\n";
    }
  const std::map<std::string, std::vector<std::string>> placesOf = {
      {"introduction.md", {"page:0", "page:4"}},
      {"model-data.md", {"page:1", "popup:FirstYearDataPopupMenu"}},
      {"sim-page.md", {"page:2"}},
      {"closure-shock.md", {"page:3", "popup:CMFPopupMenu", "popup:AlternativeSLMethodPopupMenu", "menu:Options1"}},
      {"results.md", {"page:4", "form:Overall Accuracy Summaries for variables"}},
      {"other-files.md", {"page:5"}},
      {"file-menu.md", {"menu:File1"}},
      {"zip-menu.md", {"menu:ZipTopMenu1"}},
      {"tasks-menu.md", {"menu:Tasks1"}},
      {"view-menu.md", {"menu:View1"}},
      {"options-menu.md", {"menu:Options1"}},
      {"run-preferences.md", {"menu:RunPreferences1"}},
      {"rational-expectations.md", {"menu:TolmekRE1", "page:2"}},
      {"solution-methods.md",
       {"form:Choose Solution Method", "form:Specify Alternative Solution Method", "page:2",
        "popup:AlternativeSLMethodPopupMenu"}},
      {"closure-checks.md",
       {"popup:CMFPopupMenu", "menu:Tasks1", "form:Check closures and shocks", "menu:RunPreferences1"}},
      {"running-jobs.md", {"page:0", "menu:Tasks1", "menu:View1", "menu:RunPreferences1"}},
      {"accuracy.md",
       {"page:4", "menu:View1", "form:Overall Accuracy Summaries for variables",
        "form:Accuracy Summary for whole simulation: variables"}},
      {"calculator.md", {"form:Calculator for combining and compounding percentage changes", "menu:View1"}},
      {"sensitivity.md",
       {"menu:Tasks1", "form:Set up Parameter sensitivity calculation", "form:Which SSA results to look at now"}},
  };
  for (const auto& e : std::filesystem::directory_iterator(KX_HELP_SOURCE)) {
    const std::string page = e.path().filename().string();
    // A page the table does not name is about the whole window.
    auto places = placesOf.find(page);
    std::set<std::string> texts = textsOfPage[page];
    if (places == placesOf.end() && texts.empty()) {
      for (const auto& [place, at] : captionsAt) texts.insert(at.begin(), at.end());
    } else if (places != placesOf.end()) {
      for (const std::string& p : places->second) {
        EXPECT_TRUE(captionsAt.count(p)) << page << ": the walk read nothing at " << p;
        texts.insert(captionsAt[p].begin(), captionsAt[p].end());
      }
    }
    texts.insert(chooserTextsOf[page].begin(), chooserTextsOf[page].end());
    for (const std::string& q : Quotes(page)) {
      EXPECT_TRUE(texts.count(Plain(q))) << page << " quotes \"" << q << "\", which its place does not show";
    }
  }

  // Every button of a file or folder chooser, its Cancel too, is named on
  // the page its Help and F1 open.
  for (const auto& [page, choosers] : choosersOf) {
    const std::set<std::string> quoted = QuotedOn(page);
    for (const auto& [title, buttons] : choosers)
      for (const std::string& b : buttons)
        EXPECT_TRUE(quoted.count(Plain(b)))
            << "\"" << title << "\": its help page " << page << " does not say what \"" << Plain(b) << "\" does";
  }

  // And the other way: every entry of a menu or popup and every item of a
  // page is named, by its caption, on the help page its F1 opens.
  const std::map<std::string, std::string> pageOfPlace = {
      {"page:0", "introduction.md"},
      {"page:1", "model-data.md"},
      {"page:2", "sim-page.md"},
      {"page:3", "closure-shock.md"},
      {"page:4", "results.md"},
      {"page:5", "other-files.md"},
      {"menu:File1", "file-menu.md"},
      {"menu:ZipTopMenu1", "zip-menu.md"},
      {"menu:Tasks1", "tasks-menu.md"},
      {"menu:View1", "view-menu.md"},
      {"menu:Options1", "options-menu.md"},
      {"menu:RunPreferences1", "run-preferences.md"},
      {"menu:TolmekRE1", "rational-expectations.md"},
      {"popup:FirstYearDataPopupMenu", "model-data.md"},
      {"popup:CMFPopupMenu", "closure-shock.md"},
      {"popup:AlternativeSLMethodPopupMenu", "solution-methods.md"},
  };
  for (const auto& [place, page] : pageOfPlace) {
    SCOPED_TRACE(place);
    const bool isPage = place.rfind("page:", 0) == 0;
    const std::set<std::string>& items = isPage ? itemsAt[place] : captionsAt[place];
    if (!isPage) {
      EXPECT_FALSE(items.empty()) << "the walk read no entries at " << place;
    }
    const std::set<std::string> quoted = QuotedOn(page);
    for (const std::string& item : items) {
      // (A submenu's caption with its choice in brackets is there without
      // it too; the recent files come and go.)
      if (item.empty() || std::isdigit(static_cast<unsigned char>(item[0])) || item.back() == ']') continue;
      EXPECT_TRUE(quoted.count(item)) << page << " does not name \"" << item << "\", which " << place << " shows";
    }
  }
}

// Help from everywhere reaches the same page: on each page of the window
// F1, Help > Current Page and the page's own Help buttons; in each menu F1
// (with nothing highlighted, and on an entry of its own help context) and
// the menu's own help entry.
TEST_F(WalkTest, F1TheMenuAndTheButtonsOpenOnePage) {
  // What one action opened: the help page of its first help request.
  auto pageOf = [&](const std::function<void()>& act) {
    const std::string effect = Effect(act);
    return PageOfEffect(effect) + (PageOfEffect(effect).empty() ? "(" + effect + ")" : "");
  };
  // The pages' own Help buttons (on the Introduction page, the bottom
  // panel's).
  const std::map<int, std::vector<wnd::TButton*>> buttons = {
      {0, {form->HelpBtnPanel1}},
      {1, {form->ModelHelpBitBtn, form->DataFilesHelpBitBtn}},
      {2, {form->SimOverviewHelpBtn1}},
      {4, {form->ResultsPage->MainResultsHelpBtn, form->ResultsPage->YearsResultsHelpBtn}},
  };
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    form->TabbedNotebook1->ShowPageUnchecked(page);
    const std::string byKey = pageOf([&] { EXPECT_TRUE(form->MainMenu1->PressShortCut("F1")); });
    EXPECT_EQ(byKey.find('('), std::string::npos) << byKey;
    EXPECT_EQ(pageOf([&] { EXPECT_TRUE(form->MainMenu1->Choose(form->MenuItem("CurrentPage1"))); }), byKey);
    auto it = buttons.find(page);
    if (it == buttons.end()) continue;
    for (wnd::TButton* b : it->second) {
      EXPECT_EQ(pageOf([b] { b->Click(); }), byKey) << b->Name;
    }
  }
  form->TabbedNotebook1->ShowPageUnchecked(0);
  // The menus with a topic, each with its help entry.
  const std::pair<const char*, const char*> menus[] = {
      {"File1", "HelpaboutFilemenu1"},        {"ZipTopMenu1", "HelpaboutZipmenu1"},
      {"Tasks1", "HelpaboutTasksmenu1"},      {"View1", "HelpaboutViewmenu1"},
      {"Options1", "HelpaboutOptions1"},      {"RunPreferences1", "HelpaboutRunPreferencesmenu1"},
  };
  for (const auto& [top, entry] : menus) {
    SCOPED_TRACE(top);
    wnd::TMenuItem* m = form->MenuItem(top);
    const std::string byEntry = pageOf([&] { EXPECT_TRUE(form->MainMenu1->Choose(form->MenuItem(entry))); });
    EXPECT_EQ(byEntry.find('('), std::string::npos) << byEntry;
    EXPECT_EQ(pageOf([&] { EXPECT_TRUE(form->MainMenu1->PressHelpKeyIn(m)); }), byEntry);
    // An entry of its own context: F1 on it opens that context's page.
    for (int k = 0; k < m->Count(); ++k) {
      wnd::TMenuItem* i = m->Item(k);
      if (i->HelpContext == 0 || i->Count() > 0 || !i->Visible) continue;
      const char* page = kxhelp::HelpPageOf(i->HelpContext).File;
      EXPECT_EQ(pageOf([&] { EXPECT_TRUE(form->MainMenu1->PressHelpKeyIn(m, i)); }), page ? page : "") << i->Name;
    }
  }
  // The contents are the contents page; "More SSA Help" the sensitivity
  // analysis' page.
  const std::string contents = Effect([&] { EXPECT_TRUE(form->MainMenu1->Choose(form->MenuItem("Contents1"))); });
  EXPECT_EQ(contents, "help: contents");
  EXPECT_EQ(pageOf([&] { EXPECT_TRUE(form->MainMenu1->Choose(form->MenuItem("MoreSSAHelp1"))); }), "sensitivity.md");
}

}  // namespace
