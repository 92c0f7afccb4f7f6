// --help and --version output, the help wrapped to the terminal.
#pragma once

#include "Help.h"

namespace qx::tool {

void printCommandHelp(const CommandHelp& help);
void printProgramHelp();
// "qxi18n (BANNER)" and ICU's version, as `qxi18n --version` and every
// command's --version print them.
void printVersion();

}  // namespace qx::tool
