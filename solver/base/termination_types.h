// State that the two stops of the run consult: the registered files and the
// error-handling tags.
//
// Every file the opening routines open is registered with its unit, name, a
// description and what an error stop does with it ("keep" or "delete");
// closing a file takes its entry off. The tags are short names that code
// activates around a stretch of work in which an error is treated specially
// ("IsSlave", "ngfven1clos", "ngfveqb1_sing"); the error stop reads them from
// the most recent to the oldest.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_list.h"

namespace termination_types {

struct file_termination {
  std::int32_t unit_nr = 0;
  rt::ftext<80> fname;
  rt::ftext<50> file_description;
  rt::ftext<10> faction;
  std::unique_ptr<file_termination> next;
};

struct State {
  std::unique_ptr<file_termination> ft_start;  // first entry; owns the list
  file_termination* ft_last = nullptr;         // last entry
  kx_list_str::list_str extra_output;          // the tags; created by the first activation
};
inline State state;

// Appends an entry (texts cut or blank-padded to 50, 10 and 80 characters).
void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname);
// New description and action for the first entry of `unit_nr`.
void set_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction);
// Removes the first entry of `unit_nr`; nothing when there is none.
void delete_file_handle(std::int32_t unit_nr);
// One line per entry on the terminal: unit, description, action.
void print_file_handles();
void destroy_file_termination_type();

void activate_error_handling(std::string_view rname);
void deactivate_error_handling(std::string_view rname);

}  // namespace termination_types
