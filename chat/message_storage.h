// The pacing of an NPC's answer in several parts: every part goes to the NPC channel at once, but the parts show
// as speech bubbles one after the other, each for a time that grows with its length, while the player is near.
#pragma once
#include <string>
#include <vector>

#include "foundation/container.h"

class TMessageBlock {
public:
    TMessageBlock(const char* Speaker, int X, int Y, int Z);
    void addText(const char* Text);
    // The control layer's look at the block on internal message 55; true when it showed the next part.
    bool tick();

    std::vector<std::string> Texts;
    std::string Speaker;
    int X = 0, Y = 0, Z = 0;
    int TalkboxIndex = -1;
    unsigned NextIndex = 0;
    unsigned Due = 0;  // milliseconds of the tick count

private:
    void showNext();
};

class TMessageStorage : public TSingleton<TMessageStorage> {
public:
    ~TMessageStorage() override;
    // The first part of an answer: a new block in place of the current one.
    void startBlock(const char* Speaker, int X, int Y, int Z, const char* Text);
    // A further part; dropped unless the current block is Speaker's.
    void addTextToBlock(const char* Speaker, const char* Text);
    TMessageBlock* findBlock(const char* Speaker);
    // Internal message 55: the block's next look; true when it showed a part.
    bool tick();

private:
    TMessageBlock* Block = nullptr;
};

// The creature of that name stands on the player's floor within 3 fields in x and y.
bool IsNpcNear(const char* Speaker);
