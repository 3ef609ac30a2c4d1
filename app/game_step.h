// The game step: once per idle pass it works off the internal messages and draws the frame.
#pragma once

// One game step: acts on the queued internal messages, then draws the frame.
void ProcessControlMessages();
