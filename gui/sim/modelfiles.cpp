// The checks of a candidate model's files: the model program or statement
// file and its companions (the auxiliary table file, or the model
// information file and what its entries rule out). The Model / Data page
// uses them when the user chooses a model, the options file's reader when it
// takes the model named there.
#include <fstream>

#include <unistd.h>

#include "gui/data/auxinfo.h"
#include "gui/data/hardata.h"
#include "gui/data/harrecords.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace simdet {

namespace {

bool Refuse(bool Silent, const std::string& Text, wnd::TMsgDlgType Type, bool HelpButton, int Help) {
  if (!Silent) workarea::KXMsgDlg(Text, Type, HelpButton ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), Help);
  return false;
}

const char* const kReadsTerminal =
    "This model reads data from the terminal.\r\nAt present such models cannot be used with Dravolin.\r\nNo change "
    "made.";
const char* const kNothingUpdated =
    "Nothing in this model is updated, so\r\n it is not possible to carry out simulations with this model.\r\nSuch "
    "models cannot be used with Dravolin.\r\nNo change made.";

std::string HardWired(const std::string& Logical, const std::string& Actual) {
  return "In this model, the name of the data file corresponding \r\n to logical name " + Logical +
         "\r\n is hard-wired in the NRO file as \r\n" + Actual +
         "\r\nAt present models where actual file names are hard-wired cannot be used with Dravolin.\r\nNo change "
         "made.";
}

}  // namespace

bool CheckMinFileEntries(const std::string& MinFile, bool Silent) {
  std::ifstream in(MinFile, std::ios::binary);
  if (!in) return true;
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {
  }
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (rtl::TrimRight(line) == "#NROFILE") break;
    dravol::TDataFileInfo d;
    // A line too short for the table's columns is no entry.
    if (!dravol::ExtractDataFileInfo(line, d)) continue;
    const std::string logical = rtl::LowerCase(d.LogicalName);
    if (logical == "(terminal)") return Refuse(Silent, kReadsTerminal, wnd::mtInformation, true, 6803);
    if (logical == "(solution)" && !d.Updated) return Refuse(Silent, kNothingUpdated, wnd::mtInformation, true, 6803);
    if (rtl::Trim(d.ActualName).find_first_not_of(' ') != std::string::npos)
      return Refuse(Silent, HardWired(d.LogicalName, d.ActualName), wnd::mtInformation, true, 6803);
    // Every real entry is followed by its label line.
    if (d.LogicalName.empty() || d.LogicalName[0] != '(') std::getline(in, line);
  }
  return true;
}

bool FindModelFiles(const std::string& ModelFile, bool Silent) {
  if (ModelFile.empty() || !kxsysutils::FileExists(ModelFile)) return false;
  // A model program is an executable named with no extension or ".exe";
  // an interpreter model a ".fvs" statement file.
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(ModelFile));
  const bool fvs = ext == filekind::kFvsStatements;
  if (!fvs && ((!ext.empty() && ext != ".exe") || ::access(ModelFile.c_str(), X_OK) != 0))
    return Refuse(Silent, "File must have extension .EXE or .FVS", wnd::mtInformation, true, 7049);
  const std::string aux = ModelCompanion(ModelFile, fvs ? filekind::kFvsTables : filekind::kAuxTables);
  std::string emes;
  // The silent check (the model named by the options file at start-up)
  // looks for the table file only: the rest was checked when the user
  // chose the model.
  if (Silent) {
    kxhar::THarStream f;
    bool fu = false;
    return kxsysutils::FileExists(aux) && (kxhar::OpenHarFile(f, aux, fu, emes) ||
                                           kxsysutils::FileExists(ModelCompanion(ModelFile, filekind::kModelInfo)));
  }
  const std::vector<std::pair<const char*, const char*>> needed =
      fvs ? std::vector<std::pair<const char*, const char*>>{{filekind::kFvsTables, "FVT file "}}
          : std::vector<std::pair<const char*, const char*>>{{filekind::kAuxStatements, "AXS file "},
                                                             {filekind::kAuxTables, "AXT file "}};
  for (const auto& [e, what] : needed) {
    const std::string f = ModelCompanion(ModelFile, e);
    if (!kxsysutils::FileExists(f))
      return Refuse(Silent, std::string(what) + f + " does not exist.\r\nNo change made.", wnd::mtInformation, true,
                    7049);
  }
  if (kxhar::IsVer2HeaderAtXXWTOnAXTFVTFile(aux, emes))
    return Refuse(Silent, emes + "\r\nNo change made.", wnd::mtError, false, 0);
  kxhar::THarStream probe;
  bool fuji = false;
  if (!kxhar::OpenHarFile(probe, aux, fuji, emes)) {
    const std::string min = ModelCompanion(ModelFile, filekind::kModelInfo);
    if (!kxsysutils::FileExists(min))
      return Refuse(Silent, "Model Information File " + min + " does not exist.\r\nNo change made.",
                    wnd::mtInformation, true, 7049);
    // Stamps that cannot be read count as files not made together.
    bool same = false;
    if (!MinAxtCompatible(min, aux, true, 7049, same) || !same)
      return Refuse(Silent,
                    "Model Information File " + rtl::UpperCase(min) +
                        " was not created at the same time as the Auxiliary Table File " + rtl::UpperCase(aux),
                    wnd::mtError, false, 7049);
    return CheckMinFileEntries(min, Silent);
  }
  auxinfo::TModelCheck c;
  // A table that opens but cannot be read is damaged: the user's file.
  if (!auxinfo::CheckModelAXTFVTForOpaleonDravolin(aux, c, emes))
    return Refuse(Silent, DamagedModelTableText(ModelFile, aux, "CheckModelAXTFVTForOpaleonDravolin", emes),
                  wnd::mtError, false, 0);
  // A statement or table file cut short (a copy that failed) is refused as
  // the model's damaged file, as a run of it would be.
  if (const std::string damaged = ModelTableDamage(ModelFile); !damaged.empty())
    return Refuse(Silent, damaged, wnd::mtError, false, 0);
  if (c.ReadsFromTerminal) return Refuse(Silent, kReadsTerminal, wnd::mtInformation, true, 6803);
  if (!c.UpdatesData) return Refuse(Silent, kNothingUpdated, wnd::mtInformation, true, 6803);
  if (c.HasFixedFileName)
    return Refuse(Silent, HardWired(c.FixedLogicalName, c.FixedActualName), wnd::mtInformation, true, 6803);
  return true;
}

}  // namespace simdet
