// The calls the file layer and the dialogue make of the layers above them
// reach the routines of those layers in a program that links the solver:
// each layer registers its own in the table of registered calls, and an entry left
// empty would make the opener take a Header Array file for a plain one, a
// message lose its manual section or an arithmetic failure skip its report.
#include <gtest/gtest.h>

#include "solver/base/registered_calls.h"
#include "solver/har/creation_information.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/ngier.h"

namespace {

TEST(RegisteredCalls, EachEntryIsTheRoutineOfItsLayer) {
  const termination::registered_calls& c = termination::registered();
  EXPECT_EQ(c.identify_header_array, &setishaifmaybe);
  EXPECT_EQ(c.index_header_array, &read_header_methods::create_har_file_index);
  EXPECT_EQ(c.forget_header_array, &har_files::remove_har_file_index);
  EXPECT_EQ(c.creation_report, &rcrepw);
  EXPECT_EQ(c.manual_reference, &kxmanref::manreftt);
  EXPECT_EQ(c.manual_reference_lines, &kxmanref::manrefr2l);
  EXPECT_EQ(c.arithmetic_error_report, &ngier);
}

}  // namespace
