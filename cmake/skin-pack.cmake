# The skin packer runs on the build machine: built with the host compiler as a project of its
# own, it packs the default skin into the program folder and makes the skins the unit tests load.
include(ExternalProject)

set(SKIN_PACK_DIR ${CMAKE_BINARY_DIR}/skin-pack-host)
set(SKIN_PACK ${SKIN_PACK_DIR}/skin-pack)
ExternalProject_Add(skin_pack_host
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/skin-pack
  BINARY_DIR ${SKIN_PACK_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  CMAKE_GENERATOR Ninja
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${SKIN_PACK})

set(DEFAULT_SKIN_SOURCE ${CMAKE_SOURCE_DIR}/skin/default)
file(GLOB DEFAULT_SKIN_FILES CONFIGURE_DEPENDS ${DEFAULT_SKIN_SOURCE}/*)
set(SKIN_TEST_DIR ${CMAKE_BINARY_DIR}/tests/skin-tests)
add_custom_command(
  OUTPUT ${DIST_DIR}/skins/mxskin20.skn ${SKIN_TEST_DIR}/mxskin20.skn
  COMMAND ${SKIN_PACK} pack ${DIST_DIR}/skins/mxskin20.skn ${DEFAULT_SKIN_SOURCE}
  COMMAND ${SKIN_PACK} pack ${SKIN_TEST_DIR}/mxskin20.skn ${DEFAULT_SKIN_SOURCE}
  DEPENDS skin_pack_host ${SKIN_PACK} ${DEFAULT_SKIN_FILES}
  COMMENT "Packing the default skin"
  VERBATIM)
add_custom_command(
  OUTPUT ${SKIN_TEST_DIR}/stamp
  COMMAND ${SKIN_PACK} testskins ${SKIN_TEST_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${SKIN_TEST_DIR}/stamp
  DEPENDS skin_pack_host ${SKIN_PACK}
  COMMENT "Making the skins of the unit tests"
  VERBATIM)
add_custom_target(skin_files ALL
  DEPENDS ${DIST_DIR}/skins/mxskin20.skn ${SKIN_TEST_DIR}/mxskin20.skn ${SKIN_TEST_DIR}/stamp)

# The decoder's speed under Wine, for scripts/bench-skin.sh.
add_executable(skin_bench EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/tools/skin-pack/bench.cpp ${CMAKE_SOURCE_DIR}/tools/skin-pack/bench_main.cpp
  ${CMAKE_SOURCE_DIR}/tools/skin-pack/reference_lzh.cpp)
target_link_libraries(skin_bench PRIVATE skin)

# The default skin drawn into a gallery picture, for tools/skin-gallery/make-gallery.sh.
add_executable(skin_gallery EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/skin-gallery/gallery.cpp)
target_link_libraries(skin_gallery PRIVATE skin)
