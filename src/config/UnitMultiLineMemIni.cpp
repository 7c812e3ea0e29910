/*
 * Keeps an INI file as an in-memory list of sections, each holding its stored lines, and serves
 * typed reads and writes over it. TCustomIniFile turns integers, booleans, dates and floats into
 * strings and back through ReadString and WriteString. TMemIniFile parses text into sections,
 * finds names without regard to ASCII case, and rebuilds CR LF text on save. TMultiLineMemIniFile
 * keeps a value on one line by storing each of its line breaks as a marker. After construction,
 * methods touching Sections hold Lock, shared for reads and exclusive for changes, and SaveLock
 * serializes saves.
 */
#include "config/UnitMultiLineMemIni.h"

#include <climits>
#include <cstdint>
#include <mutex>

#include "platform/FileIo.h"
#include "platform/TextUtil.h"

namespace {

// Stands for one CR LF inside a stored value. It contains '[', which ReadString uses as a quick
// test.
constexpr std::string_view ReturnMarker = "[ReturnString]";
constexpr std::string_view CrLf = "\r\n";

// Names compare without regard to case; only ASCII letters fold, so UTF-8
// text is compared byte for byte.
bool SameName(std::string_view a, std::string_view b) { return EqualsNoCaseAscii(a, b); }

// The key of a stored line, or nullopt for a line without "=".
std::optional<std::string_view> KeyOf(std::string_view line) {
  // The key ends at the first '=', so a value may itself contain '='.
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return line.substr(0, eq);
}

bool LineHasKey(std::string_view line, std::string_view key) {
  const auto k = KeyOf(line);
  return k && SameName(*k, key);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const auto hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = ToLowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// ---- TCustomIniFile: typed values over the string primitives ---------------

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  // The empty default makes a missing key fail the parse, so a missing value and a malformed one
  // both give def.
  return TryStrToInt(ReadString(section, key, "")).value_or(def);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Example: a stored "2" reads as true, "0" as false, and "yes" as def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view key,
                                       TDateTime def) const {
  return TryStrToDateTime(ReadString(section, key, "")).value_or(def);
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view key,
                                   TDateTime value) {
  WriteString(section, key, DateTimeToStr(value));
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key,
                                 double def) const {
  return TryStrToFloat(ReadString(section, key, "")).value_or(def);
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

// ---- TMemIniFile ------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  // A missing file leaves the store empty. No lock is taken because no other thread can reach the
  // object yet.
  if (auto text = ReadFileIfExists(FileName)) Sections = Parse(*text);
}

std::vector<TMemIniFile::Section> TMemIniFile::Parse(std::string_view text) {
  constexpr std::string_view Bom = "\xEF\xBB\xBF";
  // A leading UTF-8 byte order mark is skipped so that it does not become part of the first line.
  if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());

  std::vector<Section> sections;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Lines end at CR LF, a lone CR or a lone LF.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanksAndControls(text.substr(pos, end - pos));
    pos = end;
    // A CR is skipped first. The LF is skipped only when it directly follows that CR, or when it
    // is itself the break (pos == end). So "a\r\r\nb" gives "a", "" and "b".
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;

    if (line.empty() || line.front() == ';') continue;
    // A header needs at least "[]". Its name is trimmed, so "[ SMTP ]" names SMTP, and "[]" makes
    // a section with an empty name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back({std::string(TrimBlanksAndControls(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    if (sections.empty()) continue;  // lines before the first section are dropped
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      // A line without '=' is kept trimmed and written back on save, but it has no key, so no
      // lookup finds it.
      sections.back().Lines.emplace_back(line);
    } else {
      // Key and value are trimmed on both sides of the first '=', so " Port = 25 " is stored as
      // "Port=25".
      std::string stored(TrimBlanksAndControls(line.substr(0, eq)));
      stored += '=';
      stored += TrimBlanksAndControls(line.substr(eq + 1));
      sections.back().Lines.push_back(std::move(stored));
    }
  }
  return sections;
}

void TMemIniFile::LoadText(std::string_view text) {
  // Parsing runs before the lock is taken, so readers wait only for the swap.
  std::vector<Section> parsed = Parse(text);
  std::unique_lock lock(Lock);
  Sections = std::move(parsed);
}

std::string TMemIniFile::BuildText() const {
  std::string text;
  for (const Section& s : Sections) {
    text += '[';
    text += s.Name;
    // Each section is followed by a blank line, which the parser skips on the next load.
    text += "]\r\n";
    for (const std::string& line : s.Lines) {
      text += line;
      text += CrLf;
    }
    text += CrLf;
  }
  return text;
}

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
  for (Section& s : Sections) {
    // The first section with a matching name wins. Duplicates from a parsed file stay, but
    // lookups, writes and EraseSection reach only the first.
    if (SameName(s.Name, name)) return &s;
  }
  return nullptr;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  for (const Section& s : Sections) {
    if (SameName(s.Name, name)) return &s;
  }
  return nullptr;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  std::shared_lock lock(Lock);
  if (const Section* s = FindSection(section)) {
    for (const std::string& line : s->Lines) {
      // The first line with the key wins, and the value is everything after that line's first '='.
      // Likewise DeleteKey removes only the first such line.
      if (LineHasKey(line, key)) return line.substr(line.find('=') + 1);
    }
  }
  return std::string(def);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  std::unique_lock lock(Lock);
  Section* s = FindSection(section);
  if (s == nullptr) {
    Sections.push_back({std::string(section), {}});
    s = &Sections.back();
  }
  for (std::string& existing : s->Lines) {
    if (LineHasKey(existing, key)) {
      existing = std::move(line);
      return;
    }
  }
  // A new key goes at the end of its section, and a new section goes after all others. An existing
  // key keeps its place but takes the spelling passed in.
  s->Lines.push_back(std::move(line));
}

void TMemIniFile::ReadSections(std::vector<std::string>& sections) const {
  std::shared_lock lock(Lock);
  sections.clear();
  for (const Section& s : Sections) sections.push_back(s.Name);
}

void TMemIniFile::ReadSection(std::string_view section, std::vector<std::string>& keys) const {
  std::shared_lock lock(Lock);
  keys.clear();
  if (const Section* s = FindSection(section)) {
    for (const std::string& line : s->Lines) {
      if (auto k = KeyOf(line)) keys.emplace_back(*k);
    }
  }
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  std::shared_lock lock(Lock);
  return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  std::shared_lock lock(Lock);
  if (const Section* s = FindSection(section)) {
    for (const std::string& line : s->Lines) {
      if (LineHasKey(line, key)) return true;
    }
  }
  return false;
}

void TMemIniFile::EraseSection(std::string_view section) {
  std::unique_lock lock(Lock);
  for (auto it = Sections.begin(); it != Sections.end(); ++it) {
    if (SameName(it->Name, section)) {
      Sections.erase(it);
      return;
    }
  }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  std::unique_lock lock(Lock);
  if (Section* s = FindSection(section)) {
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
      if (LineHasKey(*it, key)) {
        s->Lines.erase(it);
        return;
      }
    }
  }
}

void TMemIniFile::UpdateFile() {
  // SaveLock orders whole saves. The text is built under a shared Lock, which is released before
  // the disk write, so reads and writes go on during it.
  std::lock_guard save(SaveLock);
  std::string text;
  {
    std::shared_lock lock(Lock);
    text = BuildText();
  }
  // Mode 0600 gives read and write to the owner only.
  AtomicWriteFile(FileName, text, 0600);
}

void TMemIniFile::Reload() {
  // A missing file loads as empty text, which clears every section.
  const std::optional<std::string> text = ReadFileIfExists(FileName);
  LoadText(text ? std::string_view(*text) : std::string_view());
}

std::string TMemIniFile::GetText() const {
  std::shared_lock lock(Lock);
  return BuildText();
}

void TMemIniFile::SetText(std::string_view text) { LoadText(text); }

// ---- TMultiLineMemIniFile -----------------------------------------------------

std::string TMultiLineMemIniFile::ReadString(std::string_view section, std::string_view key,
                                             std::string_view def) const {
  const std::string raw = TMemIniFile::ReadString(section, key, def);
  // A value with no '[', CR or LF cannot hold the marker or a break, so it is returned untouched.
  if (raw.find_first_of("[\r\n") == std::string::npos) return raw;
  // Example: a stored "a[ReturnString]b" reads as "a\r\nb". Line breaks already in the raw value
  // are made CR LF as well.
  return NormalizeLineBreaks(ReplaceAll(raw, ReturnMarker, CrLf));
}

void TMultiLineMemIniFile::WriteString(std::string_view section, std::string_view key,
                                       std::string_view value) {
  // Breaks are first made CR LF so that each one becomes exactly one marker; "a\nb" is stored as
  // "a[ReturnString]b".
  TMemIniFile::WriteString(section, key, ReplaceAll(NormalizeLineBreaks(value), CrLf, ReturnMarker));
}

// ---- Helpers ----------------------------------------------------------------

std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Example: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n", and an existing CR LF stays a single break.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += CrLf;
    } else if (c == '\n') {
      out += CrLf;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<int> TryStrToInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The hex prefix "$" or "0x" comes after the sign, so "-$10" is -16.
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // A sign or a prefix with no digits after it is not a number.
  if (text.empty()) return std::nullopt;

  // Hexadecimal covers the full 32 bits ($FFFFFFFF is -1); decimal must fit.
  const std::uint64_t limit =
      base == 16 ? 0xFFFFFFFFull : static_cast<std::uint64_t>(INT_MAX) + (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(value);
  // This negates in two's complement using unsigned arithmetic. "-2147483648" reaches value
  // 2147483648, within the decimal limit, and becomes INT_MIN.
  if (negative) bits = ~bits + 1u;
  return static_cast<int>(bits);
}
