/*
 * Checks that apply() answers true whether the request is new, repeated, already released or
 * impossible, and that layer() hands calls to a replacement.
 */
#include "platform/power/power.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace plat::power;

TEST(KeepAwake, RequestIsHeldAndReleased) {
  // The test child stands in for the inhibitor program.
  auto l = make_inhibitor_layer(KX_TEST_CHILD, KX_TEST_CHILD);
  EXPECT_TRUE(l->apply(true));
  EXPECT_TRUE(l->apply(true));
  EXPECT_TRUE(l->apply(false));
  // Nothing is held any more here, and releasing again must still succeed.
  EXPECT_TRUE(l->apply(false));
}

TEST(KeepAwake, MissingInhibitorDoesNothing) {
  auto l = make_inhibitor_layer("/nonexistent/systemd-inhibit", "/nonexistent/sleep");
  EXPECT_TRUE(l->apply(true));
  EXPECT_TRUE(l->apply(false));
}

TEST(KeepAwake, TestsCanPutARecordingLayerInPlace) {
  struct recording : keep_awake_layer {
    std::vector<bool> calls;
    bool apply(bool on) override {
      calls.push_back(on);
      return true;
    }
  };
  auto r = std::make_shared<recording>();
  set_layer(r);
  layer().apply(true);
  layer().apply(false);
  EXPECT_EQ(r->calls, (std::vector<bool>{true, false}));
  // The layer is process-wide; without this, later tests would reach the recorder.
  set_layer(nullptr);
}

}  // namespace
