/*
 * Keeps the registered files in a singly linked list and the error-handling tags in a string list,
 * both inside the one global state. The start pointer owns the chain and ft_last is a plain
 * pointer to its tail, so an entry is appended without a walk; the two must be null together.
 * Lookups compare unit numbers from the front and act on the first match, as a unit may be
 * registered twice.
 */
#include "solver/base/termination_types.h"

#include <string>

#include "solver/base/defect_stop.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"

namespace termination_types {

void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname) {
  auto e = std::make_unique<file_termination>();
  e->unit_nr = unit_nr;
  e->file_description = description;
  e->faction = faction;
  e->fname = fname;
  // Taken before the moves below, which leave e null.
  file_termination* raw = e.get();
  if (!state.ft_start) {
    if (state.ft_last != nullptr) rt::defect_stop("FILE_TERMINATION: start not be associated");
    state.ft_start = std::move(e);
  } else {
    if (state.ft_last == nullptr) rt::defect_stop("FILE_TERMINATION: start not be associated");
    if (state.ft_last->next) rt::defect_stop("FILE_TERMINATION: next of last should not be associated");
    state.ft_last->next = std::move(e);
  }
  state.ft_last = raw;
}

void set_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction) {
  for (file_termination* p = state.ft_start.get(); p; p = p->next.get()) {
    if (p->unit_nr == unit_nr) {
      p->file_description = description;
      p->faction = faction;
      return;
    }
  }
  rt::free_line line;
  line << "Unit Number " << unit_nr << "with description " << description << " not in list";
  kx_output::write_terminal_line(line.str());
}

void delete_file_handle(std::int32_t unit_nr) {
  file_termination* prev = nullptr;
  std::unique_ptr<file_termination>* link = &state.ft_start;
  while (*link) {
    file_termination* p = link->get();
    if (p->unit_nr == unit_nr) {
      const bool was_last = p == state.ft_last;
      // Holding the node in gone keeps it alive while its next is moved into the link that owned
      // it.
      std::unique_ptr<file_termination> gone = std::move(*link);
      *link = std::move(gone->next);
      // prev is null when the only entry goes, so start and last become null together.
      if (was_last) state.ft_last = prev;
      return;
    }
    prev = p;
    link = &p->next;
  }
}

void print_file_handles() {
  for (file_termination* p = state.ft_start.get(); p; p = p->next.get())
    kx_output::write_terminal_line((rt::free_line() << p->unit_nr << p->file_description.view() << p->faction.view()).str());
}

void destroy_file_termination_type() {
  // Unlink one by one so that a long list is not freed by recursion.
  while (state.ft_start) state.ft_start = std::move(state.ft_start->next);
  // A leftover pointer here would make the next add_file_handle stop, since it expects null with
  // an empty list.
  state.ft_last = nullptr;
}

void activate_error_handling(std::string_view rname) {
  if (state.extra_output.list_size < 0 || !state.extra_output.list_p)
    state.extra_output = kx_list_str::create_list_str(10, "extra_output");
  kx_list_str::list_str_append(state.extra_output, m_str::str(rname));
}

void deactivate_error_handling(std::string_view rname) {
  auto& l = state.extra_output;
  if (l.list_size < 0 || !l.list_p) return;
  // Removes one match per call, so a tag activated twice stays active once.
  for (std::int32_t k = 1; k <= l.list_size; ++k) {
    if (m_str::equals_str_char(kx_list_str::list_str_get(l, k), rname)) {
      kx_list_str::list_str_delete(l, k);
      return;
    }
  }
}

}  // namespace termination_types
