#include "gui/ssa/ssa.h"

#include "gui/ssa/sens.h"

#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace ssa {

void ResetState() {
  state = State{};
  SSAState = TSSAState{};
  SSAReport = TSSAReport{};
  SensKeys = TSensKeys{};
}

bool EllipsifyIfNecessary(const std::string& Text, char PositionChar, char EllipsisPos, int Width,
                          std::string& Output, std::string& ErrMsg) {
  if (Width <= 2) {
    ErrMsg = "Output string not long enough";
    return false;
  }
  const int len = static_cast<int>(Text.size());
  if (len <= Width) {
    const int missing = Width - len;
    switch (PositionChar) {
      case 'c':
        Output = std::string(missing / 2, ' ') + Text + std::string(missing - missing / 2, ' ');
        return true;
      case 'l':
        Output = Text + std::string(missing, ' ');
        return true;
      case 'r':
        Output = std::string(missing, ' ') + Text;
        return true;
      default:
        ErrMsg = std::string("Unexpected PositionChar: ") + PositionChar;
        return false;
    }
  }
  const int keep = Width - 2;
  switch (EllipsisPos) {
    case 'r':
      Output = Text.substr(0, keep) + "..";
      return true;
    case 'l':
      Output = ".." + Text.substr(len - keep);
      return true;
    case 'c': {
      const int front = (keep + 1) / 2, back = keep / 2;
      Output = Text.substr(0, front) + ".." + Text.substr(len - back);
      return true;
    }
    default:
      ErrMsg = std::string("Unexpected EllipsisPos: ") + EllipsisPos;
      return false;
  }
}

}  // namespace ssa
