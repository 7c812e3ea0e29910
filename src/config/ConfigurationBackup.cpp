/*
 * Turns the three data files into one backup text and back. Export refuses a missing or empty data
 * folder and reads every file into a block closed by the separator before it writes the backup.
 * Import reads and checks the whole backup before it touches any data file, writes the blocks in
 * block order, and then reloads exactly the stores whose files were written. BackupTargetFiles and
 * ReloadStores must therefore list the files in the same order.
 */
#include "config/ConfigurationBackup.h"

#include <sys/stat.h>

#include <algorithm>

#include "config/UnitPublicFunctions.h"
#include "platform/AtomicFile.h"
#include "platform/FileIo.h"

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

[[noreturn]] void FailInvalid(const std::string& path, std::string_view reason) {
  // The reason is appended as it is, so it brings its own punctuation: "!" or ": 2 blocks instead
  // of 3".
  throw EInvalidBackup(path + " is not a valid " + std::string(BackupTitle) + " backup file" +
                       std::string(reason));
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A data folder that is missing or holds no data file has nothing to back
// up; most likely --data-dir names the wrong folder.
void CheckSomethingToExport(const std::array<std::string, BackupBlockCount>& dataFiles) {
  const std::string folder = DataFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error("Data folder " + folder + " does not exist");
  for (const auto& file : dataFiles) {
    if (Exists(file)) return;
  }
  throw std::runtime_error("Data folder " + folder + " holds no data files");
}

// Whether a block holds anything a store would load (a section).
bool HoldsSomething(const std::string& block) {
  // SetText replaces whatever the constructor loaded, so only the block's text decides. The parser
  // drops keys that come before the first section, so a block holding only "A=1" counts as holding
  // nothing.
  TMemIniFile parsed("");
  parsed.SetText(block);
  std::vector<std::string> sections;
  parsed.ReadSections(sections);
  return !sections.empty();
}

// Reloads the open stores of the first `count` data files (block order).
void ReloadStores(std::size_t count) {
  // Count means the first count targets of BackupTargetFiles, so this array must keep that order.
  // A store that is not open is skipped.
  TMemIniFile* const stores[BackupBlockCount] = {ItemsIni.get(), OptionsIni.get(),
                                                 TemplatesIni.get()};
  for (std::size_t i = 0; i < count && i < BackupBlockCount; ++i) {
    if (stores[i] != nullptr) stores[i]->Reload();
  }
}

}  // namespace

std::array<std::string, BackupBlockCount> BackupTargetFiles() {
  // An open store's FileName wins, so an import writes the same file that the store later reloads.
  return {ItemsIni ? ItemsIni->FileName : ItemsFilePath(),
          OptionsIni ? OptionsIni->FileName : OptionsFilePath(),
          TemplatesIni ? TemplatesIni->FileName : TemplatesFilePath()};
}

std::vector<std::string> SplitBackupLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // Example: "a\r\nb\n\n" gives "a", "b" and "". The CR LF pair counts as one break because its
    // LF is skipped.
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void AppendFileToBackup(std::vector<std::string>& backup, const std::string& path) {
  // A data file that was never saved is an empty block, not an error: a
  // fresh installation can be backed up too.
  for (auto& line : SplitBackupLines(ReadFileIfExists(path).value_or(""))) backup.push_back(std::move(line));
  backup.emplace_back(BackupSeparator);
}

std::string BuildBackupText(const std::array<std::string, BackupBlockCount>& dataFiles) {
  std::vector<std::string> backup{std::string(BackupTitle)};
  for (const auto& file : dataFiles) AppendFileToBackup(backup, file);
  return JoinLines(backup);
}

void ExportConfiguration(const std::string& backupPath) {
  const auto dataFiles = BackupTargetFiles();
  // BuildBackupText reads every file before the write, so a folder error or a read error stops
  // before the backup file is touched.
  CheckSomethingToExport(dataFiles);
  AtomicWriteFile(backupPath, BuildBackupText(dataFiles), 0600);
}

std::array<std::string, BackupBlockCount> ParseBackup(std::string_view content,
                                                      const std::string& path) {
  const auto lines = SplitBackupLines(content);
  if (lines.empty() || lines.front() != BackupTitle) FailInvalid(path, "!");

  std::array<std::string, BackupBlockCount> blocks;
  std::vector<std::string> buffer;
  std::size_t separators = 0;
  // Lines are collected until a separator closes a block. Only the first three blocks are stored,
  // but every separator is counted. Example: the title, "[A]", "x=1" and then three separators
  // give "[A]\r\nx=1\r\n", "" and "".
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] != BackupSeparator) {
      buffer.push_back(lines[i]);
      continue;
    }
    if (separators < blocks.size()) blocks[separators] = JoinLines(buffer);
    buffer.clear();
    ++separators;
  }
  if (separators != blocks.size()) {
    FailInvalid(path, ": " + std::to_string(separators) + " blocks instead of " +
                          std::to_string(BackupBlockCount));
  }
  return blocks;
}

bool BackupHoldsNothing(const std::array<std::string, BackupBlockCount>& blocks) {
  return std::none_of(blocks.begin(), blocks.end(), HoldsSomething);
}

void ImportConfiguration(const std::string& backupPath, const std::function<void()>& reloadItems,
                         bool importEmpty) {
  const auto targets = BackupTargetFiles();
  const auto blocks = ParseBackup(ReadWholeFile(backupPath), backupPath);
  if (!importEmpty && BackupHoldsNothing(blocks)) {
    throw EEmptyBackup("Backup " + backupPath + " holds no items, no options and no templates");
  }

  // Counts the files fully written. It is both the index of the next target and the number of
  // stores to reload.
  std::size_t written = 0;
  // The files written hold the new configuration; their stores and the items
  // must follow them, or the next save would write the old content back.
  auto reloadWritten = [&] {
    ReloadStores(written);
    if (reloadItems) reloadItems();
  };
  try {
    for (; written < targets.size(); ++written) {
      AtomicWriteFile(targets[written], blocks[written], 0600);
    }
  } catch (...) {
    // When nothing was written, the files on disk are unchanged, so neither the stores nor
    // reloadItems are touched.
    if (written > 0) reloadWritten();
    throw;
  }
  reloadWritten();
}
