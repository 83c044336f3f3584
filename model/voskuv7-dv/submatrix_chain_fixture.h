// The submatrix tests' run of a chain of blocks over a synthetic Auxiliary
// Statement file: one plain submatrix per library call of the chain, its
// constant text the call's number. Every routine's variable has the do flag
// "n"; the plain submatrices are all of variable 2 (flag "y"), so the
// library's entries land on row 1 and column 1, both endogenous.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/ngcsm2.h"

namespace voskuv7_dv_testing {

// What a chain of blocks does, as numbers: a routine called (its number) or
// a library submatrix announced (its number; ngcsm2w then reads it).
class submatrix_chain_log : public frame::observer {
 public:
  std::vector<std::int32_t> calls;     // routines and library submatrices in turn
  std::vector<std::int32_t> routines;  // the routines alone
  void calling(std::string_view name) override {
    const std::int32_t n = std::stoi(std::string(name.substr(1)));
    calls.push_back(n);
    routines.push_back(n);
  }
  bool library_submatrix(std::int32_t number) override {
    calls.push_back(number);
    return false;  // ngcsm2w reads the records
  }
};

// The submatrix blocks `first` to `last` of the registry, called directly.
// `equations` and `variables` size the model's tables.
class submatrix_chain_fixture : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t un = kx_testing::file_run::new_unit("AXSUN ");
  submatrix_chain_log log;
  frame::observer* saved = frame::seam::current;

  submatrix_chain_fixture(std::string first, std::string last, std::int32_t equations, std::int32_t variables,
                          std::string file)
      : first_(std::move(first)), last_(std::move(last)), file_(std::move(file)) {
    namespace t = nbngcom1;
    ngbas1::isngprog = true;
    frame::tables::reset();
    frame::tables::sets({1, 1});
    t::numeq = equations;
    t::rowbf.allocate(equations);
    t::numvc = variables;
    t::colbf.allocate(variables);
    t::smnd.allocate(variables);
    t::vcnind.allocate(variables);
    t::vcstnp.allocate(variables);
    for (std::int32_t v = 1; v <= variables; ++v) t::smnd(v) = v == 2 ? 'y' : 'n', t::vcnind(v) = 2, t::vcstnp(v) = 1;
    t::vcstn.allocate(2);  // every variable over (set 1, set 2)
    t::vcstn(1) = 1, t::vcstn(2) = 2;
    t::ceqrinfo.allocate(1, 1);
    ngmnz::reset();
    ngmnz::allmnz2("p", 1000, 1000, 1000, errmes.ref());
    fvinc5::shenv.allocate(10, 1);
    fvinc5::lhsmap.allocate(10);
    fvinc5::xshock.allocate(10);
    fvinc5::cumcol.allocate(10, 1);
    for (std::int32_t c = 1; c <= 10; ++c) fvinc5::shenv(c, 1) = 'n', fvinc5::lhsmap(c) = c;
    ngcsm2_given::keep = true;
    frame::seam::current = &log;
  }
  ~submatrix_chain_fixture() override {
    frame::seam::current = saved;
    ngcsm2_given::reset_state();
    ngbas1::isngprog = false;
    ngmnz::reset();
    nbngcom1::ceqrinfo.deallocate();
    fvinc5::shenv.deallocate();
    fvinc5::lhsmap.deallocate();
    fvinc5::xshock.deallocate();
    fvinc5::cumcol.deallocate();
    nbngcom1::vcstn.deallocate();
    nbngcom1::vcstnp.deallocate();
    nbngcom1::vcnind.deallocate();
    frame::tables::reset();
  }

  // The blocks of the chain in their order, from `first` (the fixture's
  // first block when empty) to the fixture's last.
  std::vector<const frame::block_info*> chain_blocks(const std::string& first = "") const {
    const std::string& from = first.empty() ? first_ : first;
    std::vector<const frame::block_info*> v;
    for (const auto& b : voskuv7_dv::routines().blocks) {
      if (b.fam() == frame::family::submatrix && b.name >= from && b.name <= last_) v.push_back(&b);
    }
    std::sort(v.begin(), v.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    return v;
  }
  // The library calls of the chain, numbered as the blocks number them.
  std::vector<std::int32_t> library_numbers(const std::string& first = "") const {
    std::vector<std::int32_t> n;
    for (const auto* b : chain_blocks(first)) {
      for (const auto& st : b->submatrix_steps) {
        if (st.kind == frame::submatrix_step_kind::library) n.push_back(st.number);
      }
    }
    return n;
  }
  void write_file(const std::string& first = "") {
    rt::open_spec sp{.name = file_, .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                     .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, sp).ok());
    for (std::int32_t n : library_numbers(first)) {
      for (const auto& r : kx_testing::plain_submatrix_records("sf", 1, 2, "rc", 0, std::to_string(n))) {
        ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(r))).ok());
      }
    }
    ASSERT_TRUE(rt::rewind_unit(un).ok());
  }
  void run_chain(bool doeq, const std::string& first = "") {
    frame::submatrix_context ctx(errmes.ref());
    ctx.axsun = un;
    ctx.doeq = doeq;
    for (const auto* b : chain_blocks(first)) b->run.submatrix(ctx);
  }
  bool at_end() {
    std::vector<std::byte> rec;
    return rt::read_record(un, rec).end_of_file();
  }

 private:
  std::string first_, last_, file_;
};

}  // namespace voskuv7_dv_testing
