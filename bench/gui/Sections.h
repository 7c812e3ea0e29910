#pragma once
// The sections of ostravue_guibench, one file each.

#include <string>

namespace guibench {

// Runs one section in a child process of its own (so that each size's peak
// memory is its own) and returns the child's exit status. The child creates
// the QApplication; `body` runs inside it.
int InChildProcess(int (*body)(int argc, char** argv, const void* arg), int argc, char** argv,
                   const void* arg);

// The status panel filled with many results: time to show, memory, scrolling
// the chart, switching to the results list and sorting it. Returns the number
// of sizes that failed.
int StatusPanelSection(int argc, char** argv, bool smoke);

// The history window opened on the log of item `itemName` in the data
// folder `dataDir` (as --data-dir takes it), until its panel shows the full
// range; prints one line of figures. Returns 0 when the panel was filled.
int HistoryWindowSection(int argc, char** argv, const std::string& dataDir,
                         const std::string& itemName);

#ifdef OSTRAVUE_GUIBENCH_DESKTOP
// The main window with thousands of running items beside --headless: run as
// `self --desktop-child DIR` in a process of its own. Returns the number of
// runs that failed.
int DesktopSection(const std::string& self, bool smoke);
// The child: the desktop program on DIR, printing a check line per hand-over.
int DesktopChild(int argc, char** argv, const std::string& dataDir);
#endif

}  // namespace guibench
