// The audit log (unit `kxauditlog`): a plain text log of audit records, one
// line each, and a handler of failed assertions that can write them as
// audit records.
//
// The switch is off and the cache limit 0 at start; the orchestrator changes
// neither, so its records are dropped and failed assertions go to the
// handler that was in place before. Everything works as soon as the switch
// is on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace kxauditlog {

// Indexes of TAuditType.
enum TAuditType { atAssert = 0, atAudit, atInfo, atWarning, atError, atDebug };
std::string AuditTypeName(int AType);

// The platform's failed-assertion exception and handler slot.
class EAssertionFailed : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EAssertionFailed"; }
};
using TAssertErrorProc =
    std::function<void(const std::string& AMessage, const std::string& AFileName, int ALineNumber, std::uintptr_t AErrorAddr)>;
// The installed handler (the platform's default raises EAssertionFailed).
TAssertErrorProc& AssertErrorProc();
// Checks a condition the way the platform's Assert does.
void Assert(bool ACondition, const std::string& AMessage, const std::string& AFileName, int ALineNumber);

struct State {
  bool On = false;                    // the switch
  std::int32_t CacheLimit = 0;        // above 0: records collected and written in groups
  std::vector<std::string> Cache;     // records waiting to be written
  int PendingType = atAssert;         // the type of the next failed assertion
  TAssertErrorProc PreviousHandler;   // called for ordinary failed assertions
  std::string FileName;               // where records go
};
State& state();

// A message record: "[yyyy-dd-mm hh:nn:ss.zzz] [Type][Msg]text[/Msg]" (year,
// day, month) with the current local time.
void WriteAuditLog(const std::string& AMsg, int AType);
// Writes a line unchanged (through the cache when it is on).
void WriteAuditLog(const std::string& ALine);
// Appends one line to the file at once (up to five attempts).
void WriteAuditLogFile(const std::string& ALine);
void FlushAuditLogCache();
// An empty name gives the default folder and name.
void SetAudtLogFileName(const std::string& AFileName);
// The default: "<program>_<yyyymmdd>_Audit.log" in the keep folder (KXKEEP,
// or its subfolder "KXKEEP" when it is the KXDIR folder), else KXTEMP, else TEMP.
std::string DefaultAuditLogFileName();
void AuditAssertErrorProc(const std::string& AMessage, const std::string& AFileName, int ALineNumber,
                          std::uintptr_t AErrorAddr);
// The time part of a record.
std::string AuditTimeStamp(double ANow);

}  // namespace kxauditlog
