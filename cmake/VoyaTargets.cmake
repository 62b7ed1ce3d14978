# Helpers that give every folder the same shape: one library of the folder's
# sources, one test program of its tests/ folder, labelled with the folder name.

# voya_library(<name> [QT] [DEPS <targets>...])
# Builds lib<name> from the *.cpp files directly in the calling folder.
function(voya_library name)
  cmake_parse_arguments(ARG "QT;SHARED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder whose subsystem has not started yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  elseif(ARG_SHARED)
    add_library(${name} SHARED ${sources} ${headers})
  else()
    add_library(${name} STATIC ${sources} ${headers})
  endif()
  # The project root is the one include folder: every include names its folder ("runtime/Variant.h").
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    target_precompile_headers(${name} REUSE_FROM voya_pch_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM voya_pch_std)
  endif()
endfunction()

# voya_tests(<label> [QT] [DEPS <targets>...])
# Builds <label>_tests from tests/*.cpp and registers every test case with CTest
# under the label, so that `ctest -L <label>` runs just this library's tests.
function(voya_tests label)
  if(NOT VOYA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe ${label}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} voya_test_paths GTest::gtest GTest::gmock)
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  # Test programs find the trees through testkit/VoyaTestPaths.h; the environment property carries one
  # value only, since discovered tests split list properties on ";".
  set(env "VOYA_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(ARG_QT)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${exe} PRIVATE Qt6::Widgets Qt6::Test)
    target_precompile_headers(${exe} REUSE_FROM voya_pch_qt_tests)
    set(env "QT_QPA_PLATFORM=offscreen")
  else()
    target_precompile_headers(${exe} REUSE_FROM voya_pch_tests)
  endif()
  # A test program may bring its own main (Qt tests need a QApplication).
  file(GLOB own_main CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
  if(NOT own_main)
    target_link_libraries(${exe} PRIVATE voya_test_main)
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# voya_web_sanitizer_options(<target>...): in the sanitized build, programs that may load the browser
# engine module do not stop at its own new/delete size mismatches (cmake/sanitize/).
function(voya_web_sanitizer_options)
  if(NOT VOYA_SANITIZE)
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitize/WebEngineSanitizerOptions.cpp)
    endif()
  endforeach()
endfunction()
