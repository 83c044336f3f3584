// The main window as the window tests use it: made, registered as the
// program's form, shown at a fixed size with every page laid out.
#pragma once

#include <memory>

#include "gui/data/dvaccsum.h"
#include "gui/main/accruns.h"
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

// The accuracy dialogs' data: a grid whose Base row has faces 5, 6 and 7
// (the first the worst), and one solution of faces 7 for the variables.
inline dravol::TAccRunsTable ThreePeriodsOfBaseFaces() {
  dravol::TAccRunsTable t;
  t.Reset(3, 3);
  for (int p = 1; p <= 3; ++p) {
    dravol::TAccCell& c = t.Cells[static_cast<std::size_t>(dravol::TagNumber(1, p))];
    c.IsSomeDataHere = true;
    c.TheFaceNo = {p + 4, 0};
    c.TheScore = {static_cast<float>(p), 0};
  }
  return t;
}
inline dvaccsum::TAccSummary OneSolutionOfFaceSeven() {
  dvaccsum::TAccSummary one;
  one.NSubInt = 1;
  one.IsSomeDataHere[1] = true;
  one.TheFaceNo[1] = {7, 0};
  one.DecPlaces[1][dvaccsum::tstVars] = {0, 0, 0, 0, 2, 3, 5};
  return one;
}

}  // namespace app_test
