# The host's clang and clang++ (Debian clang 14) in place of GCC.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
