// The main window drawn: pages filled from the state, edits that set the
// simulation, controls inside their parents, and a picture of every page
// that is neither blank nor the same as another. Set DRAVOLIN_PAGE_SHOTS to
// a folder to keep the pictures (one ".bmp" per page).
#include "gui/main/dravolform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "gui/engine/bigjob.h"
#include "gui/engine/runrec.h"
#include "gui/forms/workarea.h"
#include "platform/window/mainwnd.h"
#include "gui/main/app_test_support.h"
#include "gui/main/form_test_support.h"
#include "gui/main/cmfpage.h"
#include "gui/main/resultspage.h"
#include "gui/main/accruns.h"
#include "gui/main/accsum.h"
#include "gui/main/pctcalc.h"
#include "gui/forms/qmabout.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/options.h"
#include "gui/ssa/sensforms.h"
#include "gui/state/optiontable.h"

namespace {

class DravolinFormTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    R().StartDataYear = 2004;
    R().TimeUnit = "year";
    for (int p = 1; p <= 3; ++p) R().LengthPeriods[p] = 1;
    R().LengthPeriods[3] = 2;
    simdet::CalcDataYearForPeriod(R());
    simdet::model.ModelName = "mymodel";
    dravol::state.ModelLabel = "Model (click for details): " + path("work/mymodel");
    app_test::WriteFile(path("work/basedata.har"), "data");
    dravol::state.FirstYearInputFilesListBox =
        simdet::ParseFirstPeriodFileTexts({"File BASEDATA = " + path("work/basedata.har") + " ; ! the data"});
    form = app_test::ShowMainForm();
    for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  }
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    AppTest::TearDown();
  }
  std::shared_ptr<dravol::TDravolinForm> form;
};

// On screens smaller than the window at a larger font (1024x768, 1280x800,
// the window sized to the screen) the font-size control and Ctrl with the
// wheel still take every size up to the largest, one step a press, and
// beep only there: the window stays on the screen and its pages, laid out
// at the size their contents need, scroll, every text whole.
TEST_F(DravolinFormTest, TheFontGrowsToTheLargestOnSmallScreensAndThePagesScroll) {
  using F = dravol::TDravolinForm;
  auto settle = [&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do wnd::ProcessMessages();
    while (form->ResizePending() && std::chrono::steady_clock::now() < limit);
  };
  struct Restore {
    ~Restore() {
      workarea::MonitorSource = nullptr;
      dravol::state.FontSize = 13;
    }
  } restore;
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 800}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    workarea::MonitorSource = [w = w, h = h] {
      wnd::TMonitor m;
      m.Bounds = m.WorkArea = wnd::Bounds(0, 0, w, h);
      m.Primary = true;
      return std::vector<wnd::TMonitor>{m};
    };
    dravol::state.FontSize = 13;
    form->FormResize();
    settle();
    form->SetPosition(0, 0);
    form->SetClientSize(w, h);
    form->FormResize();
    settle();
    const int u13 = form->Units().U;
    const int beeps = wnd::BeepCount();
    for (int size = 14; size <= dravol::kMaxFontSize; ++size) {
      // The control's up button, and every other step Ctrl with the wheel.
      if (size % 2)
        EXPECT_TRUE(wnd::SendWheel(form->CMFPage->CMFtable, 120, true, false, false));
      else
        form->btnFontSize->OnClick(*form->btnFontSize, wnd::btNext);
      settle();
      ASSERT_EQ(dravol::state.FontSize, size);
      EXPECT_LE(form->Width(), w);
      EXPECT_LE(form->Height(), h);
    }
    EXPECT_EQ(wnd::BeepCount(), beeps) << "a beep below the largest size";
    EXPECT_GE(form->Units().U, u13 + 12);
    EXPECT_EQ(std::abs(form->IntroLabel3->Font().Height), form->Units().U);
    // At the largest size the next press beeps and the size stays.
    form->btnFontSize->OnClick(*form->btnFontSize, wnd::btNext);
    settle();
    EXPECT_EQ(dravol::state.FontSize, dravol::kMaxFontSize);
    EXPECT_EQ(wnd::BeepCount(), beeps + 1);
    // The pages are larger than the room below the tabs: they scroll.
    EXPECT_GT(form->Page[F::kSimOverviewPage]->Height(), form->TabbedNotebook1->Height());
    for (int page = 0; page < 6; ++page) {
      form->TabbedNotebook1->SetActivePageIndex(page);
      for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
      std::string faults;
      for (const std::string& f : wnd::LayoutFaults(*form)) faults += "\n  " + f;
      EXPECT_TRUE(faults.empty()) << "page " << page << ":" << faults;
    }
    form->TabbedNotebook1->SetActivePageIndex(F::kIntroPage);
    // And down again: at the first size the pages fit the window once more.
    for (int size = dravol::kMaxFontSize - 1; size >= 13; --size) form->btnFontSize->OnClick(*form->btnFontSize, wnd::btPrev);
    settle();
    EXPECT_EQ(dravol::state.FontSize, 13);
    EXPECT_EQ(form->Units().U, u13);
    EXPECT_LE(form->Page[F::kSimOverviewPage]->Height(), form->TabbedNotebook1->Height());
  }
}

// The caption joins the sims' long file-name pattern, the periods and the
// working folder.
TEST_F(DravolinFormTest, CaptionNamesTheSimsByTheirLongPattern) {
  R().SimName[1] = "BS1";
  R().SimName[2] = "BR1";
  R().SimName[3] = "PL1";
  R().DravolinFileNames.LongFileNames = true;
  R().DravolinFileNames.IncludeSimTypeCh = true;
  R().DravolinFileNames.SeparatorString = "-";
  R().SimDir = path("work");
  R().StringDescForPeriod[0] = "2004";
  R().StringDescForPeriod[3] = "2007";
  dravol::state.DoNotRerunBaseWithPolClosures = false;
  form->SetMainFormCaption(true);
  EXPECT_EQ(form->Caption(), "Dravolin - mymodel  BS1B-BR1R-PL1P  [2004-2007]  " + path("work"));
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  form->SetMainFormCaption(true);
  EXPECT_EQ(form->Caption(), "Dravolin - mymodel  BS1B-PL1P  [2004-2007]  " + path("work"));
}

// The Results page's row of sim types keeps its buttons whole inside its
// frame, and the lists below it, at every font size.
TEST_F(DravolinFormTest, ResultsSimTypeRowStaysInsideItsFrameAtEveryFontSize) {
  for (int size : {dravol::kMinFontSize, 13, 19, dravol::kMaxFontSize}) {
    dravol::state.FontSize = size;
    form->SetSizes();
    const wnd::TRadioGroup* g = form->ResultsPage->YearsRadioGroup;
    const int text = wnd::TextHeight(g->Font());
    for (int i = 0; i < 3; ++i) {
      const wnd::TRect r = g->ItemBounds(i);
      EXPECT_GE(r.Top, 2) << size;
      EXPECT_LE(r.Top + r.Height(), g->Height() - 2) << size;
      EXPECT_GE(r.Height(), text) << size;
    }
    EXPECT_LE(g->Top() + g->Height(), form->ResultsPage->YearsListBox1->Top()) << size;
  }
  dravol::state.FontSize = 13;
}

TEST_F(DravolinFormTest, PagesShowTheState) {
  EXPECT_EQ(form->Caption().rfind("Dravolin - mymodel  ", 0), 0u) << form->Caption();
  EXPECT_EQ(form->SimNameMaskEdit[0]->Text(), "BS1");
  EXPECT_EQ(form->SimNameMaskEdit[2]->Text(), "PL1");
  EXPECT_EQ(form->NumYearMaskEdit->Text(), "3");
  EXPECT_EQ(form->StartYearMaskEdit->Text(), "2004");
  EXPECT_EQ(form->LengthPeriodsComboBox->Items(),
            (std::vector<std::string>{"Period 1 is 1 year", "Period 2 is 1 year", "Period 3 is 2 years"}));
  EXPECT_EQ(form->LengthPeriodsLabel->Caption(), "Lengths of Periods in years :");
  EXPECT_EQ(form->ModelLabel->Caption(), dravol::state.ModelLabel);
  EXPECT_EQ(form->FirstYearInputFilesListBox->Items(),
            simdet::FirstPeriodFileTexts(dravol::state.FirstYearInputFilesListBox));
  EXPECT_EQ(form->CMFPage->CMFtable->RowCount(), 2 + 2 + 3);  // titles and pattern, CMFSTART and common rows, periods
  EXPECT_EQ(form->ResultMapFileLabel2->Caption(), "???.MAP");
  EXPECT_FALSE(form->EditResultMapFileBtn->Enabled());
  EXPECT_EQ(form->RunAllPanel->Caption(), "Run &All");
}

TEST_F(DravolinFormTest, EditsSetTheSimulation) {
  auto* a = form->SimNameMaskEdit[0];
  a->SetText("");
  a->TypeText("ab");
  EXPECT_EQ(R().SimName[1], "ABZ");
  EXPECT_EQ(a->Text(), "ABZ");
  // Typed a character at a time into a cleared field, as a person types.
  a->SetText("");
  for (const char* ch : {"p", "l", "2"}) a->TypeText(ch);
  EXPECT_EQ(R().SimName[1], "PL2");
  EXPECT_EQ(a->Text(), "PL2");
  form->NumYearMaskEdit->SetText("");
  form->NumYearMaskEdit->TypeText("6");
  EXPECT_EQ(R().NumYear, 6);
  EXPECT_EQ(form->LengthPeriodsComboBox->Items().size(), 6u);
  form->UseQuartersCheckBox->Click();
  EXPECT_EQ(R().TimeUnit, "quarter");
  EXPECT_TRUE(form->StartQuarterSpinEdit->Visible());
  EXPECT_EQ(form->LengthPeriodsLabel->Caption(), "Lengths of Periods in quarters :");
  form->LengthPeriodsComboBox->Select(1);
  form->LengthPeriodsSpinEdit->StepBy(2);
  EXPECT_EQ(R().LengthPeriods[2], 3);
  EXPECT_EQ(form->LengthPeriodsComboBox->Items()[1], "Period 2 is 3 quarters");
}

// A sim name makes the names of every file a period writes: a character
// no name may hold, typed (a letter beyond A to Z, as under a German or
// French layout), is kept out of the edit and the box says why; it never
// becomes another letter of the name, and the name is then the one before
// the typing (the box takes the keys typed after the refused one, so the
// half typed before it would be a name nobody typed). A blank still
// becomes "Z".
TEST_F(DravolinFormTest, ASimNameRefusesALetterItCannotHoldAndSaysWhy) {
  struct Case {
    std::vector<const char*> typed;  // one piece a key
    const char* name;
    const char* shown;  // the edit's text afterwards
    const char* named;  // the characters the box names ("": no box)
  } cases[] = {
      {{"P", "ä", "1"}, "1ZZ", "1ZZ", "\"ä\""},
      {{"P", "é"}, "ZZZ", "ZZZ", "\"é\""},
      {{"p", ".", "1"}, "1ZZ", "1ZZ", "\".\""},
      {{"Pä1"}, "ZZZ", "ZZZ", "\"ä\""},
      {{"äéä"}, "ZZZ", "ZZZ", "\"ä\" and \"é\""},
      {{"P\t"}, "ZZZ", "ZZZ", "A tab"},
      {{"P", " ", "1"}, "PZ1", "PZ1", ""},
  };
  auto* c = form->SimNameMaskEdit[2];
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name + std::string(" from ") + k.typed[0]);
    R().SimName[3] = "ZZZ";
    c->SetText("");
    c->Enter();
    const std::size_t shown = seam->Shown().size();
    if (*k.named) seam->Answer(wnd::mrOk);
    for (const char* piece : k.typed) c->TypeText(piece);
    EXPECT_EQ(R().SimName[3], k.name);
    EXPECT_EQ(c->Text(), k.shown);
    if (!*k.named) {
      EXPECT_EQ(seam->Shown().size(), shown);
      continue;
    }
    ASSERT_EQ(seam->Shown().size(), shown + 1);
    const std::string text = seam->Shown().back().Text;
    EXPECT_EQ(text.rfind(std::string(k.named) + " cannot be part of a sim name", 0), 0u) << text;
    EXPECT_NE(text.find("A to Z"), std::string::npos) << text;
  }
}

// A paste into a sim name (Ctrl+V, the middle button) is taken whole, over
// the selection or the characters after the cursor, from where it fits;
// a text with a character no name holds, or longer than a name, is
// refused with a box naming it (a newline in words: in quotes it reads as
// the blank a name takes), and the name is as it was. A paste that brings
// nothing changes nothing, a selected name too.
TEST_F(DravolinFormTest, APasteIntoASimNameIsTakenWholeOrRefusedNamingWhy) {
  struct Case {
    const char* before;
    int from, length;  // the selection (length 0: the cursor)
    const char* pasted;
    const char* name;
    const char* box;  // how the box begins ("": no box)
  } cases[] = {
      {"ZZZ", 0, 0, "PL3", "PL3", ""},  // into a name emptied by End and BackSpace
      {"BS1", 3, 0, "q_2", "Q_2", ""},  // at the end, as the middle button
      {"BS1", 1, 0, "x", "BX1", ""},
      {"BS1", 2, 0, "xy", "BXY", ""},
      {"BS1", 0, 3, "x", "XZZ", ""},
      {"BS1", 1, 1, "xy", "BXY", ""},
      {"BS1", 0, 0, "P\n1", "BS1", "A newline cannot be part of a sim name"},
      {"BS1", 0, 3, "Pä", "BS1", "\"ä\" cannot be part of a sim name"},
      {"BS1", 0, 0, "PL12", "BS1", "\"PL12\" cannot be pasted into a sim name: a sim name has 3 characters."},
      {"BS1", 0, 3, "", "BS1", ""},
  };
  auto* a = form->SimNameMaskEdit[0];
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.before) + " <- \"" + k.pasted + "\"");
    a->SetText(k.before);
    R().SimName[1] = k.before;
    a->Enter();
    a->SetCursorPos(k.from);
    if (k.length > 0) a->Select(k.from, k.length);
    ASSERT_TRUE(wnd::ClipboardSetText(k.pasted));
    const std::size_t shown = seam->Shown().size();
    if (*k.box) seam->Answer(wnd::mrOk);
    a->Paste();
    EXPECT_EQ(R().SimName[1], k.name);
    EXPECT_EQ(a->Text(), k.name);
    if (!*k.box) {
      EXPECT_EQ(seam->Shown().size(), shown);
      continue;
    }
    ASSERT_EQ(seam->Shown().size(), shown + 1);
    EXPECT_EQ(seam->Shown().back().Text.rfind(k.box, 0), 0u) << seam->Shown().back().Text;
  }
}

// The rational-expectations group shows and sets its state; its spin
// edits change nothing before start-up is done.
TEST_F(DravolinFormTest, RationalExpectationsGroup) {
  EXPECT_FALSE(form->REGroupBox->Visible());  // hidden by default
  dravol::state.HideRationalExpectations = false;
  form->ShowOrHideTolmekRE();
  EXPECT_TRUE(form->REGroupBox->Visible());
  EXPECT_EQ(form->MinHeight, std::min(43 * form->Units().U + form->MainMenu1->Height(),
                                      workarea::WorkAreaRect(form->Handle()).Height()));
  EXPECT_EQ(form->REIterationsBaseSpinEdit->Value(), 30);
  form->DoRECheckBox->Click();
  EXPECT_TRUE(dravol::state.DoRECheckBox);
  form->REIterationsPolicySpinEdit->StepBy(1);
  EXPECT_EQ(dravol::state.REIterationsPolicySpinEdit, 20);
  dravol::state.StartUpDone = true;
  form->REIterationsPolicySpinEdit->StepBy(1);
  EXPECT_EQ(dravol::state.REIterationsPolicySpinEdit, form->REIterationsPolicySpinEdit->Value());
  dravol::state.REIterationsBaseSpinEdit = 7;
  form->SetupSimOverviewPage();
  EXPECT_EQ(form->REIterationsBaseSpinEdit->Value(), 7);
  for (wnd::TControl* c : form->REGroupBox->Controls()) {
    EXPECT_LE(c->Left() + c->Width(), form->REGroupBox->ClientWidth()) << c->Name;
    EXPECT_LE(c->Top() + c->Height(), form->REGroupBox->ClientHeight()) << c->Name;
  }
}

// Every value a spin edit of the group takes is one the options file gives
// back after a restart: 150 typed for the Base iterations stops at the top of
// the range, and the options written and read again hold what the window shows.
TEST_F(DravolinFormTest, RationalExpectationsSpinEditsKeepTheirValuesAcrossARestart) {
  dravol::state.HideRationalExpectations = false;
  form->ShowOrHideTolmekRE();
  form->DoRECheckBox->Click();
  dravol::state.StartUpDone = true;
  struct Case {
    wnd::TSpinEdit* edit;
    std::int32_t& field;
    int typed;
  };
  const Case cases[] = {{form->REIterationsBaseSpinEdit, dravol::state.REIterationsBaseSpinEdit, 150},
                        {form->REIterationsPolicySpinEdit, dravol::state.REIterationsPolicySpinEdit, 1000},
                        {form->REPolicyStartSpinEdit, dravol::state.REPolicyStartSpinEdit, 500}};
  for (const Case& c : cases) {
    c.edit->SetValue(c.typed);  // as typed, then stepped to the top
    c.edit->StepBy(-1);
    c.edit->StepBy(1);
    EXPECT_EQ(c.field, c.edit->Value()) << c.edit->Name;
    EXPECT_LT(c.edit->Value(), 100) << c.edit->Name;
  }
  const std::string ini = path("restart.ini");
  ASSERT_TRUE(simdet::WriteIniOptions(ini, ""));
  std::vector<int> shown;
  for (const Case& c : cases) shown.push_back(c.edit->Value()), c.field = -7;
  bool doRE = false;
  simdet::ReadIniOptions(ini, false, false, false, true, doRE);
  EXPECT_TRUE(doRE);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].field, shown[i]) << cases[i].edit->Name;
}

// Every spin edit that shows an option of the options file allows exactly
// the values the file keeps: 150 typed for the Base iterations stops at 99,
// which the file gives back (see the test above), and no control takes a
// value the reader would turn into the default. Every spin edit of the
// window and of the analysis's form shows a row of the table, so none
// escapes this.
TEST_F(DravolinFormTest, EverySpinEditOfAnOptionAllowsWhatTheOptionsFileKeeps) {
  ssa::TSSAQuadF analysis;
  std::set<std::string> named;
  for (const simdet::TOption* o : simdet::kOptionTable) named.insert(o->Control);
  for (const wnd::TForm* f : std::initializer_list<const wnd::TForm*>{form.get(), &analysis})
    for (const wnd::TControl* c : f->AllControls())
      if (dynamic_cast<const wnd::TSpinEdit*>(c)) {
        EXPECT_TRUE(named.count(c->Name)) << c->Name << " is a spin edit no row of the option table names";
      }
  for (const simdet::TOption* o : simdet::kOptionTable) {
    if (o->Form != simdet::TOptionForm::Integer || *o->Control == '\0') continue;
    if (o->Range.Lo == simdet::kAnyInt.Lo && o->Range.Hi == simdet::kAnyInt.Hi) continue;  // set by its page's rules
    wnd::TControl* c = form->FindControl(o->Control);
    if (!c) c = analysis.FindControl(o->Control);
    auto* e = dynamic_cast<wnd::TSpinEdit*>(c);
    ASSERT_NE(e, nullptr) << o->Control << " is not a spin edit of the window or the analysis's form";
    EXPECT_EQ(e->MinValue(), o->Range.Lo) << o->Control;
    EXPECT_EQ(e->MaxValue(), o->Range.Hi) << o->Control;
    for (const int typed : {o->Range.Hi + 1, 150, 1000}) {
      e->SetValue(typed);
      EXPECT_TRUE(o->Range.Holds(e->Value())) << o->Control << " took " << e->Value();
    }
  }
}

// Every row of the option table that names a control names one of the
// window (a control of its pages or an item of its menus) or of the
// analysis's form: a control dropped from the window, or renamed, fails
// here.
TEST_F(DravolinFormTest, EveryOptionThatNamesAControlHasIt) {
  ssa::TSSAQuadF analysis;
  auto menuItem = [&](const std::string& name) {
    try {
      return form->MenuItem(name) != nullptr;
    } catch (const std::exception&) {  // the menu has no item of the name
      return false;
    }
  };
  for (const simdet::TOption* o : simdet::kOptionTable) {
    if (*o->Control == '\0') continue;
    EXPECT_TRUE(form->FindControl(o->Control) || analysis.FindControl(o->Control) || menuItem(o->Control))
        << "[" << o->Section << "] " << o->Key << " names " << o->Control << ", which the window does not have";
  }
}

// Ctrl and the wheel step the font size; with Shift as well the wheel is
// left to the control under the pointer.
TEST_F(DravolinFormTest, CtrlWheelStepsTheFontSize) {
  const int size = dravol::state.FontSize;
  EXPECT_TRUE(wnd::SendWheel(form->CMFPage->CMFtable, 120, true, false, false));
  EXPECT_EQ(dravol::state.FontSize, size + 1);
  EXPECT_TRUE(wnd::SendWheel(form->NumYearMaskEdit, -120, true, false, false));
  EXPECT_EQ(dravol::state.FontSize, size);
  wnd::SendWheel(form->CMFPage->CMFtable, 120, true, true, false);
  wnd::SendWheel(form->CMFPage->CMFtable, 120, false, false, false);
  EXPECT_EQ(dravol::state.FontSize, size);
  // While a big job runs it only beeps.
  runeng::engine.BigJobDetails.Running = true;
  EXPECT_TRUE(wnd::SendWheel(form->CMFPage->CMFtable, 120, true, false, false));
  EXPECT_EQ(dravol::state.FontSize, size);
  runeng::engine.BigJobDetails.Running = false;
}

// Two fingers zooming step the font size once per step: up while they are
// wider apart than at the start, down otherwise.
TEST_F(DravolinFormTest, ZoomGestureStepsTheFontSize) {
  const int size = dravol::state.FontSize;
  EXPECT_TRUE(wnd::SendZoom(form->CMFPage->CMFtable, {0.1, 0.1}));  // 1100, 1210
  EXPECT_EQ(dravol::state.FontSize, size + 2);
  EXPECT_TRUE(wnd::SendZoom(form->NumYearMaskEdit, {0.2, -0.3, -0.1}));  // 1200, 840, 756
  EXPECT_EQ(dravol::state.FontSize, size + 1);
  EXPECT_TRUE(wnd::SendZoom(form->NumYearMaskEdit, {}));  // start and end only
  EXPECT_EQ(dravol::state.FontSize, size + 1);
}

TEST_F(DravolinFormTest, LeavingSimOverviewWithTooLateAYearIsRefused) {
  form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kSimOverviewPage);
  R().StartYear = 9995;
  R().NumYear = 6;
  seam->Answer(wnd::mrOk);
  form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kClosureShockPage);
  EXPECT_EQ(form->TabbedNotebook1->ActivePageIndex(), dravol::TDravolinForm::kSimOverviewPage);
  ASSERT_EQ(seam->Shown().size(), 1u);
}

// The bottom bar's Alt keys are its own: the menu bar draws none of its
// letters (Alt+H is the Help menu's), and where the bar's letters are
// hidden (the Results page) its buttons take no Alt key, so Alt+B, Alt+R
// and Alt+P choose the run there.
TEST_F(DravolinFormTest, BottomBarAltKeysAreItsOwn) {
  auto letter = [](const std::string& caption) {
    const std::size_t a = caption.find('&');
    return a != std::string::npos && a + 1 < caption.size() ? std::toupper(static_cast<unsigned char>(caption[a + 1]))
                                                             : 0;
  };
  std::map<int, std::string> menus;
  for (int i = 0; i < form->MainMenu1->Items.Count(); ++i)
    if (const wnd::TMenuItem* m = form->MainMenu1->Items.Item(i); m->Visible && letter(m->Caption))
      menus[letter(m->Caption)] = m->Caption;
  ASSERT_TRUE(menus.count('H'));
  for (int page = 0; page < form->TabbedNotebook1->PageCount(); ++page) {
    form->TabbedNotebook1->SetActivePageIndex(page);
    ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), page);
    // The letters of the page's own buttons and check boxes (the Model /
    // Data page's "Save &As ..."), which the bar leaves to them.
    std::map<int, std::string> own;
    std::vector<wnd::TControl*> open{form->Page[static_cast<std::size_t>(page)]};
    while (!open.empty()) {
      wnd::TControl* c = open.back();
      open.pop_back();
      for (wnd::TControl* k : c->Controls())
        if (k->Visible()) open.push_back(k);
      if ((dynamic_cast<wnd::TButton*>(c) || dynamic_cast<wnd::TCheckBox*>(c)) && letter(c->Caption()))
        own[letter(c->Caption())] = c->Name;
    }
    for (const wnd::TButton* b : {form->HelpBtnPanel1, form->CancelBigJobPanel, form->RunAllPanel,
                                  form->ReRunBasePanel, form->RunPolicyPanel, form->RunBaseCasePanel}) {
      const std::string key = b->AcceleratorKey();
      if (!b->ShowAccelerator()) {
        EXPECT_EQ(key, "") << "page " << page << ": " << b->Name << ", its letter hidden";
      }
      if (key.empty()) continue;
      ASSERT_EQ(key.rfind("Alt+", 0), 0u) << key;
      const int l = std::toupper(static_cast<unsigned char>(key[4]));
      EXPECT_FALSE(menus.count(l)) << "page " << page << ": " << b->Name << " (" << key << ") and the menu "
                                   << menus[l];
      EXPECT_FALSE(own.count(l)) << "page " << page << ": " << b->Name << " (" << key << ") and " << own[l];
    }
    if (page == dravol::TDravolinForm::kModelDataPage) {
      EXPECT_TRUE(own.count('A'));
      EXPECT_FALSE(form->RunAllPanel->ShowAccelerator());
    } else if (page != dravol::TDravolinForm::kResultsPage) {
      EXPECT_EQ(form->RunAllPanel->AcceleratorKey(), "Alt+A") << "page " << page;
    }
  }
}

// After a job the Results page has the keys, on the run it shows, and they
// stay there as Alt+B, Alt+R and Alt+P choose another run (the page writes
// the group's items again on every choice); however the page comes
// forward, the bar's letters are hidden there and back on the next page.
TEST_F(DravolinFormTest, ResultsPageAfterAJobHasTheKeysOnItsRun) {
  using F = dravol::TDravolinForm;
  form->TabbedNotebook1->SetActivePageIndex(F::kClosureShockPage);
  form->RunBaseCasePanel->SetFocus();
  for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  runeng::SetResultsPageForJob();
  for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), F::kResultsPage);
  wnd::TRadioGroup& run = *form->ResultsPage->MainResultsGroupBox;
  EXPECT_EQ(run.ItemIndex(), 0);
  EXPECT_EQ(run.FocusedItem(), 0);
  EXPECT_EQ(form->RunBaseCasePanel->AcceleratorKey(), "");
  for (int item : {1, 2, 0}) {
    run.Click(item);
    EXPECT_EQ(run.ItemIndex(), item);
    EXPECT_EQ(run.FocusedItem(), 0) << "after choosing " << run.Items()[static_cast<std::size_t>(item)];
  }
  // Sent back to a page from inside the page check: the letters follow
  // the page shown, not the one asked for.
  form->ShowPage(F::kSimOverviewPage);
  EXPECT_EQ(form->RunBaseCasePanel->AcceleratorKey(), "Alt+B");
  form->ShowPage(F::kResultsPage);
  EXPECT_EQ(form->RunBaseCasePanel->AcceleratorKey(), "");
}

// The run buttons show their accelerators' underlines on every page but
// the Results page; the Closure/Shock page is entered on the first
// period's Base Closure.
TEST_F(DravolinFormTest, PageChangesShowTheirPages) {
  using F = dravol::TDravolinForm;
  const struct {
    int page;
    bool accelerators;
  } cases[] = {{F::kResultsPage, false}, {F::kClosureShockPage, true}, {F::kResultsPage, false},
               {F::kOtherFilesPage, true}, {F::kIntroPage, true}};
  for (const auto& c : cases) {
    form->TabbedNotebook1->SetActivePageIndex(c.page);
    ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), c.page);
    for (wnd::TButton* b : {form->HelpBtnPanel1, form->CancelBigJobPanel, form->RunAllPanel, form->ReRunBasePanel,
                            form->RunPolicyPanel, form->RunBaseCasePanel})
      EXPECT_EQ(b->ShowAccelerator(), c.accelerators) << b->Name << " on page " << c.page;
    EXPECT_EQ(form->RunAllPanel->Caption(), "Run &All");
  }
  // Entering the Results page brings the keep folder's run records up to
  // date: without copies of its own in the simulation, a stale one goes.
  runeng::SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
  const std::string stale = runeng::RunIniFileName(dravol::state.KeepRunInfo, 1);
  ASSERT_FALSE(stale.empty());
  app_test::WriteFile(stale, "[stale]\n");
  form->TabbedNotebook1->SetActivePageIndex(F::kIntroPage);
  EXPECT_TRUE(std::filesystem::exists(stale));
  form->TabbedNotebook1->SetActivePageIndex(F::kResultsPage);
  EXPECT_FALSE(std::filesystem::exists(stale));

  auto& g = *form->CMFPage->CMFtable;
  form->TabbedNotebook1->SetActivePageIndex(F::kClosureShockPage);
  EXPECT_EQ(g.Row(), 4);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_TRUE(g.CellBold(0, 4));  // the period's label
  EXPECT_EQ(g.Cell(0, 6), "2008");  // the third period is two years long
  // The table follows the simulation's periods.
  R().NumYear = 5;
  simdet::CalcDataYearForPeriod(R());
  form->SetUpCMFtableChangeYears();
  EXPECT_EQ(g.RowCount(), 4 + 5);
  EXPECT_EQ(form->CMFPage->CMFPageTopPanel->Caption(), dravol::cmfPage.TopPanelCaption);
  // Its columns hold their texts.
  for (int c = 0; c < g.ColCount(); ++c)
    EXPECT_LE(wnd::TextWidth(g.Font(), g.Cell(c, 0)), g.ColWidth(c)) << g.Cell(c, 0);
}

// The end of a big job chooses what the Results page shows: the choices
// are clicked on the page once, and the user's own choice stays after.
TEST_F(DravolinFormTest, ResultsPageTakesTheJobsChoicesOnce) {
  auto& st = dravol::state;
  st.BaseRadioButton = false;
  st.PolicyRadioButton = true;
  st.SomeYearsRadioButton = true;
  st.AllYearsRadioButton = false;
  st.YearsRadioButton1 = false;
  st.YearsRadioButton3 = true;
  st.ResultsRadioClicks = {"BaseRadioButton", "PolicyRadioButton", "YearsRadioButton1", "YearsRadioButton3"};
  form->SetupResultsPage();
  const auto& v = *form->ResultsPage;
  EXPECT_TRUE(st.ResultsRadioClicks.empty());
  EXPECT_EQ(v.MainResultsGroupBox->ItemIndex(), 2);
  EXPECT_EQ(dravol::resultsPage.Run, 3);
  EXPECT_EQ(v.WhichYearsGroupBox->ItemIndex(), 1);
  EXPECT_EQ(v.YearsRadioGroup->ItemIndex(), 2);
  EXPECT_EQ(v.YearsLabel3->TextColour(), 0x0000FFu);  // blue for the Policy
  EXPECT_EQ(v.YearsListBox1->Items().front(), "Solution file");
  // The user's choice is what the page shows from then on.
  v.YearsRadioGroup->Click(0);
  form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kResultsPage);
  EXPECT_EQ(v.YearsRadioGroup->ItemIndex(), 0);
  EXPECT_EQ(v.MainResultsGroupBox->ItemIndex(), 2);
}

// While a big job runs the controls that change the simulation are
// disabled, the Closure/Shock popup's changing and checking entries too;
// afterwards they are enabled again, the Rerun's only while the base is
// rerun.
TEST_F(DravolinFormTest, ControlsAreDisabledWhileABigJobRuns) {
  const auto& v = *form->CMFPage;
  const std::vector<wnd::TControl*> controls{
      form->RunAllPanel,       form->ReRunBasePanel,        form->NumYearMaskEdit, form->SimNameMaskEdit[1],
      form->ChangeSolButton,   form->REPolicyStartSpinEdit, v.CMFtable,            v.CMFPatternBtnPanel,
      v.CMFasPreviousBtnPanel, form->OtherFilesTable};
  auto popup = [&] {
    seam->Click("");  // the popup closes unchosen
    form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kClosureShockPage);
    v.CMFtable->RightClickCell(1, 5);
    return seam->Shown().back().Buttons;
  };
  const auto idle = popup();
  EXPECT_NE(std::find(idle.begin(), idle.end(), "Select one"), idle.end());
  seam->Click("");
  const struct {
    bool running, doNotRerun;
  } cases[] = {{true, false}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    runeng::engine.BigJobDetails.Running = c.running;
    dravol::state.DoNotRerunBaseWithPolClosures = c.doNotRerun;
    runeng::EnablingDuringOrDisablingAfterBigSimJob();
    form->ShowJobStatus();
    for (wnd::TControl* ctl : controls) {
      const bool rerun = ctl == form->ReRunBasePanel || ctl == form->SimNameMaskEdit[1];
      EXPECT_EQ(ctl->Enabled(), !c.running && !(rerun && c.doNotRerun)) << ctl->Name << " " << c.running;
    }
    EXPECT_FALSE(form->EditResultMapFileBtn->Enabled());  // no map file chosen
    if (c.running) {
      // The disabled table opens no popup; were it opened, the entries that
      // change or check the simulation would be disabled.
      const std::size_t shown = seam->Shown().size();
      v.CMFtable->RightClickCell(1, 5);
      EXPECT_EQ(seam->Shown().size(), shown);
      form->CMFPage->CMFtableMouseDown(1, 5);
      ASSERT_EQ(seam->Shown().size(), shown + 1);
      const auto busy = seam->Shown().back().Buttons;
      EXPECT_EQ(std::find(busy.begin(), busy.end(), "Select one"), busy.end());
      EXPECT_NE(std::find(busy.begin(), busy.end(), "[Select one]"), busy.end());
      EXPECT_NE(std::find(busy.begin(), busy.end(), "Help"), busy.end());
    }
  }
  runeng::engine.BigJobDetails.Running = false;
}

TEST_F(DravolinFormTest, EveryPageIsLaidOutAndDrawn) {
  const auto u = form->Units();
  EXPECT_GE(u.U, 8);
  // The job labels each get their font's whole line; the panel holds three.
  const int jobLine = wnd::TextHeight(form->JobBottomLabel1->Font());
  EXPECT_EQ(form->BottomPanel->Height(), std::max(u.BottomPanel, 3 * jobLine));
  for (wnd::TLabel* l : {form->JobBottomLabel1, form->JobBottomLabel2, form->JobBottomLabel3}) {
    EXPECT_GE(l->Height(), jobLine) << l->Name;
    EXPECT_LE(l->Top() + l->Height(), form->BottomPanel->ClientHeight()) << l->Name;
    EXPECT_TRUE(l->Font().Bold) << l->Name;
    EXPECT_EQ(l->TextColour(), 0x0000FFu) << l->Name;
  }
  // The window is at most the work area: on a screen too small for the
  // pages (the offscreen screen is 800 pixels wide) the controls cannot all
  // lie inside; the virtual display's run checks them.
  const bool clamped = form->ClientWidth() >= workarea::WorkAreaRect(form->Handle()).Width();
  const char* keep = std::getenv("DRAVOLIN_PAGE_SHOTS");
  std::set<std::vector<std::uint32_t>> pictures;
  for (int page = 0; page < 6; ++page) {
    form->TabbedNotebook1->SetActivePageIndex(page);
    ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), page);
    for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
    // Every visible control of the page lies inside its parent.
    for (wnd::TControl* c : form->AllControls()) {
      if (!c->Visible() || !c->Parent() || c->Parent() == form.get()) continue;
      const wnd::TControl* p = c->Parent();
      if (!clamped && (p == form->Page[page] || p == form->BottomPanel)) {
        EXPECT_GE(c->Left(), 0) << c->Name;
        EXPECT_GE(c->Top(), 0) << c->Name;
        EXPECT_LE(c->Left() + c->Width(), p->ClientWidth()) << c->Name << " on page " << page;
        EXPECT_LE(c->Top() + c->Height(), p->ClientHeight()) << c->Name << " on page " << page;
      }
      // Captions of buttons and check boxes fit their controls.
      const std::string cls = c->ClassName();
      if (!clamped && (cls == "TButton" || cls == "TCheckBox")) {
        std::string text = c->Caption();
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        EXPECT_LE(wnd::TextWidth(c->Font(), text), c->Width()) << c->Name;
      }
    }
    wnd::TBitmap shot = wnd::GrabWindow(form->Handle());
    ASSERT_FALSE(shot.Empty());
    std::vector<std::uint32_t> px;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot.Height(); y += 3)
      for (int x = 0; x < shot.Width(); x += 3) {
        px.push_back(shot.Pixel(x, y));
        colours.insert(shot.Pixel(x, y));
      }
    EXPECT_GT(colours.size(), 2u) << "page " << page << " is blank";
    EXPECT_TRUE(pictures.insert(px).second) << "page " << page << " looks like another page";
    if (keep) shot.SaveToFile(std::string(keep) + "/page" + std::to_string(page) + ".bmp");
  }
}

// The dialogs as drawn: every line of their labels whole inside the label
// and the label inside its parent; with DRAVOLIN_PAGE_SHOTS a picture of
// each ("dialog-<kind>.png").
TEST_F(DravolinFormTest, DialogsShowTheirLinesWhole) {
  const char* keep = std::getenv("DRAVOLIN_PAGE_SHOTS");
  auto look = [&](const std::string& name) {
    wnd::DialogAnswer a;
    a.ModalResult = wnd::mrCancel;
    a.Inspect = [&, name](wnd::TForm& f) {
      f.Show();
      for (int i = 0; i < 20; ++i) wnd::ProcessMessages();
      for (wnd::TControl* c : f.AllControls()) {
        if (auto* b = dynamic_cast<wnd::TButton*>(c); b && b->Visible() && !b->Caption().empty()) {
          std::string text = b->Caption();
          text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
          EXPECT_LE(wnd::TextWidth(b->Font(), text), b->Width()) << name << ": " << text;
        }
        auto* l = dynamic_cast<wnd::TLabel*>(c);
        if (!l || !l->Visible() || l->Caption().empty()) continue;
        std::vector<std::string> lines;
        std::string text = l->Caption();
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
          lines.push_back(text.substr(0, at));
        lines.push_back(text);
        if (!l->WordWrap) {
          for (const std::string& line : lines)
            EXPECT_LE(wnd::TextWidth(l->Font(), line), l->Width()) << name << ": " << line;
        }
        EXPECT_LE(static_cast<int>(lines.size()) * wnd::TextHeight(l->Font()), l->Height() + 1)
            << name << ": " << l->Caption();
        // Labels below the visible part (the accuracy legend row, shown
        // while its button is held) are not looked at.
        if (const wnd::TControl* p = l->Parent(); p && l->Top() < p->ClientHeight()) {
          EXPECT_GE(l->Left(), 0) << name << ": " << l->Caption();
          EXPECT_LE(l->Left() + l->Width(), p->ClientWidth()) << name << ": " << l->Caption();
          EXPECT_LE(l->Top() + l->Height(), p->ClientHeight()) << name << ": " << l->Caption();
        }
      }
      if (keep) wnd::GrabWindow(f.Handle()).SaveToFile(std::string(keep) + "/dialog-" + name + ".png");
      f.Hide();
    };
    seam->Answer(a);
  };
  look("about");
  qmabout::SHowQMAboutBox(4.5f, "Dravolin", path("temp"), path("keep"), path("keep/Dravolin.ini"), nullptr, 0, true);
  look("calculator");
  dravol::ShowChangeCalcForm();
  const dvaccsum::TAccSummary one = app_test::OneSolutionOfFaceSeven();
  look("accuracy-summary");
  dravol::ShowAccSummary2(one, true, "", 7115);
  const dravol::TAccRunsTable t = app_test::ThreePeriodsOfBaseFaces();
  look("accuracy-of-all-runs");
  dravol::ShowAccRunsWindow(t, true, 7115);
  {
    simdet::TLoadSimF f;
    f.SetCaption("File: two.ds1. " + f.Caption());
    f.SetExplanation(
        "Please indicate which parts to load.\r\nClick on the Help button if you are unsure about the consequences "
        "of the various choices.\r\nNote that, in all cases, the record of Times and Dates of previous runs relating "
        "to the new Sim Names will be loaded.");
    look("parts-to-load");
    f.ShowModal();
  }
  // The help window with the calculator's page.
  seam.reset();
  ASSERT_TRUE(wnd::ShowHelpPage(std::string(KX_HELP_SOURCE) + "/calculator.md", "Percentage-change calculator"));
  for (int i = 0; i < 20; ++i) wnd::ProcessMessages();
  if (keep && !wnd::BatchMode()) wnd::GrabWindow(wnd::kDesktopWnd).SaveToFile(std::string(keep) + "/dialog-help.png");
  seam = std::make_unique<wnd::DialogSeam>();
}

// The menu bar across the top with an opened menu drawn over the pages.
TEST_F(DravolinFormTest, MenuBarAndAnOpenMenuAreDrawn) {
  ASSERT_NE(form->MainMenu1, nullptr);
  const int bar = form->MainMenu1->Height();
  EXPECT_GT(bar, 0);
  EXPECT_EQ(form->TabbedNotebook1->Top(), bar);
  wnd::TBitmap before = wnd::GrabWindow(form->Handle());
  form->MainMenu1->Popup(form->MenuItem("RunPreferences1"));
  for (int i = 0; i < 20; ++i) wnd::ProcessMessages();
  wnd::TMainMenu::TShownItem s;
  ASSERT_TRUE(form->MainMenu1->Shown(form->MenuItem("OutputsBeforeRun1"), s));
  EXPECT_EQ(s.Caption, "Move/Delete Outputs Before Run ?      [Delete]");
  if (const char* keep = std::getenv("DRAVOLIN_PAGE_SHOTS")) {
    wnd::GrabWindow(wnd::kDesktopWnd).SaveToFile(std::string(keep) + "/menu.bmp");
    before.SaveToFile(std::string(keep) + "/menubar.bmp");
  }
  form->MainMenu1->ClosePopup();
}

}  // namespace

namespace {

class OtherFilesTest : public app_test::AppTest {};

// The user files' table: titles, directions, update flags, roles and lags.
TEST_F(OtherFilesTest, CellsOfTheUserFiles) {
  auto& r = R();
  r.NumUserFiles = 3;
  auto set = [&](int i, const char* name, bool in, bool upd, int purpose, int lag) {
    auto& u = r.UserFileDetails[i];
    u = simdet::TUserFileRec{};
    u.LogicalName = name;
    u.KeyName = std::string("K") + name;
    u.FilTyp = "HAR";
    u.IsInput = in;
    u.IsUpdated = upd;
    u.KesFilePurpose = purpose;
    u.LagFile = lag;
  };
  set(1, "FID", true, true, 1, 0);
  set(2, "SUMS", false, true, 0, 0);
  set(3, "FIDLAG", true, false, 2, 1);
  const std::vector<std::vector<std::string>> want = {
      {"Logical Name", "Key", "Type", "InOut", "Upd", "Role", "Lag of"},
      {"FID", "KFID", "HAR", "In", "Yes", "Updated input", "Not lagged"},
      {"SUMS", "KSUMS", "HAR", "Out", "N/A", "Output only", "Not lagged"},
      {"FIDLAG", "KFIDLAG", "HAR", "In", "No", "Lagged input", "FID"},
  };
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < dravol::kOtherFilesColumns; ++col)
      EXPECT_EQ(dravol::OtherFilesTableGetCellData(row, col), want[row][col]) << row << "," << col;
  EXPECT_EQ(dravol::OtherFilesTableGetCellData(4, 0), "");
  EXPECT_EQ(dravol::OtherFilesTableGetCellData(1, 7), "");

  // The page shows them and never edits; no user files leave the titles.
  auto form = std::make_shared<dravol::TDravolinForm>();
  dravol::RegisterForm(form);
  form->SetUpOtherFilesTable();
  EXPECT_EQ(form->OtherFilesTable->RowCount(), 4);
  EXPECT_EQ(form->OtherFilesTable->RowCells(3), want[3]);
  EXPECT_FALSE(form->OtherFilesTable->Editing());
  r.NumUserFiles = 0;
  form->SetUpOtherFilesTable();
  EXPECT_EQ(form->OtherFilesTable->RowCount(), 1);
  dravol::RegisterForm(nullptr);
}

}  // namespace

namespace {

// A change of size is laid out 300 ms after the last of a series: the
// pages follow the window; a font step does the same.
// Tests that need a screen larger than the window at every font size: they
// run on a virtual display (the ctest entry gui_main_window_screen), never
// offscreen, whose screen is the window's least size.
class DravolinFormOnScreenTest : public DravolinFormTest {
 protected:
  void SetUp() override {
    DravolinFormTest::SetUp();
    ASSERT_NE(wnd::WindowSystemName(), "offscreen") << "run on a display larger than the window";
  }
  // Lets the window lay itself out after a change of size or font.
  void Settle() {
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(700), limit = start + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until ||
           (form->ResizePending() && std::chrono::steady_clock::now() < limit))
      wnd::ProcessMessages();
  }
};

// At the smallest and the largest font the Options allow, with the window
// at its least size, every page shows every text whole, no two controls
// over each other and none outside its parent.
TEST_F(DravolinFormOnScreenTest, EveryTextFitsAtTheSmallestAndTheLargestFont) {
  for (int size : {dravol::kMinFontSize, dravol::kMaxFontSize}) {
    SCOPED_TRACE("font size " + std::to_string(size));
    dravol::state.FontSize = size;
    form->FormResize();
    Settle();
    // The least size the window allows.
    form->SetClientSize(1, 1);
    Settle();
    ASSERT_LE(form->Width(), form->MinWidth + 1);
    // Every screen takes every font: one too small for the window at it
    // keeps the window on the work area, and the pages scroll.
    const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
    ASSERT_LE(form->Width(), area.Width());
    ASSERT_LE(form->Height(), area.Height());
    EXPECT_EQ(dravol::state.FontSize, size);
    for (int page = 0; page < 6; ++page) {
      form->TabbedNotebook1->SetActivePageIndex(page);
      for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
      std::string faults;
      for (const std::string& f : wnd::LayoutFaults(*form)) faults += "\n  " + f;
      EXPECT_TRUE(faults.empty()) << "page " << page << " at " << form->ClientWidth() << "x" << form->ClientHeight()
                                  << ":" << faults;
      if (const char* keep = std::getenv("DRAVOLIN_PAGE_SHOTS"))
        wnd::GrabWindow(form->Handle())
            .SaveToFile(std::string(keep) + "/font" + std::to_string(size) + "-page" + std::to_string(page) + ".png");
    }
  }
  dravol::state.FontSize = 13;
}

// Loaded sim details with a long results map at the window's least size:
// the window takes the width that shows the path whole at once, at the
// smallest and the largest font, as far as the screen allows (beyond, the
// path is shortened: the next test).
TEST_F(DravolinFormOnScreenTest, ALoadShowsItsLongPathsWholeAtOnce) {
  const std::string map = path("work/a-rather-long-folder-name/of-the-results/results.map");
  app_test::WriteFile(map, "x\n");
  for (int size : {dravol::kMinFontSize, dravol::kMaxFontSize}) {
    SCOPED_TRACE("font size " + std::to_string(size));
    dravol::state.ResultsMapFile.clear();
    dravol::state.FontSize = size;
    form->ShowAllPages();
    form->FormResize();
    Settle();
    form->SetClientSize(1, 1);
    Settle();
    const int least = form->Width();
    // What loading the sim details does, and no more than a moment after.
    dravol::state.ResultsMapFile = map;
    form->ShowAllPages();
    form->TabbedNotebook1->SetActivePageIndex(dravol::TDravolinForm::kSimOverviewPage);
    for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
    const wnd::TLabel* l = form->ResultMapFileLabel2;
    ASSERT_EQ(l->Caption(), map);
    // (A long scratch folder may make the path wider than the screen.)
    const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
    if (form->WantedWidth() <= area.Width() - (form->Width() - form->ClientWidth())) {
      EXPECT_LE(wnd::TextWidth(l->Font(), map), l->Width()) << "at " << form->ClientWidth();
      EXPECT_EQ(l->ShownCaption(), map);
    } else {
      // The window takes the work area's width; the path is shown whole
      // where its label still holds it, else shortened and whole in the hint.
      EXPECT_EQ(form->Width(), area.Width());
      if (l->ShownCaption() == map) {
        EXPECT_LE(wnd::TextWidth(l->Font(), map), l->Width());
      } else {
        EXPECT_EQ(l->Hint(), map);
      }
    }
    // It grew for the map, unless the working folder's path had it at the
    // work area's width already.
    if (least < area.Width()) {
      EXPECT_GT(form->Width(), least);
    }
    EXPECT_GE(form->Width(), form->MinWidth);
    std::string faults;
    for (const std::string& f : wnd::LayoutFaults(*form)) faults += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults;
  }
  dravol::state.ResultsMapFile.clear();
  dravol::state.FontSize = 13;
}

// The least width is that of the window's fixed contents at its font, at
// most the work area, whatever was loaded: paths that widened the window
// let it be made as narrow again. The window at start, before anything is
// loaded, is at least that wide.
TEST_F(DravolinFormOnScreenTest, TheLeastWidthStaysWhateverWasLoaded) {
  const std::string deep = path("work/" + std::string(60, 'f') + "/" + std::string(60, 'g'));
  app_test::WriteFile(deep + "/results.map", "x\n");
  for (int size : {dravol::kMinFontSize, 13, dravol::kMaxFontSize}) {
    SCOPED_TRACE("font size " + std::to_string(size));
    dravol::state.FontSize = size;
    R().SimDir = path("work");
    dravol::state.ResultsMapFile.clear();
    form->ShowAllPages();
    form->FormResize();
    Settle();
    const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
    const int U = form->Units().U;
    const int least = form->MinWidth;
    EXPECT_GE(least, std::min(53 * U, area.Width()));
    EXPECT_LE(least, area.Width());
    EXPECT_GE(form->ClientWidth(), least);
    // A long working folder and results map, then the window made as narrow
    // as it goes.
    R().SimDir = deep;
    dravol::state.ResultsMapFile = deep + "/results.map";
    form->ShowAllPages();
    Settle();
    const int loadedW = form->ClientWidth();
    form->SetClientSize(1, 1);
    Settle();
    EXPECT_EQ(form->MinWidth, least);
    EXPECT_LE(form->ClientWidth(), least + 1) << "loaded at " << loadedW;
    std::string faults;
    for (const std::string& f : wnd::LayoutFaults(*form)) faults += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults;
  }
  // A fresh start places the window within the limits of its first layout.
  R().SimDir = path("work");
  dravol::state.ResultsMapFile.clear();
  dravol::state.FontSize = 13;
  form->PlaceAtStart("");
  form->ShowAllPages();
  Settle();
  EXPECT_GE(form->ClientWidth(), form->MinWidth);
  EXPECT_LE(form->MinWidth, std::max(53 * form->Units().U, form->NeededWidth()));
  dravol::state.ResultsMapFile.clear();
}

// A working folder, a results map and a model too long for any screen (as
// a job folder deep down a long path has them): the window keeps the font
// it takes with short paths and stays on the work area, every other text
// fits, and the paths are drawn shortened in their middle, whole in their
// hints. Short paths again are shown whole.
TEST_F(DravolinFormOnScreenTest, PathsWiderThanTheScreenAreShortenedNotTheFont) {
  // Wider than a 2560-pixel screen at the smallest font.
  const std::string m(100, 'm');
  const std::string deep = path("work/" + m + "/" + m + "/" + m);
  const std::string map = deep + "/results.map";
  app_test::WriteFile(map, "x\n");
  auto paths = [&](const std::string& folder, const std::string& results) {
    R().SimDir = folder;
    dravol::state.ResultsMapFile = results;
    dravol::state.ModelLabel = "Model (click for details): " + folder + "/mymodel";
    form->ShowAllPages();
    Settle();
  };
  const std::vector<wnd::TLabel*> labels{form->ModelLabel, form->WorkDirLabel, form->ResultMapFileLabel2};
  auto check = [&](bool shortened) {
    const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
    const wnd::TRect r = wnd::WindowRect(form->Handle());
    EXPECT_GE(r.Left, area.Left);
    EXPECT_LE(r.Right, area.Right);
    for (int page : {dravol::TDravolinForm::kModelDataPage, dravol::TDravolinForm::kSimOverviewPage}) {
      form->TabbedNotebook1->SetActivePageIndex(page);
      for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
      std::string faults;
      for (const std::string& f : wnd::LayoutFaults(*form)) faults += "\n  " + f;
      EXPECT_TRUE(faults.empty()) << "page " << page << ":" << faults;
    }
    for (wnd::TLabel* l : labels) {
      const std::string shown = l->ShownCaption(), whole = l->Caption();
      if (!shortened && shown == whole) {
        EXPECT_EQ(l->Hint(), "") << l->Name;
        continue;
      }
      // Shortened: the deep paths, or a scratch folder too long for the
      // screen even at the smallest font.
      if (!shortened) {
        EXPECT_GT(wnd::TextWidth(l->Font(), whole), l->Width()) << l->Name;
      }
      // Its start and its end, the middle left out.
      const std::size_t dots = shown.find("\u2026");
      ASSERT_NE(dots, std::string::npos) << l->Name << ": " << shown;
      EXPECT_EQ(whole.rfind(shown.substr(0, dots), 0), 0u) << shown;
      EXPECT_TRUE(whole.ends_with(shown.substr(dots + 3))) << shown;
      EXPECT_LE(wnd::TextWidth(l->Font(), shown), l->Width()) << l->Name;
      EXPECT_EQ(l->Hint(), whole) << l->Name;
    }
  };
  for (int size : {dravol::kMinFontSize, dravol::kMaxFontSize}) {
    SCOPED_TRACE("font size " + std::to_string(size));
    dravol::state.FontSize = size;
    paths(path("work"), "");
    form->FormResize();
    Settle();
    const int held = dravol::state.FontSize;
    paths(deep, map);
    EXPECT_EQ(dravol::state.FontSize, held);
    check(true);
  }
  // (At the smallest font, which holds the scratch folder's path whole.)
  dravol::state.FontSize = dravol::kMinFontSize;
  paths(path("work"), "");
  form->FormResize();
  Settle();
  check(false);
  dravol::state.FontSize = 13;
}

TEST_F(DravolinFormOnScreenTest, TheWindowFollowsItsSize) {
  // At least 700 ms of events, and on a loaded machine on until the layout
  // has been done (within a generous limit).
  auto settle = [&] {
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(700), limit = start + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until ||
           (form->ResizePending() && std::chrono::steady_clock::now() < limit))
      wnd::ProcessMessages();
  };
  settle();
  ASSERT_FALSE(form->ResizePending());
  // A size within the limits: the screen is larger than the least size.
  ASSERT_LT(form->MinWidth, form->MaxWidth) << "the screen is no wider than the window's least width";
  ASSERT_LT(form->MinHeight, form->MaxHeight) << "the screen is no higher than the window's least height";
  const int w = (form->MinWidth + form->MaxWidth) / 2, h = (form->MinHeight + form->MaxHeight) / 2;
  form->SetClientSize(w == form->ClientWidth() ? w + 1 : w, h == form->ClientHeight() ? h + 1 : h);
  // The window system's answer may take a while on a loaded machine: wait
  // for the delayed layout to be set off (it waits 300 ms before it runs).
  for (const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !form->ResizePending() && std::chrono::steady_clock::now() < limit;)
    wnd::ProcessMessages();
  EXPECT_TRUE(form->ResizePending());
  settle();
  EXPECT_FALSE(form->ResizePending());
  EXPECT_EQ(form->BottomPanel->Width(), form->ClientWidth());
  EXPECT_EQ(form->BottomPanel->Top() + form->BottomPanel->Height(), form->ClientHeight());
  EXPECT_EQ(form->TabbedNotebook1->Width(), form->ClientWidth());
  // One point larger: the unit grows at the next layout.
  const int u = form->Units().U;
  form->SpinButton1UpClick();
  EXPECT_TRUE(form->ResizePending());
  settle();
  EXPECT_GT(form->Units().U, u);
  EXPECT_EQ(form->MaxWidth, workarea::WorkAreaRect(form->Handle()).Width());
  EXPECT_GE(form->MinWidth, std::min(53 * form->Units().U, form->MaxWidth));
  // Five steps below the first font: the least width follows the font
  // down, and the window can be made that narrow.
  const int wide = form->MinWidth;
  for (int i = 0; i < 6; ++i) form->SpinButton1DownClick();
  settle();
  EXPECT_LT(form->Units().U, u);
  EXPECT_LT(form->MinWidth, wide);
  EXPECT_GE(form->MinWidth, std::min(53 * form->Units().U, form->MaxWidth));
}

}  // namespace
