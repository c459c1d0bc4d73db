# Shared helpers of the build.

# vyr_library(name folder [LIBS ...]): a static library of every .cpp in a folder (globbed, so adding a
# file needs no edit here).
function(vyr_library name folder)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
endfunction()

# vyr_module(name output_dir output_name sources...): a run-time module (shared library) in the run tree,
# NAME.so, or NAME.dll on Windows (its import library stays in the build tree).
function(vyr_module name outdir outname)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${outname} SUFFIX "${CMAKE_SHARED_LIBRARY_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY ${VYR_RUN_DIR}/${outdir}
    RUNTIME_OUTPUT_DIRECTORY ${VYR_RUN_DIR}/${outdir}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
endfunction()
