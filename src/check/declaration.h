// SPDX-License-Identifier: MIT
// What the caller says a segment is (--segment, --zone): the level it
// begins at and its address, or only its zone. A declared segment's
// addresses are complete from its first line; under today's rules its
// first data line must be that level's own line, and no later line may
// stand at that level or above (error 108). One object per segment check,
// passed in: a run that checks several files, each as its own segment,
// gives each its own declaration.
#ifndef ORVEK_DECLARATION_H
#define ORVEK_DECLARATION_H

#include <cstdint>
#include <string>

struct SegmentDeclaration {
    enum class Level { none, zone, region, net, hub };
    Level level = Level::none;  // none: only the zone is given, or nothing
    bool zoneGiven = false;
    uint16_t zone = 0;
    uint16_t number = 0;  // the region's number, or the net's (a hub's net)
    uint16_t hub = 0;     // the hub's node number

    /// Reads "zone:Z", "region:Z:R", "net:Z:N" or "hub:Z:N/H", each number
    /// from 1 to 32767; false, leaving `into` as it was, for any other text.
    static bool read(const char* text, SegmentDeclaration& into);
    /// Reads the zone of --zone, 1 to 32767.
    static bool readZone(const char* text, uint16_t& zone);
    /// A net (or a region's, or a hub's net) is given: its entries' net is known.
    bool netGiven() const { return level == Level::region || level == Level::net || level == Level::hub; }
    /// The segment as the reasons name it: "zone 2", "region 2:24",
    /// "net 2:240", "hub 2:240/100"; "zone 2" for a zone alone.
    std::string name() const;
};

#endif
