// SPDX-License-Identifier: MIT
// The CRC-16 of a nodelist's check value: polynomial x^16+x^12+x^5+1
// (0x1021), most significant bit first, initial value 0, no final XOR (the
// variant known as XMODEM). One implementation for the checker's header check
// and for the list tools, so the two can never disagree.
//
// Sixteen bytes a step through sixteen tables (8 KB, built by the
// compiler): a week's list of 50 MB is checked at memory speed rather than
// at a byte a step.
#ifndef ORVEK_LIST_CRC16_H
#define ORVEK_LIST_CRC16_H

#include <cstddef>
#include <cstdint>

namespace crc16 {

/// The CRC of `n` bytes at `bytes`, continuing from `crc` (0 to begin).
uint16_t update(uint16_t crc, const void* bytes, std::size_t n);

/// The same, a bit at a time: the definition itself, for the tests.
uint16_t updateBitwise(uint16_t crc, const void* bytes, std::size_t n);

}  // namespace crc16

#endif
