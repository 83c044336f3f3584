// The unit `formfont`: default fonts worked out per monitor from the height
// the system gives a menu item there, and bitmap and glyph resizing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace formfont {

struct TKXFontInfo {
  int PPI = 96;
  double FontScaleFactor = 1.0;
  int FontHeight = 0;
  int FontSize = 0;
};

struct TKXDefFontInfo {
  bool Loaded = false;
  std::vector<TKXFontInfo> Monitors;
  void Clear();
  void Load();
};
inline TKXDefFontInfo KXDefFontInfo;

// The height of a menu item on a monitor (0: none could be measured);
// the window layer's measure of the menu font when unset. Tests replace it.
inline std::function<int(int monitor)> MenuItemHeightSource;

int KXDefaultFontSize(int monitor);
int KXDefaultFontHeight(int monitor);
int KXValidMonitorNo(int monitor);
std::string KXDefaultFontName();
std::string KXDefaultMonoFontName();
// The first installed name of the list; else the menu font's name.
std::string SeekAvailFont(const std::vector<std::string>& names);
// True when installed; the name takes the installed list's letter case.
bool GetFontAvail(std::string& name);
std::string GetDefaultMonospaceFont();
void SetKXDefaultFont(wnd::TFont& font);
void SetAllFonts(wnd::TForm* form, bool set_default);
void SetNCFonts(const wnd::TFont& font);

// The factor by which a button's glyph is rescaled: 1 when the glyph's share
// of the client height is within 20 % of the target ratio `r`.
double GlyphFactor(double r, int glyph_height, int client_height);
// A copy stretched to the size; a copy as it is for a missing source, a
// size below 5 pixels or the source's own size.
wnd::TBitmap GetResizedBitmap(const wnd::TBitmap& bmp, int width, int height);
wnd::TBitmap GetResizedBitmap(const wnd::TBitmap& bmp, double factor);
void ResizeBitmap(wnd::TBitmap& bmp, double factor);

}  // namespace formfont
