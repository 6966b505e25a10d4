// The console with no screen: messages as plain lines on
// standard output.
#pragma once

#include <string_view>

void HeadlessMessageText(std::string_view text);
// For signal handlers: plain characters added to the open line, and the
// end of a line the run left open.
void HeadlessTextFromSignal(std::string_view text);
void HeadlessFinishFromSignal();
// No line open, as before the first message.
void HeadlessStart();
