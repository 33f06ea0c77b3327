# api/Version.h, made from the project's version, the one place it is set.
set(PCB_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
  ${PCB_GENERATED_INCLUDE_DIR}/api/Version.h @ONLY)
target_include_directories(PCBOfflineData PUBLIC $<BUILD_INTERFACE:${PCB_GENERATED_INCLUDE_DIR}>)
install(FILES ${PCB_GENERATED_INCLUDE_DIR}/api/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/PCBOfflineData/api)
