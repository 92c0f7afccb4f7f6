# Checks what Doxygen's own warnings cannot see in the API reference:
#  - every public or protected function says whether it throws: an exception
#    section (\throws) or the words "never throws" (or "never throw", for a
#    callback the caller writes);
#  - no page shows mark-up that failed to render: a literal backtick (a code
#    span that did not close on its line) or curly quotes that Doxygen made of
#    a "`...'" pair;
#  - no header comment holds a backslash outside a code span that Doxygen
#    would take for a command it renders ("\b" in a regular expression turns
#    the next word bold, "\n" breaks the line): only the commands the headers
#    use on purpose stand outside code spans.
# Usage: cmake -DXML_DIR=... -DHTML_DIR=... -DHEADER_DIR=... -P CheckReference.cmake
# Prints the number of functions checked; any fault fails the script.
set(faults "")
set(functions 0)

file(GLOB compounds ${XML_DIR}/class*.xml ${XML_DIR}/struct*.xml ${XML_DIR}/*_8h.xml)
foreach(compound IN LISTS compounds)
  file(READ ${compound} text)
  # One list element per member: the text from one "<memberdef" to the next.
  # Semicolons and square brackets would split or join CMake list elements.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "<memberdef " ";<memberdef " members "${text}")
  list(REMOVE_AT members 0)
  foreach(member IN LISTS members)
    if(NOT member MATCHES "^<memberdef kind=\"function\" id=\"[^\"]*\" prot=\"(public|protected)\"")
      continue()
    endif()
    # The member ends at its </memberdef>; what follows belongs to the compound.
    string(FIND "${member}" "</memberdef>" end)
    string(SUBSTRING "${member}" 0 ${end} member)
    if(member MATCHES "<argsstring>[^<]*=delete</argsstring>")
      continue()
    endif()
    math(EXPR functions "${functions} + 1")
    if(NOT member MATCHES "kind=\"exception\"" AND NOT member MATCHES "[Nn]ever throw")
      string(REGEX MATCH "<name>[^<]*</name>" name "${member}")
      string(REGEX REPLACE "</?name>" "" name "${name}")
      string(REGEX MATCH "<argsstring>[^<]*</argsstring>" args "${member}")
      string(REGEX REPLACE "</?argsstring>" "" args "${args}")
      string(REGEX MATCH "<location file=\"[^\"]*\" line=\"[0-9]+\"" where "${member}")
      string(REGEX REPLACE "<location file=\"([^\"]*)\" line=\"([0-9]+)\"" "\\1:\\2" where "${where}")
      list(APPEND faults "${where}: ${name}${args} says neither what it throws nor that it never throws")
    endif()
  endforeach()
endforeach()

file(GLOB pages ${HTML_DIR}/*.html)
foreach(page IN LISTS pages)
  # Source listings and example programs show code as it is.
  if(page MATCHES "(_source|-example)\\.html$")
    continue()
  endif()
  file(READ ${page} text)
  # Code blocks show text as it is: each is cut out, from its start to the
  # first end that follows (CMake's expressions have no shortest match).
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  foreach(block "<pre|</pre>" "<div class=\"fragment\">|<!-- fragment -->")
    string(REPLACE "|" ";" block "${block}")
    list(GET block 0 open)
    list(GET block 1 close)
    string(REPLACE "${open}" ";${open}" pieces "${text}")
    set(text "")
    foreach(piece IN LISTS pieces)
      string(FIND "${piece}" "${open}" at)
      if(at EQUAL 0)
        string(FIND "${piece}" "${close}" end)
        if(end GREATER 0)
          string(LENGTH "${close}" length)
          math(EXPR end "${end} + ${length}")
          string(SUBSTRING "${piece}" ${end} -1 piece)
        endif()
      endif()
      string(APPEND text "${piece}")
    endforeach()
  endforeach()
  get_filename_component(name ${page} NAME)
  if(text MATCHES "`")
    list(APPEND faults "${name}: a literal backtick (a code span that does not close on its line)")
  endif()
  if(text MATCHES "&[lr]squo;")
    list(APPEND faults "${name}: curly quotes made of a backtick and an apostrophe")
  endif()
endforeach()

set(commands "cond|def|endcond|file|internal|name|par|param|ref|return|tparam|throws")
file(GLOB headers ${HEADER_DIR}/*.h)
foreach(header IN LISTS headers)
  # One list element per line; semicolons and square brackets would split or
  # join CMake list elements.
  file(READ ${header} text)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  get_filename_component(name ${header} NAME)
  set(inComment FALSE)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "/\\*\\*")
      set(inComment TRUE)
    endif()
    if(inComment)
      string(REGEX REPLACE "`[^`]*`" "" bare "${line}")
      string(REGEX MATCHALL "\\\\[A-Za-z]+" used "${bare}")
      foreach(command IN LISTS used)
        string(SUBSTRING "${command}" 1 -1 command)
        if(NOT command MATCHES "^(${commands})$")
          list(APPEND faults "${name}:${number}: \\${command} outside a code span renders as a Doxygen command")
        endif()
      endforeach()
    endif()
    if(line MATCHES "\\*/")
      set(inComment FALSE)
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "API reference:\n${report}")
endif()
message(STATUS "API reference: ${functions} functions say what they throw; no rendering faults")
