/*
 * Checks how a data container attaches, empties, counts and copies values, and how a sub-header
 * built on it picks full or sparse storage. Each check fills a container through set_data,
 * directly or by way of the sub-header, and then reads its public fields. Pointer comparisons tell
 * borrowed storage from owned storage, and the iterator's reference count shows who still holds
 * it. The sub-header test also depends on global settings, which it changes as it goes, so the
 * order of its steps matters.
 */
#include "solver/har/data_container_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/header_model.h"
#include "solver/base/kxbas1_variables.h"

namespace {

using data_container_types::data_args;
using data_container_types::data_container;
using kx_testing::exit_code_of;
using testing::HasSubstr;
using Dims = std::vector<std::int32_t>;

// Expands each run of a start and a length into single positions, in the order visited. A run
// starting at 4 with length 3 adds 4, 5 and 6.
std::vector<std::int64_t> walk(indexing_types::indexer& it) {
  std::vector<std::int64_t> out;
  indexing_types::for_each_run(it, [&](std::int64_t p, std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j) out.push_back(p + j);
  });
  return out;
}

// Every block uses a new container, so no result depends on an earlier attachment.
TEST(DataContainer, AttachingPicksTheFirstArrayAndBuildsTheIterator) {
  kx_testing::fresh_run run;
  {
    SCOPED_TRACE("reals and integers: the reals");
    std::vector<float> r(6, 1.0f);
    std::vector<std::int32_t> i(6, 2);
    Dims dims{2, 3};
    data_container c;
    data_args a;
    // The integers are assigned before the reals, so the 'r' below cannot come from the order of
    // assignment.
    a.idat = i;
    a.rdat = r;
    a.data_dim = std::span<const std::int32_t>(dims);
    data_container_types::set_data(c, a);
    EXPECT_EQ(c.thisdata, 'r');
    // Equal addresses prove that the container looks at the caller's vector and has made no copy.
    EXPECT_EQ(c.r_dat.data, r.data());
    EXPECT_EQ(*c.data_dim, dims);
    EXPECT_FALSE(c.should_release);
  }
  {
    SCOPED_TRACE("dimensions only: type v, six positions");
    Dims dims{2, 3};
    data_container c;
    data_container_types::set_data(c, data_args{.data_dim = std::span<const std::int32_t>(dims)});
    EXPECT_EQ(c.thisdata, 'v');
    // Without any array the iterator is still built from the dimensions: 2 x 3 gives six
    // positions, counted from 1.
    EXPECT_EQ(walk(c.index), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
  }
  {
    SCOPED_TRACE("three strings of five");
    std::string chars = "aaaaabbbbbccccc";
    Dims dims{3};
    data_container c;
    // The dimensions name only the number of strings; 3 strings of 5 characters account for the 15
    // characters.
    data_container_types::set_data(c, data_args{.cdat = std::span<char>(chars.data(), chars.size()),
                                                .data_dim = std::span<const std::int32_t>(dims),
                                                .c_len = 5});
    EXPECT_EQ(c.thisdata, 'c');
    EXPECT_EQ(c.c_dat.size, 15);
    EXPECT_EQ(c.c_len, 5);
    // The iterator walks characters, not strings, so the string length becomes its first
    // dimension: {3} turns into {5, 3}.
    EXPECT_EQ(c.index->dims, (std::vector<std::int64_t>{5, 3}));
  }
  {
    SCOPED_TRACE("characters with a three-dimensional iterator");
    std::string chars(4 * 2 * 3, 'x');
    indexing_types::indexer it;
    std::int32_t ext[] = {4, 2, 3}, one[] = {1, 1, 1};
    indexing_types::indexer_init(it, ext, one, ext);
    data_container c;
    // No c_len is passed here. The length 4 has to come from the iterator's first extent, which
    // leaves {2, 3} as the dimensions of the strings.
    data_container_types::set_data(c, data_args{.cdat = std::span<char>(chars.data(), chars.size()), .index = it});
    EXPECT_EQ(*c.data_dim, (Dims{2, 3}));
    EXPECT_EQ(c.c_len, 4);
    // The local handle and the container each count as a holder, so the local one has to be
    // released on its own.
    EXPECT_EQ(it->ref_count, 2);
    indexing_types::indexer_release(it);
  }
}

TEST(DataContainer, RefillingEmptiesFirst) {
  kx_testing::fresh_run run;
  Dims dims{3};
  data_container c;
  // The temporary vector is moved into the container, and should_release makes the container
  // responsible for freeing it.
  data_container_types::set_data(c, data_args{.owned_idat = std::vector<std::int32_t>{1, 2, 3},
                                              .should_release = true,
                                              .data_dim = std::span<const std::int32_t>(dims)});
  EXPECT_EQ(c.thisdata, 'i');
  EXPECT_EQ(c.i_dat[2], 3);
  indexing_types::indexer watch;
  // A second holder keeps the old iterator alive across the refill. After the refill c.index
  // refers to the new iterator, so the drop from 2 to 1 can only be seen through this handle.
  indexing_types::indexer_retain(watch, c.index);
  EXPECT_EQ(watch->ref_count, 2);
  std::vector<double> d{1.5};
  Dims one{1};
  data_container_types::set_data(c, data_args{.ddat = d, .should_release = false,
                                              .data_dim = std::span<const std::int32_t>(one)});
  EXPECT_EQ(watch->ref_count, 1);  // the container let go of its old iterator
  EXPECT_TRUE(c.own_i.empty());    // and freed what it owned
  EXPECT_EQ(c.thisdata, 'd');
  indexing_types::indexer_release(watch);
  // Emptying a borrowing container leaves the caller's array alone.
  data_container_types::data_container_destroy(c);
  // The value is still there because should_release was false for this attachment.
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(c.thisdata, ' ');
  EXPECT_FALSE(c.index);
  EXPECT_FALSE(c.data_dim);
}

TEST(DataContainer, ArgumentErrorsStop) {
  std::string chars = "ab";
  Dims dims{2};
  indexing_types::indexer it;
  std::int32_t ext[] = {2}, one[] = {1};
  indexing_types::indexer_init(it, ext, one, ext);
  // The arguments are built by a function because set_data may move vectors out of them; each call
  // thus starts from an unused set.
  struct Case { const char* what; std::function<data_args()> args; const char* message; } cases[] = {
      {"characters without length",
       [&] { return data_args{.cdat = std::span<char>(chars.data(), 2), .data_dim = std::span<const std::int32_t>(dims)}; },
       "Character data needs character length as additional input"},
      {"both index and dimensions",
       [&] { return data_args{.data_dim = std::span<const std::int32_t>(dims), .index = it}; },
       "index and data_dim mutally exclusive"},
      {"neither", [&] { return data_args{}; }, "Need either index or data_dim"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case keeps the output of one case from satisfying the check of the next.
    kx_testing::fresh_run run;
    data_container dc;
    EXPECT_NE(exit_code_of([&] { data_container_types::set_data(dc, c.args()); }), -1);
    // The text is matched literally, so a change of wording in set_data has to be made here as
    // well. Both streams are searched together, since the test does not care which one carries the
    // message.
    EXPECT_THAT(run.out() + run.err(), HasSubstr(c.message));
    EXPECT_THAT(run.out() + run.err(), HasSubstr("set_header_data"));
  }
  indexing_types::indexer_release(it);
}

TEST(DataContainer, SparsityCounts) {
  kx_testing::fresh_run run;
  // Ten zeros give 1 - 0/10 = 1, and four nonzero values in ten give 1 - 4/10 = 0.6. Dimensions 3
  // x 0 hold no values, where a plain division would be by zero; the result is set to 0.
  struct Case { std::vector<float> v; Dims dims; std::int64_t nnz; float sparsity; } cases[] = {
      {std::vector<float>(10, 0.0f), {10}, 0, 1.0f},
      {{1, 0, 2, 0, 0, 3, 0, 4, 0, 0}, {10}, 4, 0.6f},
      {{}, {3, 0}, 0, 0.0f},
  };
  for (auto& c : cases) {
    data_container dc;
    data_container_types::set_data(dc, data_args{.rdat = c.v, .data_dim = std::span<const std::int32_t>(c.dims)});
    data_container_types::compute_data_sparsity(dc);
    EXPECT_EQ(dc.nnon_zero, c.nnz);
    EXPECT_FLOAT_EQ(dc.sparsity, c.sparsity);
  }
  std::vector<m_str::str> s{m_str::str(std::string_view{}), m_str::str("abc"), m_str::str("defghij")};
  Dims three{3};
  data_container dc;
  data_container_types::set_data(dc, data_args{.strdat = s, .data_dim = std::span<const std::int32_t>(three)});
  data_container_types::compute_data_sparsity(dc);
  // The string without characters does not count, which leaves two; the longest of them,
  // "defghij", sets c_len to 7.
  EXPECT_EQ(dc.nnon_zero, 2);
  EXPECT_EQ(dc.c_len, 7);
  // Three strings of four characters: "ab  ", an all-blank one and " x  ". Only the blank one is
  // left out of the count, so a leading blank does not make a string empty. Unlike the case above,
  // c_len stays at the declared 4 and is not cut to the longest text.
  std::string chars = "ab  " + std::string(4, ' ') + " x  ";
  data_container cc;
  data_container_types::set_data(cc, data_args{.cdat = std::span<char>(chars.data(), chars.size()),
                                               .data_dim = std::span<const std::int32_t>(three), .c_len = 4});
  data_container_types::compute_data_sparsity(cc);
  EXPECT_EQ(cc.nnon_zero, 2);
  EXPECT_EQ(cc.c_len, 4);
}

TEST(DataContainer, CopiesOwnTheirValues) {
  kx_testing::fresh_run run;
  std::vector<std::int32_t> v{4, 0, 6, 7};
  Dims dims{2, 2};
  data_container src;
  data_container_types::set_data(src, data_args{.idat = v, .data_dim = std::span<const std::int32_t>(dims)});
  data_container out;
  data_container_types::copy_data_if_possible(src, out);
  EXPECT_EQ(out.thisdata, 'i');
  EXPECT_TRUE(out.should_release);
  EXPECT_EQ(*out.data_dim, dims);
  // The copy has an iterator of its own, so releasing or refilling one container leaves the
  // other's iterator alone.
  EXPECT_NE(out.index, src.index);
  // The count arrives with the copy although compute_data_sparsity is not called here: 4, 6 and 7
  // are nonzero.
  EXPECT_EQ(out.nnon_zero, 3);
  // Positions in at() start from 1, while [] starts from 0, so this changes the first value of the
  // copy. The source's v[0] must keep its 4.
  out.i_dat.at(1) = 99;
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(std::vector<std::int32_t>(out.i_dat.begin(), out.i_dat.end()), (std::vector<std::int32_t>{99, 0, 6, 7}));

  std::string chars = "abcdef";
  Dims two{2};
  data_container csrc;
  data_container_types::set_data(csrc, data_args{.cdat = std::span<char>(chars.data(), 6),
                                                 .data_dim = std::span<const std::int32_t>(two), .c_len = 3});
  data_container cout_;
  data_container_types::copy_data_if_possible(csrc, cout_);
  // The length is given because the characters are stored end to end without a terminator.
  EXPECT_EQ(std::string(cout_.c_dat.data, 6), "abcdef");
  EXPECT_EQ(cout_.c_len, 3);

  data_container vsrc, vout;
  data_container_types::set_data(vsrc, data_args{.data_dim = std::span<const std::int32_t>(two)});
  data_container_types::copy_data_if_possible(vsrc, vout);
  // A source of type 'v' has dimensions but no values, so nothing is copied and the destination
  // stays empty.
  EXPECT_EQ(vout.thisdata, ' ');
}

TEST(HeaderData, AttachingDecidesTheStorage) {
  kx_testing::fresh_run run;
  // Both settings are global and steer decide_storage: the first permits sparse storage, the
  // second is the share of zeros that has to be exceeded.
  kxbas1_variables::state.writesparseha = true;
  kxbas1_variables::state.sparsehamaxfraction = 0.4f;
  header_info_types::header_info h;
  header_info_types::header_info_init(h);
  Dims dims{5};
  std::vector<float> sparse{0, 0, 0, 1, 2};  // 60 % zero
  header_info_types::set_header_data(h, true, data_args{.rdat = sparse, .data_dim = std::span<const std::int32_t>(dims)});
  // Numbers are counted only when the storage is decided.
  EXPECT_TRUE(h->storage_pending);
  EXPECT_EQ(h->in_data.nnon_zero, 0);
  header_info_types::decide_storage(h);
  EXPECT_FALSE(h->storage_pending);
  EXPECT_EQ(h->in_data.nnon_zero, 2);
  // Two of five values are nonzero, so the share of zeros is 1 - 2/5 = 0.6, which is above 0.4.
  EXPECT_TRUE(h->issparse);
  // The dimensions on file are now fixed at {5}; the later attachments keep to them until the last
  // one, which must fail.
  EXPECT_EQ(*h->onfile_dim, dims);
  std::vector<float> dense{0, 0, 1, 1, 2};  // 40 % zero: not more than the share
  header_info_types::set_header_data(h, true, data_args{.rdat = dense, .data_dim = std::span<const std::int32_t>(dims)});
  header_info_types::decide_storage(h);
  EXPECT_FALSE(h->issparse);
  // These values would be stored sparse if they were counted, so issparse staying false shows that
  // no new decision was made.
  header_info_types::set_header_data(h, false, data_args{.rdat = sparse, .data_dim = std::span<const std::int32_t>(dims)});
  header_info_types::decide_storage(h);
  EXPECT_FALSE(h->issparse);  // no data yet: the decision stands
  kxbas1_variables::state.writesparseha = false;
  // With sparse writing switched off, even 60 % zeros lead to full storage.
  header_info_types::set_header_data(h, true, data_args{.rdat = sparse, .data_dim = std::span<const std::int32_t>(dims)});
  header_info_types::decide_storage(h);
  EXPECT_FALSE(h->issparse);
  kxbas1_variables::state.writesparseha = true;

  // The copy of a sub-header carries its own copy of the data.
  header_info_types::header_info copy;
  header_info_types::header_info_copy(h, copy);
  EXPECT_EQ(copy->in_data.thisdata, 'r');
  EXPECT_NE(copy->in_data.r_dat.data, sparse.data());
  // Position 5 is the last of the five values, which shows that the whole array was copied.
  EXPECT_EQ(copy->in_data.r_dat.at(5), 2.0f);

  // Other dimensions than those on file stop the run.
  Dims other{6};
  std::vector<float> six(6);
  // Six values against the five on file must stop the run, even though the array and its own
  // dimensions agree.
  EXPECT_NE(exit_code_of([&] {
              header_info_types::set_header_data(h, true,
                                                 data_args{.rdat = six, .data_dim = std::span<const std::int32_t>(other)});
            }),
            -1);
  EXPECT_THAT(run.out(), HasSubstr("Mismatch between Header dimensions on file and coefficient dimensions."));
  header_info_types::header_info_release(copy);
  header_info_types::header_info_release(h);
}

}  // namespace
