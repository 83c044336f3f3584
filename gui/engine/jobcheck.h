// Job completion and the file checks of a job: which sim type comes first in
// a period and which run record holds the BOT jobs; whether a job finished
// ok and when; the problem message of prerequisites; and the checks that
// compare the files a job used or made with its run record.
#pragma once

#include <cstdint>
#include <string>

namespace runeng {

// The first period of a sim type: 1 for Base, the first policy period else.
int YearnoStartFn(int SimType);
// The sim type whose sim of the same period must be done first: for Policy
// the Rerun (Base when the base is not rerun), for Rerun Base; else 0.
int PreviousSimTypeFn(int SimType);
// The sim type whose run record records the BOT jobs: Policy when the base
// is not rerun with the policy closures, else Rerun.
int BotJobIniSimTypeFn();

// Which outputs a check covers (the twelfth flag is spare).
struct TVitalOutputs {
  bool SolutionFile = false;
  bool SlcAndUdcFiles = false;
  bool LogFile = false;
  bool UpdatedDataFiles = false;
  bool OutputDataFiles = false;
  bool BotFile = false;
  bool ShocksSolutionFile = false;
  bool TotvexSpreadsheets = false;
  bool SpreonSpreadsheets = false;
  bool CumulativeResultsRSL = false;
  bool CumulativeDifferencesRSL = false;
  bool Spare = false;
};
// Sets the eleven flags the checks use.
void AllOutputsAreVital(TVitalOutputs& Vital);

std::string NoneHasBeenRunMessage(int SimType);
// Whether the sim (or, for NumYear + 1, the spreadsheet job) finished ok and
// when (100-ns ticks since 1601 UTC). A finish time that cannot be read
// counts as not done, so that a damaged record never skips a period. The
// reason goes in front of Msg.
void IsSimDoneOk(int SimType, int YearNo, bool& Done, std::int64_t& CompletedAt, std::string& Msg);
// The same for the BOT job of a period; Msg is replaced.
void IsBotJobDoneOk(int YearNo, bool& Done, std::int64_t& CompletedAt, std::string& Msg);
// Shows a problem with the prerequisites of a job and asks whether to go on.
void PrerequisiteProblemMessage2(int ForSimType, int ForYearNo, bool EssentialFiles, int HelpContext,
                                 std::string& Msg, bool& Continue);
void PrerequisiteProblemMessage(int ForSimType, int ForYearNo, int HelpContext, std::string& Msg, bool& Continue);

// The file checks: true when every item is as the run record says. Each
// difference is put in front of Reasons; with ShowProblems it is shown and
// the user decides Continue, without it checking stops at once.
bool BaseSolutionFileOutputStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                        int ForYearNo, bool ShowProblems, bool& Continue,
                                                        std::string& Reasons);
bool BotFileStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType, int ForYearNo,
                                         bool ShowProblems, bool& Continue, std::string& Reasons);
bool SolFileForShocksStillAsWhenLastUsedOrCreated(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                  int ForYearNo, bool ShowProblems, bool& Continue,
                                                  std::string& Reasons);
bool StartingDataInputsForSimOrBotJobStillAsWhenLastRan(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                        int ForYearNo, int HelpContext, bool ShowProblems,
                                                        bool& Continue, std::string& Reasons);
bool IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(int SimType, int YearNo, int ForSimType, int ForYearNo,
                                                       const TVitalOutputs& Vital, int HelpContext, bool ShowProblems,
                                                       bool& Continue, std::string& Reasons);
bool AreDataFileOutputsThisSimStillAsWhenLastRan(int SimType, int YearNo, int ForSimType, int ForYearNo,
                                                 const TVitalOutputs& Vital, int HelpContext, bool ShowProblems,
                                                 bool& Continue, std::string& Reasons);
bool AreSpreadsheetAndCumDevSolFileOutputsThisSimTypeStillAsWhenLastCreated(int SimType, int ForSimType,
                                                                           const TVitalOutputs& Vital,
                                                                           int HelpContext, bool ShowProblems,
                                                                           bool& Continue, std::string& Reasons);

}  // namespace runeng
