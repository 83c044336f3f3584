// Every menu item and every button, check box, clickable label and popup
// entry of the main window reaches its command: each is found by walking
// the menu tree and the controls of the window, chosen as the user chooses
// it (every dialog it opens is cancelled), and what it did first is
// compared with the table below. An item without a row fails, and only the
// Introduction page's two buttons, without their text files, may answer
// "Sorry. This is not yet implemented.".
//
// Set DRAVOLIN_WALK_TABLE=1 to print the rows as they are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <iostream>
#include <map>
#include <set>

#include "gui/engine/bigjob.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/standin_sim_test_support.h"

namespace {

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
    StandInWindowTest::SetUp();
    // The program's own command processor runs the batch jobs, as at start.
    ::setenv("COMSPEC", KX_CMDPROC, 1);
  }
  void TearDown() override {
    seam.reset();
    if (runeng::engine.BigJobDetails.Running) runeng::StopBigSimJob();
    runeng::engine.BigJobDetails.Running = false;
    kxhelp::Opener = nullptr;
    StandInWindowTest::TearDown();
  }
  // Runs one item with every dialog cancelled; the first dialog's kind and
  // text (or caption, for forms) in one line.
  std::string Effect(const std::function<void()>& choose, const std::string& popupEntry = "") {
    seam.reset();
    seam = std::make_unique<wnd::DialogSeam>();
    // A popup entry is chosen from its popup, opened as the user opens it.
    if (!popupEntry.empty()) seam->Click(popupEntry);
    for (int i = 0; i < 40; ++i) {
      wnd::DialogAnswer a;
      a.ModalResult = wnd::mrCancel;
      a.Accept = false;
      seam->Answer(a);
    }
    opened.clear();
    const std::size_t launched = dravol::state.LauncherCalls.size();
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
    if (runeng::engine.BigJobDetails.Running) runeng::StopBigSimJob();
    // The controls come back for the next item, as after any job.
    runeng::bigjob.ControlsEnabled = true;
    runeng::bigjob.RunButtonsVisible = true;
    form->ShowJobStatus();
    std::string r;
    auto first = seam->Shown().begin();
    while (first != seam->Shown().end() && first->Kind == "popup" && !popupEntry.empty()) ++first;
    if (first != seam->Shown().end()) {
      const wnd::DialogRecord& d = *first;
      std::string text = d.Kind == "message" || d.Kind == "input" ? d.Text : d.Caption;
      // The test's own folder is named "<dir>".
      for (std::size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "<dir>");
      const std::size_t nl = text.find_first_of("\r\n");
      if (nl != std::string::npos) text.resize(nl);
      if (text.size() > 60) text.resize(60);
      r = d.Kind + ": " + text;
    } else if (!opened.empty()) {
      r = "help: " + opened.front().substr(opened.front().find('#') == std::string::npos ? 0 : opened.front().find('#'));
    } else if (dravol::state.LauncherCalls.size() > launched) {
      r = "program: " + dravol::state.LauncherCalls[launched].substr(0, dravol::state.LauncherCalls[launched].find('('));
    } else {
      r = "-";
    }
    return r;
  }
  std::vector<std::string> opened;
};

TEST_F(WalkTest, EveryItemReachesItsCommand) {
  std::map<std::string, const TRow*> table;
  for (const TRow& r : kRows) table[r.name] = &r;
  const bool print = std::getenv("DRAVOLIN_WALK_TABLE") != nullptr;
  std::set<std::string> seen;
  // Only the Introduction page's two buttons may say so, without their files.
  const std::set<std::string> mayBeMissing = {"ModelTextButton", "ContactOrganisationButton"};
  auto check = [&](const std::string& name, const std::function<void()>& choose, const std::string& entry = "") {
    const std::string effect = Effect(choose, entry);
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
    if (!mayBeMissing.count(name)) EXPECT_EQ(effect.find("Sorry. This is not yet implemented."), std::string::npos) << name;
    EXPECT_EQ(effect, it->second->effect) << name;
  };

  // In this order: the popups on the simulation as made, the pages'
  // controls, the menus (whose options change the state the others see).
  // The popups: the first-period list's, a Closure/Shock cell's and a
  // period label's.
  auto popup = [&](const std::string& prefix, wnd::TPopupMenu& menu, const std::function<void()>& open) {
    for (int k = 0; k < menu.Items.Count(); ++k) {
      wnd::TMenuItem* i = menu.Items.Item(k);
      if (i->Caption == "-" || i->Name.empty()) continue;
      std::string entry = i->Caption;
      entry.erase(std::remove(entry.begin(), entry.end(), '&'), entry.end());
      check(prefix + i->Name, open, entry);
    }
  };
  form->TabbedNotebook1->ShowPageUnchecked(dravol::TDravolinForm::kModelDataPage);
  popup("FirstYearDataPopupMenu/", form->FirstYearDataPopupMenu,
        [&] { form->FirstYearInputFilesListBox->MouseUp(2, 5, 2); });
  form->TabbedNotebook1->ShowPageUnchecked(dravol::TDravolinForm::kClosureShockPage);
  popup("CMFPopupMenu/", form->CMFPage->CMFPopupMenu, [&] { form->CMFPage->CMFtable->RightClickCell(1, 4); });
  popup("AlternativeSLMethodPopupMenu/", form->AlternativeSLMethodPopupMenu,
        [&] { form->CMFPage->CMFtable->RightClickCell(0, 5); });

  // The controls of every page: buttons, check boxes, clickable labels.
  for (int page = 0; page < 6; ++page) {
    form->TabbedNotebook1->ShowPageUnchecked(page);
    for (wnd::TControl* c : form->AllControls()) {
      if (c->Name.empty() || !c->Visible()) continue;
      const wnd::TControl* p = c->Parent();
      while (p && p->Parent() && p->Parent() != form->TabbedNotebook1) p = p->Parent();
      const bool onPage = p == form->Page[page];
      const bool onBottom = c->Parent() == form->BottomPanel;
      if (!onPage && !(page == 0 && onBottom)) continue;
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

  // The last: "Exit" closes the window.
  check("File1/Exit1", [&] { form->MainMenu1->Choose(form->MenuItem("Exit1")); });
  EXPECT_TRUE(form->CloseRequested());

  // Every row names an item of the window.
  for (const TRow& r : kRows) EXPECT_TRUE(seen.count(r.name)) << "row without an item: " << r.name;
}

}  // namespace
