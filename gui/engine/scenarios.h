// The scenario commands of the File menu (list, copy, delete, edit the
// descriptions of the sim-details files of the working folder) with their
// dialog `TChScenarioF`, and the command that omits periods at the start of
// the loaded simulation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace simdet {

// "Scenarios in Current Directory": an instruction above a list of ".ds1"
// names, several of which may be chosen.
class TChScenarioF : public wnd::TForm {
 public:
  TChScenarioF();
  int ChScenarioHC = 0;
  std::string ChScenarioDir;
  wnd::TLabel* TopLabel1;
  wnd::TListBox* ScenarioListBox;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  // The text above the list (the command's instruction, the folder). A
  // long folder wraps onto more lines, and the list and the buttons move
  // down below it; a folder name too long for a line is shortened in its
  // middle, the whole in the hint.
  void SetTopText(const std::string& Text);
  // The chosen names in list order.
  std::vector<std::string> Selected() const;
  // Tells whether the highlighted scenario has a description, and shows it
  // (bound to a double click on the list).
  void CustomClick();
};

// Creates the dialog filled with the scenarios of Folder.
std::unique_ptr<TChScenarioF> InitialiseScenarioForm(const std::string& Folder);

void ShowScenariosCurrentDirProcedure();
// The dialog commands over the working folder (WorkingDir = SimDir).
bool CopySelectedScenariosToDir(const std::string& Folder);
int DeleteScenariosProcedure(const std::string& Folder);
bool EditSimDescScenariosProcedure(const std::string& Folder);
// The same through the sim-details chooser with descriptions.
bool CopyScenariosFromChooser();
int DeleteScenariosFromChooser();
void ReviewSimDescriptions();

// Loads the scenario (when a name is given), asks for the target folder
// (when none is given) and copies the scenario there through an
// ingredients archive. NewFolder is the folder used.
bool CopyOneScenarioToNewDirectoryProcedure(const std::string& Ds1Name, const std::string& TargetFolder,
                                            std::string& NewFolder);
// Loads the scenario and creates its description silently.
bool CreateSimDescForScenario(const std::string& Ds1Name);

// The "Omit Some Periods at the Start" command.
bool OmitSomeYearsAtStartProcedure();

}  // namespace simdet
