// A check never lets an error out: whatever its exchange raises becomes a
// failed result with a message.
#include <gtest/gtest.h>

#include <stdexcept>

#include "checks/CheckOutcome.h"

TEST(CheckOutcome, ErrorsBecomeFailedResultsAndSuccessIsLeftAsRecorded) {
  TstatusInfo ok;
  RunCheckExchange(ok, "FTP", [&] {
    ok.Status = 0;
    ok.Description = "FTP Service alive";
  });
  EXPECT_EQ(ok.Status, 0);
  EXPECT_EQ(ok.Description, "FTP Service alive");

  TstatusInfo failed;
  RunCheckExchange(failed, "DNS", [&] {
    failed.Status = 0;  // a keyword test may fail after the answer came
    throw std::runtime_error("keyword not found");
  });
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Description, "keyword not found");

  TstatusInfo odd;
  RunCheckExchange(odd, "PING", [] { throw 42; });
  EXPECT_EQ(odd.Status, 1);
  EXPECT_EQ(odd.Description, "Unknown error in the PING check");
}
