// --help output through the library's help printer, wrapped to COLUMNS.
#pragma once

#include "Help.h"

namespace qx::tool {

void printCommandHelp(const CommandHelp& help);
void printProgramHelp();

}  // namespace qx::tool
