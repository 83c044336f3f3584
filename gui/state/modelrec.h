// The loaded model's record: its program or statement file, folder and name,
// the program that runs its sims, the list of its data files, the version of
// its program and its information files, and the names of a model's
// companion files. What reads those files is gui/sim/modelload.h.
//
// A program model is an executable file named with no extension or ".exe";
// its companions are that name without extension + ".axs", ".axt", ".min",
// ".din", found through the case resolver. A ".fvs" model runs under the
// interpreting solver "falvor".
#pragma once

#include <string>
#include <vector>

#include "gui/support/kestypes.h"

namespace simdet {

struct TMinDinInfo {
  std::string MinFileName;
  std::string DinFileName;
  double MinFileId = 0;
  double DinFileId = 0;
  bool IsDinFile = false;
};

// The globals of the loaded model.
struct ModelState {
  std::string ModelFileName;
  std::string ModelDir;
  std::string ModelName;
  std::string SimProgramName;  // the program that runs the sims: the model program or the interpreting solver
  std::vector<std::string> ModelFilesList;
  kestypes::TKXVersionInfo ModelProgVersionInfo;
  TMinDinInfo MinDinInfo;
  bool ModelCheckBusy = false;
  bool ReleaseCheckRunning = false;
};
inline ModelState model;
inline void ResetModelState() { model = ModelState{}; }

// A model's companion file: the model's name without extension + Ext, the
// exact name when it exists, else the one entry of the folder equal to it
// ignoring ASCII case, else the exact name.
std::string ModelCompanion(const std::string& ModelFile, const std::string& Ext);
bool IsFvsModel(const std::string& ModelFile);

// The model file without its ".exe" or ".fvs".
std::string ModelStem(const std::string& ModelFile);

}  // namespace simdet
