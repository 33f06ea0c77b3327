# PCBOfflineData::Sample: the sample data-set generator of the command-line
# tool as a library of its own, so a client's tests can write a complete data
# set. It links the byte-record writer privately, and its link map keeps
# every symbol but its entry point local, so neither the main library nor
# this one offers the writer to a client.
add_library(PCBOfflineDataSample SHARED
  ${PROJECT_SOURCE_DIR}/tools/SampleDataSet.cpp
  ${PROJECT_SOURCE_DIR}/tools/SampleBoard.cpp
  ${PROJECT_SOURCE_DIR}/tools/SampleDocuments.cpp
  $<TARGET_OBJECTS:pcb_testing>)
pcb_compile_rules(PCBOfflineDataSample)
target_include_directories(PCBOfflineDataSample
  PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/tools>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/PCBOfflineData>
  PRIVATE
    $<TARGET_PROPERTY:pcb_testing,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(PCBOfflineDataSample
  PUBLIC PCBOfflineData opencv_core
  PRIVATE opencv_imgproc opencv_imgcodecs nlohmann_json::nlohmann_json)
# A Windows DLL exports only what is marked, so the map is for ELF linkers.
if(NOT MSVC)
  target_link_options(PCBOfflineDataSample PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/PCBOfflineDataSample.map)
  set_target_properties(PCBOfflineDataSample PROPERTIES
    LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/PCBOfflineDataSample.map)
endif()
set_target_properties(PCBOfflineDataSample PROPERTIES
  EXPORT_NAME Sample
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  INSTALL_RPATH "$ORIGIN")
add_library(PCBOfflineData::Sample ALIAS PCBOfflineDataSample)
install(FILES ${PROJECT_SOURCE_DIR}/tools/SampleDataSet.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/PCBOfflineData)
