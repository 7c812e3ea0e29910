#pragma once
// The options file ("TamrelOptions.txt"): its keys, once, and the readers
// and writers of the records made of them.
//
// OptionKeys lists every key with its section and the readers' default, in
// the order the options dialog writes them. The readers (LoadMailConfig,
// LoadProxySetting, ...) and the writers beside them (SaveMailConfig,
// SaveProxySetting, ...) both go through that list, so what the dialog
// writes is what the readers read. Readers take the store they read: the
// engine and the alerts are handed the program's store, they do not reach
// for it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "config/UnitMultiLineMemIni.h"

// ---- Keys ------------------------------------------------------------------------
// One key: section, name and the default its reader uses when it is missing.
template <typename T>
struct TOptionKey {
  std::string_view Section;
  std::string_view Key;
  T Default;
};
using TTextOptionKey = TOptionKey<std::string_view>;
using TIntegerOptionKey = TOptionKey<std::int32_t>;
using TBoolOptionKey = TOptionKey<bool>;

namespace OptionKeys {
inline constexpr TTextOptionKey SmtpServer{"SMTP", "Server", ""};
inline constexpr TBoolOptionKey SmtpAuthed{"SMTP", "Authed", false};
inline constexpr TTextOptionKey SmtpUser{"SMTP", "User", ""};
inline constexpr TTextOptionKey SmtpPass{"SMTP", "Pass", ""};
inline constexpr TTextOptionKey SmtpMailAddress{"SMTP", "MailAddress", ""};
inline constexpr TBoolOptionKey SmtpSSL{"SMTP", "SSL", false};
inline constexpr TIntegerOptionKey SmtpSSLPort{"SMTP", "SSLPort", 25};
inline constexpr TBoolOptionKey SmtpIgnoreCertErrors{"SMTP", "IgnoreCertErrors", false};
inline constexpr TIntegerOptionKey ProxyType{"Proxy", "ProxyType", 0};
inline constexpr TTextOptionKey ProxyServer{"Proxy", "ProxyServer", ""};
inline constexpr TIntegerOptionKey ProxyPort{"Proxy", "ProxyPort", 1088};
inline constexpr TTextOptionKey ProxyUser{"Proxy", "ProxyUser", ""};
inline constexpr TTextOptionKey ProxyPass{"Proxy", "ProxyPass", ""};
inline constexpr TBoolOptionKey RegEmailSend{"RegEmail", "SendRegEmail", false};
inline constexpr TTextOptionKey RegEmailSendTo{"RegEmail", "SendTo", ""};
inline constexpr TTextOptionKey RegEmailSubject{"RegEmail", "Subject", ""};
inline constexpr TIntegerOptionKey RegEmailInterval{"RegEmail", "Interval", 30};
inline constexpr TTextOptionKey LocalNetNo1{"LocalNet", "No1", ""};
inline constexpr TTextOptionKey LocalNetNo2{"LocalNet", "No2", ""};
inline constexpr TBoolOptionKey LocalNetStop{"LocalNet", "Stop", false};
inline constexpr TIntegerOptionKey LocalNetInterval{"LocalNet", "Interval", 30};
inline constexpr TBoolOptionKey ReportFailureDetail{"Report", "FailureDetail", false};
inline constexpr TBoolOptionKey LayoutTray{"Layout", "Tray", false};

using TAnyKey =
    std::variant<const TTextOptionKey*, const TIntegerOptionKey*, const TBoolOptionKey*>;
// Every key, in the order the options dialog writes them; from an empty
// file, the order of the saved file.
// clang-format off
inline constexpr std::array<TAnyKey, 23> All = {
    &SmtpServer, &SmtpAuthed, &SmtpUser, &SmtpPass, &SmtpMailAddress, &SmtpSSL, &SmtpSSLPort,
        &SmtpIgnoreCertErrors,
    &ProxyType, &ProxyServer, &ProxyPort, &ProxyUser, &ProxyPass,
    &RegEmailSend, &RegEmailSendTo, &RegEmailSubject, &RegEmailInterval,
    &LocalNetNo1, &LocalNetNo2, &LocalNetStop, &LocalNetInterval,
    &ReportFailureDetail,
    &LayoutTray,
};
// clang-format on
}  // namespace OptionKeys

// One key, read with its default (a value that is not an integer reads as
// the default) or written as the INI store writes its type.
std::string ReadOption(const TCustomIniFile& options, const TTextOptionKey& key);
std::int32_t ReadOption(const TCustomIniFile& options, const TIntegerOptionKey& key);
bool ReadOption(const TCustomIniFile& options, const TBoolOptionKey& key);
void WriteOption(TCustomIniFile& options, const TTextOptionKey& key, std::string_view value);
void WriteOption(TCustomIniFile& options, const TIntegerOptionKey& key, std::int32_t value);
void WriteOption(TCustomIniFile& options, const TBoolOptionKey& key, bool value);

// ---- Records -----------------------------------------------------------------------
struct TProxySetting {
  std::uint8_t ProxyType = 0;  // 0 none, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP
  std::string ProxyServer;
  std::int32_t ProxyPort = 1088;
  std::string ProxyUser;
  std::string ProxyPass;
};

struct TMailConfig {
  std::string Server;
  bool Authed = false;
  std::string User;
  std::string Pass;
  std::string MailAddress;
  bool SSL = false;
  int SSLPort = 25;
  bool IgnoreCertErrors = false;  // "SMTP"/"IgnoreCertErrors"
  std::string Recipients;         // one address per line
  std::string Subject;
  std::string Body;  // CR LF line breaks
};

struct TLocalNetSetting {  // section "LocalNet", read by the connectivity guard
  std::string No1;         // trimmed
  std::string No2;         // trimmed
  int Interval = 30;       // seconds between the guard's checks
  bool Stop = false;       // pause monitoring while the connection is down
};

struct TRegEmailSetting {  // section "RegEmail", read by the report mail
  bool SendRegEmail = false;
  std::string SendTo;
  std::string Subject;
  int Interval = 30;  // minutes between report mails
};

// ---- Readers, each at the moment of use ----------------------------------------------
// "Proxy": the five keys; the type is kept in 8 bits, as the record always
// had it.
TProxySetting LoadProxySetting(const TCustomIniFile& options);
// "SMTP": the server part; Recipients, Subject and Body stay empty for the
// caller.
TMailConfig LoadMailConfig(const TCustomIniFile& options);
// "LocalNet": the two addresses trimmed of blanks and line breaks.
TLocalNetSetting LoadLocalNetSetting(const TCustomIniFile& options);
TRegEmailSetting LoadRegEmailSetting(const TCustomIniFile& options);
// "Report"/"FailureDetail" and "Layout"/"Tray", both default false.
bool ReadReportFailureDetail(const TCustomIniFile& options);
bool ReadLayoutTray(const TCustomIniFile& options);

// ---- Writers, for the options dialog --------------------------------------------------
// Each writes its keys in the order of OptionKeys::All into memory; the
// caller saves with UpdateFile once all are written.
void SaveMailConfig(TCustomIniFile& options, const TMailConfig& mail);  // the server part
void SaveProxySetting(TCustomIniFile& options, const TProxySetting& proxy);
void SaveRegEmailSetting(TCustomIniFile& options, const TRegEmailSetting& regEmail);
void SaveLocalNetSetting(TCustomIniFile& options, const TLocalNetSetting& localNet);
void WriteReportFailureDetail(TCustomIniFile& options, bool failureDetail);
void WriteLayoutTray(TCustomIniFile& options, bool tray);
