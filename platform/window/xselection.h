// The text of an X selection (CLIPBOARD or PRIMARY) read with a bounded
// wait: the toolkit's own clipboard waits for an owner that does not
// answer (a program stopped or hung) for many seconds, with the window
// frozen. Internal to the window layer.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace wnd::xsel {

enum class TRead {
  Text,     // the owner answered with text (possibly empty)
  Nothing,  // no owner, or one that has no text
  TimedOut  // the owner did not answer within the wait
};

// Asks the owner of the selection (by its atom name) for its text on a
// connection of its own to the display, waiting at most Wait for the
// answer. A text sent in pieces (the incremental transfer, for texts of
// hundreds of kilobytes) or longer than MaxBytes is Nothing.
TRead ReadSelection(const char* Selection, std::chrono::milliseconds Wait, std::string& Text,
                    std::size_t MaxBytes = 1 << 20);

// The same for the first of Targets (type names: "text/uri-list",
// "UTF8_STRING", "STRING", ...) the owner gives, asked in turn within the
// one wait; Got is the type it gave. "STRING" is Latin-1 and comes back as
// UTF-8, every other type as the owner sent it.
TRead ReadSelectionAs(const char* Selection, const std::vector<std::string>& Targets,
                      std::chrono::milliseconds Wait, std::string& Text, std::string& Got,
                      std::size_t MaxBytes = 1 << 20);

}  // namespace wnd::xsel
