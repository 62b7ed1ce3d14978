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

# Relative relocations packed (DT_RELR, glibc 2.36): the loader reads a few hundred bytes instead of
# a table of every pointer in the program's data, and the program file is about 5% smaller.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VOYA_LINKER_PACKS_RELOCATIONS)
if(VOYA_LINKER_PACKS_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
