# One file per instruction-set level, each compiled with that level's target
# flags; the files of the levels a target has no use for compile to nothing.
set(QX_SOURCES
  KernelChoice.cpp
  scalar/ScalarKernels.cpp
  sse2/Sse2Kernels.cpp
  avx2/Avx2Kernels.cpp
  neon/NeonKernels.cpp)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/avx2/Avx2Kernels.cpp PROPERTIES COMPILE_OPTIONS "-mavx2")
endif()
