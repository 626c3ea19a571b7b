#pragma once

#include "inputd/PeerPolicy.h"

#include <string>

// The tests' stand-in for logind: a file in logind's own seat format
// (ACTIVE_UID=), which a test rewrites to switch users. Only the tests'
// build of the service reads one; the installed service asks sd-login.
void useSeatFile(glidra::inputd::PeerFacts& facts, const std::string& path);
