// What the program keeps between runs in its keep folder: the options file
// (with the position of the window) and the current state, written by the
// close-down and by a batch job as soon as its sim details are loaded.
#pragma once

#include <string>

#include "platform/window/window.h"

namespace dravol {

// Writes the options file and the current state into the keep folder (and
// the position of WINDOW, when given), as the close-down does; a batch job
// does it as soon as its sim details are loaded, so that a job ended by a
// signal leaves the simulation it ran for the next run to find. False with
// the reason of each write that failed.
bool SaveCurrentState(const wnd::TForm* Window, std::string& OptionsErr, std::string& StateErr);

}  // namespace dravol
