// The start-up options menu and the help texts of the basic options.
//
// kxcbop runs option selection at start-up: from the command line ("-log",
// "-sti"), or as a menu that reads one selection a line ("sti" turns an
// option on, "-sti" off, "?sti" help on it, "??" help on all, "/" shows the
// menu again, an empty line finishes).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void kxcbop(std::string_view prognv, bool docommandline, bool jstcml, rt::text_ref errmes);
void kxdbop(std::string_view prname, std::string_view part, bool tbat, bool tbpr, char tsti, bool tsif, bool tlog,
            rt::text_ref errmes);
void kxhop(std::string_view lineop, std::int32_t lop, rt::text_ref option, rt::text_ref errmes);
void kxibop(std::string_view lineop, std::int32_t lop, rt::text_ref option, bool& isbop, bool& all,
            rt::text_ref errmes);
void kxbhop(std::string_view option, bool all, rt::text_ref errmes);
// kxbhm: the banner of a help section in m(2), with blank lines m(1), m(3).
void kxbhm(std::string_view option, std::string_view messge, std::int32_t lmes, rt::ftext<79> (&m)[3],
           rt::text_ref errmes);
void kxbbm(bool& done, rt::text_ref errmes);
