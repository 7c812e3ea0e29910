#pragma once
// A fresh application-data folder for one test: the paths of the program
// point into it, the data folders exist and the three stores are open (empty
// unless the test writes files and calls Reopen). Everything is removed, the
// stores are dropped and the path override is cleared at destruction.

#include <string>
#include <string_view>

class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The folder given as --data-dir (no trailing '/').
  const std::string& Root() const { return RootPath; }
  // Root() + "/Ostravue", the program's data folder.
  std::string Data() const { return RootPath + "/Ostravue"; }
  std::string Logs() const { return Data() + "/logs"; }
  std::string Items() const { return Data() + "/MonitorItems.txt"; }
  std::string Options() const { return Data() + "/TamrelOptions.txt"; }
  std::string Templates() const { return Data() + "/MailTemplate.txt"; }

  // Writes a file below the data folder (e.g. "MonitorItems.txt").
  void WriteFile(const std::string& relativePath, std::string_view content) const;
  // The content of a file below the data folder ("" when missing).
  std::string ReadFile(const std::string& relativePath) const;
  // Opens the three stores again, loading what the files hold now.
  void Reopen() const;

 private:
  std::string RootPath;
};
