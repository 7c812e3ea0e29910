#pragma once
// One function per mode of the command line. Each returns the process exit
// code: 0 success, 1 a check's Error, 2 anything else (the reason on stderr).
// The modes that only read (--check, --export, --report) find the three
// stores open. The modes that lock (--headless, --import, the desktop
// program) hold the data folder first and open the stores themselves
// (app/Startup.h), so nothing is read before the lock is held.

#include "app/CommandLine.h"

int RunHeadless(const CommandLine& cl);
// The desktop program (builds with the GUI only).
int RunDesktop(const CommandLine& cl);
int RunCheck(const CommandLine& cl);
int RunExport(const CommandLine& cl);
int RunImport(const CommandLine& cl);
int RunReport(const CommandLine& cl);
