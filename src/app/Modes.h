#pragma once
// One function per mode of the command line. Each returns the process exit
// code: 0 success, 1 a check's Error, 2 anything else (the reason on stderr).
// When they run, the data folders exist and the three stores are open.

#include "app/CommandLine.h"

int RunHeadless(const CommandLine& cl);
// The desktop program (builds with the GUI only). It prepares the data
// folder itself: the lock comes before the stores are opened.
int RunDesktop(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
int RunExport(const CommandLine& cl);
int RunImport(const CommandLine& cl);
int RunReport(const CommandLine& cl);
