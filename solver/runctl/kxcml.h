// The program's command line: joined once at start-up and split into what
// the library understands itself ("-sti", "-cmf", "-log", "-lon", "-los",
// "-in=", "-out=") and the words handed on to the main program. The parser
// only records what it found (in kxbas1_variables); the options processing
// opens the files afterwards.
#pragma once

#include <string_view>

#include "solver/base/fixed_text.h"

// kxcml: the program's arguments joined into one line: each argument after a
// blank, an argument holding a blank in double quotes; "--trace..." left out.
// The line begins with two blanks and is cut at the length of `cmdlin`.
void kxcml(rt::text_ref cmdlin, rt::text_ref errmes);

// kxpcml: parses the command line. `prname` is the program kind name passed
// to start-up ("-cmf" is only for "FALVOR", "ZAMBOR" and "NGPROG"). Every
// error stops the run (code 15500).
void kxpcml(std::string_view prname, rt::text_ref errmes);
