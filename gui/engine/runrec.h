// Run records: one ini file per sim type in the keep folder ("base.ini",
// "rbase.ini", "pol.ini") remembering, for every finished job, the files it
// used and made, each identified by its file-id entry (name, last-write
// time and size: gui/sim/fileid.h). This unit owns the writer of a job's
// entries and the comparison of a file with its entry; and the choice of
// tuned nonzero-memory values that a sim learns from its predecessor's
// record.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "gui/sim/fileid.h"
#include "gui/state/dravol.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "runtime/file_set.h"

namespace runeng {

// The names of the run records (gui/state/dravol.h).
using dravol::RunIniFileName;
using dravol::SetUpKeepRunInfo;
// Whether the run record of that name exists. While the settings-file cache
// holds it as loaded, it is the record the checks read and counts as there
// (a walk over the periods asks this some times for every job).
bool RunRecordExists(const std::string& Name);

// Copies an integer of section "Result" of a report file into the record
// (and into the other record too when AlsoOther); nothing when it is absent.
void CopyIntValueFromRptFile(const std::string& RptFile, const std::string& Key, const std::string& Section,
                             bool AlsoOther, kxinifiles::IMemIniFile& Ini, kxinifiles::IMemIniFile* OtherIni,
                             std::int32_t& Value);

// A text made only when it is asked for: a reference to a callable that
// gives it. It does not own the callable, so pass the lambda straight to the
// call that takes the maker; never keep a maker beyond that call.
class TTextMaker {
 public:
  template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<std::string, const F&>>>
  TTextMaker(const F& Make)  // NOLINT(google-explicit-constructor): a lambda passes as a maker
      : FMake(&Make), FCall([](const void* M) -> std::string { return (*static_cast<const F*>(M))(); }) {}
  std::string operator()() const { return FCall(FMake); }

 private:
  const void* FMake;
  std::string (*FCall)(const void*);
};

// True when CurrentFile is as RecordedEntry says; else Msg explains (with
// Explain). The forms with a maker build What only when there is a difference.
bool CheckNameAndFileId3(const TTextMaker& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg);
bool CheckNameAndFileId2(const TTextMaker& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg);
bool CheckNameAndFileId(const TTextMaker& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg);
bool CheckNameAndFileId3(const std::string& What, int SimType, int YearNo, bool IsBotJob, bool CheckName,
                         bool CheckId, const std::string& CurrentFile, const std::string& RecordedEntry,
                         const std::string& FileWord, bool Explain, std::string& Msg);
bool CheckNameAndFileId2(const std::string& What, int SimType, int YearNo, bool CheckName, bool CheckId,
                         const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                         std::string& Msg);
bool CheckNameAndFileId(const std::string& What, int SimType, bool CheckName, bool CheckId,
                        const std::string& CurrentFile, const std::string& RecordedEntry, const std::string& FileWord,
                        std::string& Msg);

// Records a finished sim ("sim"), BOT job ("bot") or spreadsheet job (its
// job name, YearNo = NumYear + 1) in the run record of its sim type. True
// when the record was written. In policy-to-base mode the entries go to the
// record OtherIniName too, computed from OtherSimRec as Base, with the
// job's outputs copied to their Base names. A record that cannot be
// written is reported; WHY, when given, receives the report (the file and
// the system's reason) so that a batch job can end with it. STAGED, when
// given, is the conversion's set of files: the policy-to-base copies are
// written as its temporaries (recorded under their own names, as they will
// be once put in place), a copy that fails fails the record, and a file of
// the set named in the record (a new closure or shocks file) is read from
// its temporary.
bool StoreOneYearRunIni(int SimType, int YearNo, const std::string& JobName, const kestypes::TSLMethod& SLMethod,
                        const kestypes::TAutoAccMethod& AutoAccMethod, bool PolToBase,
                        const simdet::TSimRecord* OtherSimRec, const std::string& OtherIniName,
                        std::string* Why = nullptr, rt::file_set* Staged = nullptr);

// Whether the sim of the period and sim type starts with tuned nonzero
// capacities, and which; learnt from the earlier sim's run record.
void ChangeMMNZ(int Period, int SimType, const simdet::TSimRecord& R, bool& Changed, std::int32_t& MMNZ,
                std::int32_t& MMNZ1, std::int32_t& MMNZ2);

}  // namespace runeng
