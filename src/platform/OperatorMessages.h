#pragma once
// Messages that must reach the operator although no command is waiting for
// them: a mail that failed in the background, an item whose monitoring ended
// on an error, a part of a data file that is ignored. One process-wide sink
// takes every such message; by default it writes the message as one line on
// stderr, and the desktop program installs a sink that feeds its message log.

#include <functional>
#include <string>

// Takes one message (no line break at its end). Called on the thread that
// reports, possibly several threads at once, so a sink must be thread-safe.
using TOperatorMessageSink = std::function<void(const std::string& message)>;

// Hands `message` to the current sink.
void ReportOperatorMessage(const std::string& message);

// Replaces the sink; an empty function restores the default (stderr).
void SetOperatorMessageSink(TOperatorMessageSink sink);
