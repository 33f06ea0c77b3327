# The installed package: public headers, the libraries with their export
# set, the CMake config and version files, and pkg-config's file. A Debug
# build installs beside a release build in the same prefix: its libraries
# and the tool carry the postfix "d", and its pkg-config file is
# PCBOfflineData-debug.pc.
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/PcbPublicHeaders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PcbVersion.cmake)

set(PCB_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/PCBOfflineData)
set(PCB_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/PCBOfflineData)

foreach(header IN LISTS PCB_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header} DESTINATION ${PCB_INCLUDE_DIR}/${folder})
endforeach()

set_target_properties(PCBOfflineData Scribbet PCBOfflineDataSample PROPERTIES DEBUG_POSTFIX d)
if(TARGET pcb-offline-data)
  set_target_properties(pcb-offline-data PROPERTIES DEBUG_POSTFIX d)
endif()
# Installed binaries find the libraries in the prefix's library folder
# without LD_LIBRARY_PATH, also after the prefix is moved: an rpath relative
# to their own place. A client's program needs LD_LIBRARY_PATH or an rpath
# of its own (README, "Using the package").
file(RELATIVE_PATH PCB_LIBDIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
set_target_properties(PCBOfflineData Scribbet PCBOfflineDataSample PROPERTIES
  INSTALL_RPATH "$ORIGIN")
if(TARGET pcb-offline-data)
  set_target_properties(pcb-offline-data PROPERTIES
    INSTALL_RPATH "$ORIGIN/${PCB_LIBDIR_FROM_BINDIR}")
endif()
install(TARGETS PCBOfflineData Scribbet PCBOfflineDataSample EXPORT PCBOfflineDataTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${PCB_INCLUDE_DIR})
install(EXPORT PCBOfflineDataTargets NAMESPACE PCBOfflineData:: DESTINATION ${PCB_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PCBOfflineDataConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/PCBOfflineDataConfig.cmake
  INSTALL_DESTINATION ${PCB_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/PCBOfflineDataConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/PCBOfflineDataConfig.cmake
  ${PROJECT_BINARY_DIR}/package/PCBOfflineDataConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/FindOpenCV.cmake
  DESTINATION ${PCB_PACKAGE_DIR})

# pkg-config's file finds the prefix from its own place, so the installed
# tree may be moved.
file(RELATIVE_PATH PCB_PC_PREFIX_FROM_PCFILEDIR
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PCB_PC_PREFIX_FROM_PCFILEDIR ${PCB_PC_PREFIX_FROM_PCFILEDIR})
set(PCB_PC_OPENCV_INCLUDE_DIR ${OpenCV_INCLUDE_DIR})
set(PCB_PC_OPENCV_LIBS)
foreach(module IN ITEMS core imgproc imgcodecs)
  get_target_property(location opencv_${module} IMPORTED_LOCATION)
  string(APPEND PCB_PC_OPENCV_LIBS " ${location}")
endforeach()
string(STRIP "${PCB_PC_OPENCV_LIBS}" PCB_PC_OPENCV_LIBS)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(PCB_PC_POSTFIX d)
  set(PCB_PC_LIBRARY_NAME PCBOfflineData-debug)
  set(PCB_PC_SAMPLE_NAME PCBOfflineDataSample-debug)
else()
  set(PCB_PC_POSTFIX)
  set(PCB_PC_LIBRARY_NAME PCBOfflineData)
  set(PCB_PC_SAMPLE_NAME PCBOfflineDataSample)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/PCBOfflineData.pc.in
  ${PROJECT_BINARY_DIR}/package/${PCB_PC_LIBRARY_NAME}.pc @ONLY)
# The sample library's own file: a client's tests link it on top.
configure_file(${CMAKE_CURRENT_LIST_DIR}/PCBOfflineDataSample.pc.in
  ${PROJECT_BINARY_DIR}/package/${PCB_PC_SAMPLE_NAME}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/${PCB_PC_LIBRARY_NAME}.pc
  ${PROJECT_BINARY_DIR}/package/${PCB_PC_SAMPLE_NAME}.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
