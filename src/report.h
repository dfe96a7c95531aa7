// The report line every check writes, and its codes. A leaf header: the
// configuration reports through it as well as the entry check.
#ifndef ORVEK_REPORT_H
#define ORVEK_REPORT_H

// Codes of the report line; 2 and 5 to 101 are not used.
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

#endif
