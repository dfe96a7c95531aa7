// The checker's main unit: the program's entry, the error report line, the
// nodelist entry record and its field-by-field check. The configuration it
// checks against lives in Config.h, the pattern engine in regexp.h.
#ifndef ORVEK_ORVEK_H
#define ORVEK_ORVEK_H

#include <cstddef>
#include <cstdint>

#include "boolean.h"

class Config;
class RegExp;

// ---- Limits -----------------------------------------------------------------
// One line of standard input is read with this limit: at most 199 characters.
constexpr size_t lineBufferSize = 200;
// One line of a configuration file: at most 399 characters.
constexpr size_t cfgLineBufferSize = 400;
// A field of an entry is read into a buffer of this size, so it keeps at most 198 characters.
constexpr size_t fieldBufferSize = 200;

// Nominal sizes of the record's texts, terminator included: the limits of the
// nodelist format the checker was written for.
constexpr size_t prefixSize = 10;
constexpr size_t nameSize = 100;
constexpr size_t phoneSize = 30;
constexpr size_t flagsSize = 100;
// Actual buffer sizes. A field that passes its pattern is stored whole, so each
// text is sized for the longest value one 199-character line can deliver: a
// field keeps at most 198 characters, and the flag list, where every flag can
// gain a "U" and a blank, at most 1 + 2 * 199 + 1 characters.
constexpr size_t nameBufferSize = fieldBufferSize;
constexpr size_t phoneBufferSize = fieldBufferSize;
constexpr size_t flagsBufferSize = 2 * lineBufferSize + 2;

// ---- Error codes of the report line -----------------------------------------
enum ErrorCode : int {
    ERR_CFG_OPEN = 1,        // a configuration file cannot be opened; reason: its name
    ERR_CFG_STATEMENT = 3,   // a configuration statement is malformed
    ERR_CFG_MEMORY = 4,      // memory ran out while the configuration was built
    ERR_FIELD_SYNTAX = 102,  // a field of an entry has bad syntax
    ERR_FLAG_ILLEGAL = 103,  // a flag is not among the legal flags
    ERR_IMPLIES = 104,       // the flags break an implication rule
    ERR_PVT_ILLEGAL = 105,   // a private entry is not allowed; empty reason
    ERR_PHONE_ILLEGAL = 106, // the phone is not legal in the current network
};

/// Prints the report line "***Error %02d -- %s\n" on standard output.
void toLog(int code, const char* reason);

/// The pattern engine's error function: prints "regexp(3): %s" (no newline)
/// on standard error and ends the process with status 1.
[[noreturn]] void regerr(char* s);

/// The one loaded configuration; null only if it could not be allocated, and
/// then the checks answer as with an empty configuration.
extern Config* cfg;

/// The field patterns of the entry check, built before main runs.
extern RegExp possiblePrefixes;  // the empty text or one of the seven keywords
extern RegExp rdigs;             // one or more decimal digits
extern RegExp rname;             // one or more characters, no blank
extern RegExp rsysop;            // a second handle on the pattern of rname
extern RegExp rflag;             // one or more flag characters
extern RegExp rphone;            // digits and "-", or "-Unpublished-"

/// One nodelist entry in fixed-size text fields.
class ndlStr {
public:
    char Prefix[prefixSize];
    uint16_t Number;
    char System[nameBufferSize];
    char Location[nameBufferSize];
    char Sysop[nameBufferSize];
    char Phone[phoneBufferSize];
    int32_t Speed;   // the baud rate; a value beyond 2147483647 is reported, not stored
    int32_t nFlags;  // declared for a count of flags; nothing sets or reads it
    char Flags[flagsBufferSize];

    /// The current zone: the number of the last valid Zone line.
    static uint16_t currZone;
    /// The current network: the number of the last valid Zone, Region or Host line.
    static uint16_t currNet;

    /// Checks one line and fills the record; false after error 104 or 105.
    boolean parse(char* input);
    /// Dumps the record on standard output, one field a line.
    void print();
};

/// The program's entry: loads the configuration, then echoes and checks standard input.
int orvekMain(int argc, char** argv);

#endif
