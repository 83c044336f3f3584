// Work areas, monitors and the placement of forms and windows.
#include "gui/forms/workarea.h"

#include <algorithm>
#include <climits>

namespace workarea {

std::vector<wnd::TMonitor> ScreenMonitors() {
  std::vector<wnd::TMonitor> m = MonitorSource ? MonitorSource() : wnd::Monitors();
  if (m.empty()) {
    wnd::TMonitor one;
    one.Bounds = one.WorkArea = wnd::Bounds(0, 0, 1024, 768);
    one.Primary = true;
    m.push_back(one);
  }
  return m;
}

namespace {

int PrimaryIndex(const std::vector<wnd::TMonitor>& m) {
  int last = 0;
  bool seen = false;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i].Primary && !seen) {
      last = static_cast<int>(i);
      seen = true;
    }
  return last;
}

// Squared distance from a point to a rectangle (0 inside).
long long Distance2(const TRect& r, int x, int y) {
  long long dx = x < r.Left ? r.Left - x : (x >= r.Right ? x - r.Right + 1 : 0);
  long long dy = y < r.Top ? r.Top - y : (y >= r.Bottom ? y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

bool Acceptable(HWND h, int flags) {
  if (h == 0 || !wnd::IsWindow(h) || h == wnd::kDesktopWnd) return false;
  if (!(flags & afiInvisible) && !wnd::IsWindowVisible(h)) return false;
  if (!(flags & afiDisabled) && !wnd::IsWindowEnabled(h)) return false;
  return true;
}

}  // namespace

int MonitorOfRect(const TRect& r) {
  std::vector<wnd::TMonitor> m = ScreenMonitors();
  if (r == TRect{}) return PrimaryIndex(m);
  // The monitor with the largest share of the rectangle, else the nearest.
  int best = -1;
  long long best_area = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const TRect& b = m[i].Bounds;
    long long w = std::min(r.Right, b.Right) - std::max(r.Left, b.Left);
    long long h = std::min(r.Bottom, b.Bottom) - std::max(r.Top, b.Top);
    if (w > 0 && h > 0 && w * h > best_area) {
      best_area = w * h;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
  long long best_d = LLONG_MAX;
  for (std::size_t i = 0; i < m.size(); ++i) {
    long long d = Distance2(m[i].Bounds, cx, cy);
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best < 0 ? PrimaryIndex(m) : best;
}

int GetMonitorNo(HWND wnd) {
  if (wnd == 0 || !wnd::IsWindow(wnd)) return PrimaryIndex(ScreenMonitors());
  return MonitorOfRect(wnd::WindowRect(wnd));
}

int GetMonitorNo(const TForm* form) {
  if (form) return GetMonitorNo(form->Handle());
  return GetMonitorNo(GetActiveFormInfo(0, afiInvisible | afiDisabled | afiNoAppWindow).Wnd);
}

TRect WorkAreaRect(HWND wnd) {
  std::vector<wnd::TMonitor> m = ScreenMonitors();
  return m[static_cast<std::size_t>(GetMonitorNo(wnd))].WorkArea;
}

TRect PrimaryWorkArea() {
  std::vector<wnd::TMonitor> m = ScreenMonitors();
  return m[static_cast<std::size_t>(PrimaryIndex(m))].WorkArea;
}

void GetWorkArea(HWND wnd, int& left, int& top, int& width, int& height) {
  TRect r = WorkAreaRect(wnd);
  left = r.Left;
  top = r.Top;
  width = r.Width();
  height = r.Height();
}

int GetVertMargins(const wnd::TPanel* box) { return box ? box->MarginTop + box->MarginBottom : 0; }
int GetHorizMargins(const wnd::TPanel* box) { return box ? box->MarginLeft + box->MarginRight : 0; }

TActiveFormInfo GetActiveFormInfo(HWND wnd, int flags) {
  TActiveFormInfo info;
  info.Wnd = wnd;
  if (Acceptable(wnd, flags)) {
    info.DefaultMonitor = dmActiveForm;
  } else {
    info.Wnd = 0;
    info.DefaultMonitor = dmMainForm;
    // The program has no separate application window, so the candidates are
    // the active window, the active form and the main form.
    HWND active = wnd::ActiveWindow();
    wnd::TForm* af = wnd::ActiveForm();
    if (Acceptable(active, flags)) {
      info.Wnd = active;
      info.DefaultMonitor = dmActiveForm;
    } else if (af && Acceptable(af->Handle(), flags)) {
      info.Wnd = af->Handle();
      info.DefaultMonitor = dmActiveForm;
    } else if (wnd::TForm* mf = wnd::MainForm(); mf && Acceptable(mf->Handle(), flags)) {
      info.Wnd = mf->Handle();
      info.DefaultMonitor = dmMainForm;
    }
    wnd::TForm* mf = wnd::MainForm();
    if (info.Wnd == 0 || (mf && info.Wnd == mf->Handle())) info.DefaultMonitor = dmMainForm;
  }
  if (info.Wnd != 0) {
    info.MonitorNo = GetMonitorNo(info.Wnd);
    info.Rect = wnd::WindowRect(info.Wnd);
  } else {
    info.MonitorNo = PrimaryIndex(ScreenMonitors());
  }
  return info;
}

TActiveFormInfo GetFormParentInfo(const TForm* form, HWND wnd) {
  if (wnd == 0 && form && form->OwnerWnd != 0) wnd = form->OwnerWnd;
  TActiveFormInfo info = GetActiveFormInfo(wnd, afiInvisible | afiDisabled | afiNoAppWindow);
  if (form && info.Wnd == form->Handle()) info.Wnd = 0;
  return info;
}

wnd::TPoint CentreInWorkArea(const TRect& target, const TRect& work, int width, int height) {
  int left = target.Left + target.Width() / 2 - width / 2;
  int top = target.Top + target.Height() / 2 - height / 2;
  if (left + width > work.Left + work.Width()) left = work.Left + work.Width() - width;
  if (top + height > work.Top + work.Height()) top = work.Top + work.Height() - height;
  if (left < work.Left) left = work.Left;
  if (top < work.Top) top = work.Top;
  return {left, top};
}

void formpos(TForm* form, HWND parent) {
  if (!form) return;
  TActiveFormInfo info = GetFormParentInfo(form, parent);
  TRect target, work;
  if (info.Wnd != 0) {
    target = info.Rect;
    work = WorkAreaRect(info.Wnd);
  } else {
    work = target = WorkAreaRect(form->Handle());
  }
  wnd::TPoint p = CentreInWorkArea(target, work, form->Width(), form->Height());
  if (p.X != form->Left() || p.Y != form->Top()) form->SetPosition(p.X, p.Y);
}

void wndpos(HWND w, HWND parent) {
  if (!wnd::IsWindow(w)) return;
  TActiveFormInfo info = GetActiveFormInfo(parent, 0);
  TRect own = wnd::WindowRect(w);
  TRect work = info.Wnd ? WorkAreaRect(info.Wnd) : ScreenMonitors()[static_cast<std::size_t>(info.MonitorNo)].WorkArea;
  wnd::TPoint p = CentreInWorkArea(info.Rect, work, own.Width(), own.Height());
  if (p.X != own.Left || p.Y != own.Top) wnd::MoveWindow(w, p.X, p.Y);
}

bool SetFormPlacement(TForm* form, const TWindowPlacement& placement) {
  if (!form) return false;
  const TRect& r = placement.NormalPosition;
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  // The normal bounds; the caller shows the form in the saved state.
  form->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  return true;
}

TFixFileNameResult TCommonDialogHelper::CheckFileName() {
  if (Kind == TCommonDialogKind::Other) return frEmpty;
  std::size_t slash = FileName.rfind('/');
  if (slash != std::string::npos) {
    std::string dir = FileName.substr(0, slash == 0 ? 1 : slash);
    auto with_slash = [](std::string d) { return d.empty() || d.back() == '/' ? d : d + "/"; };
    if (with_slash(dir) != with_slash(InitialDir)) InitialDir = dir;
    FileName = FileName.substr(slash + 1);
  }
  return FileName.empty() ? frEmpty : frNotFixed;
}

bool TCommonDialogHelper::Execute() {
  wnd::TForm* af = wnd::ActiveForm();
  wnd::TForm* mf = wnd::MainForm();
  return Execute(af ? af->Handle() : mf ? mf->Handle() : 0);
}

bool TCommonDialogHelper::Execute(HWND) {
  CheckFileName();
  std::string start = InitialDir.empty() ? FileName : (FileName.empty() ? InitialDir : InitialDir + "/" + FileName);
  std::string chosen;
  bool ok = Kind == TCommonDialogKind::Save ? wnd::SaveFileDialog(Title, start, Filter, chosen)
                                            : wnd::OpenFileDialog(Title, start, Filter, chosen);
  if (ok) FileName = chosen;
  return ok;
}

}  // namespace workarea
