#include "solver/model/cnd_work_file.h"

#include <stdexcept>
#include <string>

#include "solver/base/termination.h"
#include "solver/model/components/opptr.h"
#include "solver/model/ngmemwf.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"

std::int32_t read_cnd_list(std::string_view rname, std::string_view header, std::string_view count_name,
                           std::int32_t open_code, std::int32_t numbvc, rt::farray_view<std::int32_t, 1> bvcncp,
                           rt::farray_view<std::int32_t, 1> cmp, rt::farray_view<std::int32_t, 1> list,
                           rt::text_ref errmes) {
  return read_cnd_list(ngmemwf::cndwkfil.trimmed(), rname, header, count_name, open_code, numbvc, bvcncp, cmp, list,
                       errmes);
}

std::int32_t read_cnd_list(std::string_view file, std::string_view rname, std::string_view header,
                           std::string_view count_name, std::int32_t open_code, std::int32_t numbvc,
                           rt::farray_view<std::int32_t, 1> bvcncp, rt::farray_view<std::int32_t, 1> cmp,
                           rt::farray_view<std::int32_t, 1> list, rt::text_ref errmes) {
  std::int32_t un = 0;
  kxuni2("new", un, "CNDWKU", errmes);
  bool ok = false;
  opflpn(un, file, "old", "header", ok, errmes);
  if (!ok) {
    const std::string message = "E-Unable to open CND Work file";
    errmes = message;
    termination::error_stop(rname, message, open_code);
    throw std::logic_error("error_stop returned");
  }
  std::int32_t found = 0;
  rptrd(un, header, true, "ha", numbvc, bvcncp, cmp, found, list.size(), count_name, list, errmes);
  clseq(un, "keep", errmes);
  kxunit("end", un, errmes);
  return found;
}
