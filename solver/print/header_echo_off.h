// The Header Array echo switched off while the auxiliary table file is read;
// the run's setting is put back however the read ends.
#pragma once

#include "solver/base/fixed_text.h"
#include "solver/base/run_control.h"

namespace model_reads {

class echo_off {
 public:
  explicit echo_off(rt::text_ref errmes) : errmes_(errmes) {
    kxeha(saved_, errmes_);
    kxseha("off", errmes_);
  }
  ~echo_off() { kxseha(saved_.view(), errmes_); }
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  rt::ftext<5> saved_;
  rt::text_ref errmes_;
};

}  // namespace model_reads
