# Finds the GNOME Shell of this system as a build where gnome-shell is not
# installed finds it: through the version apt would install, and through the
# release alone. Each must name the GNOME the installed gnome-shell has
# (GNOME 45 and later load another build of the extension than 43 and 44).
# Run by ctest with -DWORK.
include(${CMAKE_CURRENT_LIST_DIR}/GnomeShellOfTheSystem.cmake)
find_program(SHELL_PROGRAM gnome-shell)
if(NOT SHELL_PROGRAM)
  message(FATAL_ERROR "gnome-shell is not installed (scripts/test installs it): nothing to compare with")
endif()
execute_process(COMMAND "${SHELL_PROGRAM}" --version OUTPUT_VARIABLE version)
string(REGEX MATCH "([0-9]+)\\." _ "${version}")
set(installed "${CMAKE_MATCH_1}")

# A PATH that has apt-cache and no gnome-shell, then one with neither.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/apt" "${WORK}/none")
find_program(APT_CACHE apt-cache)
if(APT_CACHE)
  file(CREATE_LINK "${APT_CACHE}" "${WORK}/apt/apt-cache" SYMBOLIC)
endif()
foreach(path "${WORK}/apt" "${WORK}/none")
  unset(GLIDRA_GNOME_SHELL CACHE)
  unset(GLIDRA_APT_CACHE CACHE)
  set(ENV{PATH} "${path}")
  _glidra_gnome_shell_major(found)
  if(NOT found)
    message(FATAL_ERROR "no GNOME Shell found with only ${path} on the PATH")
  endif()
  if((found LESS 45) AND NOT (installed LESS 45) OR (installed LESS 45) AND NOT (found LESS 45))
    message(FATAL_ERROR "found GNOME ${found} with only ${path} on the PATH; gnome-shell here is ${installed}")
  endif()
endforeach()
