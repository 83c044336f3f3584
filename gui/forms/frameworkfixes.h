// The unit `frameworkfixes` and its small services: behaviours the window
// layer and the run-time layer take on at start-up (no byte-order marks in
// new files; while a modal dialog is open no main-window shortcuts or hints,
// and a click on the main window beeps), the retrying clipboard, the help
// viewer choice and the splash form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace frameworkfixes {

// Installs the start-up behaviours; FreeFrameworkFixes puts the defaults back.
void InitFrameworkFixes();
void FreeFrameworkFixes();
bool Installed();

// Main-window shortcuts fire only while the main form is visible, enabled
// and the active window (never under a modal dialog).
bool MainFormShortCutAllowed();
// Hints show only for controls of the active window.
bool IsInActiveWindow(const wnd::TControl* c);

}  // namespace frameworkfixes

namespace safeclip {

// Opens the clipboard with up to 10 attempts, waiting 20 × n ms after failed
// attempt n; false after the tenth failure (nothing raised).
bool SetClipboardAsText(const std::string& text);
bool HasText();
// Waits between attempts (tests replace the sleep).
inline void (*Sleep)(int ms) = nullptr;

}  // namespace safeclip

namespace helpselector {

// The viewer of a help request: the first named exactly "HTMLHELP"
// (0 when there is none); keyword requests always take 0.
int SelectKeyword(const std::vector<std::string>& viewers);
int SelectContext(const std::vector<std::string>& viewers);
int TableOfContents(const std::vector<std::string>& viewers);

}  // namespace helpselector

namespace kxsplash {

inline std::unique_ptr<wnd::TForm> Splash;
void FreeSplash();

}  // namespace kxsplash
