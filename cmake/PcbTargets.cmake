# Warnings and floating-point rules for our own code, per compiler: every
# product of two floats is rounded before it is added, as the geometry's
# results are specified bit for bit.
function(pcb_compile_rules target)
  if(MSVC)
    # MSVC contracts nothing under /fp:precise unless /fp:contract is given.
    target_compile_options(${target} PRIVATE /W4 /WX /permissive- /fp:precise)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -ffp-contract=off)
  endif()
endfunction()

# A unit that talks to the operating system has one source per system,
# <Unit>Posix.cpp and <Unit>Windows.cpp, behind one header; this keeps the
# one that fits the target.
function(pcb_keep_own_platform list_var)
  if(WIN32)
    list(FILTER ${list_var} EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER ${list_var} EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  set(${list_var} ${${list_var}} PARENT_SCOPE)
endfunction()

# One static library per subsystem folder, built from every .cpp in it. Tests
# link the subsystem they test; the shared library is made of all of their
# objects.
function(pcb_subsystem name)
  cmake_parse_arguments(ARG "" "" "GLOB;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_GLOB}/*.cpp)
  pcb_keep_own_platform(sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    pcb_compile_rules(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # The objects make up PCBOfflineData, so they export what it exports;
    # whatever links them statically (tests, the tool) declares the same.
    target_compile_definitions(${name} PUBLIC PCBOfflineData_EXPORTS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY PCB_SUBSYSTEMS ${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
