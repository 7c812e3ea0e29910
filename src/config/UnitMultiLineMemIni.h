#pragma once
// In-memory INI stores. The whole file is held in memory; nothing reaches the
// disk until UpdateFile, which rewrites the file atomically.
//
// Every store carries a reader-writer lock: monitor threads read options and
// templates while the window thread may write them, so each primitive takes
// the lock for its own duration (shared to read, exclusive to change or save).

#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

// Raised when a file cannot be written: "Cannot create file "PATH". REASON".
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : FileName(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  // The two string primitives; every typed operation goes through them.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const = 0;
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;

  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  void WriteInteger(std::string_view section, std::string_view key, int value);
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteBool(std::string_view section, std::string_view key, bool value);
  TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const;
  void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  void WriteFloat(std::string_view section, std::string_view key, double value);

  virtual void ReadSections(std::vector<std::string>& sections) const = 0;
  // Key names of a section in stored order (lines without "=" are left out).
  virtual void ReadSection(std::string_view section, std::vector<std::string>& keys) const = 0;
  virtual bool SectionExists(std::string_view section) const = 0;
  virtual bool ValueExists(std::string_view section, std::string_view key) const = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
  virtual void UpdateFile() = 0;

  const std::string FileName;
};

class TMemIniFile : public TCustomIniFile {
 public:
  // Loads the file when it exists; a missing file gives an empty store.
  explicit TMemIniFile(std::string fileName);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const override;
  void WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override;
  void ReadSections(std::vector<std::string>& sections) const override;
  void ReadSection(std::string_view section, std::vector<std::string>& keys) const override;
  bool SectionExists(std::string_view section) const override;
  bool ValueExists(std::string_view section, std::string_view key) const override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
  // Writes the whole store atomically (temporary file in the same folder,
  // flush, rename; mode 0600). Raises EFCreateError naming the file when it
  // cannot; memory is unchanged either way.
  void UpdateFile() override;

  // Drops memory and loads the file again (after a configuration import).
  void Reload();
  // The file text that UpdateFile would write (CR LF line ends).
  std::string GetText() const;
  // Replaces memory by the parsed text, as a load of a file with that content.
  void SetText(std::string_view text);

 private:
  struct Section {
    std::string Name;
    std::vector<std::string> Lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  void LoadText(std::string_view text);
  std::string BuildText() const;

  mutable std::shared_mutex Lock;
  std::vector<Section> Sections;
};

// A store whose string values may hold line breaks: each CR LF is kept in the
// file as "[ReturnString]".
class TMultiLineMemIniFile : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const override;
  void WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override;
};

// Line-break helpers shared with the mail code: every CR LF, lone CR and lone
// LF becomes one CR LF.
std::string NormalizeLineBreaks(std::string_view text);
