// The program's icon, drawn in code, and what a click on it in the about
// box does: developer mode on or off.
#pragma once

#include "platform/window/window.h"

namespace dravol {

inline constexpr int kIconSize = 32;
// The icon (32 by 32): a dark blue tile with a white "D" and a yellow line
// that climbs from period to period across it.
wnd::TBitmap DravolinIcon();
// The about box's icon click: a beep, developer mode switched, and a note
// of the new mode ("[No longer in Developer mode.]" or "Going into
// Developer mode (be careful).").
void IconClicked();

}  // namespace dravol
