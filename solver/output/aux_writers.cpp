// The writers of aux_writers.h that are not built yet.
#include "solver/output/aux_writers.h"

#include "solver/model/model_stops.h"

void ngwrtbl(std::int32_t, std::int32_t, std::int32_t, rt::text_ref errmes) {
  model_stops::not_built("NGWRTBL", errmes);
}
