# api-docs: the API reference of the public headers, made by Doxygen. Their
# plain comments are the contracts; a filter hands them to Doxygen as
# documentation comments, so the headers need no markup of their own. Any
# Doxygen warning fails the target.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(PCB_DOCS_INPUT)
  foreach(header IN LISTS PCB_PUBLIC_HEADERS)
    string(APPEND PCB_DOCS_INPUT " \"${PROJECT_SOURCE_DIR}/src/${header}\"")
  endforeach()
  string(APPEND PCB_DOCS_INPUT
    " \"${PCB_GENERATED_INCLUDE_DIR}/api/Version.h\" \"${PROJECT_SOURCE_DIR}/sample/SampleDataSet.h\"")
  # The main page is the README's "Using the package", written once there:
  # its section up to the next one.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "\n## Using the package\n" start)
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${readme}" ${start} -1 section)
  string(FIND "${section}" "\n## " rest)
  math(EXPR rest "${rest} + 1")
  string(SUBSTRING "${section}" 0 ${rest} section)
  string(REPLACE "## Using the package\n" "# Using the package {#mainpage}\n" section "${section}")
  # A link to a file of the source tree names the file: the reference holds
  # none of them.
  string(REGEX REPLACE "\\[([^]]+)\\]\\(([A-Za-z0-9_./-]+\\.md)\\)" "\\1 (in the source tree)"
    section "${section}")
  set(PCB_DOCS_MAIN_PAGE ${PROJECT_BINARY_DIR}/api-docs-main-page.md)
  file(WRITE ${PCB_DOCS_MAIN_PAGE} "${section}")
  string(APPEND PCB_DOCS_INPUT " \"${PCB_DOCS_MAIN_PAGE}\"")
  set(PCB_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/api-docs)
  set(PCB_DOCS_FILTER ${CMAKE_CURRENT_LIST_DIR}/doxygen-comment-filter.sed)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(api-docs
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "API reference in ${PCB_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
