/*
 * Moves option values between an INI store and the option records, one key at a time. Every access
 * goes through a key from OptionKeys, which carries the section, the name and the reader's
 * default, so readers and writers spell each key alike. Readers build a record from the store
 * passed in, and writers change only that store's memory. Because the store appends any key it
 * does not yet hold, the order of the Write calls sets the order of new keys in their section.
 */
#include "config/OptionsFile.h"

#include "platform/TextUtil.h"

namespace K = OptionKeys;

// ---- Keys ------------------------------------------------------------------------

std::string ReadOption(const TCustomIniFile& options, const TTextOptionKey& key) {
  // The default is used only when the section or the key is missing. A stored empty value reads as
  // empty, not as the default.
  return options.ReadString(key.Section, key.Key, key.Default);
}

std::int32_t ReadOption(const TCustomIniFile& options, const TIntegerOptionKey& key) {
  // A value that is not a whole number, such as "abc" or "1.5", reads as the default. "$1F" and
  // "0x1F" both read as 31.
  return options.ReadInteger(key.Section, key.Key, key.Default);
}

bool ReadOption(const TCustomIniFile& options, const TBoolOptionKey& key) {
  // Any nonzero number reads as true. Text that is not a number, such as "true", reads as the
  // default.
  return options.ReadBool(key.Section, key.Key, key.Default);
}

void WriteOption(TCustomIniFile& options, const TTextOptionKey& key, std::string_view value) {
  options.WriteString(key.Section, key.Key, value);
}

void WriteOption(TCustomIniFile& options, const TIntegerOptionKey& key, std::int32_t value) {
  options.WriteInteger(key.Section, key.Key, value);
}

void WriteOption(TCustomIniFile& options, const TBoolOptionKey& key, bool value) {
  options.WriteBool(key.Section, key.Key, value);
}

// ---- Readers -----------------------------------------------------------------------

TProxySetting LoadProxySetting(const TCustomIniFile& options) {
  TProxySetting p;
  // The integer is narrowed to 8 bits, so a stored 3 stays 3 and a stored 260 becomes 4.
  p.ProxyType = static_cast<std::uint8_t>(ReadOption(options, K::ProxyType));
  p.ProxyServer = ReadOption(options, K::ProxyServer);
  p.ProxyPort = ReadOption(options, K::ProxyPort);
  p.ProxyUser = ReadOption(options, K::ProxyUser);
  p.ProxyPass = ReadOption(options, K::ProxyPass);
  return p;
}

TMailConfig LoadMailConfig(const TCustomIniFile& options) {
  TMailConfig m;
  m.Server = ReadOption(options, K::SmtpServer);
  m.Authed = ReadOption(options, K::SmtpAuthed);
  m.User = ReadOption(options, K::SmtpUser);
  m.Pass = ReadOption(options, K::SmtpPass);
  m.MailAddress = ReadOption(options, K::SmtpMailAddress);
  m.SSL = ReadOption(options, K::SmtpSSL);
  m.SSLPort = ReadOption(options, K::SmtpSSLPort);
  m.IgnoreCertErrors = ReadOption(options, K::SmtpIgnoreCertErrors);
  return m;
}

TLocalNetSetting LoadLocalNetSetting(const TCustomIniFile& options) {
  TLocalNetSetting g;
  // Trimming happens only on read; SaveLocalNetSetting writes the values as given.
  g.No1 = std::string(TrimBlanks(ReadOption(options, K::LocalNetNo1)));
  g.No2 = std::string(TrimBlanks(ReadOption(options, K::LocalNetNo2)));
  g.Interval = ReadOption(options, K::LocalNetInterval);
  g.Stop = ReadOption(options, K::LocalNetStop);
  return g;
}

TRegEmailSetting LoadRegEmailSetting(const TCustomIniFile& options) {
  TRegEmailSetting r;
  r.SendRegEmail = ReadOption(options, K::RegEmailSend);
  r.SendTo = ReadOption(options, K::RegEmailSendTo);
  r.Subject = ReadOption(options, K::RegEmailSubject);
  r.Interval = ReadOption(options, K::RegEmailInterval);
  return r;
}

bool ReadReportFailureDetail(const TCustomIniFile& options) {
  return ReadOption(options, K::ReportFailureDetail);
}

bool ReadLayoutTray(const TCustomIniFile& options) { return ReadOption(options, K::LayoutTray); }

// ---- Writers -----------------------------------------------------------------------

void SaveMailConfig(TCustomIniFile& options, const TMailConfig& mail) {
  // Recipients, Subject and Body are not stored here.
  WriteOption(options, K::SmtpServer, mail.Server);
  WriteOption(options, K::SmtpAuthed, mail.Authed);
  WriteOption(options, K::SmtpUser, mail.User);
  WriteOption(options, K::SmtpPass, mail.Pass);
  WriteOption(options, K::SmtpMailAddress, mail.MailAddress);
  WriteOption(options, K::SmtpSSL, mail.SSL);
  WriteOption(options, K::SmtpSSLPort, mail.SSLPort);
  WriteOption(options, K::SmtpIgnoreCertErrors, mail.IgnoreCertErrors);
}

void SaveProxySetting(TCustomIniFile& options, const TProxySetting& proxy) {
  // Widening to int32 selects the integer overload, so the type is stored as a number.
  WriteOption(options, K::ProxyType, std::int32_t{proxy.ProxyType});
  WriteOption(options, K::ProxyServer, proxy.ProxyServer);
  WriteOption(options, K::ProxyPort, proxy.ProxyPort);
  WriteOption(options, K::ProxyUser, proxy.ProxyUser);
  WriteOption(options, K::ProxyPass, proxy.ProxyPass);
}

void SaveRegEmailSetting(TCustomIniFile& options, const TRegEmailSetting& regEmail) {
  WriteOption(options, K::RegEmailSend, regEmail.SendRegEmail);
  WriteOption(options, K::RegEmailSendTo, regEmail.SendTo);
  WriteOption(options, K::RegEmailSubject, regEmail.Subject);
  WriteOption(options, K::RegEmailInterval, regEmail.Interval);
}

void SaveLocalNetSetting(TCustomIniFile& options, const TLocalNetSetting& localNet) {
  WriteOption(options, K::LocalNetNo1, localNet.No1);
  WriteOption(options, K::LocalNetNo2, localNet.No2);
  // Stop is written before Interval, as in OptionKeys::All. In a file without these keys, that is
  // the order in which they are appended.
  WriteOption(options, K::LocalNetStop, localNet.Stop);
  WriteOption(options, K::LocalNetInterval, localNet.Interval);
}

void WriteReportFailureDetail(TCustomIniFile& options, bool failureDetail) {
  WriteOption(options, K::ReportFailureDetail, failureDetail);
}

void WriteLayoutTray(TCustomIniFile& options, bool tray) {
  WriteOption(options, K::LayoutTray, tray);
}
