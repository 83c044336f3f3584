// The diagnostics report: everything about the program, the machine, the
// session and the product installation in one text, shown in a window from
// which the user copies or saves it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/support/winext_process.h"
#include "platform/window/window.h"

namespace qmdiag {

// The report's lines while it is built (an item may hold line breaks).
inline std::vector<std::string> DiagList;
inline int SectionCounter = 0;
// Further folders of the program for the report's folder lines, each a
// label and the folder with a word on why it is the one (the program sets
// them at start).
inline std::vector<std::pair<std::string, std::string>> ProgramFolderLines;

void AddDiagLine(const std::string& Text);
void AddSec(const std::string& Title);
std::string GetDiagString(float Version, const std::string& ProgName, const std::string& TempDir,
                          const std::string& KeepDir, const std::string& IniName, bool ListSignatures);

std::string SplitPath(const std::string& Path, const std::string& Indent);
std::string KestranFlavour();
std::string getcomptxt();
std::string getcompopt(const std::string& File);
std::string getcompopts(const std::string& Folder);
std::string BatchRunReport(const std::string& Folder);
std::string RegistryReport();
std::string Dolibiomp5mdLine(const std::string& Label, const std::string& Folder);
std::string Dolibiomp5mdLines();
void DoFileAssocs();
void ListFilesInDir(const std::string& Folder, std::vector<std::string>& List, bool WithSig);
// Environment entries as the report shows them: values of secret-looking
// names (PASS, PWD, TOKEN, SECRET, KEY, CRED, AUTH, COOKIE) as "***".
std::string MaskedEnvironmentEntry(const std::string& Entry);

// The translator's report run started by a report.
struct TNimroJob {
  winext::TProcessInformation Proc;
  std::string RptName, StiName;
};
inline TNimroJob NimroJob;
bool SeekNimroReport(const std::string& Program, TNimroJob& Job, std::string& RptName, std::string& ErrMsg);
// Rounds of 100 ms the report waits for the translator at its end.
inline int NimroWaitRounds = 10;

class TqmDiagForm : public wnd::TForm {
 public:
  TqmDiagForm();
  wnd::TPanel* pnlAppInfo;
  wnd::TButton* OKButton;
  wnd::TButton* SaveBtn;
  wnd::TMemo* memDiagLog;
  wnd::TButton* CopyBtn;
  wnd::TLabel* lblAppInfo;
  wnd::TCheckBox* chkExtDiagLog;
  void chkExtDiagLogClick();
};

void SHowqmDiagForm(float Version, const std::string& ProgName, const std::string& TempDir, const std::string& KeepDir,
                    const std::string& IniName, bool Extended);

}  // namespace qmdiag
