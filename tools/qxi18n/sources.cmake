# The tool's sources, as src/<subsystem>/sources.cmake lists a subsystem's:
# QX_SOURCES for the program (each command's file under commands/ registers
# the command), QX_MANPAGE_SOURCES for the program that writes the manual page
# from the same help data.
set(QX_SOURCES
  main.cpp
  Command.cpp
  HelpPrint.cpp
  HelpText.cpp
  Input.cpp
  TextFilter.cpp
  commands/Case.cpp
  commands/Classify.cpp
  commands/Compare.cpp
  commands/Convert.cpp
  commands/Count.cpp
  commands/Dlsym.cpp
  commands/Env.cpp
  commands/Escape.cpp
  commands/Format.cpp
  commands/Grep.cpp
  commands/GrepPattern.cpp
  commands/Info.cpp
  commands/Ls.cpp
  commands/Printf.cpp
  commands/Resolve.cpp
  commands/Sort.cpp
  commands/Trim.cpp
  commands/Unescape.cpp
  commands/Wildcard.cpp)
set(QX_MANPAGE_SOURCES
  ManPage.cpp
  HelpText.cpp)
