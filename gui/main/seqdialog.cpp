// The SEQ-file command and its dialog.
#include "gui/main/seqdialog.h"

#include "gui/engine/jobfiles.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/jobparts.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/main/formsaver.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace dravol {

// Takes a snapshot of the sim record for the dialog: list index i holds period i + 1. Types gets
// three entries when the base is not rerun and four otherwise, and that length is what SimType
// later goes by, so entries must not be added or dropped without changing it.
TChSEQ NewChSEQ() {
  const auto& R = SimRec();
  TChSEQ c;
  for (int p = 1; p <= R.NumYear; ++p) c.Periods.push_back(R.StringDescForPeriod[p]);
  c.Types = dravol::state.DoNotRerunBaseWithPolClosures ? std::vector<std::string>{"Base", "Policy", "Differences (Policy v Base)"}
                             : std::vector<std::string>{"Base", "Rerun", "Policy", "Differences (Policy v Rerun)"};
  c.PolStYearNo = runeng::engine.PolStartYearNo;
  // With no periods the list is empty and End stays 0 instead of becoming -1.
  c.End = std::max(0, static_cast<int>(c.Periods.size()) - 1);
  return c;
}

// Keeps Start <= End by moving the other end, so the list just clicked wins: Start 2 with End 1
// gives End 2.
void TChSEQ::StartYearListBoxClick() {
  if (End < Start) End = Start;
}

void TChSEQ::EndYearListBoxClick() {
  if (End < Start) Start = End;
}

// Every type but Base involves policy periods or the comparison with them, so both ends are raised
// to the index of the first policy period. With PolStYearNo 3 that is index 2, and a choice of 0
// to 1 becomes 2 to 2. Raising both to the same floor cannot turn their order round.
void TChSEQ::WhichTypeRadioGroupClick() {
  if (Type == 0) return;
  const int low = PolStYearNo - 1;
  if (Start < low) Start = low;
  if (End < low) End = low;
}

// Counts from the end of Types, because Rerun may be absent: the last entry is Differences and the
// one before it Policy, and both give sim type 3. So Type 1 means Policy (3) in a list of three
// but Rerun (2) in a list of four.
int TChSEQ::SimType(bool& Differences) const {
  const bool rerun = Types.size() == 4;
  Differences = Type == static_cast<int>(Types.size()) - 1;
  if (Differences || Type == static_cast<int>(Types.size()) - 2) return 3;
  return rerun && Type == 1 ? 2 : 1;
}

// Turns the 0-based choice into 1-based periods, writes the files, and reports the outcome in a
// message box. Policy and Differences make the same write call, since both have sim type 3; diff
// only enters the file name handed to the viewer.
void WriteSEQFileFromChoice(const TChSEQ& C) {
  const auto& R = SimRec();
  const int first = C.Start + 1, last = C.End + 1;
  bool diff = false;
  const int t = C.SimType(diff);
  std::string err;
  // The lists the year-on-year sums of the sim type write with them.
  const bool ok =
      runeng::WriteSEQFiles(runeng::PartRunOf(runeng::kTotvexJob, runeng::kYonyPart, t, 0), first, last, err);
  if (!ok) {
    workarea::KXMsgDlg("Sorry, there was an error writing SEQ file", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       7181);
    return;
  }
  // Built from the same sim type and periods as the write above, so these arguments have to change
  // together.
  const std::string seq = kxsysutils::MakeFullPathName(
      R.SimDir, simdet::GetSEQFileName(R, diff, state.DoNotRerunBaseWithPolClosures, t,
                                       runeng::engine.PolStartYearNo, first, last));
  if (C.LoadIntoBrintel) {
    workarea::KXMsgDlg("SEQ file written. About to launch Brintel.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7181);
    LaunchBrintel(seq);
  } else {
    workarea::KXMsgDlg("SEQ file written.", wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7181);
  }
}

namespace {

// The dialog around a private copy of the choice, S. Read carries the controls into S and Show_
// carries S back. A click goes through Read, the matching rule of TChSEQ and then Show_, so that a
// rule which moves another selection is seen at once.
class TChSEQF : public wnd::TForm {
 public:
  explicit TChSEQF(const TChSEQ& C) : S(C) {
    SetCaption("SEQ File to Create");
    DialogKind = "seq file";
    HelpContext = 7181;
    SetClientSize(420, 312);
    // The periods in their group, the type and the check box below it.
    YearsGroupBox = new wnd::TGroupBox(this);
    // The tests find these controls by Name, so renaming one breaks the lookup.
    YearsGroupBox->Name = "YearsGroupBox";
    YearsGroupBox->SetCaption(" Which Years to Do ");
    YearsGroupBox->SetBounds(8, 4, 392, 152);
    auto label = [&](const char* name, const char* text, int left, int top) {
      auto* l = new wnd::TLabel(YearsGroupBox);
      l->Name = name;
      l->SetCaption(text);
      l->SetBounds(left, top, 180, 18);
    };
    label("StartLabel", "Start with Sim for year:", 8, 20);
    label("EndLabel", "End with Sim for year:", 200, 20);
    StartYearListBox = new wnd::TListBox(YearsGroupBox);
    StartYearListBox->Name = "StartYearListBox";
    StartYearListBox->SetBounds(8, 40, 180, 104);
    EndYearListBox = new wnd::TListBox(YearsGroupBox);
    EndYearListBox->Name = "EndYearListBox";
    EndYearListBox->SetBounds(200, 40, 180, 104);
    WhichTypeRadioGroup = new wnd::TRadioGroup(this);
    WhichTypeRadioGroup->Name = "WhichTypeRadioGroup";
    WhichTypeRadioGroup->SetCaption(" Which Type ");
    WhichTypeRadioGroup->SetBounds(8, 164, 392, 70);
    WhichTypeRadioGroup->SetColumns(2);
    LoadIntoBrintelCheckBox = new wnd::TCheckBox(this);
    LoadIntoBrintelCheckBox->Name = "LoadIntoBrintelCheckBox";
    LoadIntoBrintelCheckBox->SetCaption("Load into Brintel when written");
    LoadIntoBrintelCheckBox->SetBounds(8, 240, 300, 20);
    auto button = [&](const char* name, const char* caption, int left, int result) {
      auto* b = new wnd::TButton(this);
      b->Name = name;
      b->SetCaption(caption);
      b->ModalResult = result;
      b->SetBounds(left, 272, 90, 28);
      return b;
    };
    button("OKBtn", "&OK", 8, wnd::mrOk)->Default = true;
    button("CancelBtn", "&Cancel", 108, wnd::mrCancel);
    button("HelpBtn", "&Help", 208, 0)->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
    // The lists are filled before Show_ selects in them, since an index means nothing in an empty
    // list.
    StartYearListBox->SetItems(S.Periods);
    EndYearListBox->SetItems(S.Periods);
    WhichTypeRadioGroup->SetItems(S.Types);
    // The types whole, the form as wide as the group needs.
    if (WhichTypeRadioGroup->NeededWidth() > WhichTypeRadioGroup->Width()) {
      // Measured after SetItems, because the captions decide the width. The max lets the form grow
      // but not shrink, with 8 units left free at the right.
      WhichTypeRadioGroup->SetWidth(WhichTypeRadioGroup->NeededWidth());
      SetClientWidth(std::max(ClientWidth(), WhichTypeRadioGroup->Left() + WhichTypeRadioGroup->Width() + 8));
    }
    LoadIntoBrintelCheckBox->SetChecked(S.LoadIntoBrintel);
    // Runs before the click handlers are attached, so setting the first selections cannot set off
    // the rules.
    Show_();
    // Read first picks up the other controls; then the rule for this list may pull End along.
    StartYearListBox->OnClick = [this](wnd::TListBox& l) {
      Read();
      S.Start = l.ItemIndex();
      S.StartYearListBoxClick();
      Show_();
    };
    EndYearListBox->OnClick = [this](wnd::TListBox& l) {
      Read();
      S.End = l.ItemIndex();
      S.EndYearListBoxClick();
      Show_();
    };
    // A change of type may raise both years, which Show_ then puts into the lists.
    WhichTypeRadioGroup->OnClick = [this](wnd::TRadioGroup& g) {
      Read();
      S.Type = g.ItemIndex();
      S.WhichTypeRadioGroupClick();
      Show_();
    };
    DefaultResult = wnd::mrCancel;
  }
  const char* ClassName() const override { return "TChSEQF"; }
  // An index below 0 means nothing is selected, and it goes into S as it is; the command therefore
  // fills such gaps before its first Read.
  void Read() {
    S.Start = StartYearListBox->ItemIndex();
    S.End = EndYearListBox->ItemIndex();
    S.Type = WhichTypeRadioGroup->ItemIndex();
    S.LoadIntoBrintel = LoadIntoBrintelCheckBox->Checked();
  }
  // Leaves the check box out, since no rule changes it; the constructor sets it once.
  void Show_() {
    StartYearListBox->SetItemIndex(S.Start);
    EndYearListBox->SetItemIndex(S.End);
    WhichTypeRadioGroup->SetItemIndex(S.Type);
  }
  TChSEQ S;
  wnd::TGroupBox* YearsGroupBox;
  wnd::TListBox* StartYearListBox;
  wnd::TListBox* EndYearListBox;
  wnd::TRadioGroup* WhichTypeRadioGroup;
  wnd::TCheckBox* LoadIntoBrintelCheckBox;
};

}  // namespace

void WriteSEQFileforBrintel1Click() {
  TChSEQF f(NewChSEQ());
  // The last choice of this run comes back; what it left unselected gets
  // the first type, the first start and the last end.
  formsaver::AFS().RestoreState(f, {}, {}, "WriteSEQFileforBrintel");
  if (f.WhichTypeRadioGroup->ItemIndex() < 0) f.WhichTypeRadioGroup->SetItemIndex(0);
  if (f.StartYearListBox->ItemIndex() < 0) f.StartYearListBox->SetItemIndex(0);
  if (f.EndYearListBox->ItemIndex() < 0) f.EndYearListBox->SetItemIndex(f.EndYearListBox->Count() - 1);
  // The restored and filled-in selections are in the controls only, so S is brought level with
  // them before the dialog opens.
  f.Read();
  const int result = f.ShowModal();
  // Saved before the result is looked at, so a cancelled choice also comes back next time.
  formsaver::AFS().SaveState(f, {}, {}, "WriteSEQFileforBrintel");
  if (result != wnd::mrOk) return;
  // Needed for the check box: it has no click handler here, so a last change to it is not yet in
  // S.
  f.Read();
  WriteSEQFileFromChoice(f.S);
}

}  // namespace dravol
