#include "gui/forms/windowhelper.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/sysutils.h"

namespace windowhelper {

namespace {

class TCtlCursorImp : public ICtlCursor {
 public:
  TCtlCursorImp(wnd::TControl* c, int cursor) : control_(c) {
    org_ = c ? c->Cursor() : wnd::ScreenCursor();
    SetCursor(cursor);
  }
  ~TCtlCursorImp() override { Restore(); }
  int OrgCursor() const override { return org_; }
  void SetCursor(int cursor) override {
    if (control_) {
      control_->SetCursor(cursor);
    } else {
      wnd::SetScreenCursor(cursor);
    }
  }
  void Restore() override { SetCursor(org_); }

 private:
  wnd::TControl* control_;
  int org_;
};

// Whether a control still exists: it is the control itself, or one of the
// forms' controls.
bool Alive(const wnd::TControl* c, const wnd::TControl* root) {
  if (c == root) return true;
  for (const wnd::TControl* k : root->Controls())
    if (Alive(c, k)) return true;
  return false;
}

class TControlEnabledImp : public IControlEnabled {
 public:
  TControlEnabledImp(wnd::TControl* c, bool enabled, bool children_only, std::vector<wnd::TControl*> exclude)
      : control_(c), children_only_(children_only), exclude_(std::move(exclude)) {
    std::sort(exclude_.begin(), exclude_.end());
    org_enabled_ = c && c->Enabled();
    root_ = c;
    while (root_ && root_->Parent()) root_ = root_->Parent();
    Apply(enabled);
  }
  ~TControlEnabledImp() override {
    Restore();
    Clear();
  }
  void Enable() override { Apply(true); }
  void Disable() override { Apply(false); }
  void Restore() override {
    if (!control_) return;
    if (!children_only_) {
      control_->SetEnabled(org_enabled_);
      return;
    }
    // Latest records first, so each control ends in the state it had before
    // the first change.
    for (auto it = status_.rbegin(); it != status_.rend(); ++it)
      if (Alive(it->first, root_)) it->first->SetEnabled(it->second);
  }
  void Clear() override { status_.clear(); }

 private:
  void Apply(bool enabled) {
    if (!control_) return;
    if (!children_only_) {
      control_->SetEnabled(enabled);
      return;
    }
    Visit(control_, enabled);
  }
  void Visit(wnd::TControl* parent, bool enabled) {
    for (wnd::TControl* c : parent->Controls()) {
      if (std::binary_search(exclude_.begin(), exclude_.end(), c)) continue;
      if (!c->Controls().empty()) {
        Visit(c, enabled);
        continue;
      }
      status_.emplace_back(c, c->Enabled());
      c->SetEnabled(enabled);
    }
  }
  wnd::TControl* control_;
  wnd::TControl* root_ = nullptr;
  bool children_only_;
  bool org_enabled_ = false;
  std::vector<wnd::TControl*> exclude_;
  std::vector<std::pair<wnd::TControl*, bool>> status_;
};

bool progress_available = false;

}  // namespace

std::shared_ptr<ICtlCursor> SetCtlCursor(wnd::TControl* control, int cursor) {
  return std::make_shared<TCtlCursorImp>(control, cursor);
}

std::shared_ptr<IControlEnabled> SetControlEnabled(wnd::TControl* control, bool Enabled, bool ChildrenOnly,
                                                   const std::vector<wnd::TControl*>& Exclude) {
  if (!control) control = wnd::MainForm();
  return std::make_shared<TControlEnabledImp>(control, Enabled, ChildrenOnly, Exclude);
}

bool SafeBringToFront(wnd::TControl* control) {
  if (!control || !control->Visible()) return false;
  wnd::TForm* f = control->OwnerForm();
  if (!f || !wnd::IsWindowVisible(f->Handle()) || !wnd::IsWindowEnabled(f->Handle()) || !control->Enabled())
    return false;
  control->BringToFront();
  return true;
}

void BringWindowToFront(wnd::HWND w) {
  if (!wnd::IsWindow(w)) return;
  wnd::RaiseWindow(w);
}

bool BringWndToFront(wnd::HWND w) {
  if (!wnd::IsWindow(w) || w == wnd::kDesktopWnd || !wnd::IsWindowVisible(w) || !wnd::IsWindowEnabled(w)) return false;
  BringWindowToFront(w);
  return true;
}

bool BringAppToFront() {
  wnd::TForm* af = wnd::ActiveForm();
  wnd::TForm* mf = wnd::MainForm();
  for (wnd::HWND h : {wnd::ActiveWindow(), af ? af->Handle() : 0, mf ? mf->Handle() : 0})
    if (h && BringWndToFront(h)) return true;
  return false;
}

bool IsCurrentProcessWindow(wnd::HWND w) { return w != wnd::kDesktopWnd && wnd::FormOf(w) != nullptr; }

wnd::TControl* FindChildWindow(wnd::TControl* parent, const std::string& class_name, const std::string& text, int id) {
  if (!parent) return nullptr;
  for (wnd::TControl* c : parent->Controls()) {
    bool match = (class_name.empty() || rtl::SameText(c->ClassName(), class_name)) &&
                 (text.empty() || rtl::SameText(c->Caption().substr(0, 260), text)) && (id == 0 || c->Tag == id);
    if (match) return c;
    if (wnd::TControl* d = FindChildWindow(c, class_name, text, id)) return d;
  }
  return nullptr;
}

wnd::TControl* FindChildControl(wnd::TControl* parent, const std::string& name) {
  if (!parent || name.empty()) return nullptr;
  for (wnd::TControl* c : parent->Controls())
    if (rtl::SameText(c->Name, name)) return c;
  return nullptr;
}

void SetAppProgressState(int) {
  if (!progress_available) return;
}
bool AppProgressAvailable() { return progress_available; }

bool SetActivePageIndex(wnd::TPageControl* control, int Index, int Direction) {
  if (!control || control->PageCount() == 0) return false;
  const int last = control->PageCount() - 1;
  const int current = control->ActivePageIndex();
  int start = current;
  if (Index >= 0 && Index <= last) {
    control->SetActivePageIndex(Index);
    start = Index;
  }
  int page = start;
  if (Direction == 1) page = start >= last ? 0 : start + 1;
  if (Direction == 2) page = start <= 0 ? last : start - 1;
  if (page == current) return false;
  if (control->OnChanging && !control->OnChanging(*control, page)) return false;
  control->SetActivePageIndex(page);
  if (control->OnChange) control->OnChange(*control);
  return true;
}

bool SendKeyDownUp(wnd::HWND w, int key, int delay_ms, bool) {
  bool down = wnd::SendKey(w, key, false);
  if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  bool up = wnd::SendKey(w, key, true);
  return down && up;
}

bool SendMouseDownUp(wnd::HWND w, int button, int delay_ms, bool) {
  bool down = wnd::SendMouse(w, button, false);
  if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  bool up = wnd::SendMouse(w, button, true);
  return down && up;
}

void UpDownButtonClick(wnd::TUpDown* control, wnd::TUDBtnType button) {
  if (control && control->OnClick) control->OnClick(*control, button);
}

void UpDownButtonClick(wnd::TUpDown* control, int direction) {
  UpDownButtonClick(control, direction == 1 ? wnd::btPrev : wnd::btNext);
}

bool ProcessZoomGesture(void* sender, const TGestureEventInfo& info, int& StartDistance,
                        const std::function<void(void*, bool)>& handler) {
  if (info.GestureID != igiZoom) return false;
  if (info.Begin) {
    StartDistance = info.Distance;
  } else if (info.End) {
    StartDistance = 0;
  } else if (handler) {
    handler(sender, !(info.Distance > StartDistance));
  }
  return true;
}

}  // namespace windowhelper
