// SPDX-License-Identifier: MIT
// The entry check's current zone and network (ndlStr::currZone/currNet) are
// global; a test that sets or moves them keeps this guard, which puts them
// back at its end.
#ifndef ORVEK_TESTS_SUPPORT_CURRENT_NET_H
#define ORVEK_TESTS_SUPPORT_CURRENT_NET_H

#include <cstdint>

class CurrentNet {
public:
    /// Saves the current zone and network.
    CurrentNet();
    /// Saves them, then sets them to `zone` and `net`.
    CurrentNet(uint16_t zone, uint16_t net);
    ~CurrentNet();
    CurrentNet(const CurrentNet&) = delete;
    CurrentNet& operator=(const CurrentNet&) = delete;

private:
    uint16_t zone_;
    uint16_t net_;
};

#endif
