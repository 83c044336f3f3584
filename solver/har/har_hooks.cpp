#include "solver/har/har_hooks.h"

#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/runctl/har_link.h"

namespace har_hooks {

void install() {
  har_link::hooks.create_har_file_index = read_header_methods::create_har_file_index;
  har_link::hooks.remove_har_file_index = har_files::remove_har_file_index;
}

}  // namespace har_hooks
