# Shared helpers of the build.

# vyr_warnings(target): the one warning policy of every target we compile. -Wno-unused-parameter: the
# platform interfaces fix parameter lists that the stand-ins do not all use; -Wno-cast-function-type:
# entry points are bound by casting the looked-up address to the function's type. With VYR_WERROR
# (CI turns it on) every warning fails the build. The top level applies it to every target of the tree
# (vyr_warnings_everywhere), so a new target needs no line of its own.
function(vyr_warnings target)
  get_target_property(done ${target} VYR_WARNINGS)
  if(done)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
  if(VYR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  set_target_properties(${target} PROPERTIES VYR_WARNINGS ON)
endfunction()

# Applies vyr_warnings to every compiled target defined in DIR and the folders below it.
function(vyr_warnings_everywhere dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      vyr_warnings(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vyr_warnings_everywhere(${sub})
  endforeach()
endfunction()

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
endfunction()

# The kind of library a run-time module is: shared, except in the browser build (cmake/web.cmake), whose
# modules are linked into the program and found by name there.
if(NOT VYR_MODULE_KIND)
  set(VYR_MODULE_KIND SHARED)
endif()

# vyr_module(name output_dir output_name [SUFFIX suffix] sources...): a run-time module (shared library)
# in the run tree, NAME.so, or NAME.dll on Windows (its import library stays in the build tree); SUFFIX
# gives the file the ending the system opens it by on every platform.
function(vyr_module name outdir outname)
  cmake_parse_arguments(A "" "SUFFIX" "" ${ARGN})
  add_library(${name} ${VYR_MODULE_KIND} ${A_UNPARSED_ARGUMENTS})
  if(VYR_MODULE_KIND STREQUAL STATIC)
    # Linked into the program: an ordinary static library of the build tree (libNAME.a).
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${outname})
    return()
  endif()
  if(NOT A_SUFFIX)
    set(A_SUFFIX "${CMAKE_SHARED_LIBRARY_SUFFIX}")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${outname} SUFFIX "${A_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY ${VYR_RUN_DIR}/${outdir}
    RUNTIME_OUTPUT_DIRECTORY ${VYR_RUN_DIR}/${outdir}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# The platform this build is for: native (Linux: POSIX and SDL2), windows (MinGW-w64: the real Win32
# API) or web (Emscripten: the page). The top CMakeLists.txt includes cmake/${VYR_PLATFORM}.cmake.
if(WIN32)
  set(VYR_PLATFORM windows)
elseif(EMSCRIPTEN)
  set(VYR_PLATFORM web)
else()
  set(VYR_PLATFORM native)
endif()

# vyr_side(target NATIVE parts... WINDOWS parts... WEB parts...): the one place where a platform unit
# takes the side of this build's platform. A unit keeps its shared code at the top of its folder and
# each side in a subfolder named after the interface it calls (posix/, sdl/, windows/, web/,
# portable/); its CMakeLists.txt makes the target from the shared code and names here what each
# platform adds. The parts of the platform's list, in order:
#   a folder of the unit     its .cpp and .c files are compiled in, and its headers are found
#   a file of the unit       compiled in
#   LINK args...             passed to target_link_libraries(target args...)
#   INCLUDE args...          passed to target_include_directories(target args...)
#   CALL function            function(target) is called for what else the side needs
# LINK and INCLUDE take the parts up to the next keyword. A platform left out adds nothing.
function(vyr_side target)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "" "NATIVE;WINDOWS;WEB")
  string(TOUPPER ${VYR_PLATFORM} platform)
  set(mode sources)
  set(args)
  # END closes the last LINK or INCLUDE.
  foreach(part IN LISTS A_${platform} ITEMS END)
    if(part MATCHES "^(LINK|INCLUDE|CALL|END)$")
      if(mode STREQUAL "LINK")
        target_link_libraries(${target} ${args})
      elseif(mode STREQUAL "INCLUDE")
        target_include_directories(${target} ${args})
      endif()
      set(mode ${part})
      set(args)
    elseif(mode MATCHES "^(LINK|INCLUDE)$")
      list(APPEND args ${part})
    elseif(mode STREQUAL "CALL")
      cmake_language(CALL ${part} ${target})
      set(mode sources)
    elseif(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${part})
      file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.c)
      target_sources(${target} PRIVATE ${srcs})
      target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    else()
      target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    endif()
  endforeach()
endfunction()
