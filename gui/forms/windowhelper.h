// Small window services: a busy cursor and disabled controls that restore
// themselves when released, bringing the program's windows to the front,
// the task-bar progress, page switching with wrap-around, synthetic key and
// mouse clicks, up-down and zoom handling, and searches for controls.
//
// Handlers are closures; windows are only ever this program's own, so
// searches and synthetic input never reach another program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace windowhelper {

class ICtlCursor {
 public:
  virtual ~ICtlCursor() = default;
  virtual int OrgCursor() const = 0;
  virtual void SetCursor(int cursor) = 0;
  virtual void Restore() = 0;
};
// Sets the cursor of a control (none: the screen); releasing the last
// reference puts the former cursor back.
std::shared_ptr<ICtlCursor> SetCtlCursor(wnd::TControl* control, int cursor);

class IControlEnabled {
 public:
  virtual ~IControlEnabled() = default;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void Restore() = 0;
  virtual void Clear() = 0;
};
// Enables or disables a control (none: the main form), or with ChildrenOnly
// its leaf children except those in Exclude (and what lies inside them);
// releasing the last reference restores the recorded states. Controls
// destroyed in the meantime are skipped.
std::shared_ptr<IControlEnabled> SetControlEnabled(wnd::TControl* control, bool Enabled, bool ChildrenOnly,
                                                   const std::vector<wnd::TControl*>& Exclude);

bool SafeBringToFront(wnd::TControl* control);
void BringWindowToFront(wnd::HWND wnd);
bool BringWndToFront(wnd::HWND wnd);
// False when the program has no visible window to bring to the front.
bool BringAppToFront();
bool IsCurrentProcessWindow(wnd::HWND wnd);
// The first descendant control of the parent form matching every criterion
// given (class name and text compared without letter case, an ID the Tag,
// user data ignored here); none when nothing matches.
wnd::TControl* FindChildWindow(wnd::TControl* parent, const std::string& class_name, const std::string& text,
                               int id);
// The first direct child with that name, without letter case.
wnd::TControl* FindChildControl(wnd::TControl* parent, const std::string& name);

// Task-bar progress: there is no task-bar object here, so the service is
// switched off from the start (what it does after any error).
void SetAppProgressState(int state);
bool AppProgressAvailable();

bool SetActivePageIndex(wnd::TPageControl* control, int Index, int Direction);

// Key and mouse presses and releases with an optional delay between them.
bool SendKeyDownUp(wnd::HWND wnd, int key, int delay_ms, bool post);
bool SendMouseDownUp(wnd::HWND wnd, int button, int delay_ms, bool post);

void UpDownButtonClick(wnd::TUpDown* control, int direction);
void UpDownButtonClick(wnd::TUpDown* control, wnd::TUDBtnType button);

// A gesture as the window layer reports it.
struct TGestureEventInfo {
  int GestureID = 0;  // 259: zoom
  bool Begin = false, End = false;
  int Distance = 0;
};
inline constexpr int igiZoom = 259;
bool ProcessZoomGesture(void* sender, const TGestureEventInfo& info, int& StartDistance,
                        const std::function<void(void*, bool)>& handler);

}  // namespace windowhelper
