// Message, query and message-pump callbacks (unit `kxsysutils`).
//
// The support library shows no window of its own: where it must tell the
// user something, ask a question or let pending window messages be handled,
// it calls one of three callbacks. Console defaults are installed when the
// library starts; the window layer replaces them at its own start-up.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace kxsysutils {

// Msg, MsgType (0 plain, 1 warning, 2 error), Wait (for Enter), HelpContext (0 none).
using TKXShowMsgProc = std::function<void(const std::string&, int, bool, int)>;
// Caption, Prompt, Default, an integer no version reads; returns the answer.
using TKXShowQryFunc = std::function<std::string(const std::string&, const std::string&, const std::string&, int)>;
using TKXProcessMessagesProc = std::function<void()>;

void SetKXShowMsgProc(TKXShowMsgProc proc);
void SetKXShowQryFunc(TKXShowQryFunc func);
void SetKXProcessMessagesProc(TKXProcessMessagesProc proc);

// Calls the installed message callback; nothing when none is installed.
void KXShowMsg(const std::string& msg, int msg_type, bool wait, int help_context);
// Calls the installed query callback; the default when none is installed.
std::string KXShowQry(const std::string& caption, const std::string& prompt, const std::string& def, int x);
// Calls the installed process-messages callback, if any.
void KXProcessMessages();

// The console versions. They act only in a console program (see
// `IsConsoleProgram`) and use `ConsoleOut` and `ConsoleIn`.
void DefKXShowMsgProc(const std::string& msg, int msg_type, bool wait, int help_context);
std::string DefKXShowQryFunc(const std::string& caption, const std::string& prompt, const std::string& def, int x);
struct TDefKXProcMsgClass {
  static void DefKXProcessMessagesProc() {}
};

// True for a program without windows (the default); the window layer sets
// it to false when it starts.
extern bool IsConsoleProgram;
// The console streams (standard output and input); tests point them elsewhere.
std::ostream*& ConsoleOut();
std::istream*& ConsoleIn();

// Start-up of the unit: installs each console default whose slot is empty
// and reads the developer-machine flag ("DeveloperPC" non-empty). Runs once
// when the program starts; callable again by tests.
void InitKXSysUtilsCallbacks();

// True when the environment variable "DeveloperPC" held a non-empty value at start-up.
extern bool IsDeveloperPC;

}  // namespace kxsysutils
