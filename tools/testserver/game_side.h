// The game server's side of a connection: sends the challenge, reads the game login and checks its session key,
// then plays the demo world with the client until it logs out or goes away.
#pragma once
#include <string>

#include "tools/testserver/server_connection.h"

struct TGameOptions {
    bool Silent = false;        // after world entry the server neither answers nor sends anything
    bool BrokenMap = false;     // the full map names a floor below the deepest
    bool SnapBack = false;      // the first step the player takes is refused with a snap-back
    bool Night = false;         // the world is entered at night
    bool Chat = false;          // the chat script follows world entry
    bool ZeroCoinStep = false;  // login success names a coin transfer step of 0
    bool LongStoreTexts = false;  // the store's errors and successes carry "word " 800 times
    bool NoPvPFrames = false;   // login success forbids the PvP frames on creatures
    bool NoBugReports = false;  // login success tells the client the server takes no bug reports
    bool FastSteps = false;     // the ground-speed formula makes every step of the player take a beat or two
    int LoginWaitSeconds = -1;  // 0 or more: the first game login is put on the waiting list for that long
    std::string Fault;          // not empty: the first world entry is followed by this hostile message
    int BuddyLoginSeconds = 60;  // after world entry the first VIP logs in
    int BuddyAwaySeconds = 45;   // the VIP online at world entry goes offline and back at this period
    int StoreLinkSeconds = 60;   // after world entry the store link arrives
    int TutorialHintSeconds = 120;  // after world entry the tutorial hint arrives
    int UnjustSeconds = 8;          // after world entry the unjustified points and the red skull arrive
    std::string StoreImageUrl;  // not empty: the store's image address that login success names
    std::string RecordFile;     // not empty: the frames sent after the game login are appended to it
    std::string LoginText;      // not empty: the first game login gets this login error or advice, showing nothing
};

// Whether the name is one of the login texts that show nothing: "refusal-empty" (the login server's), "error-empty",
// "error-nul", "error-line-feed" and "advice-empty" (the game server's).
bool IsEmptyLoginTextName(const std::string& Name);

void ServeGame(TServerConnection& Connection, const TPrivateKey& Key, const TGameOptions& Options);
