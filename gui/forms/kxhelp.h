// Help contexts and documents. Every help request and every document or web
// page the kit opens goes through `OpenDocument`, which tests replace.
#pragma once

#include <functional>
#include <string>

namespace kxhelp {

// Opens a document, folder or web address with the desktop's opener
// ("xdg-open", started with an argument vector, never a shell).
inline std::function<void(const std::string&)> Opener;
void OpenDocument(const std::string& target);
// The product's HTML manual at the anchor of a help context:
// <product folder>/kxmanual.htm#ctx<n>.
std::string HelpTarget(int help_context);
void ShowHelpContext(int help_context);

}  // namespace kxhelp
