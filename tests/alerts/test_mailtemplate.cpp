// Mail templates: the store's operations and messages, the template file,
// the placeholders and the composition of a notification mail.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "alerts/UnitTMailTemplate.h"
#include "config/UnitPublicFunctions.h"
#include "platform/OperatorMessages.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"

using testsupport::FakeMonitorItem;

namespace {

// Returns the message of a std::exception thrown by fn, or "(no error)" when fn returns normally,
// so tests can compare error texts as strings. Other exception types are not caught.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

struct NameCase {
  std::string A;
  std::string B;
  bool Same;
};

TEST(TemplateNames, AsciiLettersOnlyIgnoreCase) {
  // Only ASCII letters fold. Non-ASCII text is compared byte for byte, so names that differ only
  // in a non-ASCII letter's case are different. Two empty names are equal.
  const NameCase cases[] = {
      {"Alert", "alert", true},
      {"WEB-DOWN [1]", "web-down [1]", true},
      {"Straße", "STRAßE", true},           // ß has no ASCII case: both stay equal
      {"\xC3\x84rger", "\xC3\xA4rger", false},  // Ä / ä differ outside ASCII
      {"alert", "alerts", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A + " / " + c.B);
    EXPECT_EQ(SameTemplateName(c.A, c.B), c.Same);
  }
}

class TemplateStore : public ::testing::Test {
 protected:
  // Subject and body are made from the name, e.g. Make("Up") gives "Up subject" and "Up body", so
  // a lookup's result shows which template was found.
  TMailTemplate Make(const std::string& name) { return {name, name + " subject", name + " body"}; }
  TempDataFolder data;
};

TEST_F(TemplateStore, OperationsAndTheirMessages) {
  TMailTemplateList list;
  list.Add(Make("Down"));
  list.Add(Make("Up"));
  // A name equal to an existing one when case is ignored is refused, and the message spells the
  // name as it was given to Add.
  EXPECT_EQ(ErrorOf([&] { list.Add(Make("DOWN")); }), "Template DOWN already exist");
  EXPECT_EQ(list.Count(), 2);
  // Delete has its own message, while GetByName and Update share "Template not found".
  EXPECT_EQ(ErrorOf([&] { list.Delete("Sideways"); }), "Template does not exist");
  EXPECT_EQ(ErrorOf([&] { list.GetByName("Sideways"); }), "Template not found");
  EXPECT_EQ(ErrorOf([&] { list.Update("Sideways", Make("x")); }), "Template not found");

  EXPECT_EQ(list.GetByName("up").Subject, "Up subject");
  EXPECT_TRUE(list.Exists("uP"));
  // Deleting ignores ASCII case too; after "Down" goes, "Up" moves to index 0.
  list.Delete("down");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetByIndex(0).Name, "Up");
}

TEST_F(TemplateStore, UpdateRenamesInPlaceAndMayDuplicate) {
  TMailTemplateList list;
  list.Add(Make("A"));
  list.Add(Make("B"));
  list.Add(Make("C"));
  // Update finds the template by name, ignoring case, and replaces it at the same index, name
  // included.
  list.Update("b", {"Renamed", "new subject", "new body"});
  EXPECT_EQ(list.GetByIndex(1).Name, "Renamed");
  EXPECT_FALSE(list.Exists("B"));

  // Update does not check for duplicates. Renaming C to "a" leaves two equal names, and GetByName
  // returns the one at the lower index.
  list.Update("C", {"a", "second a", ""});
  EXPECT_EQ(list.GetByName("A").Subject, "A subject");  // the first of the two
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(TemplateStore, SaveAndReloadKeepMultiLineBodiesAndOnlyTheTwoKeys) {
  // Colour is a key the store does not know, and [Empty] is a section with no keys. The section
  // still becomes a template with an empty subject and body, and the key is dropped on save.
  data.WriteFile("MailTemplate.txt",
                 "[Old]\r\nSubject=old\r\nBody=old body\r\nColour=red\r\n[Empty]\r\n");
  data.Reopen();
  TMailTemplateList list;
  list.LoadFromFile();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetByName("Empty").Subject, "");
  EXPECT_EQ(list.GetByName("Empty").Body, "");
  // The body holds an empty line and ends in CR LF; both must survive a save and a reload
  // unchanged.
  const std::string body = "Line one\r\n\r\nLine three <%Host%>\r\n";
  list.Add({"Multi", "Down: <%ItemName%>", body});
  list.SaveToFile();

  const std::string file = data.ReadFile("MailTemplate.txt");
  EXPECT_EQ(file.find("Colour"), std::string::npos);
  data.Reopen();  // as at the next start
  TMailTemplateList again;
  again.LoadFromFile();
  ASSERT_EQ(again.Count(), 3);
  // Order is kept: the templates from the file come first, in file order, and the added one comes
  // last.
  EXPECT_EQ(again.GetByIndex(0).Name, "Old");
  EXPECT_EQ(again.GetByIndex(2).Body, body);
  EXPECT_EQ(again.GetByIndex(2).Subject, "Down: <%ItemName%>");
}

TEST_F(TemplateStore, LoadAppendsToWhatTheListHolds) {
  TMailTemplateList writer;
  writer.Add(Make("Stored"));
  writer.SaveToFile();
  TMailTemplateList list;
  list.Add(Make("Local"));
  // LoadFromFile appends without clearing, so the local template stays at index 0.
  list.LoadFromFile();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetByIndex(1).Name, "Stored");
  // A loaded name that is already in the list throws the same message as Add. This differs from a
  // name repeated inside the file, which is ignored and reported.
  EXPECT_EQ(ErrorOf([&] { list.LoadFromFile(); }), "Template Stored already exist");
}

// A hand-edited or imported file may repeat a template's name, in other
// letter case or exactly: the first section is the template, the others are
// ignored and named to the operator, and mails go on.
TEST_F(TemplateStore, RepeatedSectionNamesLoadTheFirstAndAreReported) {
  // Three sections share one name: the first one, then an uppercase repeat and an exact repeat,
  // both after another template.
  data.WriteFile("MailTemplate.txt",
                 "[Down]\r\nSubject=first\r\n[Up]\r\nSubject=up\r\n"
                 "[DOWN]\r\nSubject=second\r\n[Down]\r\nSubject=third\r\n");
  data.Reopen();
  TMailTemplateList list;
  list.LoadFromFile();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetByIndex(0).Name, "Down");
  EXPECT_EQ(list.GetByIndex(1).Name, "Up");
  EXPECT_EQ(list.GetByName("down").Subject, "first");

  FakeMonitorItem item;
  item.Name = "web1";
  const TstatusInfo failed{0, 1, 0, "refused"};
  // An empty template name gives the default subject. A given name is looked up ignoring case, so
  // "DOWN" gets the first section's subject.
  EXPECT_EQ(BuildNotificationMail(item, failed, "").Subject,
            "[Ostravue] Notification Email for web1");
  EXPECT_EQ(BuildNotificationMail(item, failed, "DOWN").Subject, "first");
  EXPECT_EQ(BuildNotificationMail(item, failed, "up").Subject, "up");

  std::vector<std::string> messages;
  SetOperatorMessageSink([&](const std::string& m) { messages.push_back(m); });
  // Ignored sections are reported only on request, one message each in file order, naming the
  // section as written and the file's path.
  ReportIgnoredTemplateSections();
  SetOperatorMessageSink(nullptr);
  const std::string tail = " of " + data.Templates() +
                           ": template \"Down\" comes first, and template names ignore letter case";
  EXPECT_EQ(messages, (std::vector<std::string>{"Ignoring section \"DOWN\"" + tail,
                                                "Ignoring section \"Down\"" + tail}));
}

class Composition : public ::testing::Test {
 protected:
  // The check time and the start time differ, so each placeholder's result shows which field it
  // came from.
  void SetUp() override {
    item.Name = "web1";
    item.Host = "https://web1.example.org/";
    Result.CheckTime = EncodeDateTime({2026, 12, 13, 8, 30, 5, 0});
    Result.Status = 1;
    Result.Description = "HTTP/1.1 503 Service Unavailable";
    item.SetStartTime(EncodeDateTime({2026, 12, 12, 23, 0, 0, 0}));
  }
  TempDataFolder data;
  FakeMonitorItem item;
  TstatusInfo Result;  // the check being reported
};

TEST_F(Composition, PassesRunInOrderOverEarlierValues) {
  item.Name = "node <%Host%> at <%Time%>";
  // Placeholders are replaced one kind at a time, in a fixed order, over the text so far. The name
  // is replaced first, so placeholders inside its value are filled by later passes.
  EXPECT_EQ(ReplaceMailVariables(item, Result, "<%ItemName%>"),
            "node https://web1.example.org/ at 2026-12-13 08:30:05");
  // The host comes after the name, so a host holding the name's placeholder
  // keeps it.
  item.Name = "web1";
  item.Host = "<%ItemName%>";
  EXPECT_EQ(ReplaceMailVariables(item, Result, "<%Host%>"), "<%ItemName%>");
}

TEST_F(Composition, ExactCaseSensitiveAndEveryOccurrence) {
  // Every occurrence is replaced, and only when its letter case matches exactly.
  EXPECT_EQ(
      ReplaceMailVariables(item, Result, "<%ItemName%>/<%ItemName%>/<%ItemName%> <%itemname%>"),
      "web1/web1/web1 <%itemname%>");
}

TEST_F(Composition, StatusAndTimeForms) {
  struct Case {
    std::uint8_t Status;
    TDateTime CheckTime;
    std::string Expected;
  };
  // Status 1 gives "Error", 0 gives "OK(Recovered)" and any other value gives empty text. A time
  // of exactly midnight prints as the date alone.
  const Case cases[] = {
      {1, EncodeDateTime({2026, 12, 13, 8, 30, 5, 0}), "Error 2026-12-13 08:30:05"},
      {0, EncodeDateTime({2026, 12, 13, 8, 30, 5, 0}), "OK(Recovered) 2026-12-13 08:30:05"},
      {2, EncodeDateTime({2026, 12, 13, 0, 0, 0, 0}), " 2026-12-13"},  // midnight: date alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    Result.Status = c.Status;
    Result.CheckTime = c.CheckTime;
    EXPECT_EQ(ReplaceMailVariables(item, Result, "<%Status%> <%Time%>"), c.Expected);
  }
}

TEST_F(Composition, EveryOfferedVariableIsReplaced) {
  // Each entry of MailVariables must be replaced by text with no "<%" left in it, so an entry
  // without a replacement fails here.
  for (const auto& v : MailVariables) {
    SCOPED_TRACE(v.Variable);
    EXPECT_EQ(ReplaceMailVariables(item, Result, v.Variable).find("<%"), std::string::npos);
  }
}

// A monitor thread of a run that is ending may compose a mail while the
// window thread starts the item again and renews its start time: the start
// time is read under the item's lock, as it is written (ThreadSanitizer
// reports the race otherwise).
TEST_F(Composition, StartTimeIsReadWhileAnotherThreadRenewsIt) {
  std::atomic<bool> composing{true};
  std::string wrong;
  // The loop stops at the first wrong text, so the thread ends soon after a failure.
  std::thread monitor([&] {
    for (int i = 0; i < 500 && wrong.empty(); ++i) {
      const std::string text = ReplaceMailVariables(item, Result, "<%StartTime%>");
      // Only the seconds are renewed, so every correct read starts with the same date, hour and
      // minute.
      if (text.rfind("2026-12-12 23:00:", 0) != 0) wrong = text;
    }
    composing = false;
  });
  // The window thread renews the start time for as long as mails are
  // composed, so the two always overlap.
  for (int second = 0; composing; second = (second + 1) % 60)
    item.SetStartTime(EncodeDateTime({2026, 12, 12, 23, 0, second, 0}));
  monitor.join();
  EXPECT_EQ(wrong, "");
  // Once the threads are done, a fixed start time must be read exactly, seconds included.
  item.SetStartTime(EncodeDateTime({2026, 12, 12, 23, 0, 19, 0}));
  EXPECT_EQ(ReplaceMailVariables(item, Result, "<%StartTime%>"), "2026-12-12 23:00:19");
}

TEST_F(Composition, DefaultTemplateWhenNameIsEmptyOrMissing) {
  const std::string expectedBody =
      "Monitoring Item Name: web1\r\n"
      "Host: https://web1.example.org/\r\n"
      "Time: 2026-12-13 08:30:05\r\n"
      "Status: Error\r\n"
      "Description: HTTP/1.1 503 Service Unavailable\r\n"
      "Monitoring Start: 2026-12-12 23:00:00";
  // The template is saved, then deleted and saved again, so the file no longer holds it. "Gone"
  // then finds nothing, just like a name that was never saved.
  TMailTemplateList list;
  list.Add({"Gone", "gone", "gone"});
  list.SaveToFile();
  list.Delete("Gone");
  list.SaveToFile();
  for (const std::string name : {"", "Gone", "Never existed"}) {
    SCOPED_TRACE(name);
    const TMailTemplate mail = BuildNotificationMail(item, Result, name);
    // The default mail has an empty name, and its body has no trailing line break.
    EXPECT_EQ(mail.Name, "");
    EXPECT_EQ(mail.Subject, "[Ostravue] Notification Email for web1");
    EXPECT_EQ(mail.Body, expectedBody);
  }
}

TEST_F(Composition, NamedTemplateFoundIgnoringAsciiCase) {
  TMailTemplateList list;
  list.Add({"Web Down", "<%ItemName%> is <%Status%>", "Since <%StartTime%>:\r\n<%Description%>"});
  list.SaveToFile();
  // The lookup ignores ASCII case, and the mail carries the name as stored.
  const TMailTemplate mail = BuildNotificationMail(item, Result, "WEB DOWN");
  EXPECT_EQ(mail.Name, "Web Down");
  EXPECT_EQ(mail.Subject, "web1 is Error");
  EXPECT_EQ(mail.Body, "Since 2026-12-12 23:00:00:\r\nHTTP/1.1 503 Service Unavailable");
}

}  // namespace
