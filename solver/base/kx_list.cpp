/*
 * Implements three kinds of named list on one set of file-local templates that grow, shift and
 * resize a shared vector. Callers count positions from 1, so the code subtracts 1 to reach a slot;
 * `list_size` counts the used slots and the vector's own size is the capacity. Functions that read
 * or place items first pass `require_created`, then a bounds check where they take a position, and
 * only then touch the storage. The string list reports a bad position with its name and numbers,
 * whereas the integer and name-pointer lists share the `plain_` functions and their fixed
 * messages.
 */
#include "solver/base/kx_list.h"

#include <string>

#include "solver/base/defect_stop.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"

namespace {

// "Get List 'name' out of bounds at pos N size=M" in the free form: a leading
// blank, numbers right-aligned in 11 characters with a blank on each side.
void write_bounds_line(std::string_view what, const m_str::str& name, std::int32_t pos, std::int32_t size) {
  rt::free_line line;
  line << what << " List '" << name.view() << "' out of bounds at pos " << pos << " size=" << size;
  kx_output::write_terminal_line(line.str());
}

// Written when a destroy finds no storage to release; the run goes on.
constexpr std::string_view kNotInUse = "WARNING: list is not in use check code for destructor";

// Both tests are needed: a list never created has size -1, while a destroyed string or integer
// list keeps its old size and is recognised only by its missing storage.
template <class L>
void require_created(const L& list) {
  if (list.list_size < 0 || !list.list_p) rt::defect_stop("list is not initialized");
}

// Gives 0 without storage, so the volume functions can be called on a list that was never created.
template <class L>
std::int32_t capacity(const L& list) {
  return list.list_p ? static_cast<std::int32_t>(list.list_p->size()) : 0;
}

// Callers must have checked that the list is created. Growth comes before the write because a full
// vector has no slot at index `list_size`; a list of 20 items in 20 slots goes to 40 and the new
// item lands at index 20. `change_volume` is found through the list type's namespace, so each list
// type has to supply one there.
template <class L, class T>
void append_item(L& list, T&& item) {
  if (list.list_size == capacity(list)) change_volume(list, list.list_size > 0 ? 2 * list.list_size : 1);
  (*list.list_p)[static_cast<std::size_t>(list.list_size)] = std::forward<T>(item);
  ++list.list_size;
}

template <class L, class T>
void insert_item(L& list, T&& item, std::int32_t pos) {
  if (list.list_size == capacity(list)) change_volume(list, list.list_size > 0 ? 2 * list.list_size : 1);
  // Taken only after the possible growth, which replaces the vector and would leave an earlier
  // reference dangling.
  auto& v = *list.list_p;
  // Runs from the end downwards so that no item is overwritten before it has moved. With 3 items
  // and `pos` 2, index 2 moves to 3, then 1 to 2, and the new item goes to index 1. With `pos` one
  // past the end nothing moves and the insert acts as an append.
  for (std::int32_t k = list.list_size; k >= pos; --k) v[static_cast<std::size_t>(k)] = std::move(v[static_cast<std::size_t>(k - 1)]);
  v[static_cast<std::size_t>(pos - 1)] = std::forward<T>(item);
  ++list.list_size;
}

template <class L, class T>
void delete_item(L& list, std::int32_t pos, T empty) {
  auto& v = *list.list_p;
  // Closes the gap from the front upwards: with 4 items and `pos` 2, index 2 moves to 1 and 3 to
  // 2, and index 3 is then emptied.
  for (std::int32_t k = pos; k < list.list_size; ++k) v[static_cast<std::size_t>(k - 1)] = std::move(v[static_cast<std::size_t>(k)]);
  // The slot freed at the end is overwritten so that it does not keep a leftover value or pointer.
  v[static_cast<std::size_t>(list.list_size - 1)] = std::move(empty);
  --list.list_size;
}

template <class L, class T>
void resize_storage(L& list, std::int32_t newsize, T empty) {
  // Keeps at least one slot.
  if (newsize < 1) newsize = 1;
  auto fresh = std::make_shared<std::vector<T>>(static_cast<std::size_t>(newsize), empty);
  if (list.list_p) {
    const std::int32_t keep = std::min(list.list_size, newsize);
    // Only used slots are moved; the rest keep the `empty` value they were built with. Growing 20
    // items to 40 slots fills indexes 0 to 19 and leaves 20 to 39 empty.
    for (std::int32_t k = 0; k < keep; ++k) (*fresh)[static_cast<std::size_t>(k)] = std::move((*list.list_p)[static_cast<std::size_t>(k)]);
  }
  list.list_p = std::move(fresh);
}

// The plain lists (integers, name pointers) share their checks and messages.
template <class L>
auto plain_get(const L& list, std::int32_t pos) {
  require_created(list);
  // The limit is the item count and not the capacity, since slots beyond `list_size` exist but
  // hold no item.
  if (pos > list.list_size) rt::defect_stop("list_get out of bounds");
  return (*list.list_p)[static_cast<std::size_t>(pos - 1)];
}

template <class L>
auto plain_top(const L& list) {
  require_created(list);
  // An empty list ends the run here, unlike the string list, whose top and pop return an empty
  // string.
  if (list.list_size == 0) rt::defect_stop("list out of bounds");
  return (*list.list_p)[static_cast<std::size_t>(list.list_size - 1)];
}

template <class L, class T>
void plain_set(L& list, T val, std::int32_t pos) {
  require_created(list);
  // Set replaces an existing item and never extends the list, so the position just past the end is
  // refused.
  if (pos > list.list_size) rt::defect_stop("entry out of bounds");
  (*list.list_p)[static_cast<std::size_t>(pos - 1)] = val;
}

template <class L, class T>
void plain_insert(L& list, T val, std::int32_t pos) {
  require_created(list);
  // One position past the last item is allowed, which lets an insert add at the end.
  if (pos > list.list_size + 1) rt::defect_stop("entry out of bounds");
  insert_item(list, val, pos);
}

template <class L, class T>
void plain_delete(L& list, std::int32_t pos, T empty) {
  require_created(list);
  if (pos > list.list_size) rt::defect_stop("entry out of bounds");
  delete_item(list, pos, empty);
}

}  // namespace

// ---- kx_list_str ------------------------------------------------------------

namespace kx_list_str {

list_str create_list_str(std::int32_t volume, std::string_view lname) {
  list_str l;
  // A volume below 1 is raised to 1, so a created list has storage from the start.
  l.list_p = std::make_shared<std::vector<list_item>>(static_cast<std::size_t>(volume < 1 ? 1 : volume));
  l.list_size = 0;
  l.list_name = m_str::str(lname);
  return l;
}

std::int32_t list_str_size(const list_str& list) { return list.list_size; }
std::int32_t list_str_volume(const list_str& list) { return capacity(list); }

m_str::str list_str_get(const list_str& list, std::int32_t pos) {
  require_created(list);
  if (pos > list.list_size) {
    // The line with name, position and size has to be written first, because the stop ends the
    // run.
    write_bounds_line("Get", list.list_name, pos, list.list_size);
    rt::defect_stop();
  }
  return (*list.list_p)[static_cast<std::size_t>(pos - 1)].val;
}

m_str::str list_str_top(const list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str(std::string_view{});
  return (*list.list_p)[static_cast<std::size_t>(list.list_size - 1)].val;
}

m_str::str list_str_pop(list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str(std::string_view{});
  // The text is moved out before the slot is reset, as resetting first would lose it.
  m_str::str v = std::move((*list.list_p)[static_cast<std::size_t>(list.list_size - 1)].val);
  (*list.list_p)[static_cast<std::size_t>(list.list_size - 1)] = list_item{};
  --list.list_size;
  return v;
}

void list_str_set(list_str& list, const m_str::str& val, std::int32_t pos) {
  require_created(list);
  if (pos > list.list_size) {
    write_bounds_line("Set", list.list_name, pos, list.list_size);
    rt::defect_stop("entry out of bounds");
  }
  (*list.list_p)[static_cast<std::size_t>(pos - 1)].val = m_str::str_from_str(val);
}

void list_str_append(list_str& list, const m_str::str& val) {
  require_created(list);
  append_item(list, list_item{m_str::str_from_str(val)});
}

void list_str_insert(list_str& list, const m_str::str& val, std::int32_t pos) {
  require_created(list);
  if (pos > list.list_size + 1) {
    write_bounds_line("Insert", list.list_name, pos, list.list_size);
    rt::defect_stop();
  }
  insert_item(list, list_item{m_str::str_from_str(val)}, pos);
}

void list_str_delete(list_str& list, std::int32_t pos) {
  require_created(list);
  if (pos > list.list_size) {
    write_bounds_line("Delete", list.list_name, pos, list.list_size);
    rt::defect_stop();
  }
  delete_item(list, pos, list_item{});
}

m_str::str join_list_str(const list_str& list, char separator) {
  require_created(list);
  std::string s;
  for (std::int32_t k = 0; k < list.list_size; ++k) {
    // The separator goes in front of every item but the first, so "a" and "b" with a comma give
    // "a,b" and an empty list gives text of length 0.
    if (k > 0) s.push_back(separator);
    s.append((*list.list_p)[static_cast<std::size_t>(k)].val.view());
  }
  return m_str::str(s);
}

void list_str_clear(list_str& list) {
  // A list without storage is left as it is, so one never created keeps its size of -1.
  if (!list.list_p) return;
  // Resets the used slots to release their text; the capacity stays for reuse.
  for (std::int32_t k = 0; k < list.list_size; ++k) (*list.list_p)[static_cast<std::size_t>(k)] = list_item{};
  list.list_size = 0;
}

void list_str_destroy(list_str& list) {
  // Silent only for a list never created. The size is not reset below, so destroying the same list
  // twice gets past this test and writes the warning.
  if (list.list_size == -1 && !list.list_p) return;  // never created
  if (!list.list_p) {
    kx_output::write_terminal_line(kNotInUse);
    list.list_name.reset();
    return;
  }
  // Drops this handle's share; the items are freed when the last copy holding them lets go.
  list.list_p.reset();
  list.list_name.reset();
}

}  // namespace kx_list_str

void kx_list_str::change_volume(list_str& list, std::int32_t newsize) { resize_storage(list, newsize, list_item{}); }

// ---- kx_list_int ------------------------------------------------------------

namespace kx_list_int {

list_int create_list_int(std::int32_t volume, std::string_view lname) {
  list_int l;
  l.list_p = std::make_shared<std::vector<std::int32_t>>(static_cast<std::size_t>(volume < 1 ? 1 : volume), 0);
  l.list_size = 0;
  l.list_name = m_str::str(lname);
  return l;
}

std::int32_t list_int_size(const list_int& list) { return list.list_size; }
std::int32_t list_int_volume(const list_int& list) { return capacity(list); }

std::int32_t list_int_get(const list_int& list, std::int32_t pos) { return plain_get(list, pos); }

std::int32_t list_int_top(const list_int& list) { return plain_top(list); }

std::int32_t list_int_pop(list_int& list) {
  // The top call also checks that the list is created and not empty, so the count cannot fall
  // below 0 here.
  std::int32_t v = list_int_top(list);
  --list.list_size;
  return v;
}

void list_int_set(list_int& list, std::int32_t val, std::int32_t pos) { plain_set(list, val, pos); }

void list_int_append(list_int& list, std::int32_t val) {
  require_created(list);
  append_item(list, val);
}

void list_int_insert(list_int& list, std::int32_t val, std::int32_t pos) { plain_insert(list, val, pos); }

void list_int_delete(list_int& list, std::int32_t pos) { plain_delete(list, pos, std::int32_t{0}); }

void list_int_clear(list_int& list) {
  // Resetting the count is enough for integers, as old values lie beyond `list_size` until
  // overwritten.
  if (list.list_p) list.list_size = 0;
}

void list_int_destroy(list_int& list) {
  // Unlike the string list, a list never created also gets the warning.
  if (!list.list_p) {
    kx_output::write_terminal_line(kNotInUse);
    list.list_name.reset();
    return;
  }
  list.list_p.reset();
  list.list_name.reset();
}

}  // namespace kx_list_int

void kx_list_int::change_volume(list_int& list, std::int32_t newsize) {
  resize_storage(list, newsize, std::int32_t{0});
}

// ---- kx_list_ch32 -----------------------------------------------------------

namespace kx_list_ch32 {

list_ch32 create_list_ch32(std::int32_t volume, std::string_view lname) {
  list_ch32 l;
  const std::int32_t v = volume < 1 ? 1 : volume;
  l.list_p = std::make_shared<std::vector<name32*>>(static_cast<std::size_t>(v), nullptr);
  l.list_size = 0;
  // `list_vol` repeats the capacity in a field of its own, so whatever replaces the storage has to
  // update it too.
  l.list_vol = v;
  l.list_name = m_str::str(lname);
  return l;
}

std::int32_t list_ch32_size(const list_ch32& list) { return list.list_size; }

name32* list_ch32_get(const list_ch32& list, std::int32_t pos) { return plain_get(list, pos); }

name32* list_ch32_top(const list_ch32& list) { return plain_top(list); }

name32* list_ch32_pop(list_ch32& list) {
  name32* v = list_ch32_top(list);
  (*list.list_p)[static_cast<std::size_t>(list.list_size - 1)] = nullptr;
  --list.list_size;
  return v;
}

void list_ch32_set(list_ch32& list, name32* val, std::int32_t pos) { plain_set(list, val, pos); }

void list_ch32_append(list_ch32& list, name32* val) {
  require_created(list);
  append_item(list, val);
}

void list_ch32_insert(list_ch32& list, name32* val, std::int32_t pos) { plain_insert(list, val, pos); }

void list_ch32_delete(list_ch32& list, std::int32_t pos) { plain_delete(list, pos, static_cast<name32*>(nullptr)); }

void list_ch32_clear(list_ch32& list) {
  if (!list.list_p) return;
  // Goes over the whole capacity, not just the used slots, so no pointer to a caller's name
  // remains.
  for (auto& p : *list.list_p) p = nullptr;
  list.list_size = 0;
}

void list_ch32_destroy(list_ch32& list) {
  if (!list.list_p) {
    kx_output::write_terminal_line(kNotInUse);
    list.list_name.reset();
    return;
  }
  list.list_p.reset();
  // Returns the size and volume to their values before creation, so `require_created` refuses the
  // list on both of its tests.
  list.list_size = -1;
  list.list_vol = 0;
  list.list_name.reset();
}

}  // namespace kx_list_ch32

void kx_list_ch32::change_volume(list_ch32& list, std::int32_t newsize) {
  resize_storage(list, newsize, static_cast<name32*>(nullptr));
  // Read back from the new storage instead of taken from `newsize`, because a request below 1 is
  // raised to 1.
  list.list_vol = capacity(list);
}
