#pragma once
// The connectivity guard as an extra of --headless: created after the items
// are loaded, its state text printed on stdout whenever it changes, and the
// guard's reaction (pause and resume with "LocalNet"/"Stop") applied to the
// headless item collection. The reference items print no check line.

#include "engine/HeadlessEngine.h"

THeadlessExtra ConnectionGuardExtra();
