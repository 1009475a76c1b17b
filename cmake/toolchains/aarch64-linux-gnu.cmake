# arm64 (the phone's arm64-v8a) with Debian's GCC and glibc.
set(BUBBLE_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
