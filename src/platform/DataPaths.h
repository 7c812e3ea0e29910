#pragma once
// Where the program's read-only data (the report template, the help pages)
// is: relative to the program itself, so an install under any prefix finds
// its own files.

#include <string>
#include <vector>

// The folder that holds the running program (from /proc/self/exe); "." when
// it cannot be read.
std::string ExecutableFolder();

// The folders to look in for a data file, in order:
//   EXE_FOLDER/../share/ostravue   the installed layout (PREFIX/bin/ostravue
//                                  beside PREFIX/share/ostravue)
//   SOURCE/data                    only for a program run from its build
//                                  folder (the executable is below it)
std::vector<std::string> DataFolders();

// The same choice for a given executable folder, build folder and source
// data folder, for tests.
std::vector<std::string> DataFoldersFor(const std::string& exeFolder, const std::string& buildFolder,
                                        const std::string& sourceDataFolder);
