# How the programs are linked and which system libraries they load only on first use.

# voya_soname(<var> <library file>): the name a program opens <library file> by at run time (its
# SONAME), for libraries loaded on first use instead of linked.
function(voya_soname var lib)
  get_filename_component(real ${lib} REALPATH)
  get_filename_component(name ${real} NAME)
  if(CMAKE_READELF)
    execute_process(COMMAND ${CMAKE_READELF} -d ${real} OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

include(CheckLinkerFlag)

# A build with the test suites links a few hundred programs, and linking was a large share of a clean
# build on a small machine: lld links them in about a third of the default linker's time. Shipped
# builds (no tests) keep the default linker for the packed relocations below, which lld 14 lacks.
option(VOYA_FAST_LINK "Link with lld where it is installed" ${VOYA_BUILD_TESTS})
if(VOYA_FAST_LINK)
  check_linker_flag(CXX "-fuse-ld=lld" VOYA_HAS_LLD)
  if(VOYA_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Relative relocations packed (DT_RELR, glibc 2.36): the loader reads a few hundred bytes instead of
# a table of every pointer in the program's data, and the program file is about 5% smaller.
if(NOT VOYA_HAS_LLD)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VOYA_LINKER_PACKS_RELOCATIONS)
  if(VOYA_LINKER_PACKS_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()
