// The question with named answers: a text and one button per option, each
// with a line that explains it, and a Help button.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mhdialog {

// Shows the question; answers the 1-based number of the option chosen, 0
// when the dialog was closed otherwise (batch mode takes 0). WidthFraction
// is the dialog's width as a share of the screen's (0: as the text needs).
int ShowMHDialogNoCheckBox(const std::string& Caption, const std::string& Text, int HelpContext,
                           const std::vector<std::pair<std::string, std::string>>& Options, double WidthFraction);

}  // namespace mhdialog
