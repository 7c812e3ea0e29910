// The HTTP side of the metrics endpoint: what each request gets, requests
// that must not break it, binding errors, and the address option.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "metrics/MetricsServer.h"
#include "support/LoopbackListener.h"

namespace {

// Sends `request` to 127.0.0.1:`port` and returns everything the server
// answers until it closes the connection (5 s at most).
std::string Exchange(int port, const std::string& request) {
  // Connects, sends the whole request, then reads until the server closes or stays silent for 5 s.
  // Connect failure returns a marker text that no status-line check can match.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return "connect failed";
  }
  // A server that answers before the whole request is in may close early.
  for (std::size_t sent = 0; sent < request.size();) {
    // MSG_NOSIGNAL turns a write to a connection the server already closed into an error result
    // instead of a SIGPIPE that would end the test run.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[65536];
  pollfd p{fd, POLLIN, 0};
  // Each wait allows 5000 ms. A timeout or poll error ends reading, and a recv result of 0 means
  // the server closed the connection.
  while (::poll(&p, 1, 5000) > 0) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

// Everything up to the first CRLF; an answer without one comes back whole.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Everything after the blank line that ends the headers; empty when the headers never end.
std::string Body(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

TMetricsAddress Loopback(int port = 0) {
  TMetricsAddress address;
  address.Port = port;
  return address;
}

// A minimal exposition page, so a body can be compared byte for byte.
constexpr const char* Page = "# TYPE x gauge\nx 1\n";

class MetricsServerTest : public ::testing::Test {
 protected:
  // Counts how many times the server builds the page; it is atomic so the test thread can read
  // what the server's callback increments.
  std::atomic<int> Scrapes{0};
  TMetricsServer Server{Loopback(), [this] {
                          ++Scrapes;
                          return std::string(Page);
                        }};
};

// GET returns the page with the exposition content type. HEAD returns the same Content-Length and
// no body. Both build the page, so the count is 2.
TEST_F(MetricsServerTest, ServesThePageOnGetAndItsHeadersOnHead) {
  const std::string get =
      Exchange(Server.Port(), "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusLine(get), "HTTP/1.1 200 OK");
  EXPECT_NE(get.find("\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\n"),
            std::string::npos)
      << get;
  EXPECT_EQ(Body(get), Page);

  const std::string head =
      Exchange(Server.Port(), "HEAD /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusLine(head), "HTTP/1.1 200 OK");
  EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(std::string(Page).size()) + "\r\n"),
            std::string::npos)
      << head;
  EXPECT_EQ(Body(head), "");
  EXPECT_EQ(Scrapes, 2);
}

struct RequestCase {
  const char* Request;
  const char* Status;
  const char* Header;  // a header line the answer must hold; "" for none
};

class MetricsServerRequestTest : public MetricsServerTest,
                                 public ::testing::WithParamInterface<RequestCase> {};

// For cases whose Header is "", find returns 0, so only the status line is checked. The page
// builder must not run for any of these answers.
TEST_P(MetricsServerRequestTest, AnswersWithoutBuildingThePage) {
  const std::string answer = Exchange(Server.Port(), GetParam().Request);
  EXPECT_EQ(StatusLine(answer), GetParam().Status) << answer;
  EXPECT_NE(answer.find(GetParam().Header), std::string::npos) << answer;
  EXPECT_EQ(Scrapes, 0);
}

// Only the exact path /metrics is served, and a trailing segment is a 404. Any method other than
// GET or HEAD gets a 405 with an Allow header, including a made-up one and a POST with a body.
INSTANTIATE_TEST_SUITE_P(
    Requests, MetricsServerRequestTest,
    ::testing::Values(
        RequestCase{"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 404 Not Found", ""},
        RequestCase{"GET /metrics/extra HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 404 Not Found", ""},
        RequestCase{"POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                    "Connection: close\r\n\r\nhello",
                    "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET, HEAD\r\n"},
        RequestCase{"DELETE /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET, HEAD\r\n"},
        RequestCase{"BREW /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET, HEAD\r\n"}));

TEST_F(MetricsServerTest, KeepsServingAfterBadRequests) {
  // A 256 KiB header line must be refused with some 4xx status; the exact code is left open.
  const std::string huge =
      "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(256 * 1024, 'a') +
      "\r\nConnection: close\r\n\r\n";
  const std::string tooLarge = StatusLine(Exchange(Server.Port(), huge));
  EXPECT_EQ(tooLarge.substr(0, 10), "HTTP/1.1 4") << tooLarge;
  // Bytes that form no request line also get a 4xx rather than a dropped connection.
  const std::string garbage = StatusLine(Exchange(Server.Port(), "\x01\x02 nonsense\r\n\r\n"));
  EXPECT_EQ(garbage.substr(0, 10), "HTTP/1.1 4") << garbage;
  // A client that connects and says nothing does not hold the server.
  const int idle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(Server.Port()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The idle socket stays open until after the next GET, so that GET must be answered while
  // another client holds a connection and sends nothing.
  ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);

  const std::string get =
      Exchange(Server.Port(), "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ::close(idle);
  EXPECT_EQ(StatusLine(get), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(get), Page);
}

// The first page build throws. The server answers 500 with the exception's message in the body,
// and the second request gets the page, so one failure does not stop the server.
TEST(MetricsServer, AFailingPageIsAServerErrorAndTheNextScrapeWorks) {
  int calls = 0;
  TMetricsServer server(Loopback(), [&calls]() -> std::string {
    if (++calls == 1) throw std::runtime_error("out of luck");
    return Page;
  });
  const std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const std::string failed = Exchange(server.Port(), request);
  EXPECT_EQ(StatusLine(failed), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(Body(failed), "Cannot build the metrics: out of luck\n");
  EXPECT_EQ(Body(Exchange(server.Port(), request)), Page);
}

TEST(MetricsServer, ABusyPortIsAnErrorThatNamesTheAddress) {
  // Holds a loopback port open so that binding the same port fails.
  testsupport::LoopbackListener busy("busy port");
  try {
    TMetricsServer server(Loopback(busy.Port()), [] { return std::string(); });
    FAIL() << "a port in use was bound";
  } catch (const std::runtime_error& e) {
    // The message names host and port and ends with the system's error text for the busy address.
    EXPECT_EQ(std::string(e.what()), "Cannot serve metrics on 127.0.0.1:" +
                                         std::to_string(busy.Port()) + ": Address already in use");
  }
}

// The .invalid top-level domain is reserved and never resolves. Only the prefix naming host and
// port is checked, because the resolver's own message varies.
TEST(MetricsServer, AnUnknownHostIsAnErrorThatNamesIt) {
  TMetricsAddress address;
  address.Host = "no-such-host.invalid";
  address.Port = 9100;
  try {
    TMetricsServer server(address, [] { return std::string(); });
    FAIL() << "an unknown host was bound";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot serve metrics on no-such-host.invalid:9100: ", 0),
              0u)
        << e.what();
  }
}

TEST(MetricsServer, TellsLoopbackFromOtherAddresses) {
  TMetricsServer loopback(Loopback(), [] { return std::string(); });
  EXPECT_TRUE(loopback.Loopback());
  EXPECT_GT(loopback.Port(), 0);
  EXPECT_EQ(loopback.Url(), "http://127.0.0.1:" + std::to_string(loopback.Port()) + "/metrics");
  TMetricsAddress any;
  any.Host = "0.0.0.0";
  TMetricsServer everywhere(any, [] { return std::string(); });
  EXPECT_FALSE(everywhere.Loopback());
}

struct AddressCase {
  const char* Text;
  const char* Host;  // nullptr: refused
  int Port;
};

class ParseMetricsAddressTest : public ::testing::TestWithParam<AddressCase> {};

// A refused text yields no address and an error that quotes the text as given.
TEST_P(ParseMetricsAddressTest, ReadsAddrAndPort) {
  std::string error;
  const auto address = ParseMetricsAddress(GetParam().Text, error);
  if (GetParam().Host == nullptr) {
    EXPECT_FALSE(address);
    EXPECT_NE(error.find(std::string("\"") + GetParam().Text + "\""), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->Host, GetParam().Host);
  EXPECT_EQ(address->Port, GetParam().Port);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ParseMetricsAddressTest,
    ::testing::Values(AddressCase{"9100", "127.0.0.1", 9100}, AddressCase{"0", "127.0.0.1", 0},
                      AddressCase{"0.0.0.0:9100", "0.0.0.0", 9100},
                      AddressCase{"monitor.example.org:65535", "monitor.example.org", 65535},
                      AddressCase{"[::1]:9100", "::1", 9100}, AddressCase{"[::]:80", "::", 80},
                      AddressCase{"", nullptr, 0}, AddressCase{"65536", nullptr, 0},
                      AddressCase{"-1", nullptr, 0}, AddressCase{"91OO", nullptr, 0},
                      AddressCase{"host:", nullptr, 0}, AddressCase{":9100", nullptr, 0},
                      AddressCase{"::1:9100", nullptr, 0}, AddressCase{"[::1]9100", nullptr, 0},
                      AddressCase{"[::1", nullptr, 0}, AddressCase{"9100 ", nullptr, 0}));

}  // namespace
