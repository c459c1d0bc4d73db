# The browser build: included by the top CMakeLists.txt when compiling with Emscripten (scripts/build-web).
# The same system code as on Linux and Windows, on the web sides of the platform units: the Win32 subset
# over the page's canvas (platform/win32/web), the table of the modules linked into the program
# (platform/base/web), the audio output on Web Audio (platform/audio/web); the GL is the portable one
# over WebGL 1, and the run-time modules (Base, TL, WM, the audio layer) are static libraries linked into
# the program, which finds them by the names the system asks for. The page and its entry live in
# platform/web. The browser build links its modules into the program and has no module folders.

# stb_image, stb_image_write and stb_vorbis in their header/source form (Debian's libstb-dev).
find_path(VYR_STB_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

# The content is made by the native build's generator; the directory of its run tree.
set(VYR_CONTENT_DIR "" CACHE PATH "run tree of a native build, whose content is packed into the page")
# The page's poster: a frame of the demo drawn by the native build's vyr_shot (scripts/build-web).
set(VYR_POSTER "" CACHE FILEPATH "PNG picture of the demo, 800x600, shown before the start and in link previews")

set(VYR_MODULE_KIND STATIC)

# Emscripten's C++ library uses the C library's INFINITY macro inside <cmath>'s templates, and the
# engine's records drop that macro for a field of the same name: <cmath> is read first everywhere.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-includecmath>)
add_subdirectory(platform/gl_portable)
add_subdirectory(platform/win32)
add_subdirectory(platform/web)

# The page once the folders are in (the top CMakeLists.txt): the program gets the web entry and its
# link settings, the page's own files and the content go beside it.
function(vyr_run_tree)
  # The page's entry (platform/web/entry.cpp) replaces the program's own, which waits for no button.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/demo/main.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/demo
                              PROPERTIES COMPILE_DEFINITIONS main=vyr_demo_main)
  target_link_libraries(vyr PRIVATE vyr_web_entry)
  # --preload-file packs the content into vyr.data, which vyr.js fetches before the program starts; the
  # program finds it under /vyr (platform/web/page/page.js sets VYR_BASEDIR).
  set(preload)
  set(content_files)
  foreach(d 3ddata 2ddata textures Textures data)
    list(APPEND preload "SHELL:--preload-file ${VYR_CONTENT_DIR}/${d}@/vyr/${d}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${VYR_CONTENT_DIR}/${d}/*)
    list(APPEND content_files ${files})
  endforeach()
  if(NOT VYR_CONTENT_DIR)
    message(FATAL_ERROR "The browser build needs VYR_CONTENT_DIR: the run tree of a native build")
  endif()
  set(exports _main,_web_post_key,_web_post_close,_web_sync_report,_web_frame_count,_bass_web_fill)
  target_link_options(vyr PRIVATE
    # The frame loop gives control back to the page at every buffer swap (platform/win32/web/context.cpp):
    # only the direct calls that lead there are rewritten, so the GL calls through entry points stay as
    # fast.
    "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IGNORE_INDIRECT=1" "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=createVyr" "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=134217728"
    "SHELL:-s MIN_WEBGL_VERSION=1" "SHELL:-s MAX_WEBGL_VERSION=1" 
    "SHELL:-s EXPORTED_FUNCTIONS=${exports}" "SHELL:-s EXPORTED_RUNTIME_METHODS=ENV"
    "SHELL:-s FORCE_FILESYSTEM=1"
    ${preload})
  set_property(TARGET vyr APPEND PROPERTY LINK_DEPENDS ${content_files})
  set_target_properties(vyr PROPERTIES SUFFIX ".js")
  # The page beside the program: index.html with the photosensitivity notice of the release, the
  # poster, the script and the style sheet.
  if(NOT EXISTS "${VYR_POSTER}")
    message(FATAL_ERROR "The browser build needs VYR_POSTER: a frame of the demo (scripts/build-web makes it)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/release/photosensitivity.txt)
  # Its first line, read whole: file(STRINGS) would make a list of it and escape its semicolons.
  file(READ ${CMAKE_SOURCE_DIR}/release/photosensitivity.txt notice)
  string(REGEX REPLACE "\n.*$" "" notice "${notice}")
  # The sequence's facts as the native build wrote them (demo/sequence.h, through vyr_sequence_json): the
  # page takes its length from them, and the page's tests read them beside this build's run tree.
  set(sequence_json "${VYR_CONTENT_DIR}/../sequence.json")
  if(NOT EXISTS "${sequence_json}")
    message(FATAL_ERROR "The browser build needs ${sequence_json}: the native build writes it (target vyr_sequence)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sequence_json})
  file(READ ${sequence_json} sequence)
  string(JSON VYR_LENGTH_MS GET "${sequence}" length_ms)
  string(JSON VYR_LENGTH_SECONDS GET "${sequence}" length_seconds)
  configure_file(${sequence_json} ${CMAKE_BINARY_DIR}/sequence.json COPYONLY)
  set(VYR_PAGE_DESCRIPTION "A real-time 3D demo in the browser: ${VYR_LENGTH_SECONDS} seconds of machines and particles, cut to the beat of its own music.")
  foreach(v notice VYR_PAGE_DESCRIPTION)
    string(REPLACE "&" "&amp;" ${v} "${${v}}")
    string(REPLACE "<" "&lt;" ${v} "${${v}}")
    string(REPLACE ">" "&gt;" ${v} "${${v}}")
    string(REPLACE "\"" "&quot;" ${v} "${${v}}")
  endforeach()
  set(VYR_PHOTOSENSITIVITY "${notice}")
  configure_file(${CMAKE_SOURCE_DIR}/platform/web/page/index.html.in ${VYR_RUN_DIR}/index.html @ONLY)
  add_custom_command(OUTPUT ${VYR_RUN_DIR}/poster.png
                     COMMAND ${CMAKE_COMMAND} -E copy ${VYR_POSTER} ${VYR_RUN_DIR}/poster.png
                     DEPENDS ${VYR_POSTER})
  set(page_files ${VYR_RUN_DIR}/poster.png)
  foreach(f page.js page.css)
    add_custom_command(OUTPUT ${VYR_RUN_DIR}/${f}
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/page/${f} ${VYR_RUN_DIR}/${f}
                       DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page/${f})
    list(APPEND page_files ${VYR_RUN_DIR}/${f})
  endforeach()
  add_custom_target(vyr_page ALL DEPENDS ${page_files})
  add_dependencies(vyr_runtime vyr_page)
endfunction()
