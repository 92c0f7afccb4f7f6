# Compiles the snippet of one public header, which includes only that header
# (twice, for its include guard) and calls what it declares, with a strict
# user's warnings as errors: every given C++ compiler in C++11, 14, 17 and 20,
# and, for a header with a C snippet, every given C compiler in C99 and C11.
# With LINK, the C++ snippet (and the C one) is also linked against the library
# and run, so the calls bind to exported symbols and give their results.
# The first compiler of each list is the build's: it takes CXX_FLAGS or
# C_FLAGS, links with LINK_FLAGS, and its programs run under EMULATOR (a cross
# build's; empty otherwise).
#
# Arguments (lists separated by "|"): HEADER, SNIPPETS, INCLUDE_DIRS,
# SYSTEM_INCLUDES, CXX_COMPILERS, C_COMPILERS, CXX_FLAGS, C_FLAGS, WORK_DIR,
# and with LINK=ON: LIBRARY_DIR, LIBRARIES, LINK_FLAGS, EMULATOR.
foreach(list INCLUDE_DIRS SYSTEM_INCLUDES CXX_COMPILERS C_COMPILERS CXX_FLAGS C_FLAGS LIBRARIES LINK_FLAGS EMULATOR)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

set(include_flags)
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND include_flags -I${dir})
endforeach()
foreach(dir IN LISTS SYSTEM_INCLUDES)
  list(APPEND include_flags -isystem ${dir})
endforeach()
set(common_warnings -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
set(cxx_warnings ${common_warnings} -Wold-style-cast -Wzero-as-null-pointer-constant)
set(c_warnings ${common_warnings} -Wstrict-prototypes)

set(failed 0)
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${HEADER}: ${what} failed:\n${ARGN}\n${output}")
    set(failed 1 PARENT_SCOPE)
  endif()
endfunction()

set(cxx_snippet ${SNIPPETS}/${HEADER}.cpp)
set(c_snippet ${SNIPPETS}/${HEADER}.c)
if(NOT EXISTS ${cxx_snippet})
  message(FATAL_ERROR "no snippet ${cxx_snippet} for the public header ${HEADER}.h")
endif()

list(GET CXX_COMPILERS 0 build_cxx)
list(GET C_COMPILERS 0 build_cc)
foreach(compiler IN LISTS CXX_COMPILERS)
  get_filename_component(name ${compiler} NAME)
  set(flags)
  if(compiler STREQUAL build_cxx)
    set(flags ${CXX_FLAGS})
  endif()
  foreach(standard 11 14 17 20)
    run("${name} -std=c++${standard}" ${compiler} ${flags} -std=c++${standard} ${cxx_warnings} ${include_flags}
        -fsyntax-only ${cxx_snippet})
  endforeach()
endforeach()
if(EXISTS ${c_snippet})
  foreach(compiler IN LISTS C_COMPILERS)
    get_filename_component(name ${compiler} NAME)
    set(flags)
    if(compiler STREQUAL build_cc)
      set(flags ${C_FLAGS})
    endif()
    foreach(standard 99 11)
      run("${name} -std=c${standard}" ${compiler} ${flags} -std=c${standard} ${c_warnings} ${include_flags}
          -fsyntax-only ${c_snippet})
    endforeach()
  endforeach()
endif()

if(LINK)
  set(link_flags ${LINK_FLAGS} -L${LIBRARY_DIR} -Wl,-rpath,${LIBRARY_DIR} -lqxi18n ${LIBRARIES})
  run("linking the C++ snippet" ${build_cxx} ${CXX_FLAGS} -std=c++17 ${include_flags} ${cxx_snippet}
      -o ${WORK_DIR}/${HEADER}_cpp ${link_flags})
  if(NOT failed)
    run("running the C++ snippet" ${EMULATOR} ${WORK_DIR}/${HEADER}_cpp)
  endif()
  if(EXISTS ${c_snippet})
    run("linking the C snippet" ${build_cc} ${C_FLAGS} -std=c11 ${include_flags} ${c_snippet}
        -o ${WORK_DIR}/${HEADER}_c ${link_flags})
    if(NOT failed)
      run("running the C snippet" ${EMULATOR} ${WORK_DIR}/${HEADER}_c)
    endif()
  endif()
endif()

if(failed)
  message(FATAL_ERROR "${HEADER}.h is not usable on its own")
endif()
message(STATUS "${HEADER}.h is usable on its own")
