// The accuracy faces, drawn pixel by pixel.
#include "gui/main/accfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dravol {

std::uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

wnd::TBitmap FacePicture(int Face) {
  const int f = std::clamp(Face, 0, 10);
  wnd::TBitmap b(kFaceSize, kFaceSize);
  // Skin: pale grey-blue at 0 to full yellow from 9 on.
  const double t = std::min(1.0, f / 9.0);
  const std::uint32_t skin = Argb(static_cast<int>(210 + 45 * t), static_cast<int>(215 + 40 * t),
                                  static_cast<int>(225 - 225 * t));
  const std::uint32_t ink = Argb(0, 0, 0);
  const double c = (kFaceSize - 1) / 2.0, r = 9.2;
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      const double d = std::hypot(x - c, y - c);
      b.SetPixel(x, y, d <= r - 1 ? skin : d <= r ? ink : 0x00000000u);
    }
  // Eyes: wide open when startled, narrower as the face brightens.
  const int eyeH = f <= 2 ? 3 : f <= 6 ? 2 : 1;
  for (int dy = 0; dy < eyeH; ++dy) {
    b.SetPixel(6, 6 + dy, ink);
    b.SetPixel(13, 6 + dy, ink);
  }
  // Mouth: a round "o" at 0, a frown through a straight line (5) to a wide laugh at 10.
  if (f == 0) {
    for (int x = 8; x <= 11; ++x) {
      b.SetPixel(x, 12, ink);
      b.SetPixel(x, 15, ink);
    }
    for (int y = 13; y <= 14; ++y) {
      b.SetPixel(7, y, ink);
      b.SetPixel(12, y, ink);
    }
  } else {
    const double curve = (f - 5) / 5.0 * 3.0;  // negative: frown, positive: smile
    const int half = 3 + f / 4;
    for (int x = -half; x <= half; ++x) {
      const double u = static_cast<double>(x) / half;
      const int y = static_cast<int>(std::lround(13 - curve * u * u));
      b.SetPixel(static_cast<int>(c + 0.5) + x, std::clamp(y, 10, 17), ink);
      if (f >= 9) b.SetPixel(static_cast<int>(c + 0.5) + x, std::clamp(y - 1, 10, 17), ink);  // the open laugh
    }
  }
  return b;
}

wnd::TBitmap PointerPicture() {
  wnd::TBitmap b(16, 20);
  const std::uint32_t ink = Argb(0, 0, 0), fill = Argb(255, 255, 255);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 16; ++x) b.SetPixel(x, y, 0x00000000u);
  // An arrow pointing up-left.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x <= y && x < 10; ++x) b.SetPixel(x, y, x == 0 || x == y || y == 13 ? ink : fill);
  for (int y = 12; y < 20; ++y) {
    b.SetPixel(5 + (y - 12) / 2, y, ink);
    b.SetPixel(7 + (y - 12) / 2, y, ink);
  }
  return b;
}

}  // namespace dravol
