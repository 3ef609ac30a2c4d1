// The world's hooks as the world tests install them: notices and status messages are recorded, premium changes
// counted. Installed for every test of the program; each test clears what earlier ones left.
#pragma once
#include <string>
#include <vector>

const std::vector<std::string>& RecordedNotices();
// Null while no status message was shown since the last clearing.
const char* RecordedStatusMessage();
int RecordedPremiumChanges();
void ClearRecordedHooks();
