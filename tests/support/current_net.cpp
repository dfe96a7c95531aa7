// SPDX-License-Identifier: MIT
#include "current_net.h"

#include "Orvek.h"

// Saves two globals and restores them on destruction; the two-argument form delegates here first,
// saving before it overwrites them.
CurrentNet::CurrentNet() : zone_(ndlStr::currZone), net_(ndlStr::currNet) {}

CurrentNet::CurrentNet(uint16_t zone, uint16_t net) : CurrentNet() {
    ndlStr::currZone = zone;
    ndlStr::currNet = net;
}

CurrentNet::~CurrentNet() {
    ndlStr::currZone = zone_;
    ndlStr::currNet = net_;
}
