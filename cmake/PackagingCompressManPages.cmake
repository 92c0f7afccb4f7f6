# Run by cpack on the staged files before it builds the packages: manual pages
# are compressed as Debian installs them (gzip -9n, no name or time stamp).
file(GLOB_RECURSE QX_STAGED_FILES LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER QX_STAGED_FILES INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page IN LISTS QX_STAGED_FILES)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()
