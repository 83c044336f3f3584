/*
 * Checks the header model largely through reference counts: an object starts at 1, and the count
 * must rise and fall with each dictionary entry or handle that holds it. The dictionary tests
 * cover key matching, iteration order, growth and clearing, and end with a header dictionary
 * nested in the module index. The model tests cover friend lookup, copies, dimension matching and
 * the sparse decision. Handles are given back by explicit release calls, so a test that leaves one
 * out keeps its object alive.
 */
#include "solver/har/header_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using testing::ElementsAre;
using namespace header_info_types;
using namespace header_index_types;
using namespace m_dict_str_header_info;

m_str::str S(std::string_view s) { return m_str::str(s); }

std::vector<std::string> keys_of(const dict_str_header_info& d) {
  std::vector<m_str::str> k;
  dict_str_header_info_keys(d, k);
  std::vector<std::string> out;
  for (auto& s : k) out.push_back(s.chars());
  return out;
}

// A fresh sub-header held only by the test.
header_info fresh(std::string_view role = "") {
  // The returned handle carries the single reference made by `header_info_init`; the caller must
  // release it. Counts in the tests therefore start at 1.
  header_info h;
  header_info_init(h);
  h->role = S(role);
  return h;
}

TEST(Dictionaries, KeysIgnoreCaseButNotTrailingBlanks) {
  fresh_run run;
  dict_str_header_info d;
  dict_str_header_info_init(d, 14, "HinfoDict");
  header_info a = fresh("A"), b = fresh("B"), got;
  dict_str_header_info_set(d, S("DATA"), a);
  // "data" matches the stored "DATA": the value is replaced, while the key keeps the spelling of
  // its first insertion.
  dict_str_header_info_set(d, S("data"), b);
  EXPECT_EQ(keys_of(d), std::vector<std::string>{"DATA"});
  EXPECT_EQ(a->ref_count, 1);  // replaced: the dictionary let it go
  EXPECT_EQ(b->ref_count, 2);
  dict_str_header_info_get(d, S("Data"), got);
  EXPECT_EQ(got, b);
  EXPECT_FALSE(dict_str_header_info_haskey(d, S("DATA ")));
  dict_str_header_info_get(d, S("none"), got);  // absent: the handle drops what it held
  EXPECT_FALSE(got);
  EXPECT_EQ(b->ref_count, 2);
  dict_str_header_info_set(d, S("DATA"), b);  // the value it already holds
  EXPECT_EQ(b->ref_count, 2);
  // Deleting a key that is not there must neither stop the run nor change the size.
  dict_str_header_info_del(d, S("absent"));
  EXPECT_EQ(dict_str_header_info_size(d), 1);
  dict_str_header_info_release(d);
  EXPECT_FALSE(d);
  EXPECT_EQ(b->ref_count, 1);
  header_info_release(a);
  header_info_release(b);
}

TEST(Dictionaries, UnorderedIterationFollowsBucketsAndGrowth) {
  fresh_run run;
  dict_str_header_info d;
  dict_str_header_info_init(d, 14, "HinfoDict");
  header_info h = fresh();
  std::vector<std::string> names;
  // The same sub-header goes in under "0001" to "0011". Ten items fit in 14 buckets; the eleventh
  // doubles them to 28.
  for (int i = 1; i <= 11; ++i) {
    names.push_back(m_str::str_from_int(i, "I4.4").chars());
    dict_str_header_info_set(d, S(names.back()), h);
    EXPECT_EQ(ops::bucket_count(d), i <= 10 ? 14u : 28u) << i;
  }
  // Expected order: bucket by bucket (hash mod 28), newest first within a
  // bucket; after growth the items moved in old-bucket order.
  std::vector<std::vector<std::string>> old_buckets(14), new_buckets(28);
  // Rebuilds the state just before growth: ten names, each put at the front of its bucket because
  // a new item heads its chain.
  for (int i = 0; i < 10; ++i) {
    auto hsh = m_str::joaat_hash_str(S(names[i]));
    old_buckets[hsh % 14].insert(old_buckets[hsh % 14].begin(), names[i]);
  }
  // Replays the move into 28 buckets. Inserting at the front again reverses items that share both
  // their old and their new bucket, so the order depends on this second pass and cannot be had
  // from the final hashes alone.
  for (auto& b : old_buckets)
    for (auto& k : b) {
      auto hsh = m_str::joaat_hash_str(S(k));
      new_buckets[hsh % 28].insert(new_buckets[hsh % 28].begin(), k);
    }
  // The eleventh name comes last because the buckets grow before it is inserted; it therefore
  // stands ahead of moved items in its bucket.
  auto hsh = m_str::joaat_hash_str(S(names[10]));
  new_buckets[hsh % 28].insert(new_buckets[hsh % 28].begin(), names[10]);
  std::vector<std::string> expect;
  for (auto& b : new_buckets) expect.insert(expect.end(), b.begin(), b.end());
  EXPECT_EQ(keys_of(d), expect);
  // Eleven dictionary entries plus the test's own handle make 12.
  EXPECT_EQ(h->ref_count, 12);

  // The item list holds references of its own, 11 more for a total of 23, so it must be given back
  // with `items_release` or the sub-header would never be freed.
  std::vector<str_header_info_key_val> kv;
  dict_str_header_info_items(d, kv);
  EXPECT_EQ(h->ref_count, 23);
  dict_str_header_info_items_release(kv);
  EXPECT_EQ(h->ref_count, 12);
  dict_str_header_info_clear(d);
  EXPECT_EQ(dict_str_header_info_size(d), 0);
  EXPECT_EQ(h->ref_count, 1);
  // A cleared dictionary is still initialised and takes new items, unlike a released one, whose
  // handle is empty.
  dict_str_header_info_set(d, S("0001"), h);
  EXPECT_EQ(keys_of(d), std::vector<std::string>{"0001"});
  dict_str_header_info_release(d);
  header_info_release(h);
}

TEST(Dictionaries, DefaultDictionaryGrowsAtItsEighteenthItem) {
  fresh_run run;
  dict_str_header_info d;
  dict_str_header_info_init(d);
  header_info h = fresh();
  for (int i = 1; i <= 18; ++i) {
    // With the default 25 buckets, 17 items fit and the eighteenth doubles them to 50.
    dict_str_header_info_set(d, m_str::str_from_int(i), h);
    EXPECT_EQ(ops::bucket_count(d), i <= 17 ? 25u : 50u) << i;
  }
  dict_str_header_info_release(d);
  header_info_release(h);
}

TEST(Dictionaries, OrderedKeepsInsertionOrderThroughReplaceAndDelete) {
  fresh_run run;
  namespace hx = m_dict_str_header_index;
  hx::dict_str_header_index d;
  hx::ops::init(d, 20, "HINDEX", true);
  header_index h;
  header_index_init(h);
  for (auto k : {"ZZ", "AA", "MM"}) hx::ops::set(d, S(k), h);
  // Replacing through another letter case must leave the entry in second place, not move it to the
  // end.
  hx::ops::set(d, S("aa"), h);
  // The deletions take the last entry, then the first, then the sole remaining one, so both ends
  // of the order chain have to be mended.
  hx::ops::del(d, S("MM"));
  std::vector<m_str::str> k;
  hx::ops::keys(d, k);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].chars(), "ZZ");
  EXPECT_EQ(k[1].chars(), "AA");
  hx::ops::del(d, S("ZZ"));
  hx::ops::del(d, S("AA"));
  k.clear();
  hx::ops::keys(d, k);
  EXPECT_TRUE(k.empty());
  // Inserting after the dictionary was emptied one by one shows that no link to a deleted entry
  // survived: "NEW" has to become the first entry and "NXT" its successor.
  hx::ops::set(d, S("NEW"), h);
  hx::ops::set(d, S("NXT"), h);
  k.clear();
  hx::ops::keys(d, k);
  EXPECT_EQ(k[0].chars(), "NEW");
  EXPECT_EQ(k[1].chars(), "NXT");
  // The module index holds the file's dictionary; dropping it frees the header graph.
  m_dict_str_dict_str_header_index::dict_str_dict_str_header_index index;
  m_dict_str_dict_str_header_index::ops::init(index);
  m_dict_str_dict_str_header_index::ops::set(index, S("61"), d);
  m_dict_str_header_index::ops::release(d);
  // The test's handle, "NEW" and "NXT" make 3. The index is now the sole holder of the file's
  // dictionary, so releasing it drops two of them.
  EXPECT_EQ(h->ref_count, 3);
  m_dict_str_dict_str_header_index::ops::release(index);
  EXPECT_EQ(h->ref_count, 1);
  header_index_release(h);
}

TEST(Dictionaries, UninitialisedDictionaryStops) {
  fresh_run run;
  dict_str_header_info d;
  dict_str_header_info_init(d);
  // Imitates a dictionary without buckets. The flag is set back below so that the release meets
  // the dictionary in its normal state.
  d->has_buckets = false;
  std::vector<m_str::str> k;
  EXPECT_NE(exit_code_of([&] { dict_str_header_info_keys(d, k); }), -1);
  EXPECT_THAT(run.out() + run.err(), testing::HasSubstr("ERROR: dict is not initialized"));
  d->has_buckets = true;
  dict_str_header_info_release(d);
}

TEST(HeaderModel, RetainIntoTheSameHandleKeepsTheObject) {
  fresh_run run;
  header_index h;
  header_index_init(h);
  header_index_retain(h, h);  // its only holder: must not be freed first
  ASSERT_TRUE(h);
  EXPECT_EQ(h->ref_count, 1);
  header_index other;
  header_index_retain(other, h);
  EXPECT_EQ(h->ref_count, 2);
  // `other` already holds this object, so the count stays at 2: one reference gained, one given
  // up.
  header_index_retain(other, h);
  EXPECT_EQ(h->ref_count, 2);
  header_index_release(other);
  EXPECT_FALSE(other);
  header_index_release(h);
  header_index_release(h);  // empty: nothing happens
}

TEST(HeaderModel, GenericSubheadersFriendsAndCopies) {
  fresh_run run;
  header_index h;
  header_index_init(h);
  header_info s1, s2, s3;
  m_str::str k1, k2, k3;
  add_generic_subheader(h, s1, k1);
  add_generic_subheader(h, s2, k2);
  add_generic_subheader(h, s3, k3);
  EXPECT_EQ(k1.chars(), "0001");
  EXPECT_EQ(k2.chars(), "0002");
  // One reference belongs to the caller and one to the header's dictionary.
  EXPECT_EQ(s1->ref_count, 2);
  // Both sub-headers get the same role so that the lookup below has to choose by list order.
  // Trailing blanks of a role are dropped when it is set.
  set_header_info(s2, "i", "ElAddress   ");
  set_header_info(s3, "i", "ElAddress");
  EXPECT_EQ(s2->role.chars(), "ElAddress");
  kx_list_str::list_str_append(s1->friends_list, S("0009"));  // not in the dictionary: skipped
  kx_list_str::list_str_append(s1->friends_list, k2);
  kx_list_str::list_str_append(s1->friends_list, k3);

  // Starts with a held sub-header to show that the lookup replaces what the handle held before.
  header_info fr = fresh();
  m_str::str name;
  get_header_friend_by_role(h, s1->friends_list, "ElAddress", fr, name);
  // The list reads "0009", "0002", "0003": the first is skipped, the second matches and ends the
  // search, so "0003" is not returned. The three references to `s2` are the caller's, the
  // dictionary's and `fr`.
  EXPECT_EQ(fr, s2);
  EXPECT_EQ(name.chars(), "0002");
  EXPECT_EQ(s2->ref_count, 3);
  // The role asked for is not trimmed, so a trailing blank prevents the match; a miss empties both
  // results.
  get_header_friend_by_role(h, s1->friends_list, "ElAddress ", fr, name);
  EXPECT_FALSE(fr);
  EXPECT_EQ(name.length(), 0);
  get_header_friend_by_role(h, kx_list_str::create_list_str(1, "x"), "ElAddress", fr, name);
  EXPECT_FALSE(fr);

  header_index c;
  header_index_copy(h, c);
  header_info t;
  m_str::str k4;
  // The copy carries on the numbering of its source: three sub-headers were copied, so the next
  // key is "0004".
  add_generic_subheader(c, t, k4);
  EXPECT_EQ(k4.chars(), "0004");
  header_info c1;
  dict_str_header_info_get(c->hinfo_dict, S("0001"), c1);
  ASSERT_TRUE(c1);
  // The copy owns new sub-headers rather than sharing them, hence a different object with two
  // references: the copy's dictionary and `c1`.
  EXPECT_NE(c1, s1);
  EXPECT_EQ(c1->ref_count, 2);
  EXPECT_EQ(c1->pos, -1);
  EXPECT_EQ(kx_list_str::list_str_size(c1->friends_list), 3);
  for (auto* p : {&s1, &s2, &s3, &t, &c1}) header_info_release(*p);
  header_index_release(c);
  header_index_release(h);
}

TEST(HeaderModel, DimensionMatch) {
  // Equal products are not enough: {6} and {2,3} both give 6, yet differ once the ones are
  // dropped. An empty list has product 1 and so matches {1,1}. {0,5} and {5,0} both give 0 but
  // disagree in order.
  struct Case { std::vector<std::int32_t> onfile, data; bool match; } cases[] = {
      {{2, 1, 3}, {2, 3}, true}, {{2, 1, 3}, {2, 3, 1}, true}, {{6}, {2, 3}, false},
      {{2, 3}, {3, 2}, false},   {{}, {1, 1}, true},           {{0, 5}, {5, 0}, false},
      {{65536, 65536}, {1}, false},  // the 4-byte product wraps to 0, unequal to 1
  };
  for (const auto& c : cases) EXPECT_EQ(dims_match(c.onfile, c.data), c.match);
}

TEST(HeaderModel, DimensionMismatchStopsAfterThreeLines) {
  fresh_run run;
  header_info h = fresh();
  std::int32_t onfile[] = {2, 3};
  set_header_info(h, std::nullopt, std::nullopt, std::nullopt, onfile);
  std::int32_t data[] = {3, 2};
  EXPECT_EQ(exit_code_of([&] { reconcile_dims(h, data); }), 1);
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf({"    Mismatch between Header dimensions on file and coefficient dimensions.",
                                                      "    Dimensions on file       : 2 x 3",
                                                      "    Dimensions of coefficient: 3 x 2"}));
  // Even the same dimensions may not be set a second time; the call has to stop the run.
  EXPECT_NE(exit_code_of([&] { set_header_info(h, std::nullopt, std::nullopt, std::nullopt, onfile); }), -1);
  header_info_release(h);
  header_info fresh_one = fresh();
  // Without on-file dimensions there is nothing to compare, and the data's dimensions are adopted.
  reconcile_dims(fresh_one, data);
  EXPECT_EQ(*fresh_one->onfile_dim, std::vector<std::int32_t>({3, 2}));
  header_info_release(fresh_one);
}

TEST(HeaderModel, SparseDecision) {
  fresh_run run;
  // The first argument counts nonzeros: 60 of 100 leaves a zero share of 0.40, which does not
  // exceed the limit, while 59 leaves 0.41.
  EXPECT_FALSE(should_store_sparse(60, 100));  // exactly 40 % zero
  EXPECT_TRUE(should_store_sparse(59, 100));
  EXPECT_FALSE(should_store_sparse(0, 0));
  // With the option off, even an array of nothing but zeros is stored in full.
  kxbas1_variables::state.writesparseha = false;
  EXPECT_FALSE(should_store_sparse(0, 100));
}

}  // namespace
