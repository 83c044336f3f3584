#include "gui/engine/bigjob.h"

#include "gui/main/app_test_support.h"

namespace {

using namespace runeng;

}  // namespace
