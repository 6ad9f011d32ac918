// The check of a command line before the flag library parses it. The library ends the process on
// a line that it cannot parse, with nothing but a message on standard error, and a host's process
// with it; the check finds what it would refuse first, so that the job answers instead.
#pragma once

#include "bedrock/error/error.h"

namespace brevane::docs::converter {

// Refuses, with 1092 and the fault in words, what the flag library would refuse in `argv`
// (element 0 is the program name): a flag that no part of the program defines and that --undefok
// does not name, a value that does not parse as its flag's type, a flag without the value that it
// needs, a flag file that cannot be read or holds a line that is no flag, a variable that
// --fromenv names and the environment lacks. It also refuses what the library would ignore: an
// argument that is no flag (`doc_type=0`), which no command takes. Sets no flag; reads the flag
// files.
ErrorRef CheckCommandLine(int argc, char** argv);

}  // namespace brevane::docs::converter
