// The library's model tables made from a layout, for the storage tests.
#include "model/program/storage/storage_test_model.h"

#include <string>

#include "model/program/storage/storage_engine.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/ngincf.h"

namespace storage_test {

namespace t = nbngcom1;
using model_program::extent;
using model_program::shape;

namespace {

// The library's argument sets of a shape.
std::vector<std::int32_t> argument_sets(const shape& s, std::vector<std::int32_t>& sizes) {
  std::vector<std::int32_t> sets;
  // Only a rank 1 shape counts as a single value; a fixed 1 among several dimensions gets a set of
  // size 1 below.
  if (s.rank() == 1 && s.dims[0].set == 0 && s.dims[0].fixed == 1 && s.dims[0].built_for == 0) return sets;
  for (const extent& e : s.dims) {
    if (e.set > 0) {
      sets.push_back(e.set);
    } else if (e.built_for > 0) {
      sets.push_back(e.built_for);
    } else {
      // The size goes in first, so that the new length is the 1-based number of the added set:
      // with sizes {4, 3, 2}, fixed(8) becomes set 4 of size 8. Equal extents do not share a set,
      // nor do two numbers of one row.
      sizes.push_back(e.fixed);
      sets.push_back(static_cast<std::int32_t>(sizes.size()));
    }
  }
  return sets;
}

}  // namespace

tables::tables(const model_program::layout& l, const std::vector<std::int32_t>& given) {
  ngcallbacks::reset_state();
  model_program::storage::reset_state();
  ngbas1::usedoublec = ngbas1::usedoubleu = ngbas1::usedoublev = false;
  ngincf = {1, 0.0F};

  std::vector<std::int32_t> sizes = given;
  // A null pointer marks a number without an array. The others point into the rows of `l`, and row
  // numbers must lie in 1..coefficients or 1..variables, since n - 1 is used as the index.
  std::vector<const shape*> cs(static_cast<std::size_t>(l.coefficients), nullptr), vc(static_cast<std::size_t>(l.variables), nullptr);
  for (const auto& r : l.coefficient_rows)
    for (auto n : r.numbers) cs[static_cast<std::size_t>(n - 1)] = &r.s;
  for (const auto& r : l.variable_rows)
    for (auto n : r.numbers) vc[static_cast<std::size_t>(n - 1)] = &r.s;
  std::vector<std::vector<std::int32_t>> csets(cs.size()), vsets(vc.size());
  // Coefficients come before variables, so the sets added for their fixed extents get the lower
  // numbers.
  for (std::size_t n = 0; n < cs.size(); ++n)
    if (cs[n]) csets[n] = argument_sets(*cs[n], sizes);
  for (std::size_t n = 0; n < vc.size(); ++n)
    if (vc[n]) vsets[n] = argument_sets(*vc[n], sizes);

  // Sets (sets that a fixed extent stands for may lie past the given ones).
  std::int32_t nst = static_cast<std::int32_t>(sizes.size());
  // With three sizes and fixed(8, 21) the count rises to 21.
  for (const auto& v : {csets, vsets})
    for (const auto& s : v)
      for (auto k : s) nst = std::max(nst, k);
  nst = std::max(nst, 1);
  t::numst = t::mmnst = nst;
  t::ssz.allocate(nst);
  t::stnam.allocate(nst);
  for (std::int32_t k = 1; k <= nst; ++k) {
    // Sets that are only named, 4 to 21 in that case, hold -1 until size_set gives them a size.
    t::ssz(k) = k <= static_cast<std::int32_t>(sizes.size()) ? sizes[static_cast<std::size_t>(k - 1)] : -1;
    t::stnam(k) = "SET" + std::to_string(k);
  }

  // Coefficients.
  const std::int32_t ncs = std::max(l.coefficients, 1);
  t::allcs(ncs, errmes);
  t::numcs = l.coefficients;
  std::vector<std::int32_t> pool;
  for (std::int32_t n = 1; n <= l.coefficients; ++n) {
    const shape* s = cs[static_cast<std::size_t>(n - 1)];
    const auto& sets = csets[static_cast<std::size_t>(n - 1)];
    t::csnam(n) = "C" + std::to_string(n);
    // A number in no row becomes a character coefficient of length 4.
    t::cstp(n) = !s ? 's' : s->type == model_program::element::int4 ? 'i' : 'r';
    t::cschlen(n) = s ? 0 : 4;
    t::csnind(n) = static_cast<std::int32_t>(sets.size());
    // Positions in the pool are 1-based: after a first coefficient with two sets, the second
    // starts at 3.
    t::csstnp(n) = static_cast<std::int32_t>(pool.size()) + 1;
    t::cspostsim(n) = 'n';
    t::csiufm(n) = 'n';
    pool.insert(pool.end(), sets.begin(), sets.end());
  }
  // Has to follow the loop above, which sets every mark to 'n'.
  for (std::int32_t n : l.updated) t::csiufm(n) = 'y';
  t::csstn.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(pool.size()), 1));
  for (std::size_t k = 0; k < pool.size(); ++k) t::csstn(static_cast<std::int64_t>(k + 1)) = pool[k];

  // Variables.
  t::allvc(std::max(l.variables, 1), errmes);
  t::numvc = l.variables;
  std::vector<std::int32_t> vpool;
  for (std::int32_t n = 1; n <= l.variables; ++n) {
    const auto& sets = vsets[static_cast<std::size_t>(n - 1)];
    t::vcnam(n) = "V" + std::to_string(n);
    t::vcnind(n) = static_cast<std::int32_t>(sets.size());
    t::vcstnp(n) = static_cast<std::int32_t>(vpool.size()) + 1;
    vpool.insert(vpool.end(), sets.begin(), sets.end());
  }
  t::vcstn.allocate(std::max<std::int64_t>(static_cast<std::int64_t>(vpool.size()), 1));
  for (std::size_t k = 0; k < vpool.size(); ++k) t::vcstn(static_cast<std::int64_t>(k + 1)) = vpool[k];

  model_program::install_storage(l);
}

// Extents are read at allocation, so call this before allocating the arrays that are to have the
// new size.
void size_set(std::int32_t k, std::int32_t n) { t::ssz(k) = n; }

}  // namespace storage_test
