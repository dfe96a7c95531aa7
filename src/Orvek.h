// The checker's main unit: the program's entry, the error report line, the
// nodelist entry record and its field-by-field check. The configuration it
// checks against lives in Config.h, the pattern engine in regexp.h.
#ifndef ORVEK_ORVEK_H
#define ORVEK_ORVEK_H

#include <cstddef>
#include <cstdint>

#include "boolean.h"
#include "orvek_limits.h"

class Config;
class RegExp;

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
