/*
 * Derives default fonts from one shared table, KXDefFontInfo, and applies them to forms. The table
 * fills on first use and again when a monitor number lies past its end; the size and height
 * getters go through KXValidMonitorNo to index it. SetAllFonts sets the form's font first, copies
 * its name to the controls and ends with the glyphs, whose scaling in formext calls back into
 * GlyphFactor and GetResizedBitmap here.
 */
#include "gui/forms/formfont.h"

#include <algorithm>
#include <cmath>

#include "gui/forms/formext.h"
#include "gui/forms/workarea.h"
#include "platform/rtl/sysutils.h"

namespace formfont {

void TKXDefFontInfo::Clear() {
  Monitors.clear();
  Loaded = false;
}

void TKXDefFontInfo::Load() {
  Clear();
  std::vector<wnd::TMonitor> mons = workarea::ScreenMonitors();
  Monitors.resize(mons.size());
  wnd::TFont menu = wnd::MenuFont();
  for (std::size_t i = 0; i < mons.size(); ++i) {
    TKXFontInfo& fi = Monitors[i];
    fi.PPI = mons[i].PixelsPerInch;
    int item = MenuItemHeightSource ? MenuItemHeightSource(static_cast<int>(i)) : wnd::MenuItemHeight(menu);
    if (item > 0) {
      int m = std::abs(menu.Height);
      // Keeps the division below from dividing by zero.
      if (m == 0 || m == 1) m = 1;
      // With an item height of 19 and a menu font height of -12, the factor is 17 / 12, FontHeight
      // is 17, and at 96 PPI FontSize is 12.75 rounded to 13.
      fi.FontScaleFactor = (item * 17.0 / 19.0) / m;
    } else {
      fi.FontScaleFactor = 1.0;
    }
    fi.FontHeight = static_cast<int>(std::lround(std::fabs(menu.Height * fi.FontScaleFactor)));
    fi.FontSize = std::abs(static_cast<int>(std::lround(fi.FontHeight * 72.0 / (fi.PPI > 0 ? fi.PPI : 96))));
  }
  Loaded = true;
}

int KXValidMonitorNo(int monitor) {
  // The size is cast before 1 is taken off, so an empty table gives -1 instead of wrapping round.
  // A number past the end reloads once, which picks up a monitor added since the last load.
  if (!KXDefFontInfo.Loaded || monitor > static_cast<int>(KXDefFontInfo.Monitors.size()) - 1) KXDefFontInfo.Load();
  if (monitor < 0 || monitor > static_cast<int>(KXDefFontInfo.Monitors.size()) - 1)
    return workarea::GetMonitorNo(static_cast<wnd::HWND>(0));
  return monitor;
}

int KXDefaultFontSize(int monitor) {
  if (!KXDefFontInfo.Loaded) KXDefFontInfo.Load();
  // KXValidMonitorNo may reload the table, but the subscript is applied after it returns and so
  // reads the new entries.
  return KXDefFontInfo.Monitors[static_cast<std::size_t>(KXValidMonitorNo(monitor))].FontSize;
}

int KXDefaultFontHeight(int monitor) {
  if (!KXDefFontInfo.Loaded) KXDefFontInfo.Load();
  return KXDefFontInfo.Monitors[static_cast<std::size_t>(KXValidMonitorNo(monitor))].FontHeight;
}

bool GetFontAvail(std::string& name) {
  for (const std::string& f : wnd::InstalledFonts())
    if (rtl::SameText(f, name)) {
      name = f;
      return true;
    }
  return false;
}

std::string SeekAvailFont(const std::vector<std::string>& names) {
  // Each name is copied because GetFontAvail rewrites its argument.
  for (std::string n : names)
    if (GetFontAvail(n)) return n;
  return wnd::MenuFont().Name;
}

std::string KXDefaultFontName() { return SeekAvailFont({"Segoe UI", "Arial", "Calibri"}); }
std::string KXDefaultMonoFontName() { return SeekAvailFont({"Consolas", "Courier New"}); }
std::string GetDefaultMonospaceFont() { return KXDefaultMonoFontName(); }

void SetKXDefaultFont(wnd::TFont& font) {
  font = wnd::MenuFont();
  font.Name = KXDefaultFontName();
  font.Height = KXDefaultFontHeight(-1);
}

void SetNCFonts(const wnd::TFont& font) { wnd::SetDefaultFont(font); }

void SetAllFonts(wnd::TForm* form, bool set_default) {
  if (!form) return;
  if (set_default) {
    wnd::TFont f = form->Font();
    SetKXDefaultFont(f);
    form->SetFont(f);
  }
  if (form == wnd::MainForm()) SetNCFonts(form->Font());
  std::vector<wnd::TControl*> all = form->AllControls();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    wnd::TFont f = (*it)->Font();
    // Only the name is copied, so each control keeps its own height and style.
    f.Name = form->Font().Name;
    (*it)->SetFont(f);
  }
  // Runs last because it reads the buttons' client heights. On a form without a glyph record it
  // also makes one, from the sizes in force now.
  formext::ResizeGlyphs(form);
}

double GlyphFactor(double r, int glyph_height, int client_height) {
  if (client_height <= 0 || glyph_height <= 0 || r <= 0) return 1.0;
  double c = static_cast<double>(glyph_height) / client_height;
  double q = r / c;
  // Small differences leave the glyph unstretched: for r = 0.8 and a 16-pixel glyph, a client
  // height of 22 gives q = 1.1 and so 1.0, while 40 gives 2.
  return q <= 0.8 || q >= 1.2 ? q : 1.0;
}

wnd::TBitmap GetResizedBitmap(const wnd::TBitmap& bmp, int width, int height) {
  if (bmp.Empty() || width < 5 || height < 5 || (width == bmp.Width() && height == bmp.Height())) return bmp;
  return bmp.Stretched(width, height);
}

wnd::TBitmap GetResizedBitmap(const wnd::TBitmap& bmp, double factor) {
  // Each side is rounded by itself: 16 x 11 at 1.5 becomes 24 x 17. At 0.25 a 16 x 16 picture
  // would be 4 x 4, below the limit, and comes back unchanged.
  return GetResizedBitmap(bmp, static_cast<int>(std::lround(factor * bmp.Width())),
                          static_cast<int>(std::lround(factor * bmp.Height())));
}

void ResizeBitmap(wnd::TBitmap& bmp, double factor) { bmp = GetResizedBitmap(bmp, factor); }

}  // namespace formfont
