#pragma once
// The regular report mail as an extra of --headless: its timer runs on the
// headless loop from the extra's Start to its Stop.

#include "app/headless/HeadlessEngine.h"

THeadlessExtra RegularMailExtra();
