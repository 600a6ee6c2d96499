# check_includes.cmake -- the includes of every source file of every layer,
# sub-folders included, follow cmake/layers.cmake (cmake/check_includes.cmake).
#
#   cmake -DSOURCE_DIR=<checkout> -P tests/layers/check_includes.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/check_includes.cmake)

check_layer_includes(${SOURCE_DIR} faults)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
list(LENGTH PASSABANDA_LAYERS count)
message(STATUS "includes of ${count} layers follow cmake/layers.cmake")
