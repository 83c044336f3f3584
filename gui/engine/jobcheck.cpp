// Job completion and the file checks of a job.
#include "gui/engine/jobcheck.h"

#include "gui/engine/jobmodel.h"
#include "gui/main/dravol.h"

namespace runeng {

int YearnoStartFn(int SimType) { return SimType == 1 ? 1 : engine.PolStartYearNo; }

int PreviousSimTypeFn(int SimType) {
  if (SimType == 3) return dravol::state.DoNotRerunBaseWithPolClosures ? 1 : 2;
  if (SimType == 2) return 1;
  return 0;
}

int BotJobIniSimTypeFn() { return dravol::state.DoNotRerunBaseWithPolClosures ? 3 : 2; }

}  // namespace runeng
