# The library's subsystems in layer order, each with the subsystems it may use.
# A subsystem uses only subsystems declared above it, so a mechanism two of
# them need lives in the lower one. This is the one list: src/ builds the
# subsystems' folders in this order, tests/ and bench/ add their folders of the
# same names, and the layering test (tests/layering) checks the includes and the
# symbols of every subsystem against the rules given here.
#
# Adding a subsystem: one qx_subsystem line below, src/NAME/sources.cmake and
# tests/NAME/CMakeLists.txt (bench/NAME/ when it has benchmarks).

set(QX_SUBSYSTEMS)

# qx_subsystem(NAME [USES SUBSYSTEM...]): declares NAME above the subsystems
# it uses, which must all be declared already. Sets QX_SUBSYSTEMS (in layer
# order) and QX_USES_<NAME>.
macro(qx_subsystem name)
  cmake_parse_arguments(QX_SUBSYSTEM "" "" "USES" ${ARGN})
  if(name IN_LIST QX_SUBSYSTEMS)
    message(FATAL_ERROR "subsystem ${name} is declared twice")
  endif()
  foreach(used IN LISTS QX_SUBSYSTEM_USES)
    if(NOT used IN_LIST QX_SUBSYSTEMS)
      message(FATAL_ERROR "subsystem ${name} uses ${used}, which is not declared below it")
    endif()
  endforeach()
  list(APPEND QX_SUBSYSTEMS ${name})
  set(QX_USES_${name} ${QX_SUBSYSTEM_USES})
endmacro()

qx_subsystem(frame)
qx_subsystem(os USES frame)
qx_subsystem(unicode USES frame)
qx_subsystem(conversion USES frame unicode)
qx_subsystem(text USES frame unicode)
qx_subsystem(pattern USES frame unicode text)
qx_subsystem(localeformat USES frame)
qx_subsystem(output USES frame os unicode)
qx_subsystem(dynalib USES frame os conversion)

# qx_include_sources(DIR): reads DIR/sources.cmake, which lists the folder's
# sources relative to DIR (QX_SOURCES, and for a folder of two programs a
# second list), the one way every folder of src/ and tools/ lists its sources.
# Fails the configuration when a .cpp file under DIR is named nowhere in it
# (conditional entries count): an unlisted file would silently stay out of
# the build.
macro(qx_include_sources dir)
  include(${dir}/sources.cmake)
  qx_check_sources_listed(${dir})
endmacro()

function(qx_check_sources_listed dir)
  file(READ ${dir}/sources.cmake listing)
  string(REGEX MATCHALL "[^ \t\r\n()\"]+" named "${listing}")
  file(GLOB_RECURSE present RELATIVE ${dir} ${dir}/*.cpp)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST named)
      message(FATAL_ERROR "${dir}/${file} is not listed in ${dir}/sources.cmake")
    endif()
  endforeach()
endfunction()
