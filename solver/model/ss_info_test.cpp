// Subset information: the reference counts, the dictionary's bucket rules
// and orders, declared pairs, subset maps and maps through set mappings.
#include "solver/model/ss_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/fake_storage.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using namespace m_dict_str_ss_info_type;
using ss_info_types::ss_info_type;

// Copies the array into a vector by iterating it, so the matchers compare the length as well as
// the values.
std::vector<std::int32_t> ss_info_values(const rt::farray<std::int32_t, 1>& a) { return {a.begin(), a.end()}; }

// The strings are copied out because the m_str keys go when this returns. The order is left as the
// dictionary gave it, since a test checks that order.
std::vector<std::string> keys_of(const dict_str_ss_info_type& d) {
  std::vector<m_str::str> keys;
  dict_str_ss_info_type_keys(d, keys);
  std::vector<std::string> out;
  for (const auto& k : keys) out.emplace_back(k.view());
  return out;
}

m_str::str key(const char* k) { return m_str::str(k); }

// The fixture is itself one holder of a and one of b. An expected count is therefore 1, plus one
// for each dictionary entry, plus one for each further holder the test has made.
struct SubsetDictionary : ::testing::Test {
  kx_testing::fresh_run run;
  dict_ptr d = nullptr;
  ss_info_type* a = nullptr;
  ss_info_type* b = nullptr;

  SubsetDictionary() {
    ss_info_types::ss_info_init(a);
    ss_info_types::ss_info_init(b);
  }
  ~SubsetDictionary() override {
    // The HoldersAreCounted test never makes a dictionary, so this release also runs on a null
    // holder.
    dict_str_ss_info_type_release(d);
    ss_info_types::ss_info_type_release(a);
    ss_info_types::ss_info_type_release(b);
  }
};

TEST_F(SubsetDictionary, HoldersAreCounted) {
  ss_info_type* h = nullptr;
  // The first argument is the holder to re-point and the second is the object it takes. The count
  // goes from 1 to 2, for the fixture and h.
  ss_info_types::ss_info_type_retain(h, a);
  EXPECT_EQ(a->ref_count, 2);
  ss_info_types::ss_info_type_retain(h, h);  // a holder re-pointed at its own object keeps it
  EXPECT_EQ(a->ref_count, 2);
  // Re-pointing moves one count across: a drops from 2 to 1 while b rises from 1 to 2.
  ss_info_types::ss_info_type_retain(h, b);
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(b->ref_count, 2);
  ss_info_types::ss_info_init(h);  // gives up b, holds a new object
  EXPECT_EQ(b->ref_count, 1);
  EXPECT_EQ(h->ref_count, 1);
  EXPECT_FALSE(h->is_ss);
  EXPECT_FALSE(h->map.allocated());
  ss_info_types::ss_info_type_release(h);
  EXPECT_EQ(h, nullptr);
  ss_info_types::ss_info_type_release(h);  // nothing held: nothing happens
}

TEST_F(SubsetDictionary, SetGetDelete) {
  dict_str_ss_info_type_init(d, 25, "pairs");
  dict_str_ss_info_type_set(*d, key("1TO2"), a);
  EXPECT_EQ(a->ref_count, 2);
  dict_str_ss_info_type_set(*d, key("1TO2"), b);  // replaces: a loses its holder
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 1);
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(b->ref_count, 2);

  ss_info_type* got = nullptr;
  // The result is handed out as a counted holder, so b stands at 3: the fixture, the entry and
  // got. The caller has to give it up again.
  dict_str_ss_info_type_get(*d, key("1TO2"), got);
  EXPECT_EQ(got, b);
  EXPECT_EQ(b->ref_count, 3);
  dict_str_ss_info_type_get(*d, key("2TO1"), got);  // absent: the holder is given up
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(b->ref_count, 2);
  EXPECT_TRUE(dict_str_ss_info_type_haskey(*d, key("1TO2")));
  // The key's text is present, but it was stored under the hash worked out from the key, so asking
  // with another hash has to miss.
  EXPECT_FALSE(dict_str_ss_info_type_haskey(*d, key("1TO2"), 12345));  // a stored hash must match too

  // Deleting a key that is absent changes nothing and does not stop the run.
  dict_str_ss_info_type_del(*d, key("9TO9"));
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 1);
  // The entry gives up its object when it goes, which takes b from 2 back to the fixture's 1.
  dict_str_ss_info_type_del(*d, key("1TO2"));
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 0);
  EXPECT_EQ(b->ref_count, 1);
}

TEST_F(SubsetDictionary, DoublesBeforeTheEighteenthKeyOfTwentyFive) {
  dict_str_ss_info_type_init(d);
  // No bucket count is given here, and the table still stands at 25 buckets with 17 keys in it.
  // The set of key 18 is what takes it to 50.
  for (int k = 1; k <= 17; ++k) dict_str_ss_info_type_set(*d, ss_info::pair_key(k, 0), a);
  EXPECT_EQ(dict_str_ss_info_type_volume(*d), 25);
  dict_str_ss_info_type_set(*d, ss_info::pair_key(18, 0), a);
  EXPECT_EQ(dict_str_ss_info_type_volume(*d), 50);
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 18);
  // Eighteen entries and the fixture make 19. Moving the entries to the larger table must neither
  // add a count nor lose one.
  EXPECT_EQ(a->ref_count, 19);
  // Looks up every key again, because an entry's bucket depends on the table size and a wrongly
  // moved entry would no longer be found.
  for (int k = 1; k <= 18; ++k) EXPECT_TRUE(dict_str_ss_info_type_haskey(*d, ss_info::pair_key(k, 0)));
}

TEST_F(SubsetDictionary, OrdersClearExtendAndHolders) {
  // Given hashes place the keys: bucket 8 of 10 for a, b, c, bucket 3 for d.
  dict_str_ss_info_type_init(d, 10, "ten");
  // Buckets count from 1, so hash 17 goes to 17 mod 10 + 1 = 8 and hash 2 goes to 2 mod 10 + 1 =
  // 3. Four keys do not make ten buckets grow, so these places hold for the whole test.
  for (const char* k : {"a", "b", "c"}) dict_str_ss_info_type_set(*d, key(k), a, 17);
  dict_str_ss_info_type_set(*d, key("d"), a, 2);
  EXPECT_THAT(keys_of(*d), ElementsAre("d", "c", "b", "a"));  // buckets in order, newest first within one
  dict_str_ss_info_type_del(*d, key("d"));  // deletion hashes the key itself: "d" is not found
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 4);

  std::vector<str_ss_info_type_key_val> items;
  dict_str_ss_info_type_items(*d, items);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].key.view(), "c");
  EXPECT_EQ(a->ref_count, 9);  // the caller, four entries, four items
  // The items hold plain pointers, which the vector does not release. This loop takes the count
  // from 9 back to 5; without it the final check for 1 would fail.
  for (auto& kv : items) ss_info_types::ss_info_type_release(kv.val);

  dict_ptr other = nullptr;
  dict_str_ss_info_type_init(other, 5, "other");
  // Uses the same hash 17 that d stores for "c". The extend below then finds this entry and
  // replaces its object instead of adding a second "c": one key here and three new ones give size
  // 4.
  dict_str_ss_info_type_set(*other, key("c"), b, 17);
  dict_str_ss_info_type_extend(*other, *d);
  EXPECT_EQ(dict_str_ss_info_type_size(*other), 4);
  EXPECT_EQ(b->ref_count, 1);  // "c" now holds d's object

  dict_ptr shared = nullptr;
  dict_str_ss_info_type_retain(shared, other);
  dict_str_ss_info_type_release(other);
  ASSERT_NE(shared, nullptr);  // still held
  EXPECT_EQ(shared->ref_count, 1);
  // The last holder goes, and with it the four counts this dictionary had on a. Only d's entries
  // and the fixture are left, so the clear below can bring a down to 1.
  dict_str_ss_info_type_release(shared);
  EXPECT_EQ(shared, nullptr);

  dict_str_ss_info_type_clear(*d);
  EXPECT_EQ(dict_str_ss_info_type_size(*d), 0);
  // Clearing drops the entries but keeps the bucket count and the name, so the dictionary can be
  // used again without another init.
  EXPECT_EQ(dict_str_ss_info_type_volume(*d), 10);
  EXPECT_EQ(d->dict_name.view(), "ten");
  EXPECT_EQ(a->ref_count, 1);
  EXPECT_EQ(run.out(), "");
}

TEST_F(SubsetDictionary, MissingTable) {
  dict_str_ss_info_type_init(d, 3, "gone");
  // Takes away the table while the dictionary object stays, the state that the calls below have to
  // notice.
  d->hash_entries.reset();
  dict_str_ss_info_type_clear(*d);
  EXPECT_EQ(run.out_lines(), std::vector<std::string>{" Check the code. Tried to destroy gone but it did not exist"});
  dict_ptr keep = d;
  dict_str_ss_info_type_destroy(d);
  EXPECT_EQ(d, keep);  // nothing else happens

  std::vector<m_str::str> keys;
  std::vector<str_ss_info_type_key_val> items;
  // Each call is expected to stop the run. exit_code_of turns that stop into a value, so one test
  // can go through all three.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { dict_str_ss_info_type_keys(*d, keys); }, [&] { dict_str_ss_info_type_items(*d, items); },
           [&] { dict_str_ss_info_type_extend(*d, *d); }}) {
    EXPECT_EQ(kx_testing::exit_code_of(call), rt::kExitInternal);
  }
  EXPECT_THAT(run.err(), HasSubstr("ERROR: dict is not initialized"));
  dict_ptr none = nullptr;
  EXPECT_EQ(kx_testing::exit_code_of([&] { dict_str_ss_info_type_init(none, 0); }), rt::kExitInternal);
  // An init refused for zero buckets leaves the holder null, so there is nothing to release.
  EXPECT_EQ(none, nullptr);
}

// Sets 1 .. 10 of the sizes given; subset declarations (little, big, map)
// with their maps placed one after another in the subset-map store.
struct SubsetInfo : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ss_info_type* info = nullptr;

  // The map gives, for each element of little in order, its position in big, counted from 1. {1,
  // 2, {2, 4}} says that set 1 has two elements, which are elements 2 and 4 of set 2.
  struct declaration {
    std::int32_t little, big;
    std::vector<std::int64_t> map;
    char postsim = 'n';
  };

  SubsetInfo() {
    nbngcom1::allst("p", 10, errmes);
    nbngcom1::numst = 10;
    for (std::int32_t s = 1; s <= 10; ++s) {
      nbngcom1::stnam(s) = "SET" + std::to_string(s);
      nbngcom1::sttp(s) = 'n';
      nbngcom1::stelst(s) = 'k';
      nbngcom1::ssz(s) = 6;
    }
  }
  ~SubsetInfo() override { ss_info_types::ss_info_type_release(info); }

  void declare(const std::vector<declaration>& decls) {
    const auto n = static_cast<std::int32_t>(decls.size());
    // A test may declare twice, so the mode passed depends on whether the arrays exist already.
    // Each call replaces the earlier declarations as a whole.
    nbngcom1::allss(nbngcom1::ssltsn.allocated() ? "d" : "p", n, errmes);
    nbngcom1::numss = n;
    std::int64_t total = 0;
    for (const auto& d : decls) total += static_cast<std::int64_t>(d.map.size());
    // At least one place is asked for, so the store exists even when a test declares no subsets.
    fvinc6::allssm(fvinc6::ssmp.allocated() ? "d" : "p", std::max<std::int64_t>(total, 1), errmes);
    fvinc6::nssmp = 0;
    nbngcom1::sspostsim.allocate(std::max(n, 1));
    for (std::int32_t i = 1; i <= n; ++i) {
      const auto& d = decls[static_cast<std::size_t>(i - 1)];
      nbngcom1::ssltsn(i) = d.little;
      nbngcom1::ssbgsn(i) = d.big;
      nbngcom1::sspostsim(i) = d.postsim;
      // The little set takes its size from its map, overriding the 6 set at construction.
      // Declarations that share a little set must therefore have maps of equal length.
      nbngcom1::ssz(d.little) = static_cast<std::int32_t>(d.map.size());
      // Must be set before the loop below advances nssmp. Maps of 2 and 3 elements start at
      // positions 1 and 3.
      nbngcom1::ssmpst(i) = fvinc6::nssmp + 1;
      for (auto e : d.map) fvinc6::ssmp(++fvinc6::nssmp) = e;
    }
  }
};

TEST_F(SubsetInfo, DeclaredPairsOnly) {
  declare({{5, 7, {1, 2}}, {7, 9, {1, 2, 3}}});
  // Set 5 is in 7 and 7 is in 9, yet 5 in 9 is false: chains are not followed. A reversed pair and
  // a set paired with itself are not declared either.
  const struct {
    std::int32_t a, b;
    bool want;
  } cases[] = {{5, 7, true}, {7, 9, true}, {5, 9, false}, {7, 5, false}, {5, 5, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
    bool sub = !c.want;
    ss_info::a_subset_b(c.a, c.b, "n", 2, sub);
    EXPECT_EQ(sub, c.want) << c.a << " in " << c.b;
  }
  EXPECT_EQ(ss_info::state.nssbefchecked, 2);
  // Five questions leave two entries, so a pair asked about but not declared is not entered.
  EXPECT_EQ(dict_str_ss_info_type_size(*ss_info::state.subset_dict), 2);
  EXPECT_EQ(dict_str_ss_info_type_volume(*ss_info::state.subset_dict), 200);
  EXPECT_EQ(ss_info::state.subset_dict->dict_name.view(), "ss_info");

  // A pair already entered (here by hand, not a subset) is only marked.
  declare({{5, 7, {1, 2}}, {7, 9, {1, 2, 3}}, {3, 4, {2}}});
  ss_info_types::ss_info_init(info);
  // The dictionary holds the same object as info, whose is_ss is still false. The change made
  // through the entry below can be seen from here.
  dict_str_ss_info_type_set(*ss_info::state.subset_dict, ss_info::pair_key(3, 4), info);
  bool sub = false;
  ss_info::a_subset_b(3, 4, "n", 3, sub);
  EXPECT_TRUE(sub);
  EXPECT_TRUE(info->is_ss);
  EXPECT_EQ(dict_str_ss_info_type_size(*ss_info::state.subset_dict), 3);
}

TEST_F(SubsetInfo, Maps) {
  // 1 in 2 by (2, 4); 2 in 3 by (1, 3, 5, 6); the implied 1 in 3 declared
  // with its composed map (3, 6).
  declare({{1, 2, {2, 4}}, {2, 3, {1, 3, 5, 6}}, {1, 3, {3, 6}}, {4, 3, {3, 5}}});
  // The composed map follows from the first two declarations: set 1 sits at 2 and 4 in set 2, and
  // places 2 and 4 of (1, 3, 5, 6) are 3 and 6. Set 2 has four elements because its own map has
  // four, hence the identity of length 4.
  const struct {
    std::int32_t domain, codomain;
    std::vector<std::int32_t> map;
  } cases[] = {
      {4, 3, {3, 5}},
      {1, 3, {3, 6}},
      {2, 2, {1, 2, 3, 4}},  // a set in itself: the identity
      {6, 6, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domain);
    ss_info::compute_subset_map(c.domain, c.codomain, "n", 4, info);
    EXPECT_TRUE(info->is_ss);
    EXPECT_EQ(ss_info_values(info->map), c.map);
  }
  EXPECT_EQ(run.out(), "");
}

TEST_F(SubsetInfo, NotSubsetInfo) {
  declare({{4, 3, {3, 5}, 'y'}});
  // A post-simulation declaration counts unless post-simulation subsets are left out.
  ss_info::compute_subset_map(4, 3, "y", 1, info);
  EXPECT_TRUE(info->is_ss);
  // The final false asks for an answer instead of a stop. The info still holds the map of the call
  // before, which must not survive into this result.
  ss_info::compute_subset_map(4, 3, "n", 1, info, false);
  EXPECT_FALSE(info->is_ss);
  EXPECT_FALSE(info->map.allocated());
  ss_info::compute_subset_map(5, 6, "n", 1, info, false);
  EXPECT_FALSE(info->is_ss);
  EXPECT_EQ(run.out(), "");

  // Without the final argument, a pair that is not a subset ends the run, with both sets named in
  // the output.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ss_info::compute_subset_map(5, 6, "n", 1, info); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" %% SET5 not subset of SET6"));
  EXPECT_THAT(run.out(), HasSubstr("(E-Not a subset [2])"));
  EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:compute_subset_map)"));
}

TEST_F(SubsetInfo, IntertemporalSetsOfOneStem) {
  declare({});
  for (std::int32_t s : {7, 8, 9}) {
    nbngcom1::sttp(s) = 'i';
    nbngcom1::stelst(s) = 'i';
    nbngcom1::stistm(s) = s == 9 ? "other" : "t";
  }
  nbngcom1::ssz(7) = 3;
  // Sets 7 and 8 share the stem "t", so this returns normally although nothing is declared. The
  // flag stays false, and the three zeros come from set 7's size of 3.
  ss_info::compute_subset_map(7, 8, "n", 0, info);
  EXPECT_FALSE(info->is_ss);
  EXPECT_THAT(ss_info_values(info->map), ElementsAre(0, 0, 0));  // allocated, nothing worked out

  ss_info::compute_subset_map(7, 9, "n", 0, info, false);
  EXPECT_FALSE(info->map.allocated());
  EXPECT_EQ(kx_testing::exit_code_of([&] { ss_info::compute_subset_map(7, 9, "n", 0, info); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-Not a subset [1])"));
}

// Maps through a set mapping: set 1 (2 elements) in set 2 (6) by (3, 5);
// coefficient M maps set 2 onto set 4 (3 elements), and set 4 lies in set 3
// (6) by (2, 4, 6).
struct SubsetMapsThroughMappings : SubsetInfo {
  fake_storage::model storage;
  std::int32_t m = 0;

  SubsetMapsThroughMappings() {
    m = storage.coefficient("M", 'i', {6});
    storage.install();  // makes a set table of its own: sizes again
    storage.cs(m).i = {1, 1, 3, 2, 2, 3};
    nbngcom1::numst = nbngcom1::mmnst = 10;
    nbngcom1::ssz.allocate(10);
    // Has to come before declare, which then sets set 1 to 2 elements and set 4 to 3. Filling
    // afterwards would wipe out those sizes.
    nbngcom1::ssz.fill(6);
    declare({{1, 2, {3, 5}}, {4, 3, {2, 4, 6}}});
    nbngcom1::csmpdm.allocate(1);
    nbngcom1::csmpcd.allocate(1);
    nbngcom1::csmpdm(m) = 2;
    nbngcom1::csmpcd(m) = 4;
  }

  // Returns -1 when the call comes back normally, otherwise the exit code. stmap and offsets run
  // in parallel, one offset for each mapping, and the views point into the vectors passed by
  // value, which live until the call is over.
  int map(std::int32_t domain, std::int32_t codomain, std::int32_t domain_offset, std::vector<std::int32_t> stmap,
          std::vector<std::int32_t> offsets, rt::farray<std::int32_t, 1>& index) {
    return kx_testing::exit_code_of([&] {
      ss_info::get_map_from_to(domain, codomain, domain_offset,
                               rt::farray_view<std::int32_t, 1>(stmap.data(), static_cast<std::int64_t>(stmap.size())),
                               rt::farray_view<std::int32_t, 1>(offsets.data(), static_cast<std::int64_t>(offsets.size())),
                               "n", 2, index);
    });
  }
};

TEST_F(SubsetMapsThroughMappings, Chains) {
  rt::farray<std::int32_t, 1> index;
  EXPECT_EQ(map(1, 2, 0, {}, {}, index), -1);
  EXPECT_THAT(ss_info_values(index), ElementsAre(3, 5));
  EXPECT_EQ(map(1, 2, 10, {}, {}, index), -1);  // the bound moves with the offset
  EXPECT_THAT(ss_info_values(index), ElementsAre(13, 15));
  // 1 -> 2 at (3, 5); M gives elements 3 and 2 of set 4; set 4 in 3 at (6, 4).
  EXPECT_EQ(map(1, 3, 0, {m}, {100}, index), -1);
  // The mapping's offset is added last: positions 6 and 4 in set 3 become 106 and 104.
  EXPECT_THAT(ss_info_values(index), ElementsAre(106, 104));
  // The pairs met are entered once: 1TO2 and 4TO3.
  EXPECT_TRUE(dict_str_ss_info_type_haskey(*ss_info::state.subset_dict, ss_info::pair_key(4, 3)));
  EXPECT_EQ(dict_str_ss_info_type_size(*ss_info::state.subset_dict), 2);
}

TEST_F(SubsetMapsThroughMappings, PairEnteredAsDeclaredGetsItsMap) {
  bool sub = false;
  ss_info::a_subset_b(1, 2, "n", 2, sub);  // enters 1TO2 without a map
  ASSERT_TRUE(sub);
  rt::farray<std::int32_t, 1> index;
  // Finding the entry is not enough here: it has no map yet, so the map must be worked out and not
  // read as it stands.
  EXPECT_EQ(map(1, 2, 0, {}, {}, index), -1);
  EXPECT_THAT(ss_info_values(index), ElementsAre(3, 5));
}

TEST_F(SubsetMapsThroughMappings, OutOfRange) {
  rt::farray<std::int32_t, 1> index;
  // Only positions 3 and 5 of M are read, so the bad values are put there: 0 at position 3, and 9
  // at position 5 where set 4 has 3 elements. In the first case an offset of 2 moves 5 to 7, past
  // M's six values.
  const struct {
    const char* what;
    std::int32_t domain_offset;
    std::vector<std::int32_t> mvalues;
  } cases[] = {
      {"offset moves positions past the mapping's values", 2, {1, 1, 3, 2, 2, 3}},
      {"a mapped value outside its set", 0, {1, 1, 0, 2, 2, 3}},
      {"a mapped value past its set", 0, {1, 1, 3, 2, 9, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's output, which would otherwise satisfy the message check.
    run.clear();
    storage.cs(m).i = c.mvalues;
    EXPECT_EQ(map(1, 3, c.domain_offset, {m}, {0}, index), rt::kExitError);
    EXPECT_THAT(run.out(), HasSubstr("(E-Argument out of range)"));
  }
  // An offset below the first position.
  storage.cs(m).i = {1, 1, 3, 2, 2, 3};
  // Position 3 moves to 0, just below the first valid position, while 5 moves to 2 and would pass.
  EXPECT_EQ(map(1, 2, -3, {}, {}, index), rt::kExitError);
}

}  // namespace
