/*
 * Sets up an empty, private application-data folder for one test. The constructor creates a unique
 * folder under TMPDIR (or /tmp), points the program's data-directory override at it, creates the
 * data folders and opens the stores. Files written with WriteFile reach the stores only after
 * Reopen. The destructor drops the stores, clears the override and deletes the folder.
 */
#include "support/TempDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "platform/FileIo.h"

TempDataFolder::TempDataFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                      "/ostravue-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
  // template.
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("Cannot create a temporary folder in " + templ);
  }
  RootPath = name.data();
  // The override must be set before the folders are made and the stores opened, so that both use
  // this folder.
  SetDataDirOverride(RootPath);
  EnsureDataFolders();
  OpenDataFiles();
}

TempDataFolder::~TempDataFolder() {
  // The stores are released before the override is cleared and the folder removed; removal errors
  // are ignored.
  ItemsIni.reset();
  OptionsIni.reset();
  TemplatesIni.reset();
  SetDataDirOverride("");
  std::error_code ignored;
  std::filesystem::remove_all(RootPath, ignored);
}

void TempDataFolder::WriteFile(const std::string& relativePath, std::string_view content) const {
  const std::string path = Data() + "/" + relativePath;
  // Parent folders are not created, so a missing parent makes the stream fail and throws.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("Cannot write " + path);
}

std::string TempDataFolder::ReadFile(const std::string& relativePath) const {
  return ReadFileIfExists(Data() + "/" + relativePath).value_or("");
}

void TempDataFolder::Reopen() const { OpenDataFiles(); }
