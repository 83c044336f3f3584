// The main window as the window tests use it: made, registered as the
// program's form, shown at a fixed size with every page laid out.
#pragma once

#include <memory>

#include "gui/main/dravolform.h"
#include "platform/window/window.h"

namespace app_test {

inline std::shared_ptr<dravol::TDravolinForm> ShowMainForm() {
  auto form = std::make_shared<dravol::TDravolinForm>();
  dravol::RegisterForm(form);
  form->SetClientSize(1000, 700);
  form->Show();
  form->SetSizes();
  form->ShowAllPages();
  return form;
}

}  // namespace app_test
