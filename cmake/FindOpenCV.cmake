# Finds the OpenCV modules this project uses when no OpenCVConfig.cmake is
# installed (Debian ships the config file only with the full libopencv-dev).
# Defines the imported targets opencv_core, opencv_imgproc and
# opencv_imgcodecs, named as OpenCV's own config names them.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_LIBS)
set(_pcb_opencv_vars OpenCV_INCLUDE_DIR)
foreach(module IN ITEMS core imgproc imgcodecs)
  find_library(OpenCV_${module}_LIBRARY NAMES opencv_${module})
  list(APPEND _pcb_opencv_vars OpenCV_${module}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV REQUIRED_VARS ${_pcb_opencv_vars})

if(OpenCV_FOUND)
  foreach(module IN ITEMS core imgproc imgcodecs)
    if(NOT TARGET opencv_${module})
      add_library(opencv_${module} UNKNOWN IMPORTED)
      set_target_properties(opencv_${module} PROPERTIES
        IMPORTED_LOCATION ${OpenCV_${module}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIR})
    endif()
    list(APPEND OpenCV_LIBS opencv_${module})
  endforeach()
  target_link_libraries(opencv_imgproc INTERFACE opencv_core)
  target_link_libraries(opencv_imgcodecs INTERFACE opencv_core)
endif()
