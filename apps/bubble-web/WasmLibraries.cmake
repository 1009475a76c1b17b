# Included right after project() in the web build (CMAKE_PROJECT_INCLUDE): the libraries that
# scripts/build-wasm-libs.sh built into WASM_LIBS, as the targets the find modules would give.
# CMake's OpenSSL module finds the files under Emscripten but makes no target of them.
foreach(lib crypto sqlite3 z)
  if(NOT EXISTS ${WASM_LIBS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${WASM_LIBS}/lib/lib${lib}.a is missing: run scripts/build-wasm-libs.sh")
  endif()
endforeach()
add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION ${WASM_LIBS}/lib/libcrypto.a
                      INTERFACE_INCLUDE_DIRECTORIES ${WASM_LIBS}/include)
set(OPENSSL_CRYPTO_LIBRARY ${WASM_LIBS}/lib/libcrypto.a CACHE FILEPATH "")
set(OPENSSL_SSL_LIBRARY ${WASM_LIBS}/lib/libcrypto.a CACHE FILEPATH "")
set(OPENSSL_INCLUDE_DIR ${WASM_LIBS}/include CACHE PATH "")
set(CMAKE_FIND_ROOT_PATH ${WASM_LIBS} ${CMAKE_FIND_ROOT_PATH})
set(ENV{PKG_CONFIG_LIBDIR} ${WASM_LIBS}/lib/pkgconfig)
# The JNI headers are only C declarations; the JVM transport is never used in a page.
find_path(BUBBLE_JNI_INCLUDE_DIR jni.h HINTS $ENV{JAVA_HOME}/include /usr/lib/jvm/default-java/include
          NO_CMAKE_FIND_ROOT_PATH)
