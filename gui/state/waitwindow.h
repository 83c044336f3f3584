// The wait window that long tasks show while they work: its caption and
// line, the Cancel button enabled or not, the Hide button shown or not. In
// batch mode nothing is shown. The run engine offers the same routines
// under its own namespace (gui/engine/bigjob.h).
#pragma once

#include <string>

namespace dravol {

void ShowWaitForm2(const std::string& Caption, const std::string& Line, bool CancelEnabled, bool HideVisible);
// With the Hide button shown.
void ShowWaitForm(const std::string& Caption, const std::string& Line, bool CancelEnabled);
void ClearWaitForm();
void ClearWaitFormIfShowing();

}  // namespace dravol
