// Item texts shared by the report, the windows and the metrics endpoint:
// passwords in a target never show.
#include <gtest/gtest.h>

#include "engine/ItemTexts.h"

namespace {

TEST(MaskHostSecrets, HidesPasswordsOfConnectionStringsAndUrls) {
  struct Case {
    const char* Host;
    const char* Shown;
  } cases[] = {
      {"Driver=SQLite3;Database=/var/lib/monitor.db", "Driver=SQLite3;Database=/var/lib/monitor.db"},
      {"Driver=X;Uid=a;Pwd=secret", "Driver=X;Uid=a;Pwd=****"},
      {"DSN=main; password = secret ;Server=db", "DSN=main; password =****;Server=db"},
      {"Driver=X;PWD={se;cr}}et};Server=db", "Driver=X;PWD=****;Server=db"},
      {"https://user:secret@shop.example.com/health", "https://user:****@shop.example.com/health"},
      {"https://user@shop.example.com/a@b", "https://user@shop.example.com/a@b"},
      {"ftp.example.com", "ftp.example.com"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Host);
    EXPECT_EQ(MaskHostSecrets(c.Host), c.Shown);
  }
}

}  // namespace
