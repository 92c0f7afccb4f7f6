# 64-bit IBM Z, big-endian, Debian's g++-s390x-linux-gnu, tests under
# qemu-s390x-static (see DebianCross.cmake for the sysroot).
set(QX_CROSS_PROCESSOR s390x)
set(QX_CROSS_PREFIX s390x-linux-gnu)
set(QX_CROSS_MULTIARCH s390x-linux-gnu)
set(QX_CROSS_DEBIAN s390x)
set(QX_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
