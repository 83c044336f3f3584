// The drawn Results page.
#include "gui/main/resultspage_form.h"

#include <algorithm>
#include <string>

#include "gui/sim/runsettings.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/resultsmenu.h"
#include "gui/main/resultspage.h"
#include "gui/state/dravol.h"

namespace dravol {

namespace {

// Run is copied into the click handler, so a temporary lambda or a plain function may be passed.
// The button that was clicked is dropped, which lets commands without parameters serve as
// handlers.
wnd::TButton* NewButton(wnd::TControl* Parent, const char* Name, const char* Caption, std::function<void()> Run) {
  auto* b = new wnd::TButton(Parent);
  b->Name = Name;
  b->SetCaption(Caption);
  b->OnClick = [Run](wnd::TButton&) { Run(); };
  return b;
}

// The first item is selected before the caller attaches OnClick, so this initial selection cannot
// run a handler and change the page's state.
wnd::TRadioGroup* NewGroup(wnd::TControl* Parent, const char* Name, const char* Caption,
                           const std::vector<std::string>& Items) {
  auto* g = new wnd::TRadioGroup(Parent);
  g->Name = Name;
  g->SetCaption(Caption);
  g->SetItems(Items);
  g->SetItemIndex(0);
  return g;
}

// Colours of the state are colour values with blue in the high byte.
std::uint32_t Rgb(std::uint32_t Bgr) { return ((Bgr & 0xFF) << 16) | (Bgr & 0xFF00) | ((Bgr >> 16) & 0xFF); }

}  // namespace

// Builds the controls and connects them, but neither fills them from the whole state nor places
// them: Show and LayOut do that. Several handlers hold this pointer, so the view must stay at its
// address for as long as its controls can raise events.
TResultsPageView::TResultsPageView(wnd::TControl* Page) {
  auto& g = resultsPage;
  AllYearsGroupBox = new wnd::TGroupBox(Page);
  AllYearsGroupBox->Name = "AllYearsGroupBox";
  AllYearsGroupBox->SetCaption(" Results for All/Several Years ");
  MainResultsGroupBox = NewGroup(AllYearsGroupBox, "MainResultsGroupBox", " Which Run  ",
                                 {"&Base", "Base &Rerun", "&Policy", g.DifferencesCaption});
  WhichYearsGroupBox = NewGroup(AllYearsGroupBox, "WhichYearsGroupBox", " Which Years ", {"&All", "&Some"});
  StyleGroupBox = NewGroup(AllYearsGroupBox, "StyleGroupBox", " Style ", {"Year-o&n-year", "&Cumulative"});
  // Run is stored first because SynchroniseAllYearsButtons takes no argument and can learn of the
  // choice only through the state. Show comes last so that it displays what the calls before it
  // have left there. Item 3, the differences, becomes Run 4.
  MainResultsGroupBox->OnClick = [this](wnd::TRadioGroup& r) {
    resultsPage.Run = r.ItemIndex() + 1;
    SynchroniseAllYearsButtons();
    if (resultsPage.Run > 1) SetupPolStartYearNo(3);
    Show();
  };
  // This choice and the style below are only stored. The group already displays the click, so
  // nothing is shown again.
  WhichYearsGroupBox->OnClick = [](wnd::TRadioGroup& r) { resultsPage.SomeYears = r.ItemIndex() == 1; };
  StyleGroupBox->OnClick = [](wnd::TRadioGroup& r) { resultsPage.YonY = r.ItemIndex() == 0; };
  MainResultsViewButton = NewButton(AllYearsGroupBox, "MainResultsViewButton", "&View", MainResultsViewButtonClick);
  ViewGraphButton = NewButton(AllYearsGroupBox, "ViewGraphButton", "&Graphs", ViewGraphButtonClick);
  MainResultsTessaryButton =
      NewButton(AllYearsGroupBox, "MainResultsTessaryButton", "Tes&sary", MainResultsTessaryButtonClick);
  AccuracySummariesButton =
      NewButton(AllYearsGroupBox, "AccuracySummariesButton", "Accurac&y", AccuracySummariesButtonClick);
  WarningsBtn = NewButton(AllYearsGroupBox, "WarningsBtn", "&Warnings", WarningsBtnClick);
  MainResultsHelpBtn =
      NewButton(AllYearsGroupBox, "MainResultsHelpBtn", "&Help", [] { kxhelp::ShowHelpContext(7084); });

  IndividualYearsGroupBox = new wnd::TGroupBox(Page);
  IndividualYearsGroupBox->Name = "IndividualYearsGroupBox";
  IndividualYearsGroupBox->SetCaption(" Results for Individual Years ");
  YearsRadioGroup =
      NewGroup(IndividualYearsGroupBox, "YearsRadioGroup", "", {"Bas&e  ", "Base Rer&un ", "P&olicy  "});
  YearsRadioGroup->SetColumns(3);
  // Items 0 to 2 become sim types 1 to 3. Base passes 1 to SetupPolStartYearNo, while Base Rerun
  // and Policy both pass 3. The sim type must be in the state before the rebuild, which receives
  // no argument.
  YearsRadioGroup->OnClick = [this](wnd::TRadioGroup& r) {
    resultsPage.YearsSimType = r.ItemIndex() + 1;
    SetupPolStartYearNo(resultsPage.YearsSimType == 1 ? 1 : 3);
    SetupResultsPage();
  };
  YearsListBox1 = new wnd::TListBox(IndividualYearsGroupBox);
  YearsListBox1->Name = "YearsListBox1";
  YearsListBox1->SetHint("Click to select file");
  // A click raised while Show is filling the lists is ignored. Without this test it would write an
  // index from a half-filled page into the state and start a second rebuild inside the first.
  YearsListBox1->OnClick = [this](wnd::TListBox& l) {
    if (showing_) return;
    resultsPage.FileIndex = l.ItemIndex();
    SetupResultsPage();
  };
  YearsLabel1 = new wnd::TLabel(IndividualYearsGroupBox);
  YearsLabel1->Name = "YearsLabel1";
  YearsLabel1->SetCaption(" for year ");
  YearsListBox2 = new wnd::TListBox(IndividualYearsGroupBox);
  YearsListBox2->Name = "YearsListBox2";
  YearsListBox2->SetHint("Click to select year");
  // Guarded by showing_ for the same reason as the file list. A real click rebuilds the page, so
  // that whatever depends on the period follows it.
  YearsListBox2->OnClick = [this](wnd::TListBox& l) {
    if (showing_) return;
    resultsPage.PeriodIndex = l.ItemIndex();
    SetupResultsPage();
  };
  YearsViewButton =
      NewButton(IndividualYearsGroupBox, "YearsViewButton", "&View", [] { YearsViewButtonClickProcedure1("view"); });
  YearsTessaryButton = NewButton(IndividualYearsGroupBox, "YearsTessaryButton", "&Tessary",
                                 [] { YearsViewButtonClickProcedure1("tessary"); });
  YearsResultsHelpBtn =
      NewButton(IndividualYearsGroupBox, "YearsResultsHelpBtn", "Help", [] { kxhelp::ShowHelpContext(7083); });
  // The loop runs over the addresses of the two members because it also creates the labels and
  // stores them there. The font is a copy, so it has to be set back after the change.
  for (wnd::TLabel** l : {&YearsLabel2, &YearsLabel3}) {
    *l = new wnd::TLabel(IndividualYearsGroupBox);
    wnd::TFont f = (*l)->Font();
    f.Bold = true;
    (*l)->SetFont(f);
  }
  YearsLabel2->Name = "YearsLabel2";
  YearsLabel3->Name = "YearsLabel3";
}

// The state is rebuilt before it is shown; in the other order the controls would keep the previous
// lists and labels.
void TResultsPageView::SetupResultsPage() {
  SetupResultsPageState();
  Show();
}

// Copies in one direction only, from the state to the controls. showing_ stays true throughout, so
// that the list handlers do not take these changes for the user's.
void TResultsPageView::Show() {
  const auto& g = resultsPage;
  showing_ = true;
  // Only the fourth caption varies with the state, so the present items are read back and that one
  // is replaced. The selection is set after the items, since it refers to the new list.
  auto items = MainResultsGroupBox->Items();
  items[3] = g.DifferencesCaption;
  MainResultsGroupBox->SetItems(items);
  MainResultsGroupBox->SetItemIndex(g.Run - 1);
  // Item 1 is Base Rerun both here and in the sim types' row below, so one flag governs the two.
  MainResultsGroupBox->SetItemEnabled(1, g.RerunEnabled);
  WhichYearsGroupBox->SetItemIndex(g.SomeYears ? 1 : 0);
  StyleGroupBox->SetItemIndex(g.YonY ? 0 : 1);
  StyleGroupBox->SetItemEnabled(0, g.YonYEnabled);
  StyleGroupBox->SetItemEnabled(1, g.CumulativeEnabled);
  MainResultsViewButton->SetCaption(g.MainResultsViewCaption);
  ViewGraphButton->SetCaption(g.ViewGraphCaption);
  YearsRadioGroup->SetItemIndex(g.YearsSimType - 1);
  YearsRadioGroup->SetItemEnabled(1, g.RerunEnabled);
  // In both lists the items go in before the index, which counts within the new items. The state's
  // index starts at -1, before anything is chosen.
  YearsListBox1->SetItems(g.FileList);
  YearsListBox1->SetItemIndex(g.FileIndex);
  YearsListBox2->SetItems(g.PeriodList);
  YearsListBox2->SetItemIndex(g.PeriodIndex);
  YearsLabel2->SetCaption(g.Label2);
  YearsLabel3->SetCaption(g.Label3);
  // Rgb swaps the outer bytes: navy 0x800000 becomes 0x000080, and teal 0x808000 becomes 0x008080.
  YearsLabel2->SetTextColour(Rgb(g.LabelColour));
  YearsLabel3->SetTextColour(Rgb(g.LabelColour));
  YearsTessaryButton->SetEnabled(g.YearsTessaryEnabled);
  showing_ = false;
}

namespace {
// The width a button needs for its caption in its font.
int ButtonRoom(const wnd::TButton* b, int U) {
  // The ampersand marks the access key and takes no room of its own, so "&Graphs" is measured as
  // "Graphs". U is the margin for both sides together.
  std::string t = b->Caption();
  t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
  return wnd::TextWidth(b->Font(), t) + U;
}
}  // namespace

// Shared by NeededWidth and LayOut, so that the least width and the real layout follow the same
// sums. With Width 1000 and U 20, w is 960 and a third is 293. If no text needs more, the groups
// get 293, 146 and 146, the buttons start at 675 and each is 132 wide. The second column then ends
// at 949, inside the frame.
TResultsPageView::TColumns TResultsPageView::Columns(int Width, int U) const {
  TColumns c;
  const int w = std::max(0, Width - 2 * U);
  const int third = std::max(0, (w - 4 * U) / 3);
  // Each group at least as wide as its items need; the buttons' columns
  // at least as wide as their captions.
  c.Main = std::max(third, MainResultsGroupBox->NeededWidth());
  c.Which = std::max(third / 2, WhichYearsGroupBox->NeededWidth());
  c.Style = std::max(third / 2, StyleGroupBox->NeededWidth());
  for (const wnd::TButton* b : {MainResultsViewButton, ViewGraphButton, MainResultsTessaryButton,
                                AccuracySummariesButton, WarningsBtn, MainResultsHelpBtn})
    c.Button = std::max(c.Button, ButtonRoom(b, U));
  c.ButtonsLeft = 2 * U + c.Main + U + c.Which + U / 2 + c.Style + U;
  // Whatever is left of the width is split between the two button columns. On a narrow page this
  // is negative, and the width needed by the captions wins.
  c.Button = std::max(c.Button, (w - c.ButtonsLeft - U) / 2);
  return c;
}

int TResultsPageView::NeededWidth(int U) const {
  // A width of 0 makes every share of the page vanish, so each column falls back to the least its
  // text needs.
  const TColumns c = Columns(0, U);
  const int top = c.ButtonsLeft + 2 * c.Button + U / 2 + U;
  // The individual years: the sim types' row, and the two lists with the
  // text between them and the buttons beside them.
  int buttons = 0;
  for (const wnd::TButton* b : {YearsViewButton, YearsTessaryButton, YearsResultsHelpBtn})
    buttons = std::max(buttons, ButtonRoom(b, U));
  const int forW = std::max(4 * U, wnd::TextWidth(YearsLabel1->Font(), YearsLabel1->Caption()) + U / 2);
  // Beside the text and the buttons this allows 17U. LayOut takes about 11.5U for its margins,
  // gaps and two lists at their least width of 4U, so the row fits with room to spare.
  const int bottom = std::max(YearsRadioGroup->NeededWidth() + 2 * U, 4 * U + forW + 3 * 4 * U + buttons + U);
  // The 2U restores the page margins that Columns and LayOut subtract from the width.
  return 2 * U + std::max(top, bottom);
}

void TResultsPageView::LayOut(int Width, int Height, int U) {
  // The two labels saying what is chosen are bold in the page's font.
  for (wnd::TLabel* l : {YearsLabel2, YearsLabel3}) {
    // The font is taken afresh from YearsLabel1 at each layout, so the bold labels follow a change
    // of the page's font.
    wnd::TFont f = YearsLabel1->Font();
    f.Bold = true;
    l->SetFont(f);
  }
  const int h = 2 * U, gap = U / 2;
  const int w = std::max(0, Width - 2 * U);
  // The groups as high as their items need, at least 10U in all.
  const int groupsH = std::max({4 * U + 2 * gap, MainResultsGroupBox->NeededHeight(), StyleGroupBox->NeededHeight(),
                                WhichYearsGroupBox->NeededHeight(), 3 * h + 2 * gap});
  // With U 20 the three button rows need 140; with the caption space of 40 and the gap of 10 that
  // makes 190, so the least height of 200 applies unless a group needs more.
  const int topH = std::max(10 * U, h + groupsH + gap);
  AllYearsGroupBox->SetBounds(U, gap, w, topH);
  const TColumns c = Columns(Width, U);
  MainResultsGroupBox->SetBounds(U, h, c.Main, topH - h - gap);
  WhichYearsGroupBox->SetBounds(2 * U + c.Main, h, c.Which, topH - h - gap);
  StyleGroupBox->SetBounds(2 * U + c.Main + c.Which + gap, h, c.Style, topH - h - gap);
  const int bx = c.ButtonsLeft, bw = c.Button;
  wnd::TButton* buttons[] = {MainResultsViewButton,   ViewGraphButton, MainResultsTessaryButton,
                             AccuracySummariesButton, WarningsBtn,     MainResultsHelpBtn};
  // Fills two columns row by row: i = 3, the accuracy summaries, goes to the right of the second
  // row.
  for (int i = 0; i < 6; ++i) buttons[i]->SetBounds(bx + (i % 2) * (bw + gap), h + (i / 2) * (h + gap), bw, h);
  const int y2 = topH + U;
  const int bottomH = std::max(0, Height - y2 - gap);
  IndividualYearsGroupBox->SetBounds(U, y2, w, bottomH);
  // The row of sim types as high as its font needs, so that it stays
  // inside its frame at every font size.
  YearsRadioGroup->SetBounds(U, h, std::max(0, w - 2 * U), h + gap);
  YearsRadioGroup->SetHeight(std::max(h + gap, YearsRadioGroup->NeededHeight()));
  // Read back from the row after its height is final, so a larger font pushes the lists down
  // instead of letting the row overlap them.
  const int listTop = std::max(2 * h + U, YearsRadioGroup->Top() + YearsRadioGroup->Height() + gap);
  // The lists show four lines at least; the labels below them follow.
  const int fourLines = 4 * (wnd::TextHeight(YearsListBox1->Font()) + 2) + 6;
  // The part kept free below the lists is more than the two labels and their gaps take, so only
  // the four-line minimum can make the group outgrow the page.
  const int listH = std::max(fourLines, bottomH - listTop - 3 * h - U);
  // " for year " between the two lists, as wide as it needs.
  const int forW = std::max(4 * U, wnd::TextWidth(YearsLabel1->Font(), YearsLabel1->Caption()) + U / 2);
  int vw = 0;
  for (const wnd::TButton* b : {YearsViewButton, YearsTessaryButton, YearsResultsHelpBtn})
    vw = std::max(vw, ButtonRoom(b, U));
  // A list gets a third of the free width, or less if the buttons would otherwise lose room for
  // their captions. With w 960, U 20, forW 80 and vw 90 the candidates are 266 and 355, so lw is
  // 266. The second one decides once the free width falls below three times vw.
  const int lw = std::max(4 * U, std::min((w - 4 * U - forW) / 3, (w - 4 * U - forW - vw) / 2));
  YearsListBox1->SetBounds(U, listTop, lw, listH);
  YearsLabel1->SetBounds(U + lw + U / 4, listTop, forW, h);
  YearsListBox2->SetBounds(YearsLabel1->Left() + forW + U / 4, listTop, lw, listH);
  const int vx = YearsListBox2->Left() + lw + U;
  // The buttons take the rest of the row but never less than their captions need; in the example
  // above vx is 662 and vw grows from 90 to 278.
  vw = std::max(vw, w - vx - U);
  YearsViewButton->SetBounds(vx, listTop, vw, h);
  YearsTessaryButton->SetBounds(vx, listTop + h + gap, vw, h);
  YearsResultsHelpBtn->SetBounds(vx, listTop + 2 * (h + gap), vw, h);
  YearsLabel2->SetBounds(U, listTop + listH + gap, std::max(0, w - 2 * U), h);
  YearsLabel3->SetBounds(U, listTop + listH + gap + h, std::max(0, w - 2 * U), h);
  // The group holds what it shows: the page's height gives way to the
  // lists' four lines (the window's least height holds them).
  IndividualYearsGroupBox->SetHeight(std::max(bottomH, YearsLabel3->Top() + YearsLabel3->Height() + gap));
}

}  // namespace dravol
