# The native build (Linux): included by the top CMakeLists.txt. The system code meets the Win32 subset
# on SDL2 and POSIX (platform/win32), and the run-time modules are shared libraries in the run tree.

file(MAKE_DIRECTORY ${VYR_RUN_DIR}/Modules ${VYR_RUN_DIR}/modules)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The Open Asset Import Library: the model formats qvx import reads.
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
# stb's headers, for the code that compiles stb itself (the audio layer's portable decoders).
find_path(VYR_STB_DIR stb_image.h HINTS ${STB_INCLUDE_DIRS} PATHS /usr/include/stb REQUIRED)

# The portable GL, which the Base module offers in place of the system's GL (VYR_GL=portable), and
# whose choice the Win32 subset and the tools follow when they make a context.
add_subdirectory(platform/gl_portable)
add_subdirectory(platform/win32)

# The rest of the run tree once the folders are in (the top CMakeLists.txt): the player and the capture
# beside the program, and the content.
function(vyr_run_tree)
  add_dependencies(vyr_runtime vyr-play vyr-capture vyr_content)
endfunction()
