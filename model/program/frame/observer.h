// What the routine runner and the tests see of a run. In a model run no
// observer is installed and every event below is one pointer test; with one
// installed, the frame tells it what the routines hand to the library, and
// the observer may take over the services that need the model's files
// (the arithmetic-error report, the assertion reports, library submatrices,
// library statements and memory control): returning true means "done here,
// do not call the library".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/program/frame/identity.h"

namespace frame {

class eval;

// Library statements a formula block hands over by statement number.
enum class library_action : std::uint8_t {
  read_write_display,  // ngdorwd
  set,                 // ngst
  subset,              // ngniss
  mapping_check,       // ngchmr (a coefficient number)
  allocation,          // ngal1c (a coefficient number)
  membership_function, // ng1mf
  range_checks,        // ngcaiv (no number)
};

class observer {
 public:
  virtual ~observer() = default;
  // A block is about to call routine `name`, or leaves it out ('d' its do
  // flag, 'p' its pass condition).
  virtual void calling(std::string_view /*name*/) {}
  virtual void step_skipped(std::string_view /*name*/, char /*why*/) {}
  // A routine starts (its check before done) and ends its body.
  virtual void routine_started(const identity&) {}
  virtual void routine_skipped(const identity&, char /*why: 'd' do flag, 'p' pass, 'e' doeq*/) {}
  virtual void routine_finished(const identity&, const eval&) {}
  // A submatrix row as handed to the left-hand side (before nganz2w).
  virtual void row(const identity&, std::int32_t /*row*/, std::span<const float> /*ent*/,
                   std::span<const std::int32_t> /*icn*/) {}
  // The changes an update routine hands to nguda2 (before it turns them
  // into new values).
  virtual void update_changes(const identity&, std::span<const float> /*changes*/) {}
  // The count a submatrix routine stores in ceqrinfo.
  virtual void count(const identity&, std::int32_t /*ceqno*/, std::int32_t /*cvcno*/, float /*value*/) {}
  // The arithmetic-error report (ngier) is due with code `ier`.
  virtual bool arith_error(std::int32_t /*ier*/) { return false; }
  // One failing element of an assertion (ngasf1), and the end of a failed
  // assertion (ngasf2), which may stop the run or only warn.
  virtual bool assertion_failure(const identity&, std::span<const std::int32_t> /*values*/,
                                 std::span<const std::int32_t> /*setnos*/) {
    return false;
  }
  virtual bool assertion_end(const identity&, bool& /*holds*/) { return false; }
  // A library submatrix of a submatrix block (ngcsm2w).
  virtual bool library_submatrix(std::int32_t /*number*/) { return false; }
  // A library statement of a formula block.
  virtual bool library_statement(library_action, std::int32_t /*number*/) { return false; }
  // Memory control before (true) or after (false) a statement.
  virtual bool memory_control(std::int32_t /*igno*/, bool /*before*/) { return false; }
  // The range check of an update block on coefficient `csno` (ngpcuv with
  // "u"): the observer may decide it, leaving rtsiok and contsi as the
  // check would.
  virtual bool range_check(std::int32_t /*csno*/, bool& /*rtsiok*/, bool& /*contsi*/) { return false; }
  // A block set the zero-divide values.
  virtual void zero_divide_defaults(float /*zdzval*/, float /*ndzval*/) {}
  // A routine looks up one of its arrays ('c' coefficient, 'i' integer
  // coefficient, 'v' variable, 'u' update array of a coefficient) with the
  // sets it indexes it by, first index first (a negative entry is a
  // built-in extent; none for a single value). What a routine reads is
  // known from these alone: the tools that make a model's tables ask here.
  virtual void array_looked_up(char /*kind*/, std::int32_t /*number*/, std::span<const std::int32_t> /*sets*/) {}
  // A routine reads state that was never set up: `what` names it as a case
  // of the routine runner gives it ("array c00031", "array colbf entry 3",
  // "subset 13"). The main program sets all of it up before any routine
  // runs, so in a model run this is a program defect and the run stops; an
  // observer may end the run its own way instead (this call does not come
  // back when it returns).
  virtual void missing_state(std::string_view /*what*/) {}
};

namespace seam {
// The observer of the run; none in a model run.
inline observer* current = nullptr;
}  // namespace seam

}  // namespace frame
