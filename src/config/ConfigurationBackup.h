#pragma once
// Configuration backup: the three data files (items, options, mail templates)
// in one text file, and back.
//
// A backup file is the title line, then each data file's lines followed by
// BackupSeparator, every line ending in CR LF. Import checks the whole file
// before it touches a data file, writes each data file atomically, and then
// reloads the stores and lets the caller reload its item collection, so that
// the running program uses the imported configuration at once and no later
// save can bring the old one back.

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/UnitPublicFunctions.h"

// The first line of every backup file: the application title.
inline constexpr std::string_view BackupTitle = ApplicationTitle;
// Ends each of the three blocks: exactly 31 '#' and nothing else.
inline constexpr std::string_view BackupSeparator = "###############################";
inline constexpr int BackupBlockCount = 3;

// Raised for a file that is not a backup this program can import, with a
// message naming the file and the problem.
class EInvalidBackup : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by an import of a backup whose three blocks hold nothing at all
// (no section in any of them): "Backup PATH holds no items, no options and
// no templates". Importing it would empty a working configuration, which is
// what an export of a mistyped data folder would otherwise lead to.
class EEmptyBackup : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data files, in block order: the stores' FileName when the stores are
// open, else the data-folder paths.
std::array<std::string, BackupBlockCount> BackupTargetFiles();

// Splits text into lines at CR LF, CR or LF. A line break at the very end
// starts no further (empty) line.
std::vector<std::string> SplitBackupLines(std::string_view text);

// Reads the data file at `path` from disk and appends its lines, then
// BackupSeparator, to `backup`. A file that does not exist yet counts as
// empty; one that exists but cannot be read raises std::runtime_error
// ("Cannot open file "PATH". REASON").
void AppendFileToBackup(std::vector<std::string>& backup, const std::string& path);

// The backup text of the given data files (title, then one block per file).
std::string BuildBackupText(const std::array<std::string, BackupBlockCount>& dataFiles);

// Writes the backup of the current data files to `backupPath` (atomically,
// mode 0600 since the options hold passwords). A data folder that does not
// exist, or holds none of the three data files, has nothing to back up:
// std::runtime_error "Data folder DIR does not exist" or "Data folder DIR
// holds no data files", and nothing is written. One missing data file is an
// empty block (the options and template files appear at their first save).
// Raises EFCreateError ("Cannot create file "PATH". REASON") or the read
// error of AppendFileToBackup.
void ExportConfiguration(const std::string& backupPath);

// Checks a backup's content and returns the text of each data file (CR LF
// line ends). `path` only names the file in the messages. Raises
// EInvalidBackup: "PATH is not a valid Ostravue backup file!" for an empty
// file or a wrong first line (letter case counts), "PATH is not a valid
// Ostravue backup file: N blocks instead of 3" for any other number of
// separator lines. Lines after the third separator are ignored.
std::array<std::string, BackupBlockCount> ParseBackup(std::string_view content,
                                                      const std::string& path);

// Whether the blocks of a backup (as ParseBackup returns them) hold nothing
// a store would load: no section in any of them. Importing such a backup
// empties the configuration.
bool BackupHoldsNothing(const std::array<std::string, BackupBlockCount>& blocks);

// Imports the backup at `backupPath`: reads and checks it (nothing is written
// when it is invalid or unreadable, nor, unless `importEmpty`, when its three
// blocks hold nothing: EEmptyBackup), writes each data file atomically, then
// reloads the three open stores from their files and calls `reloadItems` so
// the caller can stop its old items and load the imported ones. When a data
// file cannot be written, the files already written are still reloaded before
// the error (EFCreateError) reaches the caller.
void ImportConfiguration(const std::string& backupPath,
                         const std::function<void()>& reloadItems = {}, bool importEmpty = false);

// The message shown after a successful import.
inline constexpr std::string_view ImportCompleteMessage = "Import complete.";
