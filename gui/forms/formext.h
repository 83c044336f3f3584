// The recorded design glyphs of a form's buttons, so that rescaling always
// starts from the design picture, and the rescaling itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/window/window.h"

namespace formext {

struct TOrgValue {
  int ClientHeight = 0;
  int ClientWidth = 0;
  wnd::TGlyphButton* Component = nullptr;
  std::vector<wnd::TBitmap> Glyphs;  // the glyph, or the up then the down glyph
  static bool HandlesComp(const wnd::TControl* c);
  void LoadValues();
  double GetFactor() const;
};

class TCompOrgValues {
 public:
  explicit TCompOrgValues(wnd::TForm* owner) : owner_(owner) { LoadOrgValues(); }
  static TCompOrgValues* FindCompOrgValues(wnd::TForm* form);
  static TCompOrgValues* GetCompOrgValues(wnd::TForm* form);
  void AddOrgValue(wnd::TControl* c);
  void DeleteOrgValue(wnd::TControl* c);
  int FindOrgValue(const wnd::TControl* c) const;
  TOrgValue* GetOrgValue(const wnd::TControl* c);
  void LoadOrgValues();
  void Clear() { values_.clear(); }

 private:
  wnd::TForm* owner_;
  std::vector<TOrgValue> values_;
};

// Rescales every glyph button of the form to its button's height.
void ResizeGlyphs(wnd::TForm* form);

}  // namespace formext
