/*
 * Exercises the two hash dictionaries through their public functions: case folding of keys, table
 * growth, listing order, and the texts and exit code that misuse produces. Calls expected to end
 * the run go through `exit_code_of`, while a `fresh_run` gives access to the text written. Bucket
 * counts and messages are literals here, so a change of the load limit or of a wording in the
 * dictionary code must be matched.
 */
#include "solver/base/kx_dict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
namespace d = kx_dict_str_int;

TEST(KxDictStrIntTest, KeysFoldCaseButKeepTheirFirstSpelling) {
  auto dict = d::create_dict();
  d::dict_str_int_set(dict, "Routine", 1);
  d::dict_str_int_set(dict, "ROUTINE", 2);
  EXPECT_EQ(d::dict_str_int_size(dict), 1);
  EXPECT_TRUE(d::dict_str_int_haskey(dict, "routine"));
  EXPECT_EQ(d::dict_str_int_get(dict, "routine"), 2);
  std::vector<d::str_int_key_val> items;
  d::dict_str_int_items(dict, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key.view(), "Routine");

  EXPECT_FALSE(d::dict_str_int_haskey(dict, "Routine "));  // a trailing blank makes another key
  EXPECT_EQ(d::dict_str_int_get(dict, "absent", 9), 9);
  // The size is still 1 because a get with a default must not add the absent key.
  EXPECT_EQ(d::dict_str_int_size(dict), 1);
  d::dict_str_int_del(dict, "absent");
  EXPECT_EQ(d::dict_str_int_size(dict), 1);
  d::dict_str_int_del(dict, "ROUTINE");
  EXPECT_FALSE(d::dict_str_int_haskey(dict, "Routine"));
  EXPECT_EQ(d::dict_str_int_size(dict), 0);
  // `items` still holds the pair from the first listing, so an empty result shows that a listing
  // replaces the old content.
  d::dict_str_int_items(dict, items);
  EXPECT_TRUE(items.empty());
}

TEST(KxDictStrIntTest, GrowsAtTwoThirdsLoad) {
  auto dict = d::create_dict(25, "grow");
  // The load is tested before each add: key17 sees 16/25 = 0.64 and the table stays, key18 sees
  // 17/25 = 0.68, above 0.666, and doubles it. Likewise key34 sees 33/50 = 0.66 and key35 sees
  // 34/50 = 0.68.
  for (int k = 1; k <= 17; ++k) d::dict_str_int_set(dict, "key" + std::to_string(k), k);
  EXPECT_EQ(d::dict_str_int_volume(dict), 25);
  d::dict_str_int_set(dict, "key18", 18);
  EXPECT_EQ(d::dict_str_int_volume(dict), 50);
  for (int k = 19; k <= 34; ++k) d::dict_str_int_set(dict, "key" + std::to_string(k), k);
  EXPECT_EQ(d::dict_str_int_volume(dict), 50);
  d::dict_str_int_set(dict, "key35", 35);
  EXPECT_EQ(d::dict_str_int_volume(dict), 100);
  for (int k = 1; k <= 35; ++k) EXPECT_EQ(d::dict_str_int_get(dict, "KEY" + std::to_string(k)), k);
  std::vector<d::str_int_key_val> items;
  d::dict_str_int_items(dict, items);
  ASSERT_EQ(items.size(), 35u);
  // Items follow the buckets, and within a bucket the most recent key first.
  std::int64_t last_bucket = -1;
  // The divisor 100 must equal the bucket count reached above, or the computed buckets would not
  // match the listing order.
  for (const auto& kv : items) {
    std::int64_t b = m_str::joaat_hash_str(kv.key) % 100;
    EXPECT_GE(b, last_bucket);
    last_bucket = b;
  }
}

TEST(KxDictStrIntTest, MisuseStops) {
  fresh_run run;
  auto dict = d::create_dict(5, "WARNINGS");
  EXPECT_EQ(exit_code_of([&] { d::dict_str_int_get(dict, "nokey"); }), 4);
  EXPECT_EQ(run.out(), " KEY ERROR: nokey\n");
  EXPECT_EQ(run.err(),
            "STOP ERROR: key not in dict, check before use with the haskey function or provide default\n");

  run.clear();
  d::dict_str_int never;
  std::vector<d::str_int_key_val> items;
  EXPECT_EQ(exit_code_of([&] { d::dict_str_int_items(never, items); }), 4);
  EXPECT_EQ(run.err(), "STOP ERROR: dict is not initialized\n");

  run.clear();
  d::dict_str_int_destroy(dict);
  EXPECT_EQ(run.out(), "");
  auto again = d::create_dict(5, "twice");
  d::dict_str_int_destroy(again);
  // Destroying a dictionary also clears its name, so the name is set again for the second destroy
  // to have one to print.
  again.dict_name = m_str::str_from_line_char("twice");
  d::dict_str_int_destroy(again);
  EXPECT_EQ(run.out(), " Check the code. Tried to destroy twice but it did not exist\n");
}

TEST(KxDictIvecIvecTest, VectorsAsKeysAndValues) {
  fresh_run run;
  namespace v = kx_dict_ivec_ivec;
  auto dict = v::create_dict(2, 4, 25, "routine_to_id");
  const std::int32_t k1[] = {1, 2}, k2[] = {2, 1};
  const std::int32_t v1[] = {1, 2, 3, 4};
  v::dict_ivec_ivec_set(dict, k1, v1);
  EXPECT_THAT(v::dict_ivec_ivec_get(dict, k1), testing::ElementsAre(1, 2, 3, 4));
  EXPECT_FALSE(v::dict_ivec_ivec_haskey(dict, k2));
  // The single default fills a vector of the value dimension, here four zeros.
  EXPECT_THAT(v::dict_ivec_ivec_get(dict, k2, 0), testing::ElementsAre(0, 0, 0, 0));
  std::vector<v::ivec_ivec_key_val> items;
  v::dict_ivec_ivec_items(dict, items);
  EXPECT_EQ(run.out(), "                    1\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_THAT(items[0].key, testing::ElementsAre(1, 2));
  EXPECT_EQ(v::joaat_hash(std::span<const std::int32_t>()), 0);
  // The same elements in another order must hash differently.
  EXPECT_NE(v::joaat_hash(k1), v::joaat_hash(k2));
}

}  // namespace
