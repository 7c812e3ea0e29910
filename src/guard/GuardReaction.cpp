/*
 * Maps each connectivity-guard state to the text and icon to show, and applies the pause-or-resume
 * reaction to an item collection when the "LocalNet" "Stop" option is set.
 */
#include "guard/GuardReaction.h"

#include "guard/UnitLocalChecker.h"

TConnectionStateView ConnectionStateView(std::uint8_t state) {
  switch (state) {
    case TLocalNetChecker::NetStateChecking:
      return {"Initializing internet connection check", TConnectionIcon::Unknown, state};
    case TLocalNetChecker::NetStateNotSetUp:
      return {"Did not setup internet connection check", TConnectionIcon::Unknown, state};
    case TLocalNetChecker::NetStateDown:
      return {"Internet connection error", TConnectionIcon::Offline, state};
    case TLocalNetChecker::NetStateUp:
      return {"Internet connection OK", TConnectionIcon::Online, state};
    default:
      // Any other state gives an empty text, the Unknown icon and State 0.
      return {};
  }
}

TConnectionStateView ConnectionStateChanged(std::uint8_t state, TMonitorItems& items,
                                            const TCustomIniFile& options) {
  TConnectionStateView view = ConnectionStateView(state);
  // States 0 and 1 carry no verdict, so they never pause or resume anything.
  if (state != TLocalNetChecker::NetStateDown && state != TLocalNetChecker::NetStateUp) {
    return view;
  }
  // The option is read afresh at every report rather than cached.
  if (!options.ReadBool("LocalNet", "Stop", false)) return view;
  if (state == TLocalNetChecker::NetStateDown) {
    items.PauseAll();
    view.Text = "Internet connection error, all monitoring paused";
    view.Paused = true;
  } else {
    items.ResumeAll();
  }
  return view;
}
