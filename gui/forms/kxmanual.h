// The product's entries of a Help menu (manuals, older documents, web
// pages, mailing list, citation, sayings) and the window of older documents.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace kxmanual {

// Web pages of the product (neutral addresses of our own).
inline constexpr const char* kHomePage = "https://kestran.example/";
inline constexpr const char* kMailListPage = "https://kestran.example/mailing-list";
inline constexpr const char* kCitePage = "https://kestran.example/manual/citing";

struct THelpMenuHandler {
  wnd::TForm* FMainForm = nullptr;
  wnd::TMenuItem *FKXManualMI = nullptr, *FKXOldPDFManualMI = nullptr, *FKXHTMManualMI = nullptr,
                 *FKXPDFManualMI = nullptr, *FKXWebPageMI = nullptr, *FKXMailListMI = nullptr,
                 *FKXCiteMI = nullptr, *FKXWisdomMI = nullptr;
  std::string FHomeDir;
  void kxWisdom();
  void KESTRANHelpPDFOld();
  void kxmanualHTM();
  void kxmanualPDF();
  void kxWebPage();
  void kxMailList();
  void kxCiteKX();
};
inline THelpMenuHandler* HelpMenuHandler = nullptr;

void AddHelpMenuItems(wnd::TMenuItem* HelpMenu, int Index, wnd::TForm* Owner, bool WithWisdom);
void AddHelpMenuItem(wnd::TMenuItem* Parent, wnd::TMenuItem*& Item, int Index,
                     std::function<void(wnd::TMenuItem&)> Handler, const std::string& Caption);
void ShowKestranManual(wnd::HWND ParentWindow, const std::string& FileName);
void ListKXdocs(wnd::TForm* Owner);
// The rows of the older-documents window: document numbers that exist.
std::vector<int> ExistingKXdocs(const std::string& KXDir);
const char* KXDocTitle(int n);

}  // namespace kxmanual
