// SPDX-License-Identifier: MIT
// The truth type of every check and test: 0 is false, the tests return 1 for true.
#ifndef ORVEK_BOOLEAN_H
#define ORVEK_BOOLEAN_H

#include <cstdint>

typedef int32_t boolean;

#endif
