#pragma once
// The sections of ostravue_guibench, one file each.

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

}  // namespace guibench
