/*
 * Routes messages, questions and message-pump calls through three replaceable function slots
 * private to this code. A static object fills the slots with console versions while the program
 * starts, and the setters swap them later. The console versions reach their streams through
 * ConsoleOut and ConsoleIn, which hand out a reference to a pointer so that a caller can redirect
 * them.
 */
#include "gui/support/kxsysutils_callbacks.h"

#include <cstdlib>
#include <iostream>

namespace kxsysutils {
namespace {

TKXShowMsgProc msg_proc;
TKXShowQryFunc qry_func;
TKXProcessMessagesProc pm_proc;

// Must stay below the three slots: statics of one source file are constructed in order, so a slot
// defined later could be constructed empty after being filled here.
struct callbacks_start {
  callbacks_start() { InitKXSysUtilsCallbacks(); }
} start_once;

}  // namespace

bool IsConsoleProgram = true;
bool IsDeveloperPC = false;

std::ostream*& ConsoleOut() {
  static std::ostream* s = &std::cout;
  return s;
}

std::istream*& ConsoleIn() {
  static std::istream* s = &std::cin;
  return s;
}

void SetKXShowMsgProc(TKXShowMsgProc proc) { msg_proc = std::move(proc); }
void SetKXShowQryFunc(TKXShowQryFunc func) { qry_func = std::move(func); }
void SetKXProcessMessagesProc(TKXProcessMessagesProc proc) { pm_proc = std::move(proc); }

void KXShowMsg(const std::string& msg, int msg_type, bool wait, int help_context) {
  if (msg_proc) msg_proc(msg, msg_type, wait, help_context);
}

std::string KXShowQry(const std::string& caption, const std::string& prompt, const std::string& def, int x) {
  return qry_func ? qry_func(caption, prompt, def, x) : def;
}

void KXProcessMessages() {
  if (pm_proc) pm_proc();
}

void DefKXShowMsgProc(const std::string& msg, int msg_type, bool wait, int) {
  if (!IsConsoleProgram) return;
  std::ostream& out = *ConsoleOut();
  out << (msg_type == 1 ? "Warning" : msg_type == 2 ? "ERROR" : "") << std::flush;
  if (msg_type != 0) out << ": " << std::flush;
  out << msg << '\n' << std::flush;
  if (wait) {
    std::string line;
    std::getline(*ConsoleIn(), line);
  }
}

std::string DefKXShowQryFunc(const std::string& caption, const std::string& prompt, const std::string& def, int) {
  std::string answer;
  if (IsConsoleProgram) {
    std::ostream& out = *ConsoleOut();
    if (!caption.empty()) out << caption << ": " << std::flush;
    out << prompt << '\n' << std::flush;
    std::getline(*ConsoleIn(), answer);
  }
  // An empty line, end of input and a program with windows all end here with def, so the user
  // cannot answer with an empty text.
  return answer.empty() ? def : answer;
}

void InitKXSysUtilsCallbacks() {
  // Filling only empty slots lets a repeated call keep callbacks set meanwhile; the developer flag
  // below is read afresh each time.
  if (!qry_func) qry_func = DefKXShowQryFunc;
  if (!msg_proc) msg_proc = DefKXShowMsgProc;
  if (!pm_proc) pm_proc = &TDefKXProcMsgClass::DefKXProcessMessagesProc;
  const char* d = std::getenv("DeveloperPC");
  IsDeveloperPC = d != nullptr && *d != '\0';
}

}  // namespace kxsysutils
