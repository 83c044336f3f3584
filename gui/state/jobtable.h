// The parts of a big job: one row per part, the one list of the jobs, their
// parts, the program each part runs and what else the engine, the job
// status and the Results page ask of a part. The engine prepares and starts
// a part by its row (gui/engine/jobparts.cpp: its program, its stored
// input), the status describes it by its job's kind, the job status summary
// and the Policy's wait read the order of the spreadsheet jobs here, and
// the run record and the Results page name a part's output by its key.
// Each job's and part's name is written once, as the constants below.
#pragma once

#include <string>
#include <iterator>
#include <string_view>

#include "gui/support/post_programs.h"

namespace runeng {

// The jobs: a sim of one period ("sim"), the BOT job that prepares a
// period's closure and shocks for the Rerun or Policy ("bot"), and the
// spreadsheet jobs that assemble a sim type's results over its periods.
inline constexpr char kSimJob[] = "sim";
inline constexpr char kBotJob[] = "bot";
inline constexpr char kCsvJob[] = "csv";
inline constexpr char kSssolJob[] = "sssol";
inline constexpr char kTotvexJob[] = "totvex";
inline constexpr char kCumsolJob[] = "cumsol";
inline constexpr char kSpreonJob[] = "spreon";
inline constexpr char kDevsolJob[] = "devsol";

// The parts. A spreadsheet job of one part names its part as itself;
// "yony" and "cum" make the year-on-year and cumulative outputs over the
// periods, "py" the same over the extra range of periods.
inline constexpr char kSimPart[] = "sim";
inline constexpr char kSolPart[] = "sol";
inline constexpr char kEnvPart[] = "env";
inline constexpr char kSolpolPart[] = "solpol";
inline constexpr char kGlimpex1Part[] = "glimpex1";
inline constexpr char kMorfex1Part[] = "morfex1";
inline constexpr char kGlimpex2Part[] = "glimpex2";
inline constexpr char kCsvPart[] = "csv";
inline constexpr char kSssolPart[] = "sssol";
inline constexpr char kYonyPart[] = "yony";
inline constexpr char kCumPart[] = "cum";
inline constexpr char kPyPart[] = "py";

enum class JobKind {
  Sim,          // a period's sim and what reads its Solution file
  Bot,          // a period's BOT job
  Spreadsheet,  // a spreadsheet job, after the sims of its sim type
};

// What a part's program reads that the engine writes just before the part
// starts (gui/engine/jobparts.cpp, WritePartInput, with the writers of
// gui/engine/jobfiles.cpp).
enum class PartInput {
  None,         // nothing of its own: its job's first part writes it, or for the Policy's differences the sums they follow
  Command,      // a sim's Command file and stored input
  BotFiles,     // the sim's stored input, and a BOT part's files (solpol's stored input too)
  Sli,          // the stored input of the SLI and SOL files of a period
  Morfex,       // the stored input of a sim type's per-period outputs
  Sums,         // the stored inputs of the job's sums over the periods (and of the Policy's differences), all its parts'
  // The same, written by the part over the extra range of periods when the
  // job has no periods of its main range to do (so its first part, which
  // writes them otherwise, does not run).
  SumsWhenAlone,
};

struct JobPartRow {
  const char* job;
  const char* part;
  // The program's file name in the program folder (a post-processing
  // program of gui/support/post_programs.h); empty for the model's program.
  const char* program;
  JobKind kind;
  // The end of the part's stored input's name, after the stem its kind
  // gives it (gui/engine/jobparts.cpp, PartFiles): for a sim and a
  // spreadsheet part its log's name without the extension; for a part
  // after the sim and a BOT part the period's pattern (the long one, or the
  // short root) in the temporary folder, or the analysis's run folder, and
  // its log and report are then named after the stored input.
  const char* stiSuffix;
  // The run record's key ("Run" section) of the output a spreadsheet part
  // makes over the whole run of periods; empty when it records none.
  const char* recordKey;
  PartInput input;
};

// In the order a sim type's parts run: a period's sim and BOT job, then the
// spreadsheet jobs in the order the scheduler takes them (the Policy's
// differences, spreon and devsol, after the Policy's cumsol).
inline constexpr JobPartRow kJobParts[] = {
    {kSimJob, kSimPart, "", JobKind::Sim, ".sti", "", PartInput::Command},
    {kSimJob, kSolPart, "morfexa", JobKind::Sim, "-st7.st7", "", PartInput::Sli},
    {kBotJob, kEnvPart, "", JobKind::Bot, "env.sti", "", PartInput::BotFiles},
    {kBotJob, kSolpolPart, "morfexa", JobKind::Bot, "-st8.st8", "", PartInput::BotFiles},
    {kBotJob, kGlimpex1Part, "glimpexa", JobKind::Bot, "st2.st2", "", PartInput::BotFiles},
    {kBotJob, kMorfex1Part, "morfexa", JobKind::Bot, "st3.st3", "", PartInput::BotFiles},
    {kBotJob, kGlimpex2Part, "glimpexa", JobKind::Bot, "st9.st9", "", PartInput::BotFiles},
    {kCsvJob, kCsvPart, "morfexa", JobKind::Spreadsheet, ".st4", "", PartInput::Morfex},
    {kSssolJob, kSssolPart, "morfexa", JobKind::Spreadsheet, ".st4", "", PartInput::Morfex},
    {kTotvexJob, kYonyPart, "totvexa", JobKind::Spreadsheet, ".st5", "Output ss YOnY", PartInput::Sums},
    {kTotvexJob, kCumPart, "totvexa", JobKind::Spreadsheet, ".st5", "Output ss cum", PartInput::None},
    {kTotvexJob, kPyPart, "totvexa", JobKind::Spreadsheet, ".st5", "", PartInput::SumsWhenAlone},
    {kCumsolJob, kCumPart, "fusilora", JobKind::Spreadsheet, ".st5", "Output RSL cum", PartInput::Sums},
    {kCumsolJob, kPyPart, "fusilora", JobKind::Spreadsheet, ".st5", "", PartInput::SumsWhenAlone},
    {kSpreonJob, kYonyPart, "spreona", JobKind::Spreadsheet, ".st6", "Output diff YOnY", PartInput::None},
    {kSpreonJob, kCumPart, "spreona", JobKind::Spreadsheet, ".st6", "Output diff cum", PartInput::None},
    {kDevsolJob, kCumPart, "fusilora", JobKind::Spreadsheet, ".st6", "Output RSL dev", PartInput::None},
};

// The row of a part; nullptr when the job has no such part.
constexpr const JobPartRow* FindJobPart(std::string_view Job, std::string_view Part) {
  for (const JobPartRow& r : kJobParts)
    if (Job == r.job && Part == r.part) return &r;
  return nullptr;
}

// The first row of a job; nullptr for a name that is no job.
constexpr const JobPartRow* FindJob(std::string_view Job) {
  for (const JobPartRow& r : kJobParts)
    if (Job == r.job) return &r;
  return nullptr;
}

constexpr bool IsSpreadsheetJob(std::string_view Job) {
  const JobPartRow* r = FindJob(Job);
  return r && r->kind == JobKind::Spreadsheet;
}

// A part that runs the model's program (a sim, a BOT job's environment).
constexpr bool IsModelPart(std::string_view Job, std::string_view Part) {
  const JobPartRow* r = FindJobPart(Job, Part);
  return r && std::string_view(r->program).empty();
}

// Whether Part is the last of its job's rows (false for no row): a job
// whose end does not hang on the extra range of periods is done with it.
constexpr bool IsLastPartOfJob(std::string_view Job, std::string_view Part) {
  const JobPartRow* r = FindJobPart(Job, Part);
  return r && (r + 1 == std::end(kJobParts) || Job != r[1].job);
}

// Whether Job stands at or after First in the table (false when either is
// no job): the spreadsheet jobs run in that order, so "the sums over the
// periods are done" is "the last job done stands at or after the job that
// makes them".
constexpr bool JobAtOrAfter(std::string_view Job, std::string_view First) {
  const JobPartRow* j = FindJob(Job);
  const JobPartRow* f = FindJob(First);
  return j && f && j >= f;
}

// The run record's key of the output a part makes over the periods.
inline std::string RecordKeyOf(std::string_view Job, std::string_view Part) {
  const JobPartRow* r = FindJobPart(Job, Part);
  return r ? r->recordKey : "";
}

// The table holds itself to its rules: a job's rows stand together, every
// part is named once, every post-processing part runs a program of the
// dynamic jobs, and every part has a stored-input suffix with an extension.
static_assert([] {
  for (const JobPartRow& r : kJobParts) {
    const std::string_view program = r.program;
    if (!program.empty() && !postprograms::IsPostProgram(program, postprograms::PostKind::Dynamic)) return false;
    const std::string_view suffix = r.stiSuffix;
    if (suffix.size() < 2 || suffix.find('.') == std::string_view::npos || suffix.back() == '.') return false;
    if (FindJobPart(r.job, r.part) != &r) return false;
    const JobPartRow* first = FindJob(r.job);
    for (const JobPartRow* p = first; p != &r; ++p)
      if (std::string_view(p->job) != r.job) return false;
  }
  return true;
}());

}  // namespace runeng
