# Debian's cross compiler for BUBBLE_CROSS_TRIPLE (set by the file that includes this one) with the
# multiarch libraries of that processor (scripts/install-arm-deps.sh installs both). Programs built
# with it run under qemu-user (scripts/with-qemu.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BUBBLE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${BUBBLE_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${BUBBLE_CROSS_TRIPLE})
# pkg-config reads the .pc files of that processor only, unless told where others are (the
# libraries of scripts/build-phone-libs.sh).
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${BUBBLE_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
endif()
set(ENV{PKG_CONFIG_PATH} "")
