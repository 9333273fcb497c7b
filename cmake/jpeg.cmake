# libjpeg-turbo from Debian's source package (fetched by scripts/setup.sh), built static with the
# same cross toolchain, as the imported target jpeg_static.
include(ExternalProject)
file(GLOB JPEG_SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/src/libjpeg-turbo-*)
if(NOT JPEG_SOURCE_DIR)
  message(FATAL_ERROR "libjpeg-turbo source missing: run scripts/setup.sh")
endif()
set(JPEG_PREFIX ${CMAKE_BINARY_DIR}/jpeg)
ExternalProject_Add(libjpeg_turbo
  SOURCE_DIR ${JPEG_SOURCE_DIR}
  BINARY_DIR ${JPEG_PREFIX}/build
  INSTALL_DIR ${JPEG_PREFIX}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_BUILD_TYPE=Release
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  BUILD_BYPRODUCTS ${JPEG_PREFIX}/lib/libjpeg.a
  CMAKE_GENERATOR Ninja)
file(MAKE_DIRECTORY ${JPEG_PREFIX}/include)
add_library(jpeg_static STATIC IMPORTED GLOBAL)
set_target_properties(jpeg_static PROPERTIES
  IMPORTED_LOCATION ${JPEG_PREFIX}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${JPEG_PREFIX}/include)
add_dependencies(jpeg_static libjpeg_turbo)
