/*
 * Points the file layer's hooks at the routines that do the work, by plain assignment, so a second
 * call merely stores the same values.
 */
#include "solver/har/har_hooks.h"

#include "solver/har/creation_information.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/har/kxdphs.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/har_link.h"

namespace har_hooks {

void install() {
  har_link::hooks.create_har_file_index = read_header_methods::create_har_file_index;
  har_link::hooks.remove_har_file_index = har_files::remove_har_file_index;
  har_link::hooks.setishaifmaybe = setishaifmaybe;
  har_link::hooks.rcrepw_header = rcrepw_header;
  // The hook passes only `errmes`; `fat` and `occ` are locals dropped after the call.
  har_link::hooks.duplicate_headers_at_end = [](rt::text_ref errmes) {
    rt::ftext<1> fat, occ;
    kxdphs("m", fat, occ, 0, errmes);
  };
}

}  // namespace har_hooks
