#pragma once
// The connectivity guard as an extra of --headless: created after the items
// are loaded, its state text printed on stdout whenever it changes, and the
// guard's reaction (pause and resume with "LocalNet"/"Stop") applied to the
// headless item collection. The reference items print no check line.

#include <cstdint>
#include <functional>

#include "app/headless/HeadlessEngine.h"

// `onState`, when set, also gets every state report (on the loop thread).
THeadlessExtra ConnectionGuardExtra(std::function<void(std::uint8_t state)> onState = {});
