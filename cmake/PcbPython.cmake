# Finds what the Python bindings need and sets PCB_PYTHON_DEFAULT: ON when
# pybind11 and the interpreter's development files and numpy are there, and
# the build is not instrumented (a sanitizer runtime cannot be loaded into
# the interpreter after its start).
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  # Debian's interpreter: the one the Debian packages pybind11 and numpy serve.
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module NumPy)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()

set(PCB_PYTHON_DEFAULT OFF)
if(Python3_FOUND AND pybind11_FOUND AND PCB_BUILD_TOOLS
   AND NOT PCB_SANITIZE AND NOT PCB_TSAN AND NOT PCB_FUZZ)
  set(PCB_PYTHON_DEFAULT ON)
endif()
