/*
 * Keeps a record of each glyph button's picture and client size and stretches glyphs by it. The
 * record hangs on the form's KitData and is made on first request, from the sizes in force at that
 * moment. ResizeGlyphs then puts each recorded picture back and scales it so that it fills the
 * same share of the button's present height.
 */
#include "gui/forms/formext.h"

#include <cmath>

#include "gui/forms/formfont.h"

namespace formext {

bool TOrgValue::HandlesComp(const wnd::TControl* c) { return dynamic_cast<const wnd::TGlyphButton*>(c) != nullptr; }

void TOrgValue::LoadValues() {
  Glyphs.clear();
  ClientHeight = Component->ClientHeight();
  ClientWidth = Component->ClientWidth();
  Glyphs.push_back(Component->Glyph);
  if (Component->Kind == wnd::TGlyphButtonKind::Spin) Glyphs.push_back(Component->GlyphDown);
}

double TOrgValue::GetFactor() const {
  if (ClientHeight == 0 || Glyphs.empty()) return 1;
  return static_cast<double>(Glyphs[0].Height()) / ClientHeight;
}

TCompOrgValues* TCompOrgValues::FindCompOrgValues(wnd::TForm* form) {
  // The cast is unchecked, so KitData may hold nothing but a TCompOrgValues.
  return form ? static_cast<TCompOrgValues*>(form->KitData.get()) : nullptr;
}

TCompOrgValues* TCompOrgValues::GetCompOrgValues(wnd::TForm* form) {
  if (!form) return nullptr;
  if (!form->KitData) form->KitData = std::make_shared<TCompOrgValues>(form);
  return FindCompOrgValues(form);
}

int TCompOrgValues::FindOrgValue(const wnd::TControl* c) const {
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (values_[i].Component == c) return static_cast<int>(i);
  return -1;
}

TOrgValue* TCompOrgValues::GetOrgValue(const wnd::TControl* c) {
  int i = FindOrgValue(c);
  // Points into the vector, so adding or deleting a record can leave it dangling.
  return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)];
}

void TCompOrgValues::AddOrgValue(wnd::TControl* c) {
  if (!TOrgValue::HandlesComp(c)) return;
  if (TOrgValue* v = GetOrgValue(c)) {
    // Recording again replaces the base: after a resize, a second LoadOrgValues makes the
    // stretched glyph the new starting picture.
    v->LoadValues();
    return;
  }
  TOrgValue v;
  v.Component = static_cast<wnd::TGlyphButton*>(c);
  v.LoadValues();
  values_.push_back(std::move(v));
}

void TCompOrgValues::DeleteOrgValue(wnd::TControl* c) {
  int i = FindOrgValue(c);
  if (i >= 0) values_.erase(values_.begin() + i);
}

void TCompOrgValues::LoadOrgValues() {
  for (wnd::TControl* c : owner_->AllControls()) AddOrgValue(c);
}

void ResizeGlyphs(wnd::TForm* form) {
  TCompOrgValues* org = TCompOrgValues::GetCompOrgValues(form);
  if (!org) return;
  std::vector<wnd::TControl*> all = form->AllControls();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto* b = dynamic_cast<wnd::TGlyphButton*>(*it);
    if (!b) continue;
    // The fixed ratios serve only a button without a record, such as one created after the form's
    // record was made.
    double r = 0.8;
    if (b->Kind == wnd::TGlyphButtonKind::Spin) {
      r = 0.35;
    } else if (b->Layout == wnd::blGlyphTop || b->Layout == wnd::blGlyphBottom) {
      r = b->Caption().empty() ? 0.8 : 0.4;
    }
    if (b->Kind == wnd::TGlyphButtonKind::Bitmap) {
      b->Margin = 2;
      b->Spacing = 4;
    }
    if (TOrgValue* v = org->GetOrgValue(b)) {
      // A 16-pixel glyph recorded on a 20-pixel button gives 0.8. If the button is now 40 high,
      // the factor is 0.8 / (16 / 40) = 2 and the glyph becomes 32 high.
      r = std::fabs(v->GetFactor());
      if (!v->Glyphs.empty()) {
        // This must come before GlyphFactor, which measures the glyph now on the button.
        b->Glyph = v->Glyphs[0];
        if (v->Glyphs.size() > 1) b->GlyphDown = v->Glyphs[1];
      }
    }
    double f = formfont::GlyphFactor(r, b->Glyph.Height(), b->ClientHeight());
    if (f != 1) {
      b->Glyph = formfont::GetResizedBitmap(b->Glyph, f);
      if (b->Kind == wnd::TGlyphButtonKind::Spin) b->GlyphDown = formfont::GetResizedBitmap(b->GlyphDown, f);
      if (b->Kind == wnd::TGlyphButtonKind::Speed) b->Transparent = true;
    }
    b->GlyphChanged();
  }
}

}  // namespace formext
