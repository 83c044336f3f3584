// The rational-expectations commands of the main window: the three run
// commands, the extra iterations of one sim type, the views of the
// convergence files, the options of the menu, the spin edits of the Sim
// Overview page and the label that shows where the policy runs start.
#pragma once

#include <array>
#include <string>

namespace runeng {

// True when "Do Rational Expectations ?" is ticked; otherwise the
// information asking for it.
bool CheckREBox();

// The run commands: Base to Policy (1, 2, 3), Base and Rerun (1, 2), Rerun
// and Policy (2, 3).
enum class TRERun { BaseToPolicy, BaseAndRerun, RerunAndPolicy };
void RERunCommand(TRERun Which);
// What a run command asks of the big job: iterations wanted by sim type and
// the periods of sims and spreadsheet jobs (an empty range: start after the
// last period, end 0).
struct TRERequest {
  std::array<int, 4> Wanted{};  // [1..3]
  std::array<int, 4> SimStart{}, SimEnd{}, SSStart{}, SSEnd{};
};
TRERequest RERunRequest(TRERun Which);

// Extra iterations of sim type T (1 Base, 2 Rerun, 3 Policy).
void StartExtraIterationsProcedure(int T, bool RunSSJobs);
void BaseDoExtraIterationsProcedure();
void RerunofBaseDoExtraIterationsProcedure();
void PolicyDoExtraIterationsProcedure();

// The views of sim type T's convergence files.
void ViewREHARProcedure(int T);
void ViewREROREXTProcedure(int T);
void ViewRECSVProcedure(int T);

// The option items: each click inverts the option and says what follows.
enum class TREOption { CreateHAR, PreserveROREXT, PreserveCSV, StandardChecks, SeveralRerunIterations };
void REOptionClick(TREOption Option);

// The menu as it shows when opened.
struct TREMenuState {
  std::string BaseToPolicyCaption;
  bool BaseAndRerunVisible = true, RerunAndPolicyVisible = true;
  bool ViewHeaderArrayEnabled = true, ViewCSVEnabled = true, ViewROREXTEnabled = true;
  bool PreserveROREXTVisible = false;
  bool RunCommandsEnabled = true;  // the three run commands, Base and Policy extra iterations, SS jobs, options
  bool RerunExtraVisible = false, RerunExtraEnabled = false;
  bool SeveralRerunOptionVisible = false;
};
TREMenuState RationalExpectationsMenuState();

// The spin edits of the Sim Overview page (after start-up).
void REIterationsRerunSpinEditChange();
void REPolicyStartSpinEditChange();
// The label where the policy runs start (only while the box is ticked).
void UpdateREInfoShown(bool Silent);

}  // namespace runeng
