// Named, growable lists indexed from 1: strings (`kx_list_str`), 4-byte
// integers used as stacks (`kx_list_int`) and references to 32-character
// names that the caller owns (`kx_list_ch32`).
//
//   auto l = kx_list_str::create_list_str(20, "headers");
//   kx_list_str::list_str_append(l, m_str::str_from_line_char("XXCD"));
//   m_str::str first = kx_list_str::list_str_get(l, 1);
//
// A list is not created (size -1) until it receives the result of its create
// operation. Appending to a full list doubles its capacity; the list never
// shrinks. A list value is a handle: a copy shares the items of the list it
// was copied from. Misuse (a position out of range, a list not created) is a
// program defect and ends the run at once (exit code 4).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/m_str.h"

namespace kx_list_str {

struct list_item {
  m_str::str val;
};

struct list_str {
  // Item storage: its size is the capacity; entries above list_size are free.
  std::shared_ptr<std::vector<list_item>> list_p;
  std::int32_t list_size = -1;
  m_str::str list_name;
};

[[nodiscard]] list_str create_list_str(std::int32_t volume = 20, std::string_view lname = "UKNOWN");
std::int32_t list_str_size(const list_str& list);
// Capacity of the item storage (0 when there is none).
std::int32_t list_str_volume(const list_str& list);
m_str::str list_str_get(const list_str& list, std::int32_t pos);
// The last item; the empty string when the list is empty.
m_str::str list_str_top(const list_str& list);
m_str::str list_str_pop(list_str& list);
void list_str_set(list_str& list, const m_str::str& val, std::int32_t pos);
void list_str_append(list_str& list, const m_str::str& val);
void list_str_insert(list_str& list, const m_str::str& val, std::int32_t pos);
void list_str_delete(list_str& list, std::int32_t pos);
m_str::str join_list_str(const list_str& list, char separator);
void list_str_clear(list_str& list);
void list_str_destroy(list_str& list);
void change_volume(list_str& list, std::int32_t newsize);

}  // namespace kx_list_str

namespace kx_list_int {

struct list_int {
  std::shared_ptr<std::vector<std::int32_t>> list_p;
  std::int32_t list_size = -1;
  m_str::str list_name;
};

[[nodiscard]] list_int create_list_int(std::int32_t volume = 20, std::string_view lname = "UKNOWN");
std::int32_t list_int_size(const list_int& list);
std::int32_t list_int_volume(const list_int& list);
std::int32_t list_int_get(const list_int& list, std::int32_t pos);
std::int32_t list_int_top(const list_int& list);
std::int32_t list_int_pop(list_int& list);
void list_int_set(list_int& list, std::int32_t val, std::int32_t pos);
void list_int_append(list_int& list, std::int32_t val);
void list_int_insert(list_int& list, std::int32_t val, std::int32_t pos);
void list_int_delete(list_int& list, std::int32_t pos);
void list_int_clear(list_int& list);
void list_int_destroy(list_int& list);
void change_volume(list_int& list, std::int32_t newsize);

}  // namespace kx_list_int

namespace kx_list_ch32 {

using name32 = rt::ftext<32>;

struct list_ch32 {
  std::shared_ptr<std::vector<name32*>> list_p;  // the caller's names, never copied or freed
  std::int32_t list_size = -1;
  std::int32_t list_vol = 0;
  m_str::str list_name;
};

[[nodiscard]] list_ch32 create_list_ch32(std::int32_t volume = 20, std::string_view lname = "UKNOWN");
std::int32_t list_ch32_size(const list_ch32& list);
name32* list_ch32_get(const list_ch32& list, std::int32_t pos);
name32* list_ch32_top(const list_ch32& list);
name32* list_ch32_pop(list_ch32& list);
void list_ch32_set(list_ch32& list, name32* val, std::int32_t pos);
void list_ch32_append(list_ch32& list, name32* val);
void list_ch32_insert(list_ch32& list, name32* val, std::int32_t pos);
void list_ch32_delete(list_ch32& list, std::int32_t pos);
void list_ch32_clear(list_ch32& list);
void list_ch32_destroy(list_ch32& list);
void change_volume(list_ch32& list, std::int32_t newsize);

}  // namespace kx_list_ch32
