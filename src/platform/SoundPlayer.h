#pragma once
// Alert sounds through libcanberra, the desktop's event-sound library.
//
// A name that looks like a file (it contains '/' or ends in a sound file
// extension) plays that file; a bare name plays that event of the sound
// theme ("complete", "dialog-warning"). Anything that cannot be played (an
// empty name, a missing file, an unknown event) falls back to the theme's
// "bell", the default system sound. Playing never waits for the sound and
// never fails: with no audio at all nothing is heard.

#include <memory>
#include <mutex>
#include <string>

struct TSoundRequest {
  enum class TKind { File, Event };
  TKind Kind = TKind::Event;
  std::string Value;  // a path or an event id
};

// How a sound name is asked for; an empty name asks for "bell".
TSoundRequest SoundRequestFor(const std::string& name);

// What the alert dispatcher plays its sounds through; tests record calls.
class TSoundPlayer {
 public:
  virtual ~TSoundPlayer() = default;
  // Starts playing `name` and returns at once.
  virtual void Play(const std::string& name) = 0;
};

class TCanberraSoundPlayer : public TSoundPlayer {
 public:
  TCanberraSoundPlayer() = default;
  ~TCanberraSoundPlayer() override;
  TCanberraSoundPlayer(const TCanberraSoundPlayer&) = delete;
  TCanberraSoundPlayer& operator=(const TCanberraSoundPlayer&) = delete;

  void Play(const std::string& name) override;

 private:
  // libcanberra's context; created at the first sound, so a run without
  // sounds never loads an audio back-end.
  struct Context;
  std::mutex Mutex;
  Context* Ctx = nullptr;
  bool Failed = false;  // the context could not be created: stay silent
};

// The process's sound player. It is never destroyed, so a monitor thread that
// plays a sound while the process ends cannot meet a destroyed context.
std::shared_ptr<TSoundPlayer> SystemSoundPlayer();
