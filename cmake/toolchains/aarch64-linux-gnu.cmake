# 64-bit Arm, Debian's g++-aarch64-linux-gnu, tests under qemu-aarch64-static
# (see DebianCross.cmake for the sysroot).
set(QX_CROSS_PROCESSOR aarch64)
set(QX_CROSS_PREFIX aarch64-linux-gnu)
set(QX_CROSS_MULTIARCH aarch64-linux-gnu)
set(QX_CROSS_DEBIAN arm64)
set(QX_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
