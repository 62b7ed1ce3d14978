# Precompiled headers, each compiled once by a small target of its own and reused by every library or
# test program of its kind (target_precompile_headers REUSE_FROM). Compiling the Qt headers once per
# target cost minutes of a clean build on two cores.
#
# GCC takes a precompiled header only if it was made with the same code-generation options: libraries
# are compiled with -fPIC and programs with -fPIE, so each kind has its own. Definitions that differ
# between the makers and their users (QT_DBUS_LIB, VOYA_BINARY_DIR, ...) are allowed because the
# headers never test them; -Winvalid-pch, which CMake adds, reports any header that could not be used.
# Loading a precompiled header costs a second or more of CPU per file, so they hold only what most
# files include.
#
# GCC 12 compiling against these headers reports -Warray-bounds for a temporary std::string joined with
# a literal (std::string(a) + "b"), a false positive of its libstdc++ inlining: write one literal, or
# append to a named string.

set(VOYA_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# voya_pch(<name> LIBRARY|PROGRAM <header> [DEPS <targets>...])
# The target <name> compiles <header> as a library or as a program would, with the usage
# requirements of DEPS (include folders, definitions).
function(voya_pch name kind header)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(kind STREQUAL "LIBRARY")
    add_library(${name} OBJECT ${VOYA_PCH_DIR}/voya_pch_host.cpp)
  elseif(kind STREQUAL "PROGRAM")
    add_executable(${name} ${VOYA_PCH_DIR}/voya_pch_host.cpp)
  else()
    message(FATAL_ERROR "voya_pch: kind is LIBRARY or PROGRAM, not ${kind}")
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${VOYA_PCH_DIR}/${header})
endfunction()

# Libraries: the standard headers, and Qt for the Qt ones (voya_library [QT]).
voya_pch(voya_pch_std LIBRARY voya_std_pch.h)
voya_pch(voya_pch_qt LIBRARY voya_qt_pch.h DEPS Qt6::Widgets)
if(VOYA_BUILD_TESTS)
  # Test programs: the standard headers and GoogleTest, and Qt for the Qt ones (voya_tests [QT]).
  voya_pch(voya_pch_tests PROGRAM voya_test_pch.h DEPS GTest::gtest)
  voya_pch(voya_pch_qt_tests PROGRAM voya_qt_test_pch.h DEPS Qt6::Widgets GTest::gtest)
endif()
