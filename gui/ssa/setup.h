// The set-up of a parameter sensitivity analysis: the model's parameters,
// the details and quadrature choices, the number of solves, and the making
// of the varying parameter files; and the analysis run from the command line.
#pragma once

#include <string>
#include <vector>

namespace ssa {

// Result false: the set-up failed (Msg holds the reason, or is empty when a
// box has told the user). True with Go false: the user chose not to go on.
bool InitSSACommon2(bool& Go, std::string& Msg);
bool CreateAllVaryingParamFiles(std::string& Msg);

// A name the analysis writes into file names: 1 to 5 letters, digits, "_"
// or "-" (a name such as "../.." would lead out of the folders).
bool SSANameIsSafe(const std::string& Name);
inline constexpr const char* kBadSSANameMsg = "SSA Name can only hold letters, digits, \"_\" and \"-\".";
// Why Name cannot be an SSA name, each reason on its line ("xlabor can have
// no more than 5 characters."); empty when it can.
std::string SSANameProblem(const std::string& Name);

// The details of a command-line analysis: the lines of its details file are
// checked as the details form's OK does, without showing the form.
bool ApplyBatchDetails(std::string& Msg);
// The forms; replaced by tests. Each returns whether the user went on.
bool ShowDetailsForm(std::string& Msg);
void ShowQuadForm(int LiuSolves);

// "-dossa-par-s FILE NAME" / "-dossa-par-l FILE NAME" of a batch run: the
// option's words after the program name; a relative details file is the
// one in the folder the program was started in. REFUSAL, when not empty,
// is why the job the analysis would solve again cannot be taken: it ends
// the run once the option's words are found right. False (the run has been
// ended with an error) when the option is refused or the analysis cannot
// start.
bool RunBatchSSA(const std::string& Option, const std::string& DetailsFile, const std::string& Name,
                 const std::string& Refusal = "");
// Ends a batch-requested analysis with an error.
void SSABatchFailed(const std::string& Text);

}  // namespace ssa
