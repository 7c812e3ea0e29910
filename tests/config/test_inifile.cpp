/*
 * Checks the in-memory INI stores: a store loads its file when built, reads and writes then work
 * on memory, UpdateFile replaces the file with the memory's text, and Reload and SetText replace
 * memory. The multi-line store keeps each line break in a value as the [ReturnString] marker and
 * turns markers back into CR LF on read; typed calls made through the base class reach those
 * string primitives. The tests also pin load rules, name case, duplicate sections, file modes,
 * read-only and symlinked files, error texts and reads on other threads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>
#include <vector>

#include "config/UnitMultiLineMemIni.h"
#include "support/ChildProcess.h"

using testsupport::ReadTextFile;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

// Sorted, so folder listings can be compared with fixed lists.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class IniFile : public ::testing::Test {
 protected:
  TempDir Dir;
  // Each test gets its own temporary folder, and Path names store.txt inside it; no test finds
  // that file there unless it writes it.
  std::string Path = Dir / "store.txt";
};

// ---- Line breaks in values ----------------------------------------------------

struct EncodingCase {
  const char* Name;
  std::string Written;
  std::string StoredLine;
  std::string ReadBack;
};

class MultiLineEncoding : public IniFile, public ::testing::WithParamInterface<EncodingCase> {};

// The value is read from memory, then from the saved file: both must give CR LF breaks, while the
// file holds the single marker-encoded line, with a blank line closing the section.
TEST_P(MultiLineEncoding, StoresOneLineAndReadsBackCrLf) {
  const EncodingCase& c = GetParam();
  {
    TMultiLineMemIniFile ini(Path);
    ini.WriteString("S", "key", c.Written);
    EXPECT_EQ(ini.ReadString("S", "key", ""), c.ReadBack);
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadTextFile(Path), "[S]\r\n" + c.StoredLine + "\r\n\r\n");
  TMultiLineMemIniFile reloaded(Path);
  EXPECT_EQ(reloaded.ReadString("S", "key", ""), c.ReadBack);
}

// A lone CR or LF counts as one break but "\n\r" counts as two, so LfCr stores two markers; a
// marker typed into a value reads back as a break, and only the exact-case marker does.
INSTANTIATE_TEST_SUITE_P(
    Values, MultiLineEncoding,
    ::testing::Values(
        EncodingCase{"CrLf", "a\r\nb", "key=a[ReturnString]b", "a\r\nb"},
        EncodingCase{"LoneLf", "a\nb\nc", "key=a[ReturnString]b[ReturnString]c", "a\r\nb\r\nc"},
        EncodingCase{"LoneCr", "a\rb", "key=a[ReturnString]b", "a\r\nb"},
        EncodingCase{"LfCr", "a\n\rb", "key=a[ReturnString][ReturnString]b", "a\r\n\r\nb"},
        EncodingCase{"TrailingBreak", "a\r\n", "key=a[ReturnString]", "a\r\n"},
        EncodingCase{"MarkerInValue", "x[ReturnString]y", "key=x[ReturnString]y", "x\r\ny"},
        EncodingCase{"MarkerIsCaseSensitive", "x[returnstring]y", "key=x[returnstring]y",
                     "x[returnstring]y"},
        EncodingCase{"Utf8", "Žluťoučký\n监控", "key=Žluťoučký[ReturnString]监控",
                     "Žluťoučký\r\n监控"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The default goes through the same decoding as a stored value.
TEST_F(IniFile, MultiLineStoreDecodesTheDefaultToo) {
  TMultiLineMemIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("S", "missing", "a[ReturnString]b\nc"), "a\r\nb\r\nc");
}

// The plain store writes the marker as text and the raw break as is, so after reload Subject holds
// only "first".
TEST_F(IniFile, PlainStoreKeepsTheMarkerAndCutsRawLineBreaksAtReload) {
  {
    TMemIniFile ini(Path);
    ini.WriteString("SMTP", "Server", "a[ReturnString]b");
    ini.WriteString("SMTP", "Subject", "first\r\nsecond");
    EXPECT_EQ(ini.ReadString("SMTP", "Subject", ""), "first\r\nsecond");
    ini.UpdateFile();
  }
  TMemIniFile reloaded(Path);
  EXPECT_EQ(reloaded.ReadString("SMTP", "Server", ""), "a[ReturnString]b");
  EXPECT_EQ(reloaded.ReadString("SMTP", "Subject", ""), "first");
  std::vector<std::string> keys;
  reloaded.ReadSection("SMTP", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"Server", "Subject"}));  // "second" has no "="
}

TEST(NormalizeLineBreaks, EveryBreakBecomesCrLf) {
  // Any CR LF, lone CR or lone LF becomes CR LF; "\n\r" is a lone LF then a lone CR, hence two
  // breaks.
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\rc\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(NormalizeLineBreaks("\r"), "\r\n");
  EXPECT_EQ(NormalizeLineBreaks("plain"), "plain");
}

// ---- Typed values ---------------------------------------------------------------

struct IntegerCase {
  const char* Text;
  int Expected;  // with the default 7
};

// Hex forms start with 0x, 0X or $; a hex value that fits 32 bits is taken bit for bit, so
// $FFFFFFFF reads as -1, while a decimal past INT_MAX, a hex value over 32 bits, trailing text, a
// bare prefix or a fraction give the default.
TEST(IniIntegers, DecimalAndHexadecimalFormsOthersGiveTheDefault) {
  const IntegerCase cases[] = {
      {"0x1F", 31},        {"0X1f", 31},          {"$1F", 31},
      {"42", 42},          {"-5", -5},            {"+5", 5},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"$FFFFFFFF", -1},
      {"12abc", 7},        {"0x", 7},             {"$", 7},
      {"", 7},             {"abc", 7},            {"2147483648", 7},
      {"0x100000000", 7},  {"1.5", 7},            {"0x1G", 7},
  };
  // This path is never written: the test works only in memory and never calls UpdateFile.
  TMemIniFile ini("/nonexistent/never-written.txt");
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ini.WriteString("N", "v", c.Text);
    EXPECT_EQ(ini.ReadInteger("N", "v", 7), c.Expected);
  }
  EXPECT_EQ(ini.ReadInteger("N", "missing", 7), 7);
  ini.WriteInteger("N", "w", -123);
  EXPECT_EQ(ini.ReadString("N", "w", ""), "-123");
}

// Text that reads as an integer decides: non-zero is true and zero, even as 0x0, is false; other
// text, yes, true and empty included, yields the default.
TEST(IniBooleans, NonZeroIntegerIsTrueOtherTextGivesTheDefault) {
  struct Case {
    const char* Text;
    bool WithFalseDefault;
    bool WithTrueDefault;
  };
  const Case cases[] = {
      {"1", true, true},  {"2", true, true},      {"0", false, false}, {"0x0", false, false},
      {"yes", false, true}, {"true", false, true}, {"", false, true},
  };
  TMemIniFile ini("/nonexistent/never-written.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ini.WriteString("B", "v", c.Text);
    EXPECT_EQ(ini.ReadBool("B", "v", false), c.WithFalseDefault);
    EXPECT_EQ(ini.ReadBool("B", "v", true), c.WithTrueDefault);
  }
  ini.WriteBool("B", "t", true);
  ini.WriteBool("B", "f", false);
  EXPECT_EQ(ini.ReadString("B", "t", ""), "1");
  EXPECT_EQ(ini.ReadString("B", "f", ""), "0");
}

// Date-times are written as date and time of day, or as the date alone when the time is midnight,
// and read back to the same serial value; floats use the short decimal form. Empty, unparsable,
// impossible-date, comma-decimal, NaN and infinite text give the default.
TEST(IniDateTimesAndFloats, WrittenFormsReadBackBadTextGivesTheDefault) {
  TMultiLineMemIniFile ini("/nonexistent/never-written.txt");
  const double when = 46369.75;  // 2026-12-13 18:00:00
  ini.WriteDateTime("I", "CreateTime", when);
  EXPECT_EQ(ini.ReadString("I", "CreateTime", ""), "2026-12-13 18:00:00");
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("I", "CreateTime", 0), when);
  ini.WriteDateTime("I", "Midnight", 46369.0);
  EXPECT_EQ(ini.ReadString("I", "Midnight", ""), "2026-12-13");

  ini.WriteFloat("I", "StartTime", 0.0625);
  EXPECT_EQ(ini.ReadString("I", "StartTime", ""), "0.0625");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("I", "StartTime", 9), 0.0625);

  for (const char* bad : {"", "yesterday", "2026-02-30", "0,5", "nan", "-inf", "infinity"}) {
    SCOPED_TRACE(bad);
    ini.WriteString("I", "Bad", bad);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("I", "Bad", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("I", "Bad", 2.5), 2.5);
  }
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("I", "Missing", 3.5), 3.5);
}

// Typed writes go through the store's own string primitives, so a multi-line
// store encodes whatever reaches it through the base class.
TEST(IniDispatch, BaseClassCallsReachTheMultiLinePrimitives) {
  TMultiLineMemIniFile multi("/nonexistent/never-written.txt");
  // Calls made through a TCustomIniFile reference must still encode and decode, which shows they
  // dispatch to the multi-line store.
  TCustomIniFile& base = multi;
  base.WriteString("S", "k", "a\nb");
  EXPECT_EQ(multi.GetText(), "[S]\r\nk=a[ReturnString]b\r\n\r\n");
  EXPECT_EQ(base.ReadString("S", "k", ""), "a\r\nb");
}

// ---- Load, names and set rules ----------------------------------------------

TEST_F(IniFile, LoadTrimsSkipsCommentsAndDropsLinesBeforeTheFirstSection) {
  // The orphan key before the first section is dropped, blanks around brackets, names and values
  // are trimmed, comments and blank lines are skipped, and a lone CR also ends a line; a line
  // without "=" is kept but cannot be read as a key.
  WriteTextFile(Path,
                "orphan=1\r\n"
                "; a comment\n"
                "  [  Proxy  ]  \r"
                "  ProxyServer  =  proxy.lan  \r\n"
                "\t; indented comment\r\n"
                "\r\n"
                "no equals sign here\r\n"
                "ProxyServer=second\r\n"
                "Empty=\r\n");
  TMemIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("Proxy", "ProxyServer", ""), "proxy.lan");  // first match wins
  EXPECT_EQ(ini.ReadString("Proxy", "Empty", "def"), "");
  EXPECT_EQ(ini.ReadString("Proxy", "no equals sign here", "def"), "def");
  std::vector<std::string> keys;
  // ReadSection matches the section without case and lists every key line, duplicates included, in
  // file order.
  ini.ReadSection("proxy", keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"ProxyServer", "ProxyServer", "Empty"}));
  // Saving drops the orphan line, comments and blank lines, writes "key=value" without blanks,
  // keeps the line without "=" and ends the section with an empty line.
  ini.UpdateFile();
  EXPECT_EQ(ReadTextFile(Path),
            "[Proxy]\r\n"
            "ProxyServer=proxy.lan\r\n"
            "no equals sign here\r\n"
            "ProxyServer=second\r\n"
            "Empty=\r\n"
            "\r\n");
}

// The third write reaches the first key through case-folded names and renames it to "server",
// while the section keeps its first-written name "SMTP".
TEST_F(IniFile, NamesCompareWithoutCaseAndAKeyTakesTheCaseOfItsLatestWrite) {
  TMemIniFile ini(Path);
  ini.WriteString("SMTP", "Server", "one");
  ini.WriteString("SMTP", "Port", "25");
  ini.WriteString("smtp", "server", "two");
  EXPECT_EQ(ini.ReadString("Smtp", "SERVER", ""), "two");
  EXPECT_TRUE(ini.SectionExists("sMTP"));
  EXPECT_TRUE(ini.ValueExists("SMTP", "sErVeR"));
  EXPECT_FALSE(ini.ValueExists("SMTP", "User"));
  // Only ASCII letters fold: other letters must match exactly.
  ini.WriteString("Položky", "Č", "x");
  EXPECT_TRUE(ini.SectionExists("POLOžKY"));
  EXPECT_FALSE(ini.SectionExists("POLOŽKY"));
  EXPECT_EQ(ini.GetText(), "[SMTP]\r\nserver=two\r\nPort=25\r\n\r\n[Položky]\r\nČ=x\r\n\r\n");
}

// Reads, writes and EraseSection act on the first section matching without case; erasing it
// exposes the WEB section, whose url of 2 then answers reads.
TEST_F(IniFile, DuplicateSectionsActOnTheFirstAndAreBothListed) {
  WriteTextFile(Path, "[Web]\r\nurl=1\r\n[Other]\r\nk=v\r\n[WEB]\r\nurl=2\r\n");
  TMemIniFile ini(Path);
  std::vector<std::string> names;
  ini.ReadSections(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Web", "Other", "WEB"}));
  EXPECT_EQ(ini.ReadString("web", "url", ""), "1");
  ini.WriteString("web", "url", "3");
  EXPECT_EQ(ini.ReadString("Web", "url", ""), "3");
  ini.EraseSection("Web");
  EXPECT_EQ(ini.ReadString("Web", "url", ""), "2");
  ini.ReadSections(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Other", "WEB"}));
}

// A section erased and written again goes after the existing sections, not back to its old place;
// erasing a missing section does nothing.
TEST_F(IniFile, EraseThenWriteAppendsTheSectionAtTheEnd) {
  TMemIniFile ini(Path);
  ini.WriteString("A", "k", "1");
  ini.WriteString("B", "k", "2");
  ini.EraseSection("A");
  ini.EraseSection("Missing");  // nothing happens
  ini.WriteString("A", "k", "3");
  EXPECT_EQ(ini.GetText(), "[B]\r\nk=2\r\n\r\n[A]\r\nk=3\r\n\r\n");
}

// DeleteKey compares both names without case and removes only the first matching line, so A=3
// survives; missing keys and sections are ignored.
TEST_F(IniFile, DeleteKeyRemovesTheFirstMatchingLine) {
  TMemIniFile ini(Path);
  ini.SetText("[S]\r\na=1\r\nb=2\r\nA=3\r\n");
  ini.DeleteKey("s", "A");
  EXPECT_EQ(ini.GetText(), "[S]\r\nb=2\r\nA=3\r\n\r\n");
  ini.DeleteKey("S", "missing");
  ini.DeleteKey("Missing", "b");
  EXPECT_EQ(ini.ReadString("S", "b", ""), "2");
}

// Leading and trailing blanks stay in memory and in the written file, and are trimmed only when
// the file is loaded again.
TEST_F(IniFile, BlanksAroundAValueLastUntilTheNextLoad) {
  TMemIniFile ini(Path);
  ini.WriteString("S", "k", "  v  ");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "  v  ");
  ini.UpdateFile();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "  v  ");
  ini.Reload();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

// ---- Files ------------------------------------------------------------------------

TEST_F(IniFile, MissingFileGivesAnEmptyStoreAndCreatesNothing) {
  // A missing file is not an error: the store starts empty and the folder stays empty.
  TMultiLineMemIniFile ini(Path);
  std::vector<std::string> names;
  ini.ReadSections(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(ini.GetText(), "");
  EXPECT_TRUE(FilesIn(Dir.Path()).empty());
}

// The file starts at 0644 and must end at 0600 with the old section kept and the new one appended,
// and store.txt must be the folder's only entry.
TEST_F(IniFile, UpdateFileReplacesTheFileWithMode0600AndLeavesNoTemporary) {
  WriteTextFile(Path, "[Old]\r\nk=v\r\n");
  ::chmod(Path.c_str(), 0644);
  TMemIniFile ini(Path);
  ini.WriteString("New", "k", "w");
  ini.UpdateFile();
  EXPECT_EQ(ReadTextFile(Path), "[Old]\r\nk=v\r\n\r\n[New]\r\nk=w\r\n\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(FilesIn(Dir.Path()), (std::vector<std::string>{"store.txt"}));
}

// Each failure raises EFCreateError naming the file and the system reason, and the value written
// in memory stays readable.
TEST_F(IniFile, UnwritableFileNamesItAndKeepsMemory) {
  struct Case {
    const char* Name;
    std::string FileName;
    std::string Reason;
  };
  const Case cases[] = {
      {"missing folder", Dir / "no-such-folder/store.txt", "No such file or directory"},
      // A folder that appeared where the file should go (after the load).
      {"a folder in the way", Dir / "folder", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemIniFile ini(c.FileName);
    // The folder is made after the store is built, so the load saw a missing file and only the
    // write meets the folder.
    if (c.FileName == Dir / "folder") std::filesystem::create_directory(c.FileName);
    ini.WriteString("S", "k", "kept");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "UpdateFile did not raise";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create file \"" + c.FileName + "\". " + c.Reason);
    }
    EXPECT_EQ(ini.ReadString("S", "k", ""), "kept");
  }
  // The failed write left no temporary file behind.
  EXPECT_EQ(FilesIn(Dir.Path()), (std::vector<std::string>{"folder"}));
  EXPECT_TRUE(FilesIn(Dir / "folder").empty());
}

// The operator made the file read-only: a save says so and changes nothing,
// even for root, who could replace it. Only the mode bits decide.
TEST_F(IniFile, ReadOnlyFileIsNotReplaced) {
  // Each of the three modes lacks every write bit and is refused with the "Read-only file"
  // message; the old content and the new value in memory both survive, and no other file appears.
  for (const mode_t mode : {0400, 0444, 0555}) {
    SCOPED_TRACE(mode);
    WriteTextFile(Path, "[Old]\r\nk=v\r\n");
    ::chmod(Path.c_str(), mode);
    TMemIniFile ini(Path);
    ini.WriteString("New", "k", "w");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "UpdateFile replaced a read-only file";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Path + "\". Read-only file");
    }
    ::chmod(Path.c_str(), 0600);
    EXPECT_EQ(ReadTextFile(Path), "[Old]\r\nk=v\r\n");
    EXPECT_EQ(ini.ReadString("New", "k", ""), "w");
    EXPECT_EQ(FilesIn(Dir.Path()), (std::vector<std::string>{"store.txt"}));
  }
}

// A data file kept elsewhere through a symbolic link is written there, and
// the link stays a link.
TEST_F(IniFile, SymlinkedFileIsWrittenAtItsTarget) {
  struct Case {
    const char* Name;
    std::string LinkText;    // what the link holds
    std::string TargetFile;  // the file written in the end
  };
  std::filesystem::create_directory(Dir / "real");
  const Case cases[] = {
      {"absolute", Dir / "real/a.txt", Dir / "real/a.txt"},
      {"relative", "real/b.txt", Dir / "real/b.txt"},
      {"chain", "hop.txt", Dir / "real/c.txt"},
      {"dangling", "real/new.txt", Dir / "real/new.txt"},
  };
  std::filesystem::create_symlink(Dir / "real/c.txt", Dir / "hop.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The dangling case must start without its target file.
    if (c.TargetFile != Dir / "real/new.txt") WriteTextFile(c.TargetFile, "[Old]\r\n");
    std::filesystem::remove(Path);
    std::filesystem::create_symlink(c.LinkText, Path);
    TMemIniFile ini(Path);
    ini.WriteString("New", "k", "w");
    ini.UpdateFile();
    EXPECT_TRUE(std::filesystem::is_symlink(Path));
    EXPECT_EQ(std::filesystem::read_symlink(Path).string(), c.LinkText);
    EXPECT_EQ(ReadTextFile(c.TargetFile), ini.GetText());
    EXPECT_EQ(ReadTextFile(Path), ini.GetText());
    struct stat st {};
    ASSERT_EQ(::stat(c.TargetFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  // A link to a read-only file is refused like the file itself.
  ::chmod((Dir / "real/a.txt").c_str(), 0400);
  std::filesystem::remove(Path);
  std::filesystem::create_symlink(Dir / "real/a.txt", Path);
  TMemIniFile ini(Path);
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_symlink(Path));
  // No temporary file is left in either folder.
  EXPECT_EQ(FilesIn(Dir.Path()), (std::vector<std::string>{"hop.txt", "real", "store.txt"}));
  EXPECT_EQ(FilesIn(Dir / "real"),
            (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "new.txt"}));
}

// A path that exists but cannot be read as a file fails at construction with the system reason,
// instead of giving an empty store.
TEST_F(IniFile, UnreadableFileIsAnErrorNotAnEmptyStore) {
  std::filesystem::create_directory(Dir / "folder");
  try {
    TMemIniFile ini(Dir / "folder");
    ADD_FAILURE() << "a folder loaded as a store";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (Dir / "folder") + "\". Is a directory");
  }
}

// Reload drops the memory-only section and reads the rewritten file; SetText of comment-only text
// leaves no lines, and Reload after the file is removed empties the store.
TEST_F(IniFile, ReloadAndSetTextReplaceMemory) {
  TMultiLineMemIniFile ini(Path);
  ini.WriteString("Gone", "k", "v");
  WriteTextFile(Path, "\xEF\xBB\xBF[Fresh]\nk=a[ReturnString]b\n");
  ini.Reload();
  EXPECT_FALSE(ini.SectionExists("Gone"));
  EXPECT_EQ(ini.ReadString("Fresh", "k", ""), "a\r\nb");  // a UTF-8 BOM is not a name
  ini.SetText("; only a comment\r\n");
  EXPECT_EQ(ini.GetText(), "");
  std::filesystem::remove(Path);
  ini.SetText("[X]\r\n");
  ini.Reload();
  EXPECT_EQ(ini.GetText(), "");
}

// Readers on other threads while the window thread writes and saves: every
// read sees a whole value, never a half-changed list.
TEST_F(IniFile, ReadersAndAWriterShareTheStore) {
  TMultiLineMemIniFile ini(Path);
  ini.WriteString("Proxy", "ProxyPort", "1088");
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done) {
        if (ini.ReadInteger("Proxy", "ProxyPort", -1) != 1088) ++bad;
        std::vector<std::string> names;
        ini.ReadSections(names);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    ini.WriteString("Item" + std::to_string(i), "Name", "line\nbreak");
    if (i % 50 == 0) ini.EraseSection("Item" + std::to_string(i / 2));
    if (i % 100 == 0) ini.UpdateFile();
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
  // A fresh store on the saved file still holds the untouched port.
  TMultiLineMemIniFile saved(Path);
  EXPECT_EQ(saved.ReadString("Proxy", "ProxyPort", ""), "1088");
}

}  // namespace
