/*
 * Turns a sound name into a file or theme-event request and plays it through one libcanberra
 * context. Play works under the player's mutex and creates the context at its first call. Once
 * creation fails, Play stays silent from then on. A request that cannot be played falls back to
 * the bell event. SystemSoundPlayer hands out one shared player that is never freed.
 */
#include "platform/SoundPlayer.h"

#include <canberra.h>
#include <unistd.h>

#include <array>

#include "platform/TextUtil.h"

namespace {

bool EndsWithSoundExtension(const std::string& name) {
  static constexpr std::array<const char*, 6> kExtensions = {".wav", ".ogg", ".oga",
                                                             ".flac", ".mp3", ".opus"};
  const std::string lower = ToLowerAscii(name);
  for (const char* ext : kExtensions) {
    const std::string e(ext);
    // The name must be longer than the extension, so ".wav" alone stays an event name, while
    // "Alarm.WAV" matches after folding.
    if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
      return true;
  }
  return false;
}

}  // namespace

TSoundRequest SoundRequestFor(const std::string& name) {
  if (name.empty()) return {TSoundRequest::TKind::Event, "bell"};
  // Any '/' makes the name a path even without an extension, as with "sounds/alert".
  if (name.find('/') != std::string::npos || EndsWithSoundExtension(name))
    return {TSoundRequest::TKind::File, name};
  return {TSoundRequest::TKind::Event, name};
}

struct TCanberraSoundPlayer::Context {
  ca_context* Handle = nullptr;
};

TCanberraSoundPlayer::~TCanberraSoundPlayer() {
  if (Ctx) {
    ca_context_destroy(Ctx->Handle);
    delete Ctx;
  }
}

void TCanberraSoundPlayer::Play(const std::string& name) {
  std::lock_guard lock(Mutex);
  if (Failed) return;
  if (!Ctx) {
    ca_context* handle = nullptr;
    if (ca_context_create(&handle) < 0) {
      Failed = true;
      return;
    }
    ca_context_change_props(handle, CA_PROP_APPLICATION_NAME, "Ostravue", nullptr);
    Ctx = new Context{handle};
  }
  const TSoundRequest request = SoundRequestFor(name);
  // Starts as not found, so an unreadable file skips playing and goes straight to the bell
  // fallback.
  int rc = CA_ERROR_NOTFOUND;
  if (request.Kind == TSoundRequest::TKind::File) {
    if (access(request.Value.c_str(), R_OK) == 0)
      rc = ca_context_play(Ctx->Handle, 0, CA_PROP_MEDIA_FILENAME, request.Value.c_str(), nullptr);
  } else {
    rc = ca_context_play(Ctx->Handle, 0, CA_PROP_EVENT_ID, request.Value.c_str(), nullptr);
  }
  // Whatever could not be played, the operator still hears that something
  // happened. With no audio device this fails too, and that is fine.
  if (rc < 0 && request.Value != "bell")
    ca_context_play(Ctx->Handle, 0, CA_PROP_EVENT_ID, "bell", nullptr);
}

std::shared_ptr<TSoundPlayer> SystemSoundPlayer() {
  // Deliberately never destroyed (see the header).
  static auto* player = new std::shared_ptr<TSoundPlayer>(std::make_shared<TCanberraSoundPlayer>());
  return *player;
}
