#pragma once
// --metrics for the modes that keep running (--headless, the desktop
// program): starts the endpoint before any item is loaded, so a port that
// cannot be bound ends the program before anything is checked.

#include <iosfwd>
#include <memory>

#include "app/CommandLine.h"
#include "metrics/MetricsEndpoint.h"

// The endpoint that `cl` asks for, serving; nullptr without --metrics.
// Writes where it serves (and, off loopback, the warning that it has no
// authentication) to `notices`. Raises std::runtime_error
// "Cannot serve metrics on ADDR:PORT: REASON": the desktop program shows it
// in a message box, --headless on stderr, and both end with exit code 2.
std::unique_ptr<TMetricsEndpoint> StartMetricsEndpoint(const CommandLine& cl,
                                                       std::ostream& notices);
