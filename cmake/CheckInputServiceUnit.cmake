# Fails when the input service's unit -DUNIT=<path> gives the service power
# it does not use: a capability (systemd-analyze's own reading of the unit,
# offline), or the system calls that read or write another process's memory.
# Skipped where systemd-analyze cannot read a unit offline (ctest takes the
# message for a skip). Run by ctest.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${UNIT}")
  message(FATAL_ERROR "no unit at '${UNIT}'")
endif()
file(READ "${UNIT}" text)
set(offences "")
if(NOT text MATCHES "\nSystemCallFilter=~[^\n]*process_vm_readv[^\n]*process_vm_writev")
  string(APPEND offences "\n  process_vm_readv and process_vm_writev are not denied")
endif()
if(text MATCHES "\n(AmbientCapabilities|CapabilityBoundingSet)=[^\n]*CAP_")
  string(APPEND offences "\n  it names a capability")
endif()

find_program(ANALYZE systemd-analyze)
if(ANALYZE)
  # The unit on its own, in a folder of its own: the offline reading loads
  # nothing else.
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/input-service-unit")
  file(REMOVE_RECURSE "${folder}")
  file(COPY "${UNIT}" DESTINATION "${folder}")
  get_filename_component(name "${UNIT}" NAME)
  execute_process(COMMAND ${ANALYZE} security --offline=yes "${name}" WORKING_DIRECTORY "${folder}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE error)
  if(report MATCHES "Overall exposure level")
    foreach(line IN ITEMS "CapabilityBoundingSet=~CAP_SYS_PTRACE" "AmbientCapabilities="
                          "CapabilityBoundingSet=~CAP_SYS_ADMIN")
      string(REGEX MATCH "[^\n]*${line} [^\n]*" found "${report}")
      if(NOT found MATCHES "^✓")
        string(APPEND offences "\n  systemd-analyze: ${found}")
      endif()
    endforeach()
    string(REGEX MATCH "Overall exposure level[^\n]*" overall "${report}")
    message(STATUS "${overall}")
  else()
    set(unread "systemd-analyze cannot read the unit offline (${error})")
  endif()
endif()
if(offences)
  message(FATAL_ERROR "'${UNIT}' gives the service more than it uses:${offences}")
endif()
if(unread OR NOT ANALYZE)
  message(STATUS "${unread}: the capabilities as systemd reads them were not looked at; skipped")
endif()
