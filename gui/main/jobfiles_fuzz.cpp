// Fuzz target for the readers of the files of a job besides its Command
// file: the model information file (".MIN": the model's files, and the reads
// and coefficients the parameter sensitivity analysis takes from it), the
// dynamic information file (".DIN"), and the report and log a finished job
// leaves (its counts, its accuracy summaries). libFuzzer, built by
// scripts/fuzz-gui.sh with the address and undefined-behaviour sanitizers,
// never by the normal build.
//
// The input is read as each of them: as the ".MIN" and then as the ".DIN"
// of a model whose files the ".MIN" fixture gives, as the ".MIN" the
// analysis reads, as a job's report and as its log.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/dvaccsum.h"
#include "gui/engine/runrec.h"
#include "gui/main/app_fuzz_support.h"
#include "gui/sim/modelload.h"
#include "gui/ssa/sens.h"
#include "gui/support/kxinifiles.h"

namespace {

// A model information file of three files (the fixture three-files.MIN of
// the tests).
const char* const kMin =
    "#FILES\r\n"
    "Logical name          io     u  typ  name\r\n"
    "FID                   in     y  har  fid.har\r\n"
    "The data of the first year\r\n"
    "PARAMS                in        har  par.har\r\n"
    "Parameters\r\n"
    "SUMMARY               out       har  summ.har\r\n"
    "Summary of the results\r\n"
    "(solution)            out       sl4  \r\n"
    "#NROFILE\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_fuzz::Fresh();
  simdet::TSimRecord& R = dravol::SimRec();
  const std::string file = app_fuzz::Path("model/vosk.MIN");
  app_fuzz::WriteFile(file, data, size);
  std::vector<std::string> list;
  simdet::ReadMinFile(file, list, R);
  (void)simdet::ReadDinFile(app_fuzz::Path("model/none.DIN"), R, 7082);

  const std::string min = app_fuzz::Path("model/sound.MIN");
  app_fuzz::WriteFile(min, kMin);
  simdet::ReadMinFile(min, list, R);
  (void)simdet::ReadDinFile(file, R, 7082);
  (void)simdet::CheckModelFileDetailsAreOk();

  solinfo::TSolInfoRec sol;
  ssa::TSSAReadInfo reads;
  ssa::TParInfoRec par;
  std::string msg;
  if (ssa::GetReadInfo(file, true, "", sol, reads, msg))
    (void)ssa::GetParInfo(file, app_fuzz::Path("work"), true, sol, par, reads, msg);
  bool isPar = false;
  (void)ssa::IsParameter(file, "ALPHA", true, sol, isPar, msg);

  auto ini = kxinifiles::GetNewMemIniFile(app_fuzz::Path("keep/base.ini"));
  std::int32_t value = 0;
  for (const char* key : {"MINNZ", "MMNZUSE", "NUMNWALNZ"})
    runeng::CopyIntValueFromRptFile(file, key, "2005", false, *ini, nullptr, value);

  // The log's accuracy summaries, as the results of a finished sim read them.
  for (const bool oneSubInt : {false, true}) {
    auto acc = std::make_unique<dvaccsum::TAccSummary>();
    (void)dvaccsum::GetAccSummary2(file, 2, true, oneSubInt, !oneSubInt, 1, acc.get(), msg);
  }
  return 0;
}
