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
# to their own place (the libraries find each other beside themselves, the
# tool in bin/ finds them in the library folder). A client's program needs
# LD_LIBRARY_PATH or an rpath of its own (README, "Using the package").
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
# OpenCV by its modules' names, and its headers as system headers, so that a
# client's own warnings (-Wconversion) do not fire inside them. No
# "Requires: opencv4": Debian installs opencv4.pc only with libopencv-dev,
# which pulls in every OpenCV module with Qt, VTK, MPI and FFmpeg (over
# 500 MB); that file would also name every module and give its headers by -I.
# A folder the compiler searches anyway is left out.
function(pcb_imported_file target out)
  get_target_property(file ${target} IMPORTED_LOCATION)
  if(NOT file)
    get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
    list(GET configurations 0 configuration)
    get_target_property(file ${target} IMPORTED_LOCATION_${configuration})
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()
set(PCB_PC_OPENCV_CFLAGS)
get_target_property(opencv_include_dirs opencv_core INTERFACE_INCLUDE_DIRECTORIES)
foreach(folder IN LISTS opencv_include_dirs)
  if(NOT folder IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND PCB_PC_OPENCV_CFLAGS " -isystem ${folder}")
  endif()
endforeach()
set(PCB_PC_OPENCV_LIBS)
set(opencv_lib_dirs)
foreach(module IN ITEMS core imgproc imgcodecs)
  pcb_imported_file(opencv_${module} file)
  get_filename_component(folder ${file} DIRECTORY)
  if(NOT folder IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES AND NOT folder IN_LIST opencv_lib_dirs)
    list(APPEND opencv_lib_dirs ${folder})
    string(APPEND PCB_PC_OPENCV_LIBS " -L${folder}")
  endif()
  get_filename_component(name ${file} NAME_WE)
  string(REGEX REPLACE "^lib" "" name ${name})
  string(APPEND PCB_PC_OPENCV_LIBS " -l${name}")
endforeach()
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
