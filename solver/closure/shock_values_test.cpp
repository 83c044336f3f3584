#include "solver/closure/shock_values.h"

#include <gtest/gtest.h>
