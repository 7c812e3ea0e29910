// Alert sounds: which names play a file and which a sound-theme event.

#include <gtest/gtest.h>

#include "platform/SoundPlayer.h"

namespace {

TEST(SoundRequest, FilesByPathOrExtensionEventsByBareName) {
  using K = TSoundRequest::TKind;
  const struct {
    std::string Name;
    K Kind;
    std::string Value;
  } cases[] = {
      {"/usr/share/sounds/freedesktop/stereo/bell.oga", K::File,
       "/usr/share/sounds/freedesktop/stereo/bell.oga"},
      {"sounds/alarm", K::File, "sounds/alarm"},
      {"Alarm.WAV", K::File, "Alarm.WAV"},
      {"dialog-warning", K::Event, "dialog-warning"},
      {"", K::Event, "bell"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSoundRequest r = SoundRequestFor(c.Name);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.Value, c.Value);
  }
}

TEST(SoundPlayer, UnplayableSoundsReturnAtOnceWithoutAudio) {
  // The test machine has no sound device: every request, the fallback
  // included, must come to nothing quietly.
  auto player = SystemSoundPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_NO_THROW(player->Play("/nonexistent/alarm.wav"));
  EXPECT_NO_THROW(player->Play("no-such-theme-event"));
}

}  // namespace
