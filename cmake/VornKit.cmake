# The kit directory (build/kit): the programs under their names in the kit, VORN32's home.
set(VORN_KIT_DIR ${CMAKE_BINARY_DIR}/kit CACHE INTERNAL "")
set_property(GLOBAL PROPERTY VORN_KIT_COMMANDS "")
set_property(GLOBAL PROPERTY VORN_KIT_DEPENDS "")

# vorn_add_library(NAME [DEPENDS lib...]): the library of one src/ folder, built from its
# sources, its headers reachable as <vorn/AREA/header.h>-free plain "area/header.h".
function(vorn_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# vorn_kit_file(TARGET NAME...): the program TARGET is placed in the kit under each NAME.
# With PAD4 the copy is padded with zero bytes to a multiple of 4 (self-extractor stubs).
function(vorn_kit_file target)
  cmake_parse_arguments(ARG "PAD4" "" "" ${ARGN})
  foreach(kit_name IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(ARG_PAD4)
      set(mode PAD4)
    else()
      set(mode COPY)
    endif()
    set_property(GLOBAL APPEND PROPERTY VORN_KIT_COMMANDS
      COMMAND ${CMAKE_COMMAND} -DSRC=$<TARGET_FILE:${target}> -DDST=${VORN_KIT_DIR}/${kit_name}
              -DMODE=${mode} -DSTRIP=${CMAKE_STRIP} -P ${PROJECT_SOURCE_DIR}/cmake/KitCopy.cmake)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VORN_KIT_DEPENDS ${target})
endfunction()

# vorn_kit_tree(SOURCE_DIR DEST): a folder of data copied into the kit (help, Java classes).
function(vorn_kit_tree source dest)
  set_property(GLOBAL APPEND PROPERTY VORN_KIT_COMMANDS
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${VORN_KIT_DIR}/${dest})
endfunction()

# vorn_kit_depends(TARGET...): targets that must be built before the kit is assembled
# (generated data that vorn_kit_tree copies).
function(vorn_kit_depends)
  set_property(GLOBAL APPEND PROPERTY VORN_KIT_DEPENDS ${ARGN})
endfunction()

function(vorn_kit_finish)
  get_property(commands GLOBAL PROPERTY VORN_KIT_COMMANDS)
  get_property(depends GLOBAL PROPERTY VORN_KIT_DEPENDS)
  add_custom_target(kit ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_KIT_DIR}
    ${commands}
    COMMENT "Assembling the kit in ${VORN_KIT_DIR}"
    VERBATIM)
  if(depends)
    add_dependencies(kit ${depends})
  endif()
endfunction()
