#include "solver/output/data_work_file.h"

#include "solver/model/model_stops.h"

void ngwdwk(std::int32_t, bool, std::int32_t, rt::text_ref errmes) { model_stops::not_built("NGWDWK", errmes); }
