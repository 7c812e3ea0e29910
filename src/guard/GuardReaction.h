#pragma once
// What the owner of the connectivity guard does with each state report: the
// text and icon it shows, and, when "LocalNet"/"Stop" is set, pausing every
// running item while the connection is down and resuming the paused ones
// when it is back. The main window and --headless both react through this.
//
// Runs on the window thread. "Stop" is read at every report, so switching it
// off while items are paused leaves them paused until a report of a working
// connection finds it set again (or the operator restarts them).

#include <cstdint>
#include <string>

#include "config/UnitMultiLineMemIni.h"
#include "engine/UnitMonitorItems.h"

enum class TConnectionIcon { Unknown, Online, Offline };

struct TConnectionStateView {
  std::string Text;
  TConnectionIcon Icon = TConnectionIcon::Unknown;
  // The state reported, and whether this report paused every item: what a
  // window that shows its own (translated) texts maps from.
  std::uint8_t State = 0;
  bool Paused = false;
};

// The text and icon of a guard state, without any action.
TConnectionStateView ConnectionStateView(std::uint8_t state);

// Reacts to a state report of the guard: for state 2 with "Stop" set,
// PauseAll on `items` and the text "Internet connection error, all
// monitoring paused"; for state 3 with "Stop" set, ResumeAll. Returns what
// to show.
TConnectionStateView ConnectionStateChanged(std::uint8_t state, TMonitorItems& items,
                                            const TCustomIniFile& options);
