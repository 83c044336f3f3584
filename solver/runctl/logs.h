// Log files. Everything written to the terminal also goes to the log when one
// is on. The log is only chosen after the command line and the options have
// been read, so start-up opens a temporary log ("kxxx1.log" ...) first: when
// the chosen log opens, the temporary log's lines are copied into it and the
// temporary file is deleted; when no log is chosen, it is deleted (or kept,
// as the log, when the option KLG asks for it).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The line that ends the temporary log's lines when it is copied.
inline constexpr std::string_view kTempLogMarker = "$$$XYXYXY$$$";

// kxtlog: opens the temporary log and writes its header; from then on all
// terminal output also goes to it (log mode "b").
void kxtlog(std::string_view prognv, rt::text_ref errmes);

// kxplog: copies the temporary log into the log open on `logun` and deletes
// the temporary log. The caller then turns the log on for `logun`.
void kxplog(std::int32_t logun, rt::text_ref errmes);

// kxtlg: ends the temporary log while it is open (`tlogop`): deleted and the
// log turned off, or kept as the log when `keep`. Then names the log in the
// report file.
void kxtlg(bool& tlogop, bool keep, rt::text_ref errmes);

// kxlfrp: writes "Log file = <full name>" to the report file when a report
// file and a log are on.
void kxlfrp(rt::text_ref errmes);

// The header of a log file (also written by the option LOG when there is no
// temporary log to take over).
std::string log_header(std::string_view prognv, rt::text_ref errmes);
