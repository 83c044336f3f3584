// Help contexts and documents. Every help request and every document or web
// page the kit opens goes through `OpenDocument` or `ShowHelpContext`, which
// tests replace with `Opener`.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kxhelp {

// Opens a document, folder or web address with the desktop's opener
// ("xdg-open", started with an argument vector, never a shell).
inline std::function<void(const std::string&)> Opener;
void OpenDocument(const std::string& target);

// The help pages: Markdown files in a folder "help" beside the program (the
// build tree) or, installed under a prefix, where the program is
// <prefix>/lib/dravolin/dravolin, in <prefix>/share/dravolin/help. Each help context of the program belongs
// to one page, a window page, a menu or a dialog kind.
struct THelpPage {
  const char* File;   // the page's file name in the help folder
  const char* Title;  // what the help window's title says
};
// The page of a help context; File is null for a context without one.
THelpPage HelpPageOf(int help_context);
// The heading of its page a dialog's context opens at, the section that
// says what the dialog's choices do ("" for the page's top).
std::string HelpSectionOf(int help_context);
// Every context the table knows, in increasing order (for the tests).
std::vector<int> KnownHelpContexts();
// The folders searched for the pages, in order.
std::vector<std::string> HelpFolders();
// Replaces the folders searched (tests; empty: the usual ones).
inline std::vector<std::string> HelpFoldersOverride;
// The contents page of the help as found in those folders ("" when none
// has it): the help the program uses.
std::string HelpContentsPage();
// What a help request shows: the page's path with the context's anchor,
// "<folder>/<page>#ctx<n>", or "#ctx<n>" when the context has no page.
std::string HelpTarget(int help_context);
// Shows the page of a help context in the program's help window. When no
// page can be found, a message says which page (or context) was looked for
// and where.
void ShowHelpContext(int help_context);
// Shows the contents page (Help > Contents), "<folder>/index.md#contents"
// for `Opener`.
void ShowContents();
// The file a help context's page is read from: the first folder's that has
// it, else its place in the first folder; "" for a context without a page.
std::string PageFile(int help_context);
// The help window's title for a page file (a name in the help folder): the
// table's title, or "" for a page the table does not name.
std::string TitleOfPage(const std::string& file_name);

}  // namespace kxhelp
