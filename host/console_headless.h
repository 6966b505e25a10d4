// The console with no screen: messages as plain lines on
// standard output.
#pragma once

#include <string_view>

void HeadlessMessageText(std::string_view text);
// For signal handlers: ends a line the run left open.
void HeadlessFinishFromSignal();
