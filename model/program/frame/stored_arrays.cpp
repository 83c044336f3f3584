// The routines' arrays in the model's storage engine.
#include "model/program/frame/model_data.h"
#include "model/program/storage/storage_engine.h"

namespace frame {

void* stored_array_looked_up(char kind, std::int32_t number) {
  namespace st = model_program::storage;
  const st::family f = kind == 'v' ? st::family::variable : kind == 'u' ? st::family::update : st::family::coefficient;
  st::array* a = st::state.installed ? st::find(f, number) : nullptr;
  if (a == nullptr || !a->allocated) return nullptr;
  if (a->k != (kind == 'i' ? st::kind::i4 : st::kind::r4)) return nullptr;
  // An array over an empty set has no elements but is there.
  static float empty_real = 0.0f;
  static std::int32_t empty_int = 0;
  if (a->size() == 0) return kind == 'i' ? static_cast<void*>(&empty_int) : static_cast<void*>(&empty_real);
  return a->data();
}

}  // namespace frame
