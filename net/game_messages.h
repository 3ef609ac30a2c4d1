// Client messages of the game that world entry sends: the combat settings and the stored error reports.
#pragma once
#include <string>

#include "net/message_types.h"

void SendSetTactics(int AttackMode, int ChaseMode, int SecureMode, int PvPMode);
void SendErrorReport(const std::string& Title, const std::string& Date, const std::string& Text,
                     const std::string& Comment);
