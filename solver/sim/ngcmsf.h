// The stop file of a servant run: the file its master watches to learn that
// the servant stopped, and why.
//
//   ngcmsf("fatal", working_message);   // the error stop of a servant
//   ngcmsf("outrange", "");             // a servant's solution left its range
#pragma once

#include <string_view>

// Writes the servant's master-stop file (`mslave::state.thisslave_masterstopfile`):
// one line, `errmes` for the reason "fatal" or the word "outrange" for
// "outrange"; any other reason is an internal error. When the file cannot be
// opened nothing is written.
void ngcmsf(std::string_view reason, std::string_view errmes);
