#pragma once

#include "platform/InputGrant.h"

#include <QString>

namespace glidra::kit {

// Where the program's input access is granted: the general page lists the
// grants and the command that installs each. No pane of a Linux desktop's
// settings grants it, so a view that asks for the access says this instead.
QString inputAccessInstruction();

// What the list of grants is for (kit::InputGrantList), in two parts. The
// state of the input service: installed and answering, it gives the
// touchpads and the virtual device; otherwise the one command that sets it
// right. Then what the rules are for: each grant is one udev rule, installed
// on its own by the command beside it, the fallback for installs without the
// service.
QString inputServiceStatus(InputService service);
QString inputRulesInstruction(InputService service);

}  // namespace glidra::kit
