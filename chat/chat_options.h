// The chat options of the player's preferences that the chat state reads.
#pragma once

// The preferences write these when they are loaded or changed; until then the defaults hold.
struct TChatOptions {
    bool PrivateMessages = true;  // speech bubbles for private and NPC messages
    bool TimeStamps = true;       // a console line shows its time
    bool Levels = true;           // a console line shows the speaker's level
};

extern TChatOptions ChatOptions;
