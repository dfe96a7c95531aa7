// SPDX-License-Identifier: MIT
// The check value's CRC-16; see crc16.h.
#include "list/crc16.h"

#include <array>

namespace crc16 {

namespace {

constexpr unsigned polynomial = 0x1021u;
constexpr int slices = 8;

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

inline unsigned byteStep(unsigned crc, unsigned char b) {
    return ((crc << 8) & 0xFFFFu) ^ tables[0][(crc >> 8) ^ b];
}

}  // namespace

uint16_t update(uint16_t value, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    unsigned crc = value;
    // The register's two bytes fold into the first two of each block of
    // eight; every byte then goes through the table of its distance from
    // the block's end.
    while (n >= slices) {
        unsigned x0 = p[0] ^ (crc >> 8);
        unsigned x1 = p[1] ^ (crc & 0xFFu);
        crc = static_cast<unsigned>(tables[7][x0] ^ tables[6][x1] ^ tables[5][p[2]] ^ tables[4][p[3]] ^
                                    tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]]);
        p += slices;
        n -= slices;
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
