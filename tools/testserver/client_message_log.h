// The test server's reading of the client's game messages by their layouts, as one log line each, so that tests
// see exactly which fields reached the server.
#pragma once
#include <string>

#include "tools/testserver/server_connection.h"

// A text in the log shows at most this many characters, then its full length.
constexpr int LOGGED_TEXT_LENGTH = 80;

// "<type> <NAME> <field>=<value> ...": numbers in decimal, positions as x,y,z, texts quoted with their length in
// brackets after them. A message that ends early, runs on past its fields or has an unknown type or variant is
// "<type> [<NAME>] undecodable (<size> bytes)". An empty message is "undecodable (0 bytes)".
std::string DescribeClientMessage(const TBytes& Message);
// Whether the message holds together by its layout.
bool DecodesAsClientMessage(const TBytes& Message);
