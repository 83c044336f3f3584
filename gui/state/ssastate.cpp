/*
 * Supplies names for the parameter files of numbered SSA runs, fits text into fixed-width columns
 * and writes lines to a file. The file names depend on the shared state.SSAWorkDir, so it must be
 * set first. The two functions that can fail return false with the reason in ErrMsg.
 */
#include "gui/state/ssastate.h"

#include <filesystem>

#include "gui/data/harrecords.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"

namespace ssa {

// The results are sim type numbers: 1 is Base, 2 the Rerun.
int SSABaseSimType() { return dravol::state.DoNotRerunBaseWithPolClosures ? 1 : 2; }

std::string VaryingHAParamFileForSSARun(const std::string& Logical, std::int32_t N) {
  return kxsysutils::MakeFullFileName(state.SSAWorkDir,
                                      Logical + "-forssa-" + std::to_string(N) + filekind::kHeaderArray);
}

// A text file shares the header array file's name and differs just in its extension, ".dat".
std::string VaryingParamFileForSSARun(const TVaryingLogicalName& File, std::int32_t N) {
  const std::string har = VaryingHAParamFileForSSARun(File.LogicalName, N);
  return File.TextForm ? std::filesystem::path(har).replace_extension(".dat").string() : har;
}

// Pads short text and shortens long text to exactly Width characters. PositionChar is checked only
// when the text fits, EllipsisPos only when it does not.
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
        // An odd blank goes to the right: three missing give one before and two after.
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
      // Width 7 keeps 5 characters, three in front and two behind: "abcdefghij" becomes "abc..ij".
      const int front = (keep + 1) / 2, back = keep / 2;
      Output = Text.substr(0, front) + ".." + Text.substr(len - back);
      return true;
    }
    default:
      ErrMsg = std::string("Unexpected EllipsisPos: ") + EllipsisPos;
      return false;
  }
}

// Each line, the last included, ends with CR LF, hence the 2 added per line when reserving.
bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, std::string& ErrMsg) {
  std::string text;
  std::size_t n = 0;
  for (const std::string& l : Lines) n += l.size() + 2;
  text.reserve(n);
  for (const std::string& l : Lines) {
    text += l;
    text += "\r\n";
  }
  std::string reason;
  if (kxhar::WriteFileReplacing(FileName, text, reason)) return true;
  ErrMsg = "Cannot create file " + FileName + ": " + reason + "[TxtCreate]";
  return false;
}

}  // namespace ssa
