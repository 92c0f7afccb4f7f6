# The tool's sources, as src/<subsystem>/sources.cmake lists a subsystem's:
# QX_SOURCES for the parts (every command's file registers its command; the
# tests link the parts too), QX_PROGRAM_SOURCES for the program around them,
# QX_MANPAGE_SOURCES for the program that writes the manual page from the same
# help data.
set(QX_SOURCES
  Command.cpp
  HelpPrint.cpp
  HelpText.cpp
  Input.cpp
  Options.cpp
  Output.cpp
  Parallel.cpp
  TextFilter.cpp
  commands/Case.cpp
  commands/Classify.cpp
  commands/Compare.cpp
  commands/Count.cpp
  commands/Dlsym.cpp
  commands/Env.cpp
  commands/Escape.cpp
  commands/Format.cpp
  commands/Info.cpp
  commands/Ls.cpp
  commands/Printf.cpp
  commands/Resolve.cpp
  commands/Sort.cpp
  commands/Trim.cpp
  commands/Unescape.cpp
  commands/Wildcard.cpp
  convert/Conversion.cpp
  convert/ConvertCommand.cpp
  convert/Converters.cpp
  convert/Cuts.cpp
  convert/Repertoire.cpp
  convert/Stretch.cpp
  convert/Transliteration.cpp
  grep/FileSearch.cpp
  grep/GrepCommand.cpp
  grep/GrepOutput.cpp
  grep/GrepPattern.cpp
  grep/LineSelector.cpp)
set(QX_PROGRAM_SOURCES
  main.cpp)
set(QX_MANPAGE_SOURCES
  ManPage.cpp
  HelpText.cpp)
