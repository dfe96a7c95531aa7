// Placeholder until the pattern engine lands.
#include "regexp.h"

namespace {
void (*regerror_func)(char*) = nullptr;
}

void set_regerror_func(void (*func)(char*)) { regerror_func = func; }
void regerror(const char* s) {
    if (regerror_func != nullptr) regerror_func(const_cast<char*>(s));
}
regexp* regcomp(const char*) { return nullptr; }
int regexec(regexp*, const char*) { return 0; }
char* regnext(char*) { return nullptr; }
