// The eleven accuracy faces (0 least accurate, 10 most accurate), 20 by 20
// pixels: from a pale, startled face through a neutral one (5) to a bright
// yellow laughing face; faces 9 and 10 are fully yellow.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace dravol {

inline constexpr int kFaceSize = 20;
// An opaque colour of the pictures drawn in code (0xAARRGGBB).
std::uint32_t Argb(int r, int g, int b);
// Face 0..10 (numbers outside are clamped).
wnd::TBitmap FacePicture(int Face);
// The small pointer picture (16 by 20) of the accuracy dialog.
wnd::TBitmap PointerPicture();

}  // namespace dravol
