// The command processor of the orchestrator's batch files.
//
// The orchestrator writes batch files in the layout of a Windows command
// processor and starts them with "/c <batch file>" (after "/e:2000" for some).
// This processor understands exactly the lines those files hold and nothing
// more; any other line stops the run with a clear message. Programs are
// started with an argument vector, never through a shell.
//
// Understood lines (keywords in any letter case, a leading "@" ignored):
//   chcp <number>                      accepted; files are UTF-8 already
//   echo off | echo on | echo <text> [> file | >> file]
//   rem <text>,  :<label>,  (empty line)
//   cd [/d] <folder>
//   set <name>=<value>
//   del [/q] [/f] <file>...            plain files only, no wildcards
//   copy [/y] [/b] <a>+<b>             appends b to a
//   copy [/y] [/b] <a> <b>             copies a onto b
//   if [not] exist <file> <line>
//   if [not] errorlevel <n> <line>     true when the error level is n or more
//   goto <label> | goto :eof
//   exit [/b] [<n>]
//   <program> <arguments> [< in] [> out | >> out] [2> err | 2>> err | 2>&1]
// Names may be enclosed in double quotes. Outside quotes the characters
// "|", "&" (except in "2>&1") and "^" are refused, and so are the other
// commands of the system's processor ("call", "start", "for", ...): they are
// never started as programs of that name. A bare program name is looked up
// in the absolute folders of PATH only, never in the batch's folder.
// Every write and close of "echo" and "copy" is checked: a failure prints
// "kxcmd: cannot write <file>: <reason>", sets the error level 1 and ends
// the batch file, so that no later line (a "del" of a log just appended)
// acts on data that was not written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace plat::cmdproc {

// Exit code after a line that the processor refuses or a batch file that
// cannot be read.
inline constexpr int kRefused = 255;
// Error level after a program that cannot be started (as the system's own
// command processor gives).
inline constexpr int kNotFound = 9009;

struct batch_result {
  int error_level = 0;   // the error level at the end
  bool refused = false;  // a line was refused (or the file could not be read)
  std::string message;   // why, naming the file and the line
};

// Runs the batch file. Relative names are taken against `start_folder`
// (empty: the current folder); the process's own current folder and
// environment are left unchanged, except for "set", which sets the variable
// for the programs that the batch file starts. Text of "echo" without a
// redirection goes to `out`; messages to `err`.
batch_result run_batch_file(const std::string& path, const std::string& start_folder,
                            std::ostream& out, std::ostream& err);

// The program's entry: the arguments after the program name. Understands
// "[/e:<n>] /c <batch file>" and returns the exit code.
int command_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace plat::cmdproc
