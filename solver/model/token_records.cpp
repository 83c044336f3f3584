// Record-level reads and writes of the direct-access work files.
#include "solver/model/token_records.h"

#include <cstddef>
#include <span>

#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"

void nbgtrc(std::int32_t unit, std::int64_t recno, rt::text_ref record, rt::text_ref errmes) {
  auto st = rt::direct_read(unit, recno, std::as_writable_bytes(std::span<char>(record.data(), record.size())));
  if (st.ok()) return;
  termination::error_stop("NBGTRC", errmes.view(), termination::read_err_id, st.code, unit);
  rt::end_process(rt::kExitError);
}

void nbptrc(std::int32_t unit, std::int64_t recno, std::string_view record, rt::text_ref errmes) {
  auto st = rt::direct_write(unit, recno, rt::as_record_bytes(record));
  if (st.ok()) return;
  termination::error_stop("NBPTRC", errmes.view(), termination::write_err_id, st.code, unit);
  rt::end_process(rt::kExitError);
}
