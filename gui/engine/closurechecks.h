// Closure and shock checks: the model itself tests the closure (and shocks)
// of one period in a small job of its own, run on a Command file that sets
// up the period's simulation but only checks it; the same job files prepare
// closure and shocks of a period for the results analysis program. The
// files of a check lie in the program's temporary folder; the job runs the
// model program itself ("-sti" file "-los" log, in the working folder).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"

namespace runeng {

// The release tests of the model program for the analysis program.
bool CanModelDoAnalyseClosure(const kestypes::TKXVersionInfo& V, const std::string& Program, std::string& Msg);
bool CanModelDoAnalysePolicyClosure(const kestypes::TKXVersionInfo& V, const std::string& Program, std::string& Msg);

// Writes the Command, stored-input and batch files of a check or
// preparation ("oneclcheck", "oneshcheck", "clshforange",
// "policyclshforange") for period YearNo (0 the common row) and table column
// Col into Folder; true with JobFile the batch file's name.
bool CheckClosureCMF(const std::string& Action, const std::string& Folder, const std::string& ModelFile,
                     const std::string& Program, int YearNo, int Col, bool SkipRerun, const simdet::TSimRecord& R,
                     const simdet::TFirstPeriodFiles& FirstYearList, bool ShortNamesOnly, bool SaveEnvironment,
                     const std::string& EnvOrBaseFile, std::string& JobFile, std::string& ErrText);
// The base name of the job files ("onecl" + "B" + "2005").
std::string CheckJobStem(const std::string& Action, int YearNo, int Col, const simdet::TSimRecord& R);

bool AreCMFBitsOkCMFStart(const simdet::TSimRecord& R, bool SkipRerun, int FirstSimType, int LastSimType,
                          bool ShortNamesOnly, bool Silent, std::string& Text);
bool AreCMFBitsOk2(int FirstCol, int LastCol, simdet::TSimRecord& R, bool SkipRerun, const std::array<int, 3>& First,
                   const std::array<int, 3>& Last, bool ShortNamesOnly, bool Silent, int ClosureHelp, int ShocksHelp);
bool AreCMFBitsOk(int FirstCol, int LastCol, simdet::TSimRecord& R, bool SkipRerun, int FirstPeriod, int LastPeriod,
                  bool ShortNamesOnly, bool Silent, int ClosureHelp, int ShocksHelp);

// Commands on one cell of the closures and shocks table (Row: the period, 0
// the common row).
void CheckClosureProcedure(int Row, int Col, bool SaveEnvironment, const std::string& EnvironmentFile);
void CheckClosureSaveEnvironmentFile(int Row, int Col);
void CheckClosureAndShocksProcedure(int Row, int Col);
void LoadClosureShocksIntoTessary(int Row, int Col);

// Why the model program refused a closure check: the lines of its log from
// its last "%%" message (warnings left out) to the line of the routine that
// returned the error, blank lines dropped (ModelFailureReason), and the
// user's file and line the failing statement came from
// (FailedStatementSource); else the error of its report; "" when neither
// says anything.
std::string ClosureCheckReason(const std::string& LogFile, const std::string& ReportFile);

// The column check: the first period from First to Last whose cells pass is
// checked in a job; the job timer goes on with the next period.
void CheckSomeClosuresShocks(int Col, int First, int Last);

// The "check all" menu items: Base closures, Base closures and shocks,
// Policy closures, Policy closures and shocks.
void CheckAllClosuresShocks(int Col);

// The hidden "Check closures and shocks" dialog's choices, kept between uses.
struct TCheckClosureChoice {
  bool CheckBase = true, CheckPolicy = true, ShocksToo = true;
};
inline TCheckClosureChoice checkClosureChoice;
// Its OK rule: the refusal text, or "" when the choice is allowed.
std::string CheckClosureChoiceRefusal(const TCheckClosureChoice& C);
// The dialog and what follows OK. With both Base and Policy ticked the
// Policy chain starts when the Base chain has ended.
void CheckClosuresAndShocksDialog();
void StartPolicyChain(int Col);
// The Policy column waiting for the Base chain to end (0 for none); cleared.
int TakePendingPolicyChain();

}  // namespace runeng
