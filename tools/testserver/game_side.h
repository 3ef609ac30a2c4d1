// The game server's side of a connection: reads the game login and checks its session key.
#pragma once
#include "tools/testserver/server_connection.h"

void ServeGame(TServerConnection& Connection, const TBytes& Request, const TPrivateKey& Key);
