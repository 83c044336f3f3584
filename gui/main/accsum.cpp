// The accuracy summary of one solution: the dialog's rules and the dialog.
#include "gui/main/accsum.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/engine/jobmodel.h"
#include "gui/sim/solmdlg.h"
#include "gui/forms/formext.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/main/accfaces.h"
#include "gui/main/accruns.h"
#include "gui/main/resultspage.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/window/mouse.h"

namespace dravol {

// nearbyint follows the current rounding mode, which is to nearest with ties to even unless
// changed: 2.5 gives 2 and 3.5 gives 4. X must fit an int.
int RoundEven(double X) { return static_cast<int>(std::nearbyint(X)); }

// Opens on the overall entry where there is one and otherwise on the worst subinterval for the
// variables. Entries count from 1, and the clamp keeps the index inside DecPlaces even if the
// summary holds 0 or -1 there.
TAccSummaryView::TAccSummaryView(const dvaccsum::TAccSummary& S, const std::string& CaptionPrefix)
    : Summary(S), CaptionString(CaptionPrefix) {
  DispSubInt = S.IsOverallSummary ? S.OverAllSummarySubInt : S.WorstSubInt[dvaccsum::tstVars];
  DispSubInt = std::clamp(DispSubInt, 1, dvaccsum::kMaxSlot);
}

// False in one case: an overall summary that lacks its data part. The dialog then adds no second
// page, so its tab handler stays with the variables.
bool TAccSummaryView::DataTabShown() const {
  return !(Summary.IsOverallSummary && !Summary.OverAllSummaryHasDataSummary);
}

std::array<int, 7> TAccSummaryView::Counts() const {
  std::array<int, 7> c{};
  const auto& d = Summary.DecPlaces[static_cast<std::size_t>(DispSubInt)][ShowWhat];
  std::copy(d.begin(), d.end(), c.begin());
  return c;
}

// The largest count gets kBarMaxLength and the others their share: with counts 2, 3 and 5 and a
// maximum length of 370 the bars are 148, 222 and 370. The floor of 1 for the divisor keeps seven
// zero counts from dividing by zero; they give seven bars of length 0.
std::array<int, 7> TAccSummaryView::BarLengths() const {
  const auto c = Counts();
  const int m = std::max(1, *std::max_element(c.begin(), c.end()));
  std::array<int, 7> len{};
  for (std::size_t i = 0; i < 7; ++i) len[i] = RoundEven(static_cast<double>(c[i]) / m * kBarMaxLength);
  return len;
}

std::string TAccSummaryView::Caption() const {
  const std::string& P = CaptionString;
  const int N = DispSubInt;
  // True just while the overall entry is the chosen one; picking a subinterval of the same summary
  // gives that subinterval's caption.
  const bool overallShown = Summary.IsOverallSummary && N == Summary.OverAllSummarySubInt;
  const std::string K = ShowWhat == dvaccsum::tstVars ? ": variables" : ": data";
  if (overallShown) {
    if (!P.empty()) return P + ": Overall Accuracy Summary";
    return Summary.OverAllSummaryHasDataSummary ? "Overall Accuracy Summary"
                                                : "Overall Accuracy Summary (no corresponding summary for data)";
  }
  // With a prefix K is left out, so the caption stays the same when the tab changes.
  if (!P.empty()) return Summary.NSubInt < 2 ? P + ": whole simulation" : P + ": Subinterval Number " + std::to_string(N);
  return Summary.NSubInt < 2 ? "Accuracy Summary for whole simulation" + K
                             : "Accuracy Summary for Subinterval Number " + std::to_string(N) + K;
}

// Composes list entry k, counted from 1. The clamp guards the lookup in TheFaceNo; the comparisons
// below use k as passed.
TAccSummaryView::Item TAccSummaryView::ItemOf(int k) const {
  const auto& S = Summary;
  const auto ks = static_cast<std::size_t>(std::clamp(k, 1, dvaccsum::kMaxSlot));
  Item it;
  it.LeftFace = S.TheFaceNo[ks][dvaccsum::tstVars];
  it.LeftText = std::to_string(it.LeftFace);
  // The overall entry without a data part gets a dash and no face; the subintervals in the same
  // list keep both faces.
  const bool overallVars = k == S.OverAllSubInt[dvaccsum::tstVars];
  if (!overallVars || S.OverAllSummaryHasDataSummary) {
    it.RightFace = S.TheFaceNo[ks][dvaccsum::tstData];
    it.RightText = std::to_string(it.RightFace);
  } else {
    it.RightPicture = false;
    it.RightText = "-";
  }
  // The two kinds are marked separately, so an entry can carry both marks, either or none. A
  // single entry is trivially the worst and gets no mark.
  if (S.NSubInt > 1) {
    if (k == S.WorstSubInt[dvaccsum::tstVars]) it.LeftText += " worst";
    if (k == S.WorstSubInt[dvaccsum::tstData]) it.RightText += " worst";
  }
  const bool overallEntry = S.IsOverallSummary && k == S.OverAllSummarySubInt;
  it.Label = overallEntry ? "Overall" : S.NSubInt == 1 ? " " : "Subinterval " + std::to_string(k);
  return it;
}

namespace {

// The design's face lefts (at 96 dots per inch), faces 0 to 10.
constexpr int kFaceLefts[11] = {92, 115, 138, 161, 184, 208, 231, 254, 277, 300, 323};

// The dialog over TAccSummaryView. The bars are one picture; the numbers
// beside them are labels. The tab strip runs along the bottom; the legend
// row (the faces 0 to 10 with their numbers) lies below its visible part
// and comes into view while the mouse button is held on ShowImage.
class TAccSummaryDlg : public wnd::TForm {
 public:
  // Places what does not change with the content. FigLabels, CountLabels and the bars get their
  // final places in RefreshSummary, and the list its items in Open, so Open must run before the
  // dialog is shown.
  TAccSummaryDlg(const dvaccsum::TAccSummary& S, const std::string& Prefix) : View(S, Prefix) {
    Name = "AccSummaryDlg";
    DialogKind = "accuracy summary";
    formfont::SetAllFonts(this, true);
    wnd::TFont font{"Arial"};
    font.SetSize(11);
    SetFont(font);
    // The scale is measured with the 11 point font, which is about 15 pixels high at 96 dots per
    // inch and so gives s = 1; the dialog then uses 10 points. It must be set before the first R
    // call.
    s = std::abs(Font().Height) / 15.0;
    font.SetSize(10);
    SetFont(font);
    SetClientSize(R(437), R(241));
    FiguresLabel = NewLabel(this, "FiguresLabel", "Figures", R(8), R(8));
    CountLabel = NewLabel(this, "CountLabel", "Count", R(392), R(5));
    CountLabel->SetLeft(R(392) + R(40) - CountLabel->Width());
    Bars = new wnd::TImage(this);
    Bars->Name = "Bars";
    for (int i = 0; i < 7; ++i) {
      // Each part of the pitch is rounded by itself, as RefreshSummary does for the bars. With s =
      // 19/15, R(3) + R(17) is 4 + 22 = 26 but R(20) is 25, which would put the last label 6
      // pixels off its bar.
      const int top = R(25) + i * (R(3) + R(17));
      FigLabels[static_cast<std::size_t>(i)] = NewLabel(this, "Fig" + std::to_string(i), std::to_string(i), 0, top + R(3));
      CountLabels[static_cast<std::size_t>(i)] = NewLabel(this, "Count" + std::to_string(i), "0", 0, top + R(3));
    }

    // The tab strip; the Data tab only when the data view is offered.
    StripTop = ClientHeight() - R(70);
    Tabs = new wnd::TPageControl(this);
    Tabs->Name = "TabSet1";
    Tabs->SetFont(Font());
    Tabs->AddPage("Variables");
    if (View.DataTabShown()) Tabs->AddPage("Data");
    Tabs->SetBounds(0, StripTop, ClientWidth(), R(70));
    Tabs->OnChange = [this](wnd::TPageControl& t) {
      View.ChooseKind(t.ActivePageIndex() == 1 ? dvaccsum::tstData : dvaccsum::tstVars);
      RefreshSummary();
    };

    // The faces, resized by the scale.
    for (int f = 0; f <= 10; ++f) {
      // The scaled faces are kept for the legend images below and for the list's entries, which
      // Open builds later.
      wnd::TBitmap b = FacePicture(f);
      formfont::ResizeBitmap(b, s);
      Faces[static_cast<std::size_t>(f)] = b;
    }

    wnd::TFont small = Font();
    small.SetSize(9);
    List = new wnd::TDrawnComboBox(this);
    List->Name = "SubintervalComboBox";
    List->SetFont(small);
    ListFontPixels = std::abs(small.Height);
    List->SetItemHeight(2 * ListFontPixels);
    List->SetBounds(R(117), StripTop + R(37), R(252), std::max(R(22), List->ItemHeight() + 4));
    List->OnChange = [this](wnd::TDrawnComboBox& c) {
      View.ChooseEntry(c.ItemIndex());
      RefreshSummary();
    };

    ShowImage = new wnd::TClickImage(this);
    ShowImage->Name = "ShowImage";
    wnd::TBitmap pointer = PointerPicture();
    formfont::ResizeBitmap(pointer, s);
    ShowImage->SetPicture(pointer);
    ShowImage->SetBounds(R(50), StripTop + R(32), pointer.Width(), pointer.Height());
    ShowImage->SetHint("Click and hold");
    ShowImage->OnMouseDown = [this](wnd::TClickImage&, int, int, int) { ShowImageMouseDown(); };
    ShowImage->OnMouseUp = [this](wnd::TClickImage&, int, int, int) { ShowImageMouseUp(); };

    // The captions above the list's two face columns.
    VarAccLabel = NewWrapped("VarAccLabel", "Variables accuracy", R(195), StripTop + R(3), R(70), small);
    DatAccLabel = NewWrapped("DatAccLabel", "Data accuracy", R(270), StripTop + R(3), R(70), small);

    // The legend row.
    const int faceTop = StripTop + R(85);
    // The client area ends R(70) below StripTop, so captions starting at about R(78) are out of
    // sight. The growth of R(60) on mouse down reaches about R(130), just past the numbers, which
    // end at about R(127): 85 + 24 + 18.
    LeastAccLabel = NewWrapped("LeastAccLabel", "Least accurate", R(8), faceTop - R(7), R(80), small);
    MostAccLabel = NewWrapped("MostAccLabel", "Most accurate", R(348), faceTop - R(7), R(80), small);
    for (int f = 0; f <= 10; ++f) {
      auto* img = new wnd::TImage(this);
      img->Name = "Face" + std::to_string(f);
      const wnd::TBitmap& b = Faces[static_cast<std::size_t>(f)];
      img->SetPicture(b);
      img->SetBounds(R(kFaceLefts[f]), faceTop, b.Width(), b.Height());
      auto* n = new wnd::TLabel(img->Parent());
      n->Name = "FaceNumber" + std::to_string(f);
      n->AutoSize = false;
      wnd::SetTextCentred(*n);
      n->SetFont(small);
      n->SetBounds(img->Left(), faceTop + R(24), b.Width(), R(18));
      n->SetCaption(std::to_string(f));
      FaceImages[static_cast<std::size_t>(f)] = img;
    }

    OKBtn = new wnd::TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetCaption("OK");
    OKBtn->Default = true;
    OKBtn->ModalResult = wnd::mrOk;
    OKBtn->SetBounds(R(372), StripTop + R(8), R(60), R(25));
    HelpBtn = new wnd::TButton(this);
    HelpBtn->Name = "HelpBtn";
    HelpBtn->SetCaption("&Help");
    HelpBtn->SetBounds(R(372), StripTop + R(38), R(60), R(25));
    HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
    DefaultResult = wnd::mrOk;
    formext::ResizeGlyphs(this);
    // Recorded last, when both heights are final; releasing the mouse returns to these values.
    OrigHeight = ClientHeight();
    OrigTabHeight = Tabs->Height();
  }

  // Fills the list and draws the first summary. List indexes count from 0 and entries from 1,
  // hence the - 1.
  void Open() {
    std::vector<wnd::TDrawnComboBox::TItem> items;
    for (int k = 1; k <= View.ItemCount(); ++k) items.push_back(ItemParts(k));
    List->SetItems(items);
    List->SetItemIndex(View.DispSubInt - 1);
    RefreshSummary();
  }

  // Entry k drawn: its label, the variables' face and number, the data's
  // face and number (or "-").
  wnd::TDrawnComboBox::TItem ItemParts(int k) const {
    // The parts go label, face, number, face, number. A missing data face shortens the row to four
    // parts but leaves the last number at the same x. Face numbers are clamped to 0 to 10, the
    // range of the Faces array.
    const auto it = View.ItemOf(k);
    const wnd::TBitmap& left = Faces[static_cast<std::size_t>(std::clamp(it.LeftFace, 0, 10))];
    const int x1 = R(97), textY = (left.Height() - ListFontPixels) / 2;
    wnd::TDrawnComboBox::TItem parts;
    parts.push_back({R(2), R(3), {}, it.Label});
    parts.push_back({x1, 0, left, ""});
    parts.push_back({x1 + R(24), textY, {}, it.LeftText});
    const int x2 = x1 + R(24) + R(55);
    if (it.RightPicture) parts.push_back({x2, 0, Faces[static_cast<std::size_t>(std::clamp(it.RightFace, 0, 10))], ""});
    parts.push_back({x2 + R(24), textY, {}, it.RightText});
    return parts;
  }

  // Redraws all that depends on the chosen entry and kind. Open calls it, and so do the tab strip
  // and the list once they have changed View; a new handler that changes View must do so too.
  void RefreshSummary() {
    const auto len = View.BarLengths();
    const auto counts = View.Counts();
    // The figures column stands inside the dialog: the bars start right of
    // its widest figure, R(4) from the edge, when R(12) leaves no room.
    int figures = 0;
    for (const wnd::TLabel* f : FigLabels) figures = std::max(figures, f->Width());
    // With s = 1 a figure 4 pixels wide leaves x0 at 12, while one 8 pixels wide moves it to 4 + 8
    // + 4 = 16.
    const int x0 = std::max(R(12), R(4) + figures + R(4)), gap = R(3), h = R(17), y0 = R(25);
    // The width is fixed at one pixel more than the longest bar, in plain pixels without R,
    // whatever the counts are.
    wnd::TBitmap pic(std::max(1, kBarMaxLength + 1), 7 * (gap + h));
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x) pic.SetPixel(x, y, 0x00000000u);
    for (int i = 0; i < 7; ++i)
      for (int y = i * (gap + h); y < i * (gap + h) + h; ++y)
        for (int x = 0; x < len[static_cast<std::size_t>(i)]; ++x)
          pic.SetPixel(x, y, 0xFF000000u | kBarColours[static_cast<std::size_t>(i)]);
    Bars->SetPicture(pic);
    Bars->SetBounds(x0, y0, pic.Width(), pic.Height());
    for (int i = 0; i < 7; ++i) {
      auto* f = FigLabels[static_cast<std::size_t>(i)];
      f->SetLeft(x0 - R(4) - f->Width());
      auto* c = CountLabels[static_cast<std::size_t>(i)];
      // The caption goes first, because the right-aligned position is computed from the label's
      // new width.
      c->SetCaption(std::to_string(counts[static_cast<std::size_t>(i)]));
      c->SetLeft(ClientWidth() - R(4) - c->Width());
    }
    SetCaption(View.Caption());
  }

  // Click and hold: the window and the strip grow to show the legend row
  // while the button is down.
  void ShowImageMouseDown() {
    SetClientHeight(OrigHeight + R(60));
    Tabs->SetHeight(OrigTabHeight + R(60));
  }
  void ShowImageMouseUp() {
    // Sets the recorded heights rather than subtracting, so repeated presses cannot add up to a
    // drift.
    SetClientHeight(OrigHeight);
    Tabs->SetHeight(OrigTabHeight);
  }

  TAccSummaryView View;
  double s = 1;
  int StripTop = 0, OrigHeight = 0, OrigTabHeight = 0, ListFontPixels = 12;
  std::array<wnd::TBitmap, 11> Faces;
  wnd::TLabel* FiguresLabel;
  wnd::TLabel* CountLabel;
  wnd::TImage* Bars;
  std::array<wnd::TLabel*, 7> FigLabels{};
  std::array<wnd::TLabel*, 7> CountLabels{};
  wnd::TPageControl* Tabs;
  wnd::TDrawnComboBox* List;
  wnd::TClickImage* ShowImage;
  wnd::TLabel *VarAccLabel, *DatAccLabel, *LeastAccLabel, *MostAccLabel;
  std::array<wnd::TImage*, 11> FaceImages{};
  wnd::TButton* OKBtn;
  wnd::TButton* HelpBtn;

 private:
  int R(double x) const { return RoundEven(x * s); }
  static wnd::TLabel* NewLabel(wnd::TControl* parent, const std::string& name, const std::string& caption, int left,
                               int top) {
    auto* l = new wnd::TLabel(parent);
    l->Name = name;
    l->SetCaption(caption);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
  }
  // Centred and word-wrapped in the given width.
  wnd::TLabel* NewWrapped(const std::string& name, const std::string& caption, int left, int top, int width,
                          const wnd::TFont& font) {
    auto* l = new wnd::TLabel(this);
    l->Name = name;
    l->WordWrap = true;
    wnd::SetTextCentred(*l);
    l->SetFont(font);
    l->SetBounds(left, top, width, 2 * std::abs(font.Height) + 4);
    l->SetCaption(caption);
    return l;
  }
};

}  // namespace

// Runs the dialog to its end. HelpContext and the owner window are set first, Open fills in the
// content, and formpos, if wanted, places the form just before ShowModal, using the owner just
// found. Without a main form OwnerWnd keeps its default.
void ShowAccSummary2(const dvaccsum::TAccSummary& Summary, bool UseDefaultPosition, const std::string& CaptionPrefix,
                     int HelpContext) {
  TAccSummaryDlg d(Summary, CaptionPrefix);
  d.HelpContext = HelpContext;
  if (wnd::TForm* m = wnd::MainForm()) d.OwnerWnd = m->Handle();
  d.Open();
  if (!UseDefaultPosition) workarea::formpos(&d, d.OwnerWnd);
  d.ShowModal();
}

// CellClick in the window of all runs comes here with UseDefaultPosition false.
void ViewAccuracySummaryOfSim(int SimType, int Period, bool UseDefaultPosition) {
  YearsViewButtonClickProcedure2("view", 3, SimType, Period, UseDefaultPosition);
}

}  // namespace dravol
