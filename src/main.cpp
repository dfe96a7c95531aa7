// SPDX-License-Identifier: MIT
// The process entry point; the program itself is orvekMain in Orvek.cpp, kept
// in the library so that the tests can link everything else.
#include "Orvek.h"

int main(int argc, char** argv) { return orvekMain(argc, argv); }
