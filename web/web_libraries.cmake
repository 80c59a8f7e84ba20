# SPDX-License-Identifier: GPL-2.0-or-later
# What the two Emscripten builds (the program's page and the table page) share; included after
# they set root to the project's folder.
# One static library per folder, as in the native build: web_library(name SOURCES... LINKS...)
function(web_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
endfunction()
function(folder_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${root}/${folder}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
