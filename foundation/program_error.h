// The message and the hint that the fatal error box shows for each fatal error code.
#pragma once

// Both return a text that stays valid until the next call of the same function; neither fails.
const char* GetProgramErrorText(int Code);
const char* GetProgramErrorHint(int Code);
