# Fails naming each library of PROGRAM whose file name matches FORBIDDEN (a
# regular expression). SCOPE=needed reads only what PROGRAM itself names (its
# NEEDED entries, as readelf lists them); SCOPE=loaded reads everything it
# loads, through other libraries too (ldd resolves the whole tree). WHAT says
# what the forbidden libraries are, for the messages. Run by ctest.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at '${PROGRAM}'")
endif()
if(SCOPE STREQUAL "needed")
  find_program(READELF readelf REQUIRED)
  set(command ${READELF} --dynamic "${PROGRAM}")
  # "0x0000000000000001 (NEEDED)  Shared library: [libfoo.so.1]"
  set(entry_pattern "\\(NEEDED\\)[^\n]*\\[([^]\n]*)\\]")
elseif(SCOPE STREQUAL "loaded")
  set(command ldd "${PROGRAM}")
  # "\tlibfoo.so.1 => /usr/lib/x86_64-linux-gnu/libfoo.so.1 (0x...)"
  set(entry_pattern "\n[ \t]*([^ \t\n]+)")
else()
  message(FATAL_ERROR "SCOPE is needed or loaded, not '${SCOPE}'")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} failed: ${error}")
endif()
string(REGEX MATCHALL "${entry_pattern}" entries "\n${listed}")
if(NOT entries)
  message(FATAL_ERROR "'${PROGRAM}' lists no library: is it linked dynamically?")
endif()
set(found "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "${entry_pattern}" "\\1" library "${entry}")
  if(library MATCHES "^(${FORBIDDEN})")
    string(APPEND found "\n  ${library}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "'${PROGRAM}' needs ${WHAT}:${found}")
endif()
message(STATUS "'${PROGRAM}' needs no ${WHAT}")
