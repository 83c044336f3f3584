/*
 * Sorts the registry's blocks into phases and packs them, with the program's identity and storage
 * layout, into one description built on first use. Block pointers flow from the registry through
 * order_blocks, which groups them by family and number, then through entries, which turns each
 * list into plain function pointers. The description takes those lists, and later calls return the
 * same object.
 */
#include "model/voskuv7-dv/program_description.h"

#include <algorithm>

#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/storage_layout.h"

namespace voskuv7_dv {

std::int32_t block_number(std::string_view name) {
  // The length test bounds the number at 99999, so the sum below cannot overflow.
  if (name.size() != 6 || name[0] != 'm') return -1;
  std::int32_t n = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The lists point at the registry's own rows, so those rows must outlive the result.
block_order order_blocks(const frame::model_routines& registry) {
  block_order o;
  for (const frame::block_info& b : registry.blocks) {
    switch (b.fam()) {
      case frame::family::formula:
        (block_number(b.name) <= kLastOwnFormulaBlock ? o.formulas : o.condensations).push_back(&b);
        break;
      case frame::family::submatrix:
        o.submatrices.push_back(&b);
        break;
      case frame::family::backsolve:
        o.backsolves.push_back(&b);
        break;
      case frame::family::update:
        o.updates.push_back(&b);
        break;
    }
  }
  const auto by_number = [](const frame::block_info* a, const frame::block_info* b) {
    return block_number(a->name) < block_number(b->name);
  };
  for (auto* list : {&o.formulas, &o.condensations, &o.submatrices, &o.backsolves, &o.updates}) {
    // Blocks with equal numbers keep their registry order.
    std::stable_sort(list->begin(), list->end(), by_number);
  }
  // The count serves as a position only because the list is sorted: m00001, m00017, m00018 gives
  // 2, so two blocks run before the completion.
  o.completion_after = static_cast<std::size_t>(
      std::count_if(o.formulas.begin(), o.formulas.end(),
                    [](const frame::block_info* b) { return block_number(b->name) <= kCompletionAfterBlock; }));
  return o;
}

namespace {

// The entry points of a list of blocks, through the family's member.
template <class Fn>
std::vector<Fn> entries(const std::vector<const frame::block_info*>& blocks, Fn frame::block_fn::*member) {
  std::vector<Fn> v;
  v.reserve(blocks.size());
  // Order is kept, so a position in the block list, such as completion_after, also holds in the
  // entry list.
  for (const frame::block_info* b : blocks) v.push_back(b->run.*member);
  return v;
}

}  // namespace

const model_program::model_description& program_description() {
  static const model_program::model_description d = [] {
    model_program::model_description m;
    m.identity = "<voskuv7-dv 19-FEB-2025 (a Nimro-generated program)>";
    m.auxiliary_stem = "voskuv7-dv";
    m.program_name = "NGPROG";
    m.program_version = 41000;
    m.axs_version = 62;
    m.creation_time = "at 09:50:17 on 19-FEB-2025";
    m.install_folder = "/kxng";
    // The numbers the storage was built for are those of the layout itself,
    // so that the check of the tables against them cannot drift from it.
    m.storage_layout = &storage_layout();
    // Reads through the pointer set just above, which must come first.
    m.layout_coefficients = m.storage_layout->coefficients;
    m.layout_variables = m.storage_layout->variables;
    // Every block of the registry, in the order a pass calls it; the
    // closure and the shocks are completed after m00017.
    static const block_order order = order_blocks(routines());
    // Static storage keeps these vectors alive after the lambda returns.
    static const auto formulas = entries(order.formulas, &frame::block_fn::formula);
    // Condensation blocks belong to the formula family too, split off by number alone, hence the
    // same member.
    static const auto condensations = entries(order.condensations, &frame::block_fn::formula);
    static const auto submatrices = entries(order.submatrices, &frame::block_fn::submatrix);
    static const auto backsolves = entries(order.backsolves, &frame::block_fn::backsolve);
    static const auto updates = entries(order.updates, &frame::block_fn::update);
    m.formula_blocks = formulas;
    m.completion_after = order.completion_after;
    m.condensation_blocks = condensations;
    m.submatrix_blocks = submatrices;
    m.backsolve_blocks = backsolves;
    m.update_blocks = updates;
    return m;
  }();
  return d;
}

}  // namespace voskuv7_dv
