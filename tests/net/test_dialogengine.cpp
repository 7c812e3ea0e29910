// The dialog engine under FTP, SMTP and POP3: where a reply ends, how waits
// are bounded, and a whole SMTP mail transaction as the server receives it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/DialogEngine.h"
#include "net/SmtpClient.h"
#include "support/ScriptedLineServer.h"

namespace {

using testsupport::ScriptedLineServer;

// One row per reply: Pop3 picks the POP3 grammar over the numeric one, and List makes the POP3
// grammar expect a dot-ended list after a positive status. CompleteAfter is the number of Lines
// the grammar must take before it reports the reply complete, so any lines after that count check
// that it stops in time.
struct GrammarCase {
  const char* Name;
  bool Pop3;
  bool List;
  std::vector<std::string> Lines;
  std::size_t CompleteAfter;  // 0: an error at the first line
  int Code;
  bool Positive;
  std::string Text;
  std::vector<std::string> Data;
};

class ReplyEnd : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(ReplyEnd, EndsWhereTheProtocolSays) {
  const GrammarCase& c = GetParam();
  const net::NumericReplyGrammar numeric;
  const net::Pop3ReplyGrammar pop3(c.List);
  // The cast gives both branches of the conditional the common type ReplyGrammar&; the two grammar
  // classes do not convert to each other, so without it the expression would not compile.
  const net::ReplyGrammar& grammar = c.Pop3 ? static_cast<const net::ReplyGrammar&>(pop3) : numeric;
  net::Reply reply;
  // Rows with CompleteAfter 0 feed only their first line, which must be refused with a NetError
  // naming the peer text that was passed to Add.
  if (c.CompleteAfter == 0) {
    try {
      grammar.Add(reply, c.Lines.front(), "peer:1");
      ADD_FAILURE() << "accepted";
    } catch (const net::NetError& e) {
      EXPECT_EQ(std::string(e.what()), "Unexpected reply from peer:1: " + c.Lines.front());
    }
    // Returning here keeps the checks below from running on a reply that never got a line.
    return;
  }
  // Lines go in one at a time until Add returns true, and fed counts the lines taken. For
  // NumericMultiLine ("250-mx", "250-SIZE", "250 HELP", "x") the loop stops at fed 3, so "x" is
  // never fed.
  std::size_t fed = 0;
  bool complete = false;
  while (!complete && fed < c.Lines.size()) complete = grammar.Add(reply, c.Lines[fed++], "peer:1");
  EXPECT_TRUE(complete);
  EXPECT_EQ(fed, c.CompleteAfter);
  EXPECT_EQ(reply.Code, c.Code);
  EXPECT_EQ(reply.Positive, c.Positive);
  // Text() joins every line of the reply with one space, so "211-Features:" followed by " 200
  // SIZE" shows two spaces. Data holds only the body lines of a POP3 list.
  EXPECT_EQ(reply.Text(), c.Text);
  EXPECT_EQ(reply.Data, c.Data);
}

const GrammarCase GrammarCases[] = {
    {"NumericSingle", false, false, {"220 ready", "extra"}, 1, 220, false, "220 ready", {}},
    {"NumericBareCode", false, false, {"200"}, 1, 200, false, "200", {}},
    {"NumericMultiLine", false, false, {"250-mx", "250-SIZE", "250 HELP", "x"}, 3, 250, false,
     "250-mx 250-SIZE 250 HELP", {}},
    {"NumericInnerLinesAnyText", false, false, {"211-Features:", " 200 SIZE", "230 x", "211 End"}, 4, 211,
     false, "211-Features:  200 SIZE 230 x 211 End", {}},
    {"NumericEndsWithBareCode", false, false, {"220-Hi", "220"}, 2, 220, false, "220-Hi 220", {}},
    {"NumericNotACode", false, false, {"hello there"}, 0, 0, false, "", {}},
    {"NumericFourDigits", false, false, {"2200 x"}, 0, 0, false, "", {}},
    {"Pop3Ok", true, false, {"+OK ready", "x"}, 1, 0, true, "+OK ready", {}},
    {"Pop3Err", true, false, {"-ERR no"}, 1, 0, false, "-ERR no", {}},
    {"Pop3ListUnstuffed", true, true, {"+OK", "USER", "..dot", ".", "x"}, 4, 0, true, "+OK",
     {"USER", ".dot"}},
    {"Pop3ListRefused", true, true, {"-ERR unknown", "x"}, 1, 0, false, "-ERR unknown", {}},
    {"Pop3Garbage", true, false, {"OK fine"}, 0, 0, false, "", {}},
};

// The generator names each instance after the row's Name, such as
// Grammars/ReplyEnd.EndsWhereTheProtocolSays/NumericSingle, so every Name must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(Grammars, ReplyEnd, ::testing::ValuesIn(GrammarCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Settings for the scripted server on loopback: connecting gets a fixed 2000 ms, and each test
// picks its own reply time-out.
net::DialogSettings Local(int port, net::Millis readTimeout) {
  net::DialogSettings s;
  s.Host = "127.0.0.1";
  s.Port = port;
  s.ConnectTimeout = net::Millis(2000);
  s.ReadTimeout = readTimeout;
  return s;
}

TEST(DialogEngine, ReadTimeoutNamesPeerAndLimit) {
  // Silent makes the server accept the connection and then send nothing, so the only way out is
  // the 200 ms read time-out.
  ScriptedLineServer server({ScriptedLineServer::Silent});
  net::DialogEngine engine(Local(server.Port(), net::Millis(200)));
  engine.Open();
  try {
    engine.ReadReply(net::NumericReplyGrammar());
    ADD_FAILURE() << "no time-out";
  } catch (const net::TimeoutError& e) {
    EXPECT_EQ(std::string(e.what()),
              "No reply from 127.0.0.1:" + std::to_string(server.Port()) + " within 200 ms");
  }
}

TEST(DialogEngine, OperationBudgetCutsTheReplyWait) {
  ScriptedLineServer server({"220 hi", ScriptedLineServer::Silent});
  auto settings = Local(server.Port(), net::Millis(60000));
  // The 400 ms deadline is far shorter than the 60 s read time-out. The greeting arrives in time,
  // then the NOOP reply never comes, and the wait must end at the deadline.
  settings.Deadline = net::Deadline::After(std::chrono::milliseconds(400));
  net::DialogEngine engine(settings);
  engine.Open();
  EXPECT_EQ(engine.ReadReply(net::NumericReplyGrammar()).Code, 220);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(engine.Command("NOOP", net::NumericReplyGrammar()), net::TimeoutError);
  // Bounded by the budget, not by the 60 s reply time-out (generous margin).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(DialogEngine, SpentBudgetFailsAtOnce) {
  ScriptedLineServer server({"220 hi"});
  net::DialogSettings spent = Local(server.Port(), net::Millis(60000));
  // A deadline already 1 ms in the past makes Open throw a TimeoutError, before any reply is read.
  spent.Deadline = net::Deadline::After(std::chrono::milliseconds(-1));
  net::DialogEngine late(spent);
  EXPECT_THROW(late.Open(), net::TimeoutError);
}

TEST(DialogEngine, OverlongLineIsRefused) {
  // 70000 bytes without a line end go past the 65536-byte line limit, which the error message
  // names.
  ScriptedLineServer server({std::string(70000, 'x')});
  net::DialogEngine engine(Local(server.Port(), net::Millis(2000)));
  engine.Open();
  try {
    engine.ReadReply(net::NumericReplyGrammar());
    ADD_FAILURE() << "accepted";
  } catch (const net::NetError& e) {
    EXPECT_EQ(std::string(e.what()),
              "127.0.0.1:" + std::to_string(server.Port()) + " sent a line longer than 65536 bytes");
  }
}

TEST(SmtpClient, MailTransactionTranscript) {
  const auto NoReply = ScriptedLineServer::NoReply;
  // One script entry answers each client line. "250-mx\r\n250 AUTH=LOGIN" is the two-line EHLO
  // reply sent as one entry, and the two 334 entries answer the two encoded credential lines. The
  // five NoReply entries stand for the five message lines, which get no answer, and "250 queued"
  // answers the closing ".". "251 will forward" must count as an accepted recipient.
  ScriptedLineServer server({"220 mx", "250-mx\r\n250 AUTH=LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6",
                             "235 ok", "250 sender ok", "250 rcpt ok", "251 will forward", "354 go",
                             NoReply, NoReply, NoReply, NoReply, NoReply, "250 queued", "221 bye"});
  net::SmtpSettings settings;
  settings.Host = "127.0.0.1";
  settings.Port = server.Port();
  settings.HeloName = "monitor.example.org";
  net::SmtpClient client(settings);
  client.Connect();
  EXPECT_TRUE(client.OffersAuth("login"));  // the old "AUTH=" form counts
  EXPECT_TRUE(client.Authenticate("bob", "secret"));
  client.MailFrom("monitor@example.org");
  client.RcptTo("a@example.org");
  client.RcptTo("b@example.org");
  // The expected lines show that CRLF, a bare LF and a bare CR each end a line. A line starting
  // with "." gets a second dot ("..hidden"), and a lone "." is sent after the last line.
  client.Data("Subject: x\r\n\r\n.hidden\nbare lf\rend");
  client.Quit();
  EXPECT_FALSE(client.Connected());
  // Waiting for the close before reading Commands makes sure the server has recorded every line,
  // QUIT included.
  ASSERT_TRUE(server.WaitForClose());
  EXPECT_EQ(server.Commands(),
            (std::vector<std::string>{"EHLO monitor.example.org", "AUTH LOGIN", "Ym9i", "c2VjcmV0",
                                      "MAIL FROM:<monitor@example.org>", "RCPT TO:<a@example.org>",
                                      "RCPT TO:<b@example.org>", "DATA", "Subject: x", "", "..hidden",
                                      "bare lf", "end", ".", "QUIT"}));
}

TEST(SmtpClient, RefusedRecipientCarriesTheServerText) {
  // The EHLO reply "250 mx" offers no AUTH, so Authenticate must return false without sending
  // anything. If it sent a line, "250 ok" would answer it, and the script would fall out of step
  // with MAIL FROM and RCPT TO.
  ScriptedLineServer server({"220 mx", "250 mx", "250 ok", "550 5.1.1 No such user"});
  net::SmtpSettings settings;
  settings.Host = "127.0.0.1";
  settings.Port = server.Port();
  net::SmtpClient client(settings);
  client.Connect();
  EXPECT_FALSE(client.Authenticate("bob", "pw")) << "AUTH is not offered";
  client.MailFrom("m@example.org");
  try {
    client.RcptTo("nobody@example.org");
    ADD_FAILURE() << "accepted";
  } catch (const net::ReplyError& e) {
    // The ReplyError message is exactly the server's reply line, code included.
    EXPECT_EQ(std::string(e.what()), "550 5.1.1 No such user");
  }
}

}  // namespace
