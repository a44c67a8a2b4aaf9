# Debian's hardening flags (dpkg-buildflags with hardening=+all: PIE, stack
# protector, fortified C library calls, read-only relocations, binding at
# start-up), appended to the project's own in the normal build, the one the
# package is made from. Sanitized and fuzzing builds keep their own: the
# fortified calls and ASan get in each other's way.
#
# The source and build directories are mapped to fixed names in everything
# the compiler writes, so the program's bytes do not depend on where the
# project was cloned or built.
option(CUBEWELL_DEB_BUILDFLAGS "Append dpkg-buildflags' hardening flags (normal build only)" ON)

if(CUBEWELL_SANITIZE OR CUBEWELL_FUZZ OR NOT CUBEWELL_DEB_BUILDFLAGS)
  return()
endif()

add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (package dpkg-dev): building without Debian's hardening flags")
  return()
endif()

function(cubewell_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # dpkg maps the directory it runs in, which means nothing to a CMake build;
  # the maps above name the real source and build directories.
  list(FILTER flags EXCLUDE REGEX "^-f(file|debug)-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

cubewell_buildflags(CPPFLAGS cppflags)
cubewell_buildflags(CFLAGS cflags)
cubewell_buildflags(CXXFLAGS cxxflags)
cubewell_buildflags(LDFLAGS ldflags)
foreach(flag ${cppflags})
  add_compile_options(${flag})
endforeach()
foreach(flag ${cflags})
  add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
endforeach()
foreach(flag ${cxxflags})
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
add_link_options(${ldflags})
