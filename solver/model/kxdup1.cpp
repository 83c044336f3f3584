// The name hash table: allocation, the hash of a name, and the probe.
#include "solver/model/kxdup1.h"

#include <algorithm>
#include <string>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/base/model_stops.h"

namespace kxdup1 {

namespace {

// Must not return: kxhashpr goes on to use the slot or number it has just checked.
[[noreturn]] void probe_stop(std::string_view message, rt::text_ref errmes) {
  model_stops::stop("KXHashPr", errmes, message, termination::kInternalError);
}

// `text` cut or blank-padded to `length` characters, upper-cased on request.
std::string compare_form(std::string_view text, std::size_t length, bool upper) {
  // With length 12, "Food" becomes "FOOD" and eight blanks when upper-cased. Only the letters a to
  // z change; other bytes stay as they are.
  std::string out(length, ' ');
  std::copy_n(text.begin(), std::min(length, text.size()), out.begin());
  if (upper) {
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

}  // namespace

void allhst(std::string_view action, std::int32_t n1, rt::text_ref errmes) {
  constexpr std::string_view routine = "ALLHST";
  const auto act = alloc_protocol::parse_action(action);
  // "d" goes on to the allocation below, so it replaces the table and loses its entries; an action
  // other than "p" or "d" stops.
  if (act == alloc_protocol::action::d) {
    alloc_protocol::free_or_stop(routine, hashtable, errmes);
    lenhashtable = 0;
  } else if (act != alloc_protocol::action::p) {
    alloc_protocol::unexpected_action(routine);
  }
  // At least one slot, so that slot 1, the hash for a table size of 0, exists.
  const std::int32_t n = std::max(n1, 1);
  alloc_protocol::allocate_or_stop(routine, hashtable, n, errmes);
  lenhashtable = n;
  hashtable.fill(-1);
}

void dallhst(rt::text_ref) {
  if (hashtable.allocated()) hashtable.deallocate();
  lenhashtable = 0;
}

void kxelfhsh(std::string_view value, std::int32_t tablesize, std::int32_t& hash, rt::text_ref) {
  // The ELF hash of the characters taken from the last non-blank one back
  // to the first, so that trailing blanks never change the slot.
  const std::size_t n = rt::len_trim(value);
  std::uint32_t h = 0;
  // "ABC" is taken as C, B, A: 67, then 67 * 16 + 66 = 1138, then 1138 * 16 + 65 = 18273. For 36
  // slots that gives 21 + 1 = 22.
  for (std::size_t i = n; i > 0; --i) {
    h = (h << 4) + static_cast<unsigned char>(value[i - 1]);
    // The top four bits are folded into bits 4 to 7 and then cleared, which keeps h below 2**28
    // and the next shift within 32 bits.
    const std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  hash = static_cast<std::int32_t>(h % static_cast<std::uint32_t>(std::max(tablesize, 1))) + 1;
}

void kxhashpr(std::string_view s, rt::text_array_view theset, std::int32_t sizset, std::int32_t lenstring,
              std::int32_t lenstringstocheck, bool ignorecase, rt::farray_view<std::int32_t, 1> table,
              std::int32_t sizhash, std::int32_t& pos, std::int32_t& stat, std::int32_t& skips,
              rt::text_ref errmes) {
  const auto length = static_cast<std::size_t>(std::max(lenstringstocheck, 0));
  // The sought name is hashed in its compared form, so names equal under the same length and case
  // rule start at the same slot.
  const std::string sought = compare_form(s, length, ignorecase);
  // Returns before the table is touched, so it need not be allocated.
  if (sizset == 0) {
    stat = 0;
    pos = 1;
    return;
  }
  std::int32_t i = 0;
  kxelfhsh(sought, sizhash, i, errmes);
  const std::int32_t first = i;
  const auto elem_len = static_cast<std::size_t>(std::max(lenstring, 0));
  for (;;) {
    if (i < 1 || i > sizhash || i > table.size()) probe_stop("E-Inx out of range", errmes);
    const std::int32_t q = table(i);
    // A free slot ends the search, because an equal name would have been stored no later than here
    // on this path.
    if (q == -1) {
      pos = i;
      stat = 0;
      return;
    }
    // A slot can only hold a number of the list; anything else means the
    // table was not filled from this list.
    if (q < 1 || q > sizhash || q > theset.size()) probe_stop("E-Q out of range", errmes);
    const std::string_view entry = theset(q).view();
    if (compare_form(entry.substr(0, std::min(elem_len, entry.size())), length, ignorecase) == sought) {
      pos = q;
      stat = 1;
      return;
    }
    // Moves on one slot and wraps: in a table of 5, slot 5 is followed by 1. Coming back to the
    // first slot means that all were taken by other names.
    i = i == sizhash ? 1 : i + 1;
    if (i == first) probe_stop("E-Hash table full", errmes);
    // Added to the caller's value and never reset here, so a caller can total several probes.
    ++skips;
  }
}

void alldup1(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  constexpr std::string_view routine = "ALLDUP1";
  const auto act = alloc_protocol::parse_action(action);
  // Checked here so that "p" and "d" are the only actions passed on to keeping_resize.
  if (act != alloc_protocol::action::p && act != alloc_protocol::action::d) alloc_protocol::unexpected_action(routine);
  std::int32_t capacity = dimdupteststrings;
  alloc_protocol::keeping_resize(routine, action, desval, desval, capacity, errmes, dupteststrings);
  dimdupteststrings = desval;
}

void dalldup1(rt::text_ref) {
  if (dupteststrings.allocated()) dupteststrings.deallocate();
}

void kxedp1(rt::text_ref errmes) {
  dallhst(errmes);
  dalldup1(errmes);
}

}  // namespace kxdup1

void kxdup1::reset_state() {
  hashtable.deallocate();
  lenhashtable = 0;
  dupteststrings.deallocate();
  dimdupteststrings = 0;
}
