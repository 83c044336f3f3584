// Choosing tasks: the "Which Tasks to Do" dialog and the commands built on
// it (the part-run commands and the spreadsheet-jobs commands), and the
// ranges that cover every period.
#include "gui/engine/tasks.h"

#include <algorithm>
#include <map>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"

namespace runeng {

namespace {

// The control states of the dialog when it was last closed, per key, for
// as long as the program runs.
struct TChTasksSaved {
  bool SS = true, DoNone = false, Base = true, Rerun = true, Policy = true;
  // Positions in the period lists, not period numbers; -1 means nothing selected.
  int Start = -1, End = -1;
};
std::map<std::string, TChTasksSaved>& SavedStates() {
  static std::map<std::string, TChTasksSaved> m;
  return m;
}

// A single key serves every showing, so what one command leaves in the dialog is what the next
// command starts from, even when its captions and visible controls differ.
const char* const kStateKey = "TChTasksF.ChooseTasksToDo";

// Every range "nothing to do": first period N + 1, last period 0.
void SetNothingToDo(TSimYearArray& SimStart, TSimYearArray& SimEnd, TSimYearArray& SSStart, TSimYearArray& SSEnd) {
  // A start above the end makes a range empty: with 10 periods each becomes 11 to 0. Callers then
  // fill in just the sim types that are wanted. Slot 0 is left alone, since sim types count from
  // 1.
  const int N = dravol::SimRec().NumYear;
  for (int t = 1; t <= 3; ++t) {
    SimStart[t] = SSStart[t] = N + 1;
    SimEnd[t] = SSEnd[t] = 0;
  }
}

}  // namespace

void ResetChTasksState() { SavedStates().clear(); }

// Creates and places the controls and ties the handlers to them. The period lists stay empty here;
// ChooseTasksToDo fills them, hides what a command does not need and restores the earlier state.
TChTasksF::TChTasksF(wnd::HWND Owner) {
  OwnerWnd = Owner;
  SetCaption("Which Tasks to Do");
  // Sets the fonts, so it has to come before the font is read for the measurements below.
  FormCreate();
  // The design's places, grown with the font so that every caption fits.
  const wnd::TFont font = Font();
  // The design belongs to a text height of 15. At height 20 the factor is 1.33 and a width of 345
  // becomes 460; a smaller font keeps the design size, as the factor does not go below 1.
  const double k = std::max(1.0, wnd::TextHeight(font) / 15.0);
  auto px = [k](int v) { return static_cast<int>(v * k + 0.5); };
  auto box = [&](wnd::TControl* parent, const char* name, const char* caption, int left, int top, int width) {
    auto* b = new wnd::TCheckBox(parent);
    b->Name = name;
    b->SetCaption(caption);
    // The design width is a minimum; a longer caption widens the control, with 30 added beside the
    // text.
    b->SetBounds(px(left), px(top), std::max(px(width), wnd::TextWidth(font, caption) + 30), px(17));
    b->SetChecked(true);
    return b;
  };
  auto label = [&](wnd::TControl* parent, const char* name, const char* caption, int left, int top) {
    auto* l = new wnd::TLabel(parent);
    l->Name = name;
    l->SetCaption(caption);
    l->SetBounds(px(left), px(top), wnd::TextWidth(font, caption) + 4, wnd::TextHeight(font));
    return l;
  };
  auto list = [&](const char* name, int left) {
    auto* c = new wnd::TComboBox(YearsGroupBox);
    c->Name = name;
    c->SetBounds(px(left), px(56), px(137), wnd::TextHeight(font) + 10);
    return c;
  };
  YearsGroupBox = new wnd::TGroupBox(this);
  YearsGroupBox->Name = "YearsGroupBox";
  YearsGroupBox->SetCaption(" Which Years to Do ");
  YearsGroupBox->SetBounds(px(16), px(16), px(345), px(249));
  StartYearLabel1 = label(YearsGroupBox, "StartYearLabel1", "Start with Sim for year:", 16, 32);
  EndYearLabel1 = label(YearsGroupBox, "EndYearLabel1", "End with Sim for year:", 186, 32);
  StartYearListBox = list("StartYearListBox", 16);
  EndYearListBox = list("EndYearListBox", 186);
  SSCheckBox1 = box(YearsGroupBox, "SSCheckBox1", "Also do SS jobs for these years?", 16, 184, 313);
  DoNoneCheckBox = box(YearsGroupBox, "DoNoneCheckBox", "Do none", 16, 216, 305);
  // The box helper ticks whatever it creates, so this one has to be cleared again.
  DoNoneCheckBox->SetChecked(false);
  SimTypesGroupBox = new wnd::TGroupBox(this);
  SimTypesGroupBox->Name = "SimTypesGroupBox";
  SimTypesGroupBox->SetCaption(" Base, Rerun, Policy ? ");
  SimTypesGroupBox->SetBounds(px(16), px(288), px(345), px(105));
  BaseCheckBox = box(SimTypesGroupBox, "BaseCheckBox", "Do Base ?", 16, 24, 150);
  RerunCheckBox = box(SimTypesGroupBox, "RerunCheckBox", "Rerun Base ?", 16, 48, 150);
  PolicyCheckBox = box(SimTypesGroupBox, "PolicyCheckBox", "Do Policy ?", 16, 72, 150);
  auto button = [&](const char* name, const char* caption, int left, int width) {
    auto* b = new wnd::TButton(this);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(px(left), px(404), std::max(px(width), wnd::TextWidth(font, caption) + 24), px(27));
    return b;
  };
  OKBtn = button("OKBtn", "&OK", 19, 77);
  // OK closes without a check of its own, because the two list handlers keep the start from
  // passing the end while the user picks.
  OKBtn->ModalResult = wnd::mrOk;
  OKBtn->Default = true;
  CancelBtn = button("CancelBtn", "&Cancel", 115, 77);
  CancelBtn->ModalResult = wnd::mrCancel;
  HelpBtn = button("HelpBtn", "&Help", 213, 76);
  HelpBtn->OnClick = [this](wnd::TButton&) { HelpBtnClick(); };
  DoNoneCheckBox->OnClick = [this](wnd::TCheckBox&) { DoNoneCheckBoxClick(); };
  StartYearListBox->OnChange = [this](wnd::TComboBox&) { StartYearListBoxClick(); };
  EndYearListBox->OnChange = [this](wnd::TComboBox&) { EndYearListBoxClick(); };
  SetClientSize(px(390), px(445));
}

void TChTasksF::FormCreate() { formfont::SetAllFonts(this, true); }

void TChTasksF::HelpBtnClick() { kxhelp::ShowHelpContext(ChTasksHC); }

// Spreadsheet jobs cannot be chosen along with "Do none". ChooseTasksToDo also calls this
// directly, to match the enabled state to a restored tick.
void TChTasksF::DoNoneCheckBoxClick() { SSCheckBox1->SetEnabled(!DoNoneCheckBox->Checked()); }

// Moving the start past the end pulls the end along: with 3 to 5 selected, choosing 7 as the start
// gives 7 to 7.
void TChTasksF::StartYearListBoxClick() {
  if (EndYearListBox->ItemIndex() < StartYearListBox->ItemIndex())
    EndYearListBox->SetItemIndex(StartYearListBox->ItemIndex());
}

// The mirror case: with 3 to 5 selected, choosing 2 as the end gives 2 to 2.
void TChTasksF::EndYearListBoxClick() {
  if (EndYearListBox->ItemIndex() < StartYearListBox->ItemIndex())
    StartYearListBox->SetItemIndex(EndYearListBox->ItemIndex());
}

void AllYearsWanted(TSimYearArray& Start, TSimYearArray& End) {
  dravol::SetupPolStartYearNo2(3, true);
  const int N = dravol::SimRec().NumYear;
  for (int t = 1; t <= 3; ++t) {
    Start[t] = YearnoStartFn(t);
    End[t] = N;
  }
  // With reruns switched off, type 2 gets the same empty range that SetNothingToDo writes, in
  // place of the full one set in the loop.
  if (dravol::state.DoNotRerunBaseWithPolClosures) {
    Start[2] = N + 1;
    End[2] = 0;
  }
}

// Prepares the dialog in layers, each overriding the one before: ticks and empty selections, the
// state saved at the last closing, default selections where none is left, then a remembered Base
// period. After the dialog closes it saves the state and fills every output, whether or not the
// user chose OK. A control that was not shown reports false or an empty-range value, whatever its
// saved state.
void ChooseTasksToDo(bool ShowStart, bool ShowEnd, bool ShowSS, const std::string& SSCaption,
                     const std::string& DialogCaption, const std::string& DoNoneCaption, bool ShowBase, bool ShowRerun,
                     bool ShowPolicy, int FirstPeriodNo, int HelpContext, bool& Chosen, int& StartPeriodNo,
                     int& EndPeriodNo, bool& DoNone, bool& DoSS, bool& DoBase, bool& DoRerun, bool& DoPolicy) {
  dravol::State& st = dravol::state;
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  // Used both for showing the box and for reading it, so a rerun that is switched off cannot come
  // back as chosen.
  const bool rerunShown = ShowRerun && !st.DoNotRerunBaseWithPolClosures;
  TChTasksF f(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
  f.ChTasksHC = f.HelpContext = HelpContext;
  if (!DialogCaption.empty()) f.SetCaption(DialogCaption);
  std::vector<std::string> periods;
  // Position 0 stands for the first period offered: with FirstPeriodNo 3 and 10 periods the lists
  // hold 8 entries, for periods 3 to 10.
  for (int p = std::max(FirstPeriodNo, 1); p <= N; ++p) periods.push_back(R.StringDescForPeriod[p]);
  f.StartYearListBox->SetItems(periods);
  f.EndYearListBox->SetItems(periods);
  f.StartYearListBox->SetItemIndex(-1);
  f.EndYearListBox->SetItemIndex(-1);
  for (wnd::TCheckBox* b : {f.SSCheckBox1, f.BaseCheckBox, f.RerunCheckBox, f.PolicyCheckBox}) b->SetChecked(true);
  f.StartYearListBox->SetVisible(ShowStart);
  f.StartYearLabel1->SetVisible(ShowStart);
  f.EndYearListBox->SetVisible(ShowEnd);
  f.EndYearLabel1->SetVisible(ShowEnd);
  f.SSCheckBox1->SetVisible(ShowSS);
  f.YearsGroupBox->SetVisible(ShowStart || ShowEnd || ShowSS);
  f.BaseCheckBox->SetVisible(ShowBase);
  f.RerunCheckBox->SetVisible(rerunShown);
  f.PolicyCheckBox->SetVisible(ShowPolicy);
  f.SimTypesGroupBox->SetVisible(ShowBase || rerunShown || ShowPolicy);
  if (ShowSS && !SSCaption.empty()) f.SSCheckBox1->SetCaption(SSCaption);
  // An empty caption means that the command has no "Do none" choice.
  if (!DoNoneCaption.empty())
    f.DoNoneCheckBox->SetCaption(DoNoneCaption);
  else
    f.DoNoneCheckBox->SetVisible(false);
  const int count = static_cast<int>(periods.size());
  const auto saved = SavedStates().find(kStateKey);
  if (saved != SavedStates().end()) {
    const TChTasksSaved& s = saved->second;
    f.SSCheckBox1->SetChecked(s.SS);
    f.DoNoneCheckBox->SetChecked(s.DoNone);
    f.BaseCheckBox->SetChecked(s.Base);
    f.RerunCheckBox->SetChecked(s.Rerun);
    f.PolicyCheckBox->SetChecked(s.Policy);
    // The list may be shorter than when the state was saved. With 4 entries a saved position of 6
    // is passed over, and the defaults below then apply.
    if (s.Start < count) f.StartYearListBox->SetItemIndex(s.Start);
    if (s.End < count) f.EndYearListBox->SetItemIndex(s.End);
  }
  f.DoNoneCheckBoxClick();
  // Fills only a missing selection: the first entry for the start, the last for the end. With no
  // periods at all both stay at -1.
  if (f.StartYearListBox->ItemIndex() < 0 && count > 0) f.StartYearListBox->SetItemIndex(0);
  if (f.EndYearListBox->ItemIndex() < 0 && count > 0) f.EndYearListBox->SetItemIndex(count - 1);
  // A remembered period overrides the restored selections: period 4 selects position 3 in both
  // lists.
  if (st.RememberedBasePeriodOn && st.RememberedBasePeriod > 0 && st.RememberedBasePeriod - 1 < count) {
    f.StartYearListBox->SetItemIndex(st.RememberedBasePeriod - 1);
    f.EndYearListBox->SetItemIndex(st.RememberedBasePeriod - 1);
    f.SSCheckBox1->SetChecked(false);
  }
  Chosen = f.ShowModal() == wnd::mrOk;
  // Saved after Cancel as well as OK, so changes made before cancelling show up again next time.
  SavedStates()[kStateKey] = {f.SSCheckBox1->Checked(),  f.DoNoneCheckBox->Checked(),  f.BaseCheckBox->Checked(),
                              f.RerunCheckBox->Checked(), f.PolicyCheckBox->Checked(), f.StartYearListBox->ItemIndex(),
                              f.EndYearListBox->ItemIndex()};
  // These values stand after Cancel, and also for a list that was not shown. With 10 periods they
  // are 12 and 0, an empty range.
  StartPeriodNo = N + 2;
  EndPeriodNo = 0;
  DoNone = DoSS = DoBase = DoRerun = DoPolicy = false;
  if (Chosen) {
    // The list position is added to the first period: FirstPeriodNo 3 and position 2 give period
    // 5.
    if (ShowStart) StartPeriodNo = FirstPeriodNo + f.StartYearListBox->ItemIndex();
    if (ShowEnd) EndPeriodNo = FirstPeriodNo + f.EndYearListBox->ItemIndex();
    // Visibility is tested because a tick saved by another command may have been restored to the
    // hidden box.
    DoNone = f.DoNoneCheckBox->Visible() && f.DoNoneCheckBox->Checked();
    DoSS = ShowSS && f.SSCheckBox1->Checked();
    DoBase = ShowBase && f.BaseCheckBox->Checked();
    DoRerun = rerunShown && f.RerunCheckBox->Checked();
    DoPolicy = ShowPolicy && f.PolicyCheckBox->Checked();
    // A period is remembered only when the flag was on and the user picked a single one; otherwise
    // -1 clears it.
    st.RememberedBasePeriod = -1;
    if (st.RememberedBasePeriodOn && ShowStart && ShowEnd && StartPeriodNo == EndPeriodNo)
      st.RememberedBasePeriod = StartPeriodNo;
  }
  // The flag covers one showing and is cleared even after Cancel, so it must be set again before
  // each dialog that is to use it.
  st.RememberedBasePeriodOn = false;
}

// Starts a job of spreadsheet work only: the simulation ranges stay empty, and just the
// spreadsheet ranges of the ticked sim types are filled.
void RunSSJobsForSomeYears(bool SelectYears) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const int N = R.NumYear;
  bool chosen = false, none = false, ss = false, base = false, rerun = false, policy = false;
  int first = 0, last = 0;
  ChooseTasksToDo(SelectYears, SelectYears, true, "Do deviation jobs ?",
                  SelectYears ? "Which Spreadsheet jobs to do ?"
                              : "Which Spreadsheet jobs to do ? [All years will be done.]",
                  "", true, true, true, 1, 7105, chosen, first, last, none, ss, base, rerun, policy);
  if (!chosen) return;
  // Without the lists the dialog returned an empty range, so the full one is put in here.
  if (!SelectYears) {
    first = 1;
    last = N;
  }
  TSimYearArray simStart, simEnd, ssStart, ssEnd;
  SetNothingToDo(simStart, simEnd, ssStart, ssEnd);
  // Slot 0 is a filler that lets the sim type number 1 to 3 serve as the index.
  const bool wanted[4] = {false, base, rerun, policy};
  for (int t = 1; t <= 3; ++t)
    if (wanted[t]) {
      ssStart[t] = first;
      ssEnd[t] = last;
    }
  bigjob.NoREQuestion = true;
  // The run-command flag goes with a job that starts; a refused start
  // leaves it as it was.
  const bool before = dravol::state.RunCommandFlag;
  dravol::state.RunCommandFlag = true;
  // Here ss holds the answer to "Do deviation jobs ?". It is passed on to the job and does not
  // decide whether the spreadsheet ranges are filled.
  if (!StartBigSimJob(simStart, simEnd, ssStart, ssEnd, ss)) dravol::state.RunCommandFlag = before;
}

// Shows one dialog for each wanted sim type, gathers the answers in the range arrays and starts a
// single job at the end. Types that are not wanted, or answered with "Do none", keep their empty
// ranges.
void SelectYearsAndSimTypesThenRunSims(bool DoBase, bool DoRerun, bool DoPolicy, bool OfferSS) {
  dravol::State& st = dravol::state;
  const bool noRerun = st.DoNotRerunBaseWithPolClosures;
  TSimYearArray simStart, simEnd, ssStart, ssEnd;
  SetNothingToDo(simStart, simEnd, ssStart, ssEnd);
  if (DoBase && DoRerun && DoPolicy && !st.FewerMessages)
    workarea::KXMsgDlg(std::string("You will be asked separately about which years (if any) of the Base") +
                           (noRerun ? " " : ", Base Rerun ") + "and Policy you wish to carry out.",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 9399);
  const bool wanted[4] = {false, DoBase, DoRerun && !noRerun, DoPolicy};
  const int many = (DoBase ? 1 : 0) + (DoRerun ? 1 : 0) + (DoPolicy ? 1 : 0);
  bool lastSS = false;
  for (int t = 1; t <= 3; ++t) {
    if (!wanted[t]) continue;
    if (t > 1) dravol::SetupPolStartYearNo2(3, true);
    const std::string name = simdet::SimTypeName(t);
    bool chosen = false, none = false, ss = false, b = false, r = false, p = false;
    int first = 0, last = 0;
    // The three false arguments hide the sim type boxes, as the type is already settled, and the
    // lists begin at that type's own first year. With a single type the empty caption also hides
    // "Do none".
    ChooseTasksToDo(true, true, OfferSS, "", "Which of the " + name + " to do ?", many > 1 ? "Do none of the " + name : "",
                    false, false, false, YearnoStartFn(t), 7108, chosen, first, last, none, ss, b, r, p);
    // Cancelling any one of the dialogs drops the whole command, including the ranges already
    // chosen for earlier types.
    if (!chosen) return;
    lastSS = ss;
    if (none) continue;
    simStart[t] = first;
    simEnd[t] = last;
    // Spreadsheet jobs cover the same years as the simulations of their type.
    if (ss) {
      ssStart[t] = first;
      ssEnd[t] = last;
    }
  }
  StartBigSimJob(simStart, simEnd, ssStart, ssEnd, lastSS);
}

// The ranges in L are dropped on return; the call is not made for them.
void AreResultsOkProcedure() {
  TSimYearArray L;
  WhereResultsOk(true, true, L);
}

// Differs from AreResultsOkProcedure only in passing false for both flags.
void AreResultsOkStillProcedure() {
  TSimYearArray L;
  WhereResultsOk(false, false, L);
}

}  // namespace runeng
