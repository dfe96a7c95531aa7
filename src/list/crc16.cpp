// SPDX-License-Identifier: MIT
// The check value's CRC-16; see crc16.h.
#include "list/crc16.h"

#include <array>

namespace crc16 {

namespace {

constexpr unsigned polynomial = 0x1021u;
constexpr int slices = 16;

using Table = std::array<uint16_t, 256>;

// tables[k][b]: what byte b contributes to the CRC when k more bytes follow
// it. Table 0 is the usual byte-at-a-time table; each next one pushes the
// contribution through one more byte of zeros.
constexpr std::array<Table, slices> makeTables() {
    std::array<Table, slices> t{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned c = b << 8;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000u) != 0 ? (c << 1) ^ polynomial : c << 1;
        t[0][b] = static_cast<uint16_t>(c);
    }
    for (int k = 1; k < slices; ++k)
        for (unsigned b = 0; b < 256; ++b) {
            unsigned prev = t[k - 1][b];
            t[k][b] = static_cast<uint16_t>(((prev << 8) & 0xFFFFu) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr std::array<Table, slices> tables = makeTables();

inline unsigned at(int k, unsigned char b) { return tables[k][b]; }

// The register's two bytes fold into the first two bytes of a block, and
// every byte goes through the table of its distance from the block's end.
// Only those first two lookups wait for the register: the others are
// joined first, in a tree, so that the chain from one block to the next is
// two lookups and two xors long whatever the block's length. Sixteen
// bytes a step, then at most one step of eight.
inline unsigned block16(unsigned crc, const unsigned char* p) {
    unsigned a = (at(13, p[2]) ^ at(12, p[3])) ^ (at(11, p[4]) ^ at(10, p[5]));
    unsigned b = (at(9, p[6]) ^ at(8, p[7])) ^ (at(7, p[8]) ^ at(6, p[9]));
    unsigned c = (at(5, p[10]) ^ at(4, p[11])) ^ (at(3, p[12]) ^ at(2, p[13]));
    unsigned d = at(1, p[14]) ^ at(0, p[15]);
    unsigned rest = (a ^ b) ^ (c ^ d);
    return rest ^ at(15, static_cast<unsigned char>(p[0] ^ (crc >> 8))) ^ at(14, static_cast<unsigned char>(p[1] ^ crc));
}

inline unsigned block8(unsigned crc, const unsigned char* p) {
    unsigned rest = (at(5, p[2]) ^ at(4, p[3])) ^ (at(3, p[4]) ^ at(2, p[5])) ^ (at(1, p[6]) ^ at(0, p[7]));
    return rest ^ at(7, static_cast<unsigned char>(p[0] ^ (crc >> 8))) ^ at(6, static_cast<unsigned char>(p[1] ^ crc));
}

inline unsigned byteStep(unsigned crc, unsigned char b) {
    return ((crc << 8) & 0xFFFFu) ^ tables[0][(crc >> 8) ^ b];
}

}  // namespace

uint16_t update(uint16_t value, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    unsigned crc = value;
    for (; n >= 16; p += 16, n -= 16) crc = block16(crc, p);
    if (n >= 8) {
        crc = block8(crc, p);
        p += 8;
        n -= 8;
    }
    while (n-- > 0) crc = byteStep(crc, *p++);
    return static_cast<uint16_t>(crc);
}

uint16_t updateBitwise(uint16_t value, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    unsigned c = value;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= static_cast<unsigned>(p[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000u) != 0 ? (c << 1) ^ polynomial : c << 1;
        c &= 0xFFFFu;
    }
    return static_cast<uint16_t>(c);
}

}  // namespace crc16
