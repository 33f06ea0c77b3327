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
  set(PCB_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/api-docs)
  set(PCB_DOCS_FILTER ${CMAKE_CURRENT_LIST_DIR}/doxygen-comment-filter.sed)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(api-docs
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "API reference in ${PCB_DOCS_OUTPUT}/html"
    VERBATIM)
endif()
