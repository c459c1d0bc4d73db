# Run by `cmake --install`: with --strip (or CPack's CPACK_STRIP_FILES), every program and module of
# the installed run tree (ELF or Windows PE files, whatever their names) is stripped of its debugging
# information. The run tree is installed as a folder, not target by target, so CMake's own stripping
# of installed targets does not reach these files. vyr_run_dir and vyr_strip are set before this file.
if(CMAKE_INSTALL_DO_STRIP)
  file(GLOB_RECURSE vyr_installed RELATIVE ${vyr_run_dir} ${vyr_run_dir}/*)
  foreach(f IN LISTS vyr_installed)
    set(vyr_file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${f}")
    if(IS_SYMLINK "${vyr_file}" OR NOT EXISTS "${vyr_file}")
      continue()
    endif()
    file(READ "${vyr_file}" vyr_magic LIMIT 4 HEX)
    if(vyr_magic STREQUAL "7f454c46" OR vyr_magic MATCHES "^4d5a")
      execute_process(COMMAND ${vyr_strip} "${vyr_file}" RESULT_VARIABLE vyr_rc)
      if(NOT vyr_rc EQUAL 0)
        message(FATAL_ERROR "cannot strip ${vyr_file}")
      endif()
    endif()
  endforeach()
endif()
