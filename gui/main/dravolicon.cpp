// The program's icon, drawn pixel by pixel, and the icon's click.
#include "gui/main/dravolicon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/forms/workarea.h"
#include "gui/main/accfaces.h"
#include "gui/state/dravol.h"

namespace dravol {

wnd::TBitmap DravolinIcon() {
  const int n = kIconSize;
  wnd::TBitmap b(n, n);
  const std::uint32_t clear = 0x00000000u, white = Argb(255, 255, 255), yellow = Argb(255, 210, 0);
  // The tile: rounded corners, darker towards the bottom.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int cx = x < 4 ? 4 - x : x > n - 5 ? x - (n - 5) : 0;
      const int cy = y < 4 ? 4 - y : y > n - 5 ? y - (n - 5) : 0;
      const bool outside = cx * cx + cy * cy > 16;
      b.SetPixel(x, y, outside ? clear : Argb(20, 50 + 60 * (n - y) / n, 140 + 60 * (n - y) / n));
    }
  // The "D": a straight stem and a round bow, two pixels thick.
  for (int y = 6; y <= 25; ++y)
    for (int x = 7; x <= 8; ++x) b.SetPixel(x, y, white);
  for (int y = 6; y <= 25; ++y) {
    const double v = (y - 15.5) / 9.5;  // -1 .. 1 down the bow
    const int reach = static_cast<int>(std::lround(9 + 9 * std::sqrt(std::max(0.0, 1 - v * v))));
    for (int x = 9; x <= reach; ++x) {
      const bool edge = y <= 7 || y >= 24 || x >= reach - 1;
      if (edge) b.SetPixel(x, y, white);
    }
  }
  // The climbing line of the periods: five steps up from the left.
  const int px[] = {3, 9, 15, 21, 28}, py[] = {27, 24, 22, 16, 10};
  for (int s = 0; s < 4; ++s)
    for (int x = px[s]; x <= px[s + 1]; ++x) {
      const double t = static_cast<double>(x - px[s]) / (px[s + 1] - px[s]);
      const int y = static_cast<int>(std::lround(py[s] + t * (py[s + 1] - py[s])));
      b.SetPixel(x, y, yellow);
      b.SetPixel(x, y + 1, yellow);
    }
  return b;
}

void IconClicked() {
  wnd::Beep();
  const bool was = state.DeveloperMode;
  SetDeveloperMode(!was);
  workarea::KXMsgDlg(was ? "[No longer in Developer mode.]" : "Going into Developer mode (be careful).",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
}

}  // namespace dravol
