// The message and the hint that the fatal error box shows for each fatal error code.
#pragma once
#include <string>

// Both return a text that stays valid until the next call of the same function; neither fails.
const char* GetProgramErrorText(int Code);
const char* GetProgramErrorHint(int Code);

// What the place that throws a fatal code learnt of its cause: the folder and the system's reason, with the advice
// that fits them. The two functions above give Message and Hint for Code in place of the code's general texts (an
// empty one keeps that text) until another detail is set or the details are cleared.
void SetProgramErrorDetail(int Code, const std::string& Message, const std::string& Hint);
void ClearProgramErrorDetail();
