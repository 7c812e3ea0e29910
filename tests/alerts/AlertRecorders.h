/*
 * ActionLog keeps two lists under one mutex. One holds a string per action, made of "mail:",
 * "sound:" or "program:" followed by the recipients, the sound name or the command line. The other
 * holds the full config and description of each mail. The three recorders share one log through
 * shared_ptr, and RecordingServices hands them over in the order mail, sound, program. Take and
 * TakeMails return and empty their list, so each test step sees only the actions since the last
 * take.
 */
#pragma once
// Recording stand-ins for the alert dispatcher's mail, sound and program
// services: each call is appended to one shared log, so a test sees both
// what ran and in which order.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "alerts/UnitNotification.h"

namespace alerttest {

struct RecordedMail {
  TMailConfig Config;
  std::string What;
};

class ActionLog {
 public:
  void Add(std::string entry) {
    std::lock_guard lock(Mutex);
    Entries.push_back(std::move(entry));
  }
  void AddMail(const TMailConfig& config, const std::string& what) {
    std::lock_guard lock(Mutex);
    // A mail goes into both lists: the entry fixes its place among the other actions, and the
    // record keeps its content for checks on subject, body and server.
    Entries.push_back("mail:" + config.Recipients);
    Mails.push_back({config, what});
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(Mutex);
    auto out = std::move(Entries);
    // A moved-from vector is valid but in an unspecified state, so clear makes sure the next Take
    // starts from empty.
    Entries.clear();
    return out;
  }
  std::vector<RecordedMail> TakeMails() {
    std::lock_guard lock(Mutex);
    auto out = std::move(Mails);
    Mails.clear();
    return out;
  }

 private:
  std::mutex Mutex;
  std::vector<std::string> Entries;
  std::vector<RecordedMail> Mails;
};

class RecordingMailSender : public TMailSender {
 public:
  explicit RecordingMailSender(std::shared_ptr<ActionLog> log) : Log(std::move(log)) {}
  void Send(const TMailConfig& config, const std::string& what) override { Log->AddMail(config, what); }
  std::shared_ptr<ActionLog> Log;
};

class RecordingSoundPlayer : public TSoundPlayer {
 public:
  explicit RecordingSoundPlayer(std::shared_ptr<ActionLog> log) : Log(std::move(log)) {}
  void Play(const std::string& name) override { Log->Add("sound:" + name); }
  std::shared_ptr<ActionLog> Log;
};

class RecordingProgramLauncher : public TProgramLauncher {
 public:
  explicit RecordingProgramLauncher(std::shared_ptr<ActionLog> log) : Log(std::move(log)) {}
  std::string Run(const std::string& line) override {
    Log->Add("program:" + line);
    // The recorded program gives back an empty result and nothing is run.
    return {};
  }
  std::shared_ptr<ActionLog> Log;
};

inline TAlertServices RecordingServices(const std::shared_ptr<ActionLog>& log) {
  return {std::make_shared<RecordingMailSender>(log), std::make_shared<RecordingSoundPlayer>(log),
          std::make_shared<RecordingProgramLauncher>(log)};
}

}  // namespace alerttest
