// The window of the accuracy summaries of all runs.
#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/forms/kxhelp.h"
#include "gui/main/accfaces.h"
#include "gui/main/accruns.h"
#include "gui/main/accsum.h"
#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// The grid: one row per sim type, one column per period; each cell a face
// (a flat button that opens the sim's summary) and its number.
class TAccRunsF : public wnd::TForm {
 public:
  // Keeps T by reference, so the table must outlive the form. The controls are made in the order
  // they depend on each other: the strip first, since the legend takes its tops from it and the
  // buttons theirs from the legend, and the grid last, since BuildGrid ends in ShowFaces, which
  // writes to NoDataLabel.
  TAccRunsF(const TAccRunsTable& T, bool Overall) : Table(T), ShowingOverall(Overall) {
    wnd::TFont font{"Arial"};
    font.Height = -11;
    SetFont(font);
    DialogKind = "accuracy summaries";
    SetCaption(Overall ? "Overall Accuracy Summaries (each year of each run)"
                       : "Accuracy Summaries of WORST Subinterval (each year of each run)");
    // A font height of -11 gives d = 11 pixels and s = 11/12, about 0.917, so R(20) is 18 and
    // R(35) is 32.
    d = std::abs(Font().Height);
    s = d / 12.0f;
    const int N = Table.N;
    int width = d * 40;
    // Up to 12 periods share one width, 440 pixels when d is 11. Beyond that it grows with N, 15
    // periods giving 11 * 10 * 15 / 3 = 550, and stops at 80 percent of the work area.
    if (N > 12) {
      int work = 0;
      for (const auto& m : wnd::Monitors())
        if (m.Primary || work == 0) work = m.WorkArea.Width();
      width = std::min(d * 10 * N / 3, static_cast<int>(0.8 * work));
    }
    SetClientSize(width, Table.Rows == 2 ? d * 20 : d * 25);
    Strip = new wnd::TPageControl(this);
    Strip->Name = "TabSet1";
    Strip->AddPage("Variables");
    Strip->AddPage("Data");
    Strip->SetBounds(0, ClientHeight() - d * 8, ClientWidth(), d * 8);
    // Page 1 selects the data and any other index the variables. The grid's controls stay and
    // ShowFaces rewrites them.
    Strip->OnChange = [this](wnd::TPageControl& t) {
      ShowWhat = t.ActivePageIndex() == 1 ? dvaccsum::tstData : dvaccsum::tstVars;
      ShowFaces();
    };
    Scroll = new wnd::TPanel(this);
    Scroll->Name = "ScrollBox1";
    Scroll->SetBounds(0, 0, ClientWidth(), ClientHeight() - d * 8);
    auto legend = [&](const char* name, const char* text, int top) {
      auto* l = new wnd::TLabel(this);
      l->Name = name;
      l->SetCaption(text);
      l->SetLeft(R(10));
      l->SetTop(Strip->Top() + top);
      return l;
    };
    // The legend below the strip's tabs, however high the toolkit draws them.
    const int below = std::max(R(23), Strip->TabRect(0).Bottom + 2);
    NumbersMeaningLabel = legend("NumbersMeaningLabel", "Numbers: [ 0 = Least Accurate, 10 = Most Accurate ] ", below);
    VMeaningLabel = legend("VMeaningLabel", "V: Worst Variables accuracy for run", below + R(17));
    DMeaningLabel = legend("DMeaningLabel", "D: Worst Data accuracy for run", below + 2 * R(17));
    NoDataLabel = legend("NoDataAVailableLavel", "No Data Accuracry Summary Available", below + 3 * R(17));
    NoDataLabel->SetVisible(false);
    HelpBtn = new wnd::TButton(this);
    HelpBtn->Name = "HelpBtn";
    HelpBtn->SetCaption("&Help");
    HelpBtn->SetBounds(ClientWidth() - 75 - d, DMeaningLabel->Top(), 75, 25);
    HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
    OKBtn = new wnd::TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetCaption("OK");
    OKBtn->Default = true;
    OKBtn->ModalResult = wnd::mrOk;
    OKBtn->SetBounds(HelpBtn->Left() - 75 - d, DMeaningLabel->Top(), 75, 25);
    DefaultResult = wnd::mrOk;
    BuildGrid();
  }

  int R(double x) const { return RoundEven(x * s); }

  // Makes the labels and one hidden button and one number per cell, rows and periods counting from
  // 1. Nothing is filled in here: the closing ShowFaces call decides what is visible.
  void BuildGrid() {
    const int w = R(35), pitch = R(52), top0 = R(30), left0 = R(60), numOff = R(25);
    const auto& Rec = SimRec();
    for (int r = 1; r <= Table.Rows; ++r) {
      auto* l = new wnd::TLabel(Scroll);
      l->Name = "RowLabel" + std::to_string(r);
      l->SetCaption(simdet::SimTypeName(RowNumberToSimType(r)));
      l->SetLeft(R(10));
      l->SetTop((r - 1) * pitch + top0);
    }
    for (int p = 1; p <= Table.N; ++p) {
      auto* l = new wnd::TLabel(Scroll);
      l->Name = "YearLabel" + std::to_string(p);
      l->SetCaption(std::to_string(Rec.DataYearForPeriod[p]));
      l->SetLeft((p - 1) * w + left0);
      l->SetTop(R(10));
    }
    // The buttons take the width the stretched picture has, so ShowFaces can later stretch each
    // face to the button's width.
    const int faceW = FacePicture(1).Stretched(R(20), R(20)).Width();
    Faces.assign(static_cast<std::size_t>(Table.Rows * Table.N), nullptr);
    Numbers.assign(Faces.size(), nullptr);
    for (int r = 1; r <= Table.Rows; ++r)
      for (int p = 1; p <= Table.N; ++p) {
        // The tag packs sim type and period into one number, and CellClick unpacks it. With three
        // periods, row 2 and period 1 give tag 4.
        const int tag = TagNumber(RowNumberToSimType(r), p);
        const std::size_t i = Index(r, p);
        auto* b = new wnd::TGlyphButton(Scroll, wnd::TGlyphButtonKind::Speed);
        b->Name = "Face" + std::to_string(r) + "_" + std::to_string(p);
        b->Tag = tag;
        b->Transparent = true;
        b->SetHint("Click on face to see details");
        b->SetBounds((p - 1) * w + left0, (r - 1) * pitch + top0, faceW, faceW);
        b->SetVisible(false);
        b->OnClick = [this](wnd::TButton& btn) { CellClick(btn.Tag); };
        Faces[i] = b;
        auto* n = new wnd::TLabel(Scroll);
        n->Name = "Number" + std::to_string(r) + "_" + std::to_string(p);
        n->Tag = tag;
        n->AutoSize = false;
        // The number's box spans the whole column and is centred under its face: with w = 32 and
        // faceW = 18 it starts 7 pixels left of the face.
        n->SetBounds(b->Left() - (w - faceW) / 2, b->Top() + numOff, w, d + 2);
        Numbers[i] = n;
      }
    ShowFaces();
  }

  // Row by row from 0: with N = 3, row 2 and period 1 give 3.
  std::size_t Index(int r, int p) const { return static_cast<std::size_t>((r - 1) * Table.N + (p - 1)); }

  // Runs from BuildGrid and again on a tab change, so it has to set visibility, colour and hint
  // both ways: the values of the previous tab are still on the controls.
  void ShowFaces() {
    bool noData = false;
    const auto grid = ShowFacesAndNumbers(Table, ShowWhat, noData);
    const int size = Faces.empty() ? 20 : Faces[0]->Width();
    for (int r = 1; r <= Table.Rows; ++r)
      for (int p = 1; p <= Table.N; ++p) {
        const auto& v = grid[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(p - 1)];
        auto* b = Faces[Index(r, p)];
        b->SetVisible(v.ImageVisible);
        if (v.ImageVisible) {
          b->Glyph = FacePicture(v.Face).Stretched(size, size);
          b->GlyphChanged();
        }
        auto* n = Numbers[Index(r, p)];
        n->SetVisible(v.LabelVisible);
        n->SetCaption(v.Label);
        n->SetHint(v.Clickable ? "Click on number to see details" : "");
        // The row's worst period reads red; a number opens its summary as
        // its face does.
        n->SetTextColour(v.Red ? 0xFF0000 : 0x000000);
        // The handler is cleared as well as set, because a number that opens a summary on one tab
        // may have none on the other.
        if (v.Clickable)
          n->OnClick = [this](wnd::TLabel& l) { CellClick(l.Tag); };
        else
          n->OnClick = nullptr;
      }
    NoDataLabel->SetVisible(noData);
    SetCaption(AccRunsCaption(ShowingOverall, ShowWhat));
  }

  // A tag outside the grid comes back with period -1 and opens nothing.
  void CellClick(int Tag) {
    int period = -1, simType = -1;
    TagNoToYearSimType(Tag, period, simType);
    if (period >= 1) ViewAccuracySummaryOfSim(simType, period, false);
  }

  const TAccRunsTable& Table;
  bool ShowingOverall;
  dvaccsum::TSumType ShowWhat = dvaccsum::tstVars;
  int d = 11;
  float s = 1;
  wnd::TPageControl* Strip;
  wnd::TPanel* Scroll;
  wnd::TLabel* NumbersMeaningLabel;
  wnd::TLabel* VMeaningLabel;
  wnd::TLabel* DMeaningLabel;
  wnd::TLabel* NoDataLabel;
  wnd::TButton* OKBtn;
  wnd::TButton* HelpBtn;
  // Both lists hold one pointer per cell in the order of Index. The controls get Scroll as their
  // parent and are not deleted here.
  std::vector<wnd::TGlyphButton*> Faces;
  std::vector<wnd::TLabel*> Numbers;
};

}  // namespace

void ShowAccRunsWindow(const TAccRunsTable& Table, bool ShowingOverall, int HelpContext) {
  TAccRunsF f(Table, ShowingOverall);
  // Setting this after construction is early enough, since the Help button reads HelpContext when
  // it is clicked.
  f.HelpContext = HelpContext;
  f.ShowModal();
}

}  // namespace dravol
