#pragma once

#include <sys/types.h>

#include <string>

namespace glidra::test {

// The process `parent` started under the name `name` (its comm, as ps shows
// it: "glidra-engine" for the windows' engine); 0 while there is none.
pid_t childNamed(pid_t parent, const std::string& name);

}  // namespace glidra::test
