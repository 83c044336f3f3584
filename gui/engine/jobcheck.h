// Job completion and the file checks of a job: which sim type comes first in
// a period and which run record holds the BOT jobs. The checks of finished
// jobs against their run records join this unit.
#pragma once

namespace runeng {

// The first period of a sim type: 1 for Base, the first policy period else.
int YearnoStartFn(int SimType);
// The sim type whose sim of the same period must be done first: for Policy
// the Rerun (Base when the base is not rerun), for Rerun Base; else 0.
int PreviousSimTypeFn(int SimType);
// The sim type whose run record records the BOT jobs: Policy when the base
// is not rerun with the policy closures, else Rerun.
int BotJobIniSimTypeFn();

}  // namespace runeng
