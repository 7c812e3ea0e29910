#pragma once
// In-memory INI stores. The whole file is held in memory; nothing reaches the
// disk until UpdateFile, which rewrites the file atomically.
//
// Every store carries a reader-writer lock: monitor threads read options and
// templates while the window thread may write them, so each primitive takes
// the lock for its own duration (shared to read or to build the text of a
// save, exclusive to change).

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"  // EFCreateError: "Cannot create file "PATH". REASON"
#include "platform/DateTime.h"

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
  // Loads the file when it exists; a missing file gives an empty store. A file
  // that exists but cannot be read raises std::runtime_error
  // ("Cannot open file "PATH". REASON"), so it is never overwritten blindly.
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

  static std::vector<Section> Parse(std::string_view text);

  mutable std::shared_mutex Lock;
  std::mutex SaveLock;  // keeps two saves from reaching the disk out of order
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

// The integer text form of the stores: decimal with an optional sign, or
// hexadecimal after "$", "0x" or "0X" (at least one digit). Anything else, or
// a value outside 32 bits, gives nullopt.
std::optional<int> TryStrToInt(std::string_view text);
