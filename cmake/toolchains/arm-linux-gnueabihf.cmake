# 32-bit ARM (armhf: ARMv7-A, Thumb-2, VFPv3-D16, as the phone's armeabi-v7a) with Debian's GCC and glibc.
set(BUBBLE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
