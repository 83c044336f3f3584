// Help texts of the component-choice command loop, and one variable's
// component numbers.
#include "solver/model/components/interactive_choice.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/words.h"
#include "solver/model/components/clparse.h"
#include "solver/runctl/dialogue.h"

namespace {

void say(const std::string& text) { kx_output::kx_to_out_1('t', 0, text); }

// The detailed help of one command letter; "?" has none.
void command_help(char command, const std::string& b, const std::string& s) {
  switch (command) {
    case 'a':
      say(R"(\\n TO CHOOSE ALL )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  a <list>     (for 'choosing ALL components'))");
      say(R"(\\n  <list>  is the variables which are to have all components selected.)");
      break;
    case 's':
      say(R"(\\n TO CHOOSE SOME )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  s <list>     (for 'choosing SOME components'))");
      say(R"(\\n  <list>  is the variables which are to have some components selected.)");
      break;
    case 'm':
      // The stored text holds a lone backslash between its two line breaks;
      // it is passed to the output as stored.
      say(R"(\\n TO CHOOSE ALL )" + b + R"( MACRO VARIABLES\\n\\\n Command:  m   (for 'MACRO'))");
      say(R"(\\n [Here, MACRO just means variables with exactly 1 component.])");
      break;
    case 'w':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF)");
      say(R"( THE VARIABLES ARE )" + b + R"(\\n\\n Command:  w     (for 'WHICH'))");
      break;
    case 'c':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES)");
      say(R"( HAVE ALREADY BEEN CHOSEN AS )" + s + R"(\\n\\n Command:  c     (for 'CHOSEN?'))");
      break;
    case 'f':
      say(R"(\\n TO FINISH SELECTING A SET OF VARIABLES\\n\\n Command:  f     (for 'FINISH'))");
      break;
    case 'q':
      say(R"(\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\n\\n Command  q     (for 'QUIT'))");
      say(R"(\\n (Note that if you quit you will lose any changes you have made,\\n and will be able to start choosing a set of variables again.))");
      break;
    default:
      break;
  }
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, rt::text_array_view legcom, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHHLP");
  const std::string b(rt::trim(bname)), s(rt::trim(sname));
  bool found = false;
  std::int32_t ts = 0, te = 0;
  kxgnwl(line, startp, found, ts, te, errmes);
  if (!found) {
    say(R"(\\nThe commands are:\\nCOMMAND          MEANING)");
    say("a <list>         All  " + b + " components of                 the variables in the list.");
    say("s <list>         Some " + b + " components of                 the variables in the list.");
    say("m                Choose all " + b + " MACRO variables.");
    say("w                Which are the " + b + " variables?");
    say("c                Which are the " + s + " variables (so far)?");
    say("f                Finish.");
    say(R"(q                Quit. (Give up this attempt\\n                 to choose a set of variables.))");
    say(R"(?                Help.\\n? <list>         Detailed help for the specified commands.)");
    return;
  }
  while (found) {
    const std::string word(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    std::int32_t which = 0;
    for (std::int32_t k = 1; k <= mmcomm && which == 0; ++k) {
      bool same = false;
      icceq2(legcom(k).view(), word, same, errmes);
      if (same) which = k;
    }
    if (which == 0)
      say(R"(\\n There is no command called ')" + word + "'.");
    else
      command_help(lower(rt::trim(legcom(which).view()).front()), b, s);
    kxgnwl(line, te + 1, found, ts, te, errmes);
  }
}

void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, rt::farray_view<std::int32_t, 1> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, rt::text_ref errmes) {
  kx_callinfo::scope ci("CHGCN");
  const std::string v(rt::trim(vname)), d(rt::trim(desc));
  say(R"(\\n Type in the NUMBER of components of ')" + v + "' you wish to set " + d + ".");
  kxbet(1, ncomp0, ncmp, errmes);
  say(R"(\\n Type in the )" + std::to_string(ncmp) + " ACTUAL COMPONENT(S) of '" + v + "' you wish to set " + d + ".");
  rt::ftext<2> reply;
  rdcmp(mmcomp, dname, comps, ncmp, skcomp, llinew, reply, errmes);
  doneok = reply.trimmed() != "no";
}
