// SPDX-License-Identifier: MIT
// The process entry point; the program itself is orvekMain (app/run.h), kept
// in the library so that the tests can link everything else.
#include "app/run.h"

int main(int argc, char** argv) { return orvekMain(argc, argv); }
