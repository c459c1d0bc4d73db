# The Windows build: included by the top CMakeLists.txt when cross-compiling with MinGW-w64
# (cmake/mingw-w64.cmake, scripts/build-windows). The same system code as on Linux; platform/win32 is
# not built (the real Win32 API, OpenGL32 and GLU32 serve), and the outside modules are built from their
# Windows sides. The run tree is laid out as the native one; tests, benchmarks and tools are native only.

file(MAKE_DIRECTORY ${VYR_RUN_DIR}/Modules ${VYR_RUN_DIR}/modules)

# stb_image, stb_image_write and stb_vorbis in their header/source form (Debian's libstb-dev).
find_path(VYR_STB_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

# The content is made by the native build's generator; the directory of its run tree.
set(VYR_CONTENT_DIR "" CACHE PATH "run tree of a native build, whose content is copied")

# What the system code links on Windows in place of the Win32 subset: the real system libraries. Only
# the WGL context functions and the buffer swap are linked; the rest of OpenGL is loaded by name.
add_library(vyr_win32_headers INTERFACE)  # the real <windows.h>
add_library(vyr_win32 INTERFACE)
target_link_libraries(vyr_win32 INTERFACE vyr_path user32 gdi32 opengl32)

# The rest of the run tree once the folders are in (the top CMakeLists.txt): the hook that finds the
# delay-loaded audio library in modules\ belongs to the program itself, and the content is copied from
# the native build.
function(vyr_run_tree)
  get_property(bass_locate GLOBAL PROPERTY VYR_BASS_LOCATE)
  target_sources(vyr PRIVATE ${bass_locate})
  if(VYR_CONTENT_DIR)
    set(content_copies)
    foreach(d 3ddata 2ddata textures Textures data)
      list(APPEND content_copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${VYR_CONTENT_DIR}/${d} ${VYR_RUN_DIR}/${d})
    endforeach()
    add_custom_target(vyr_content ALL ${content_copies} COMMENT "Copying the content of the native build")
    add_dependencies(vyr_runtime vyr_content)
  endif()
endfunction()
