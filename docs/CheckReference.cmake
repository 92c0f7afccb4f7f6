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
  string(REPLACE ";" "," text "${text}")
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
  string(REGEX REPLACE "<pre[^>]*>.*</pre>" "" text "${text}")
  string(REGEX REPLACE "<div class=\"fragment\">.*</div><!-- fragment -->" "" text "${text}")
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
  file(STRINGS ${header} lines)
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
