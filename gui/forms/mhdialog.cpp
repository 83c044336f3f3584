/*
 * Asks a question in a modal window with one button per option and turns the button pressed into
 * that option's number. The window is built from top to bottom, and each row is placed by the
 * measured height of the one before it.
 */
#include "gui/forms/mhdialog.h"

#include <algorithm>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "platform/window/window.h"

namespace mhdialog {

namespace {
constexpr int kFirstResult = 100;  // option i closes with kFirstResult + i
}

int ShowMHDialogNoCheckBox(const std::string& Caption, const std::string& Text, int HelpContext,
                           const std::vector<std::pair<std::string, std::string>>& Options, double WidthFraction) {
  wnd::TForm f;
  f.SetCaption(Caption);
  wnd::TFont font = f.Font();
  formfont::SetKXDefaultFont(font);
  f.SetFont(font);
  f.DialogKind = "message";
  f.DialogType = "confirmation";
  f.DialogText = Text;
  f.HelpContext = HelpContext;
  const int u = wnd::TextHeight(font);
  int bw = 75;
  for (const auto& o : Options) bw = std::max(bw, wnd::TextWidth(font, o.first) + 2 * u);
  int width = WidthFraction > 0 ? static_cast<int>(wnd::ScreenWidth() * WidthFraction) : 40 * u;
  // Keeps at least 17 text heights for the explanations: with u = 16 and bw = 75 the least width
  // is 395, which leaves them 395 - 48 - 75 = 272.
  width = std::max(width, bw + 20 * u);
  auto* text = new wnd::TLabel(&f);
  text->WordWrap = true;
  text->SetBounds(u, u, width - 2 * u, u);
  text->SetCaption(Text);
  text->AdjustSize();
  int top = text->Top() + text->Height() + u;
  for (std::size_t i = 0; i < Options.size(); ++i) {
    auto* b = new wnd::TButton(&f);
    b->Name = "Option" + std::to_string(i + 1);
    b->SetCaption(Options[i].first);
    b->ModalResult = kFirstResult + static_cast<int>(i) + 1;
    b->SetBounds(u, top, bw, u + 10);
    auto* l = new wnd::TLabel(&f);
    l->WordWrap = true;
    l->SetBounds(2 * u + bw, top + 4, width - 3 * u - bw, u);
    l->SetCaption(Options[i].second);
    l->AdjustSize();
    // The taller of button and explanation sets the row: with u = 16, a label 48 high moves `top`
    // by 52 + 8 = 60.
    top += std::max(u + 10, l->Height() + 4) + u / 2;
  }
  auto* help = new wnd::TButton(&f);
  help->Name = "HelpBtn";
  help->SetCaption("&Help");
  help->SetBounds(width - u - bw, top + u / 2, bw, u + 10);
  help->OnClick = [HelpContext](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
  f.SetClientSize(width, help->Top() + help->Height() + u);
  f.CloseOnlyByButton = false;
  f.DefaultResult = wnd::mrCancel;
  f.CentreOn(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
  const int r = f.ShowModal();
  const int i = r - kFirstResult;
  // With three options, 102 gives 2, while a result outside 101 to 103 gives 0.
  return i >= 1 && i <= static_cast<int>(Options.size()) ? i : 0;
}

}  // namespace mhdialog
