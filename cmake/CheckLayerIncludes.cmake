# Fails naming every file under src/ whose include breaks the layers. Run by
# ctest with -DSOURCE=<the src folder>.
#
# Each layer names its folders and the folders their files may include; a
# file belongs to the longest layer folder that holds it, so a subfolder
# listed as a layer of its own is judged by its own line. An include of the
# program's own headers is one whose first folder is a folder of src/ (the
# "linux/" of <linux/input.h> is not). Files outside every layer (main.cpp)
# assemble the program and may include anything; no file may climb out of
# its folder with "..". A layer marked WITHOUT_QT includes no Qt header
# either (<QString>, <QtCore/...>, <QCoro/...>): the input service is built
# from it. Only the windows' layers include a GUI toolkit: Qt's GUI modules
# (by module path, or a bare Qt header found in the folders of
# GUI_HEADER_DIRS when ctest gives them), GTK or GDK, and GLib's GIO, whose
# modules the environment names. Keep in step with the
# layer table in ARCHITECTURE.md.
cmake_minimum_required(VERSION 3.25)

set(model gestures actions notices)
set(core settings bridge trackpad dispatch executors)
set(ui hud app views)
set(layers "")
set(without_qt "")
macro(layer)
  cmake_parse_arguments(LAYER "WITHOUT_QT" "" "FOLDERS;MAY_INCLUDE" ${ARGN})
  foreach(folder IN LISTS LAYER_FOLDERS)
    list(APPEND layers "${folder}")
    set("allowed_${folder}" ${LAYER_MAY_INCLUDE})
    if(LAYER_WITHOUT_QT)
      list(APPEND without_qt "${folder}")
    endif()
  endforeach()
endmacro()

# The helpers below everything: every layer may include them, they include
# nothing else of the program.
layer(FOLDERS common MAY_INCLUDE common)
layer(FOLDERS ${model} MAY_INCLUDE common ${model} platform)
layer(FOLDERS settings bridge dispatch executors MAY_INCLUDE common ${model} ${core} platform)
# The controller drives the executors through its own interfaces.
layer(FOLDERS trackpad MAY_INCLUDE common ${model} settings bridge trackpad dispatch platform)
# Views and the HUD build and test without the shell.
layer(FOLDERS hud views MAY_INCLUDE common ${model} ${core} channel hud views platform)
layer(FOLDERS app MAY_INCLUDE common ${model} ${core} channel ${ui} platform)
# The channel between the engine and its windows carries the model's values
# and stands in for the dispatcher's HUD.
layer(FOLDERS channel MAY_INCLUDE common ${model} dispatch platform channel)
# The engine's side of the channel, over the core's objects; the windows
# never include it.
layer(FOLDERS engine MAY_INCLUDE common ${model} ${core} channel platform engine)
# The ports: one another and the common helpers, no adapter.
layer(FOLDERS platform MAY_INCLUDE common platform)
# The evdev rules are pure: the ports they fill, nothing above, no adapter;
# the input service is built on them, so they use no Qt.
layer(FOLDERS platform/evdev WITHOUT_QT MAY_INCLUDE common platform platform/evdev)
# Adapters, each on its own: the ports, the evdev rules and the common
# helpers (and, for the Linux ones, the input service's protocol); the
# program chooses one of them, never they one another.
layer(FOLDERS platform/linux MAY_INCLUDE common platform platform/evdev platform/linux inputd)
# The windows' own adapters, on the input side's ones; never the reverse.
layer(FOLDERS platform/linux/gui MAY_INCLUDE common platform platform/evdev platform/linux platform/linux/gui inputd)
layer(FOLDERS platform/sim MAY_INCLUDE common platform platform/evdev platform/sim)
# The input service runs without Qt: the evdev rules only, not the common
# helpers, which are Qt's. The Linux adapters speak its protocol as its client.
layer(FOLDERS inputd WITHOUT_QT MAY_INCLUDE platform/evdev inputd)

# Given as one argument, folders apart by "|".
string(REPLACE "|" ";" GUI_HEADER_DIRS "${GUI_HEADER_DIRS}")
# The layers of the windows' process, the only ones that may load a toolkit.
set(gui_layers hud views app platform/linux/gui)
set(gui_paths "^(QtGui|QtWidgets|QtSvg|QtSvgWidgets|QtOpenGL|QtOpenGLWidgets|QtQuick|QtQml|QtPrintSupport|gtk|gdk|gtk-[0-9.]+|gdk-pixbuf-[0-9.]+|gio)/")

# Whether a system include names a GUI toolkit's header.
function(is_gui_header included out)
  set(gui FALSE)
  if(included MATCHES "${gui_paths}")
    set(gui TRUE)
  elseif(included MATCHES "^Q[A-Za-z0-9]+$")
    foreach(dir IN LISTS GUI_HEADER_DIRS)
      if(EXISTS "${dir}/${included}")
        set(gui TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${gui} PARENT_SCOPE)
endfunction()

get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "no source folder at '${SOURCE}'")
endif()

# The layer of a path below src/ ("views/rules/X.h" -> "views"), or "" when
# no layer holds it.
function(layer_of path out)
  set(found "")
  foreach(candidate IN LISTS layers)
    string(LENGTH "${candidate}" length)
    string(LENGTH "${found}" foundLength)
    string(FIND "${path}" "${candidate}/" at)
    if(at EQUAL 0 AND length GREATER foundLength)
      set(found "${candidate}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(offences "")
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*.h" "${SOURCE}/*.cpp")
if(NOT files)
  message(FATAL_ERROR "no sources under '${SOURCE}'")
endif()
list(SORT files)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  get_filename_component(folder "${file}" DIRECTORY)
  if(own STREQUAL "" AND NOT folder STREQUAL "")
    string(APPEND offences "\n  src/${file}: its folder belongs to no layer (add it to the layers)")
  endif()
  file(STRINGS "${SOURCE}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(own IN_LIST without_qt AND line MATCHES "<" AND included MATCHES "^Q[A-Za-z0-9_]*(/|$)")
      string(APPEND offences "\n  src/${file}: ${line} (${own}/ is built without Qt)")
      continue()
    endif()
    if(NOT own STREQUAL "" AND NOT own IN_LIST gui_layers AND line MATCHES "<")
      is_gui_header("${included}" gui)
      if(gui)
        string(APPEND offences "\n  src/${file}: ${line} (${own}/ runs where no GUI toolkit is loaded)")
        continue()
      endif()
    endif()
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND offences "\n  src/${file}: ${line} (an include climbs out of its folder)")
      continue()
    endif()
    string(FIND "${included}" "/" slash)
    if(own STREQUAL "" OR slash LESS 0)
      continue()
    endif()
    string(SUBSTRING "${included}" 0 ${slash} top)
    if(NOT IS_DIRECTORY "${SOURCE}/${top}")
      continue()
    endif()
    layer_of("${included}" target)
    if(target STREQUAL "")
      string(APPEND offences "\n  src/${file}: ${line} (a folder of no layer)")
    elseif(NOT target IN_LIST "allowed_${own}")
      string(APPEND offences "\n  src/${file}: ${line} (${own}/ never includes ${target}/)")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "includes against the layers:${offences}")
endif()
message(STATUS "every include keeps to its layer")
