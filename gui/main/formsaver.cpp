/*
 * Keeps two kinds of window state: the values of a dialog's controls, held in memory, and a
 * window's placement, held in an options file. Saving a form files one map of values under the
 * form's key, and restoring looks up the same key and feeds each value back to the control whose
 * prefix matches. Both directions walk the controls in the same order with the same filter, as
 * unnamed controls are known only by their position. The placement code turns screen coordinates
 * into ones relative to the primary work area when writing, and back when reading.
 */
#include "gui/main/formsaver.h"

#include <algorithm>

#include "gui/forms/workarea.h"
#include "platform/window/lists.h"
#include "platform/window/mainwnd.h"

namespace formsaver {

namespace {

bool Listed(const std::vector<const wnd::TControl*>& l, const wnd::TControl* c) {
  return std::find(l.begin(), l.end(), c) != l.end();
}

// Exclusion wins: a control in both lists is left out. Controls are compared by address, so the
// lists must hold the controls of the very form being saved or restored.
bool Chosen(const wnd::TControl* c, const std::vector<const wnd::TControl*>& inc,
            const std::vector<const wnd::TControl*>& exc) {
  return (exc.empty() || !Listed(exc, c)) && (inc.empty() || Listed(inc, c));
}

// Null both for a missing key and for a value of another type, so a restore leaves the control
// alone in either case. The result points into the map and lasts only as long as that entry.
template <class T>
const T* Get(const TSavedForm* s, const std::string& key) {
  auto it = s->find(key);
  return it == s->end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

TFormSaver::TFormSaver() = default;
TFormSaver::~TFormSaver() = default;

// An unnamed control's key depends on its index, so adding a control before it changes the key:
// the third control, an unnamed TEdit, gives "TEdit.IX2". Two controls with the same name would
// share a key, and the later save would win.
std::string TFormSaver::GetCompPfx(const wnd::TControl* AComp, int AIndex) {
  if (!AComp) return ".IX" + std::to_string(AIndex);
  if (!AComp->Name.empty()) return AComp->Name;
  return std::string(AComp->ClassName()) + ".IX" + std::to_string(AIndex);
}

std::string TFormSaver::FormKey(const wnd::TForm& AOwner, const std::string& ASuffix) {
  std::string k = AOwner.ClassName();
  if (!ASuffix.empty()) k += "." + ASuffix;
  return k;
}

// The saver keeps ownership. A later save under the same key refills the same map, while Clear
// destroys it and leaves the pointer dangling.
const TSavedForm* TFormSaver::Saved(const std::string& Key) const {
  auto it = FSavedState.find(Key);
  return it == FSavedState.end() ? nullptr : it->second.get();
}

// A control of none of these kinds stores nothing.
void TFormSaver::SaveCompState(const wnd::TControl* AComp, TSavedForm* AStorage, int AIndex) {
  if (!AComp || !AStorage) return;
  const std::string pfx = GetCompPfx(AComp, AIndex);
  // The kinds in this order; the first that applies wins.
  if (auto* g = dynamic_cast<const wnd::TRadioGroup*>(AComp)) {
    (*AStorage)[pfx + ".ItemIndex"] = static_cast<std::int32_t>(g->ItemIndex());
  } else if (auto* b = dynamic_cast<const wnd::TCheckBox*>(AComp)) {
    (*AStorage)[pfx + ".State"] = static_cast<std::int32_t>(b->Checked() ? 1 : 0);
  } else if (auto* e = dynamic_cast<const wnd::TEdit*>(AComp)) {
    (*AStorage)[pfx + ".Text"] = e->Text();
  } else if (auto* m = dynamic_cast<const wnd::TMemo*>(AComp)) {
    (*AStorage)[pfx + ".Text"] = m->Text();
  } else if (auto* l = dynamic_cast<const wnd::TListBox*>(AComp)) {
    // The selected line's text; nothing kept when no line is selected.
    if (l->ItemIndex() >= 0)
      (*AStorage)[pfx + ".Text"] = l->Item(l->ItemIndex());
    else
      AStorage->erase(pfx + ".Text");
  } else if (auto* c = dynamic_cast<const wnd::TComboBox*>(AComp)) {
    (*AStorage)[pfx + ".Text"] = c->Text();
  }
}

void TFormSaver::RestoreCompState(wnd::TControl* AComp, const TSavedForm* AStorage, int AIndex) {
  if (!AComp || !AStorage) return;
  const std::string pfx = GetCompPfx(AComp, AIndex);
  // A value that does not fit its control is skipped.
  if (auto* g = dynamic_cast<wnd::TRadioGroup*>(AComp)) {
    if (auto* v = Get<std::int32_t>(AStorage, pfx + ".ItemIndex"))
      if (*v >= -1 && *v < static_cast<int>(g->Items().size())) g->SetItemIndex(*v);
  } else if (auto* b = dynamic_cast<wnd::TCheckBox*>(AComp)) {
    if (auto* v = Get<std::int32_t>(AStorage, pfx + ".State"))
      if (*v == 0 || *v == 1) b->SetChecked(*v == 1);
  } else if (auto* e = dynamic_cast<wnd::TEdit*>(AComp)) {
    if (auto* v = Get<std::string>(AStorage, pfx + ".Text")) e->SetText(*v);
  } else if (auto* m = dynamic_cast<wnd::TMemo*>(AComp)) {
    if (auto* v = Get<std::string>(AStorage, pfx + ".Text")) m->SetText(*v);
  } else if (auto* l = dynamic_cast<wnd::TListBox*>(AComp)) {
    if (auto* v = Get<std::string>(AStorage, pfx + ".Text")) {
      // One local list, so that the iterators compared and subtracted below belong to the same
      // sequence. Of equal lines the first is selected; a text no longer listed clears the
      // selection.
      const auto items = l->Items();
      auto it = std::find(items.begin(), items.end(), *v);
      l->SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
    }
  } else if (auto* c = dynamic_cast<wnd::TComboBox*>(AComp)) {
    // A drop-down list shows only its items: a text no longer among them
    // leaves it without a chosen item.
    if (auto* v = Get<std::string>(AStorage, pfx + ".Text")) {
      const auto items = c->Items();
      auto it = std::find(items.begin(), items.end(), *v);
      c->SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
    }
  }
}

void TFormSaver::SaveState(const wnd::TForm& AOwner, const std::vector<const wnd::TControl*>& AIncludeComps,
                           const std::vector<const wnd::TControl*>& AExcludeComps, const std::string& ASuffix) {
  auto& slot = FSavedState[FormKey(AOwner, ASuffix)];
  if (!slot) slot = std::make_unique<TSavedForm>();
  // Without this, values of controls left out of the present save would linger from an earlier one
  // and be restored.
  slot->clear();
  const auto all = AOwner.AllControls();
  // The index counts all controls, skipped ones too, so an unnamed control keeps its key whatever
  // the lists hold.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Chosen(all[i], AIncludeComps, AExcludeComps)) SaveCompState(all[i], slot.get(), static_cast<int>(i));
}

void TFormSaver::RestoreState(wnd::TForm& AOwner, const std::vector<const wnd::TControl*>& AIncludeComps,
                              const std::vector<const wnd::TControl*>& AExcludeComps, const std::string& ASuffix) {
  const TSavedForm* saved = Saved(FormKey(AOwner, ASuffix));
  if (!saved) return;
  const auto all = AOwner.AllControls();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (Chosen(all[i], AIncludeComps, AExcludeComps)) RestoreCompState(all[i], saved, static_cast<int>(i));
}

TFormSaver& AFS() {
  static TFormSaver saver;
  return saver;
}

}  // namespace formsaver

namespace windpos {

void SwapInt(int& A, int& B) { std::swap(A, B); }

namespace {
// Positions are kept in the desktop's work-area coordinates, whose origin
// is the corner of the primary monitor's work area: the same for every
// monitor, so a window left on another monitor comes back there (relative
// to its own monitor, it came back on the primary one).
wnd::TPoint Origin() {
  const wnd::TRect a = workarea::PrimaryWorkArea();
  return {a.Left, a.Top};
}
}  // namespace

void SaveFormPosToIniFile(const wnd::TForm& Form, kxinifiles::IMemIniFile& Ini, const std::string& Section) {
  // The normal bounds are written even for a maximised window, so it still has a size to return
  // to.
  const wnd::TRect r = wnd::FormNormalBounds(Form);
  // With a primary work area starting at (0, 30), a window at (2000, 40) is written as Left=2000,
  // Top=10.
  const wnd::TPoint o = Origin();
  Ini.WriteInteger(Section, "ShowCmd", wnd::FormMaximized(Form) ? 3 : 1);
  Ini.WriteInteger(Section, "Left", r.Left - o.X);
  Ini.WriteInteger(Section, "Top", r.Top - o.Y);
  Ini.WriteInteger(Section, "Right", r.Right - o.X);
  Ini.WriteInteger(Section, "Bottom", r.Bottom - o.Y);
}

void LoadFormPosFromIniFile(wnd::TForm& Form, kxinifiles::IMemIniFile& Ini, TPlacement& Placement,
                            const std::string& Section, bool Apply) {
  Placement = TPlacement{};
  const wnd::TPoint o = Origin();
  // The defaults for missing keys: the origin is taken off and added again, so an absent edge
  // keeps the form's present value.
  const wnd::TRect cur = wnd::FormNormalBounds(Form);
  wnd::TRect& r = Placement.NormalPosition;
  r.Left = Ini.ReadInteger(Section, "Left", cur.Left - o.X) + o.X;
  r.Top = Ini.ReadInteger(Section, "Top", cur.Top - o.Y) + o.Y;
  r.Right = Ini.ReadInteger(Section, "Right", cur.Right - o.X) + o.X;
  r.Bottom = Ini.ReadInteger(Section, "Bottom", cur.Bottom - o.Y) + o.Y;
  // Edges stored in reverse are put in order: Left=300 with Right=100 becomes 100 to 300.
  if (r.Right < r.Left) SwapInt(r.Left, r.Right);
  if (r.Bottom < r.Top) SwapInt(r.Top, r.Bottom);
  // Only 3 maximises; a missing key or another value, such as 2, gives 1.
  Placement.ShowCmd = Ini.ReadInteger(Section, "ShowCmd", 0) == 3 ? 3 : 1;
  if (Apply) wnd::SetFormNormalBounds(Form, r, Placement.ShowCmd);
}

bool SaveWindowPos(const std::string& IniFile, const wnd::TForm& Form) {
  kxinifiles::CloseMemIniCache();
  auto ex = std::make_unique<kxinifiles::TMemIniFileEx>(IniFile);
  // Taken before the move below empties ex; the update needs the file object itself, which ini
  // owns from then on.
  kxinifiles::TMemIniFileEx* raw = ex.get();
  kxinifiles::TMemIniFileImp ini(std::move(ex));
  SaveFormPosToIniFile(Form, ini, "xpos");
  return kxinifiles::UpdateMemIniFile(raw, false).OK;
}

void LoadWindowPos(const std::string& IniFile, wnd::TForm& Form) {
  kxinifiles::CloseMemIniCache();
  kxinifiles::TMemIniFileImp ini(std::make_unique<kxinifiles::TMemIniFileEx>(IniFile));
  TPlacement p;
  LoadFormPosFromIniFile(Form, ini, p, "xpos", true);
}

}  // namespace windpos
