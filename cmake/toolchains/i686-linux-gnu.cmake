# 32-bit x86 (ILP32: 32-bit long, size_t and time_t), Debian's
# g++-i686-linux-gnu, tests under qemu-i386-static (see DebianCross.cmake for
# the sysroot).
set(QX_CROSS_PROCESSOR i686)
set(QX_CROSS_PREFIX i686-linux-gnu)
set(QX_CROSS_MULTIARCH i386-linux-gnu)
set(QX_CROSS_DEBIAN i386)
set(QX_CROSS_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
