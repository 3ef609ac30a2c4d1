// Length limits of the names that the world model, the protocol and the dialogs share.
#pragma once

constexpr int CHARACTER_NAME_LENGTH = 30;    // buffer size with the terminator: a name has at most 29 characters
