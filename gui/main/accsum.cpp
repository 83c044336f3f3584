// The accuracy summary of one solution: the dialog's rules and the dialog.
#include "gui/main/accsum.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/engine/jobmodel.h"
#include "gui/engine/solmdlg.h"
#include "gui/forms/formfont.h"
#include "gui/forms/workarea.h"
#include "gui/main/accfaces.h"
#include "gui/main/accruns.h"
#include "gui/main/dravol.h"
#include "gui/main/resultspage.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

int RoundEven(double X) { return static_cast<int>(std::nearbyint(X)); }

TAccSummaryView::TAccSummaryView(const dvaccsum::TAccSummary& S, const std::string& CaptionPrefix)
    : Summary(S), CaptionString(CaptionPrefix) {
  DispSubInt = S.IsOverallSummary ? S.OverAllSummarySubInt : S.WorstSubInt[dvaccsum::tstVars];
  DispSubInt = std::clamp(DispSubInt, 1, dvaccsum::kMaxSlot);
}

bool TAccSummaryView::DataTabShown() const {
  return !(Summary.IsOverallSummary && !Summary.OverAllSummaryHasDataSummary);
}

std::array<int, 7> TAccSummaryView::Counts() const {
  std::array<int, 7> c{};
  const auto& d = Summary.DecPlaces[static_cast<std::size_t>(DispSubInt)][ShowWhat];
  std::copy(d.begin(), d.end(), c.begin());
  return c;
}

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
  const bool overallShown = Summary.IsOverallSummary && N == Summary.OverAllSummarySubInt;
  const std::string K = ShowWhat == dvaccsum::tstVars ? ": variables" : ": data";
  if (overallShown) {
    if (!P.empty()) return P + ": Overall Accuracy Summary";
    return Summary.OverAllSummaryHasDataSummary ? "Overall Accuracy Summary"
                                                : "Overall Accuracy Summary (no corresponding summary for data)";
  }
  if (!P.empty()) return Summary.NSubInt < 2 ? P + ": whole simulation" : P + ": Subinterval Number " + std::to_string(N);
  return Summary.NSubInt < 2 ? "Accuracy Summary for whole simulation" + K
                             : "Accuracy Summary for Subinterval Number " + std::to_string(N) + K;
}

TAccSummaryView::Item TAccSummaryView::ItemOf(int k) const {
  const auto& S = Summary;
  const auto ks = static_cast<std::size_t>(std::clamp(k, 1, dvaccsum::kMaxSlot));
  Item it;
  it.LeftFace = S.TheFaceNo[ks][dvaccsum::tstVars];
  it.LeftText = std::to_string(it.LeftFace);
  const bool overallVars = k == S.OverAllSubInt[dvaccsum::tstVars];
  if (!overallVars || S.OverAllSummaryHasDataSummary) {
    it.RightFace = S.TheFaceNo[ks][dvaccsum::tstData];
    it.RightText = std::to_string(it.RightFace);
  } else {
    it.RightPicture = false;
    it.RightText = "-";
  }
  if (S.NSubInt > 1) {
    if (k == S.WorstSubInt[dvaccsum::tstVars]) it.LeftText += " worst";
    if (k == S.WorstSubInt[dvaccsum::tstData]) it.RightText += " worst";
  }
  const bool overallEntry = S.IsOverallSummary && k == S.OverAllSummarySubInt;
  it.Label = overallEntry ? "Overall" : S.NSubInt == 1 ? " " : "Subinterval " + std::to_string(k);
  return it;
}

namespace {

// The dialog over TAccSummaryView. The bars are one picture; the numbers
// beside them are labels.
class TAccSummaryDlg : public wnd::TForm {
 public:
  TAccSummaryDlg(const dvaccsum::TAccSummary& S, const std::string& Prefix) : View(S, Prefix) {
    wnd::TFont font{"Arial"};
    font.SetSize(11);
    SetFont(font);
    s = std::abs(Font().Height) / 15.0;
    font.SetSize(10);
    SetFont(font);
    DialogKind = "accuracy summary";
    SetClientSize(RoundEven(437 * s), RoundEven(241 * s));
    FiguresLabel = NewLabel("FiguresLabel", "Figures", 8, 8);
    CountLabel = NewLabel("CountLabel", "Count", RoundEven(392 * s), 5);
    Bars = new wnd::TImage(this);
    Bars->Name = "Bars";
    for (int i = 0; i < 7; ++i) {
      const int top = RoundEven(25 * s) + i * (RoundEven(3 * s) + RoundEven(17 * s));
      FigLabels[static_cast<std::size_t>(i)] = NewLabel("Fig" + std::to_string(i), std::to_string(i), 0, top + RoundEven(3 * s));
      CountLabels[static_cast<std::size_t>(i)] = NewLabel("Count" + std::to_string(i), "0", 0, top + RoundEven(3 * s));
    }
    Tabs = new wnd::TPageControl(this);
    Tabs->Name = "TabSet1";
    Tabs->AddPage("Variables");
    Tabs->AddPage("Data");
    Tabs->SetBounds(0, ClientHeight() - RoundEven(70 * s), ClientWidth(), RoundEven(70 * s));
    Tabs->OnChange = [this](wnd::TPageControl& t) {
      View.ChooseKind(t.ActivePageIndex() == 1 ? dvaccsum::tstData : dvaccsum::tstVars);
      Refresh();
    };
    List = new wnd::TComboBox(this);
    List->Name = "SubintervalComboBox";
    List->SetBounds(RoundEven(117 * s), RoundEven(208 * s), RoundEven(252 * s), RoundEven(22 * s));
    List->OnChange = [this](wnd::TComboBox& c) {
      View.ChooseEntry(c.ItemIndex());
      Refresh();
    };
    OKBtn = new wnd::TButton(this);
    OKBtn->Name = "OKBtn";
    OKBtn->SetCaption("OK");
    OKBtn->Default = true;
    OKBtn->ModalResult = wnd::mrOk;
    OKBtn->SetBounds(RoundEven(8 * s), RoundEven(208 * s), RoundEven(75 * s), RoundEven(25 * s));
    HelpBtn = new wnd::TButton(this);
    HelpBtn->Name = "HelpBtn";
    HelpBtn->SetCaption("&Help");
    HelpBtn->SetBounds(ClientWidth() - RoundEven(83 * s), RoundEven(208 * s), RoundEven(75 * s), RoundEven(25 * s));
    DefaultResult = wnd::mrOk;
  }

  void Open() {
    std::vector<std::string> items;
    for (int k = 1; k <= View.ItemCount(); ++k) {
      const auto it = View.ItemOf(k);
      items.push_back(it.Label + "   " + it.LeftText + "   " + it.RightText);
    }
    List->SetItems(items);
    List->SetItemIndex(View.DispSubInt - 1);
    Refresh();
    if (!View.DataTabShown()) Tabs->SetVisible(false);  // the data view is not offered
  }

  void Refresh() {
    const auto len = View.BarLengths();
    const auto counts = View.Counts();
    const int x0 = RoundEven(12 * s), gap = RoundEven(3 * s), h = RoundEven(17 * s), y0 = RoundEven(25 * s);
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
      f->SetLeft(x0 - RoundEven(4 * s) - f->Width());
      auto* c = CountLabels[static_cast<std::size_t>(i)];
      c->SetCaption(std::to_string(counts[static_cast<std::size_t>(i)]));
      c->SetLeft(ClientWidth() - RoundEven(4 * s) - c->Width());
    }
    SetCaption(View.Caption());
  }

  TAccSummaryView View;
  double s = 1;
  wnd::TLabel* FiguresLabel;
  wnd::TLabel* CountLabel;
  wnd::TImage* Bars;
  std::array<wnd::TLabel*, 7> FigLabels{};
  std::array<wnd::TLabel*, 7> CountLabels{};
  wnd::TPageControl* Tabs;
  wnd::TComboBox* List;
  wnd::TButton* OKBtn;
  wnd::TButton* HelpBtn;

 private:
  wnd::TLabel* NewLabel(const std::string& name, const std::string& caption, int left, int top) {
    auto* l = new wnd::TLabel(this);
    l->Name = name;
    l->SetCaption(caption);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
  }
};

}  // namespace

void ShowAccSummary2(const dvaccsum::TAccSummary& Summary, bool UseDefaultPosition, const std::string& CaptionPrefix,
                     int HelpContext) {
  TAccSummaryDlg d(Summary, CaptionPrefix);
  d.HelpContext = HelpContext;
  d.Open();
  if (!UseDefaultPosition) d.CentreOn(0);
  d.ShowModal();
}

void ViewAccuracySummaryOfSim(int SimType, int Period, bool UseDefaultPosition) {
  YearsViewButtonClickProcedure2("view", 3, SimType, Period, UseDefaultPosition);
}

}  // namespace dravol
