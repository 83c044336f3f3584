#include "solver/sim/ngface.h"

void ngface(std::string_view, char, std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t,
            std::span<const std::int32_t>, std::span<const std::int32_t>, rt::text_ref) {}
