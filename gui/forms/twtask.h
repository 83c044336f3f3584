// The timed runner of one program: starts it with an argument vector, polls
// it every 250 ms, stops it at its time limit and hands back its exit code.
// Failures are reported once, here, through the support library's message
// callback (kind 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/support/winext_process.h"

namespace twtask {

struct TCmdRec {
  std::string WinTitle;
  std::string Command;                 // the program; a ".bat" file runs through COMSPEC "/c"
  std::vector<std::string> Arguments;  // its arguments, handed over as they are
  std::string Parameters;              // how the arguments read in messages
  std::string WorkDir;
  std::uint32_t ShowCmd = 0;
  winext::TProcessInformation ProcInf;
  std::uint32_t ErrCode = 0;
  std::int32_t CmdMaxSec = 0;
  bool TimedOut = false;
  // Handle window messages while waiting (the translator's runs).
  bool Responsive = false;
};

// Exit code of a program stopped at its time limit.
inline constexpr std::uint32_t kTimedOutExitCode = 3;

void NullifyCmdRec(TCmdRec& rec);
// What a batch file lacks when COMSPEC is not set: the command processor, and
// where it was looked for. A batch file (".bat") runs under the processor;
// when that cannot start, LaunchCmd's error names the processor.
std::string NoCommandProcessorText();
bool IsCmdDone(TCmdRec& rec);
bool LaunchCmd(TCmdRec& rec);
bool LaunchCmdWait(TCmdRec& rec);
// Runs a program and waits at most MaxSec seconds (0: no limit). ExitCode is
// the program's exit code, 3 when it was stopped at the limit, 0 when it
// could not be started.
bool RunProgram(const std::string& Command, const std::vector<std::string>& Arguments, const std::string& WorkDir,
                std::uint32_t ShowCmd, std::int32_t MaxSec, std::uint32_t& ExitCode, bool Responsive = false);

// The runner's state: the polls of the last wait (the limit counts polls of
// 250 ms).
struct State {
  int polls = 0;
};
inline State state;

}  // namespace twtask
