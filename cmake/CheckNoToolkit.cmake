# Fails naming every GUI toolkit library that PROGRAM loads, directly or
# through another library (ldd resolves the whole tree). Run by ctest with
# -DPROGRAM=<the program>.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at '${PROGRAM}'")
endif()
execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE loaded ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd could not read '${PROGRAM}': ${error}")
endif()
string(REPLACE "\n" ";" lines "${loaded}")
set(found "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  # Qt's GUI modules, GTK and GDK, KDE's frameworks.
  if(line MATCHES "^(libQt[0-9]*(Gui|Widgets|Svg|OpenGL|Quick|Qml|XcbQpa|WaylandClient)|libgtk|libgdk|libKF[0-9])[^ ]*")
    string(APPEND found "\n  ${CMAKE_MATCH_0}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} loads a GUI toolkit:${found}")
endif()
message(STATUS "${PROGRAM} loads no GUI toolkit")
