# Runs the layer check on small source trees, one include each: every
# include against the layers must fail the check and be named in its
# message, and every include the layers allow must pass. Run by ctest with
# -DCHECK=<the check script> -DWORK=<a scratch folder>.
cmake_minimum_required(VERSION 3.25)
if(NOT GUI_HEADER_DIRS)
  message(FATAL_ERROR "give GUI_HEADER_DIRS, the folders of Qt's GUI headers, as ctest does")
endif()

# file in the tree | the line it holds | what the check must say ("" passes)
set(cases
  "common/Helper.h|#include \"gestures/TouchPoint.h\"|common/ never includes gestures/"
  "common/Helper.cpp|#include \"platform/LogCategories.h\"|common/ never includes platform/"
  "common/Helper.cpp|#include \"platform/evdev/Frame.h\"|common/ never includes platform/evdev/"
  "common/Helper.cpp|#include \"settings/ControlSettings.h\"|common/ never includes settings/"
  "notices/Notice.cpp|#include \"dispatch/AdjustmentHUD.h\"|notices/ never includes dispatch/"
  "executors/Executor.cpp|#include \"views/ViewContext.h\"|executors/ never includes views/"
  "settings/Store.cpp|#include \"platform/linux/JsonFileUserDefaults.h\"|settings/ never includes platform/linux/"
  "hud/Panel.cpp|#include \"app/UiContext.h\"|hud/ never includes app/"
  "app/Shell.cpp|#include \"platform/linux/LinuxPlatform.h\"|app/ never includes platform/linux/"
  "inputd/Server.cpp|#include \"platform/InputGrant.h\"|inputd/ never includes platform/"
  "inputd/Server.cpp|#include \"platform/linux/UinputDevice.h\"|inputd/ never includes platform/linux/"
  # The input service is built without Qt: neither the common helpers, which
  # are Qt's, nor a Qt header, in its own files or the evdev rules it uses.
  "inputd/Server.cpp|#include \"common/Json.h\"|inputd/ never includes common/"
  "inputd/Server.cpp|#include <QObject>|inputd/ is built without Qt"
  "inputd/Server.cpp|#include <QtCore/QString>|inputd/ is built without Qt"
  "inputd/Server.cpp|#include <QCoro/QCoroTask>|inputd/ is built without Qt"
  "platform/evdev/Reader.cpp|#include <QString>|platform/evdev/ is built without Qt"
  "platform/linux/Adapter.cpp|#include \"trackpad/TrackpadController.h\"|platform/linux/ never includes trackpad/"
  "platform/linux/Adapter.cpp|#include \"app/StartUp.h\"|platform/linux/ never includes app/"
  "platform/linux/Adapter.cpp|#include \"platform/sim/SimClock.h\"|platform/linux/ never includes platform/sim/"
  "platform/sim/SimThing.cpp|#include \"settings/ControlSettings.h\"|platform/sim/ never includes settings/"
  "platform/sim/SimThing.cpp|#include \"platform/linux/Adapter.h\"|platform/sim/ never includes platform/linux/"
  "platform/Port.h|#include \"views/ViewContext.h\"|platform/ never includes views/"
  "platform/Port.h|#include \"platform/linux/Adapter.h\"|platform/ never includes platform/linux/"
  "platform/evdev/Reader.cpp|#include \"platform/linux/EvdevNode.h\"|platform/evdev/ never includes platform/linux/"
  "platform/evdev/Reader.cpp|#include \"gestures/GestureRule.h\"|platform/evdev/ never includes gestures/"
  "gestures/Recognizer.cpp|#include \"platform/evdev/Frame.h\"|gestures/ never includes platform/evdev/"
  "gestures/Recognizer.cpp|#include <settings/ControlSettings.h>|gestures/ never includes settings/"
  "trackpad/Controller.cpp|#include \"executors/KeepAwakeController.h\"|trackpad/ never includes executors/"
  "views/rules/Row.cpp|#include \"app/UiContext.h\"|views/ never includes app/"
  "views/rules/Row.cpp|#include \"platform/sim/SimWorkspace.h\"|views/ never includes platform/sim/"
  "views/rules/Row.cpp|#include \"../../app/UiContext.h\"|climbs out of its folder"
  "views/Page.cpp|#include \"rules/../../app/UiContext.h\"|climbs out of its folder"
  "main.cpp|#include \"../tools/replay/Replay.h\"|climbs out of its folder"
  "extras/Thing.cpp|#include \"common/Json.h\"|belongs to no layer"
  "channel/Socket.cpp|#include \"trackpad/TrackpadController.h\"|channel/ never includes trackpad/"
  "channel/Socket.cpp|#include <QWindow>|channel/ runs where no GUI toolkit is loaded"
  "engine/Status.cpp|#include \"app/UiContext.h\"|engine/ never includes app/"
  "engine/Status.cpp|#include <QWidget>|engine/ runs where no GUI toolkit is loaded"
  "app/Shell.cpp|#include \"engine/StatusReporter.h\"|app/ never includes engine/"
  "platform/linux/Adapter.cpp|#include \"platform/linux/gui/Tray.h\"|platform/linux/ never includes platform/linux/gui/"
  # A GUI toolkit only in the windows' layers.
  "platform/linux/Adapter.cpp|#include <QGuiApplication>|platform/linux/ runs where no GUI toolkit is loaded"
  "trackpad/Controller.cpp|#include <QtGui/QCursor>|trackpad/ runs where no GUI toolkit is loaded"
  "executors/Executor.cpp|#include <QWidget>|executors/ runs where no GUI toolkit is loaded"
  "common/Helper.cpp|#include <gtk/gtk.h>|common/ runs where no GUI toolkit is loaded"
  # What the layers allow: the common helpers from every layer among them.
  "common/Helper.cpp|#include \"common/Json.h\"|"
  "platform/Port.h|#include \"common/Result.h\"|"
  "platform/evdev/Reader.cpp|#include \"common/Json.h\"|"
  "gestures/Recognizer.cpp|#include \"common/TouchPoint.h\"|"
  "views/rules/Row.cpp|#include \"common/TouchPoint.h\"|"
  "inputd/Server.cpp|#include \"platform/evdev/DeviceDescription.h\"|"
  "inputd/Server.cpp|#include <linux/uinput.h>|"
  "inputd/Server.cpp|#include <queue>|"
  "main.cpp|#include \"platform/linux/LinuxPlatform.h\"|"
  "main.cpp|#include \"platform/sim/SimWorkspace.h\"|"
  "platform/linux/Adapter.cpp|#include \"platform/evdev/EvemuReader.h\"|"
  "platform/linux/Adapter.cpp|#include \"common/Json.h\"|"
  "platform/linux/Adapter.cpp|#include <linux/input.h>|"
  "platform/linux/Adapter.cpp|#include \"Adapter.h\"|"
  "platform/sim/SimThing.cpp|#include \"platform/InputEvent.h\"|"
  "platform/evdev/Reader.cpp|#include \"platform/MultitouchFramework.h\"|"
  "views/rules/Row.cpp|#include \"hud/HudPanel.h\"|"
  "app/Shell.cpp|#include \"views/ViewContext.h\"|"
  "engine/Status.cpp|#include \"trackpad/TrackpadController.h\"|"
  "trackpad/Controller.cpp|#include \"dispatch/ActionDispatcher.h\"|"
  "platform/linux/gui/Tray.cpp|#include \"platform/linux/DBusCall.h\"|"
  "platform/linux/gui/Tray.cpp|#include <QWidget>|"
  "hud/Panel.cpp|#include <QtWidgets/QWidget>|"
  "platform/linux/Adapter.cpp|#include <QSocketNotifier>|"
  "main.cpp|#include <QApplication>|")

set(folders channel engine common gestures actions notices settings bridge trackpad dispatch executors hud app views
  platform platform/evdev platform/linux platform/linux/gui platform/sim inputd)
set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts count)
  list(GET parts 0 file)
  list(GET parts 1 line)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()

  set(tree "${WORK}/case-${index}")
  file(REMOVE_RECURSE "${tree}")
  foreach(folder IN LISTS folders)
    file(MAKE_DIRECTORY "${tree}/${folder}")
  endforeach()
  file(WRITE "${tree}/${file}" "#pragma once\n\n#include <string>\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${tree} "-DGUI_HEADER_DIRS=${GUI_HEADER_DIRS}" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "\n  refused ${file}: ${line}:\n${output}")
    endif()
  else()
    string(FIND "${output}" "src/${file}: ${line}" namesLine)
    string(FIND "${output}" "${expected}" namesRule)
    if(result EQUAL 0)
      string(APPEND failures "\n  let through ${file}: ${line}")
    elseif(NOT file MATCHES "^extras/" AND namesLine LESS 0)
      string(APPEND failures "\n  did not name ${file}: ${line}:\n${output}")
    elseif(namesRule LESS 0)
      string(APPEND failures "\n  did not say '${expected}' for ${file}: ${line}:\n${output}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "the layer check judged wrongly:${failures}")
endif()
message(STATUS "the layer check judged ${index} includes rightly")
