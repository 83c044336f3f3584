// The "Wisdom" window: a random saying, and a search through the store of
// sayings ("quots.mix" in the program's folder, each line scrambled).
#pragma once

#include <string>
#include <vector>

#include "platform/window/window.h"

namespace quots {

inline constexpr const char* kStoreName = "quots.mix";
inline constexpr int kMaxStoreLines = 7000;
// The loaded store, plain lines.
inline std::vector<std::string> Store;

// Turns one stored line into its plain text (and a plain line into its
// stored form: the substitution is its own inverse).
void ncrypt(std::string& Line);
bool LoadAllQuotes(const std::string& FileName, std::string& ErrMsg);
int BuiltInCount();
std::string ShortRandQuote();
std::string RandQuote();

class TQuotSeekForm : public wnd::TForm {
 public:
  TQuotSeekForm();
  wnd::TLabel* Panel1;
  wnd::TButton* SeekBtn;
  wnd::TEdit* Edit1;
  wnd::TMemo* Memo1;
  wnd::TLabel* Label1;
  wnd::TButton* CloseBtn;
  wnd::TButton* CopyBtn;
  void SeekBtnClick();
};

void ShowWisdom(const std::string& HomeDir, wnd::TForm* Owner);

}  // namespace quots
