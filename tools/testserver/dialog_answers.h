// What the demo answers to the client's dialogs: the book and the letter show and keep their texts, "list" asks for
// a list to edit, the chosen outfit is worn, and the channel list offers the public channels and the private one,
// into which players can be invited.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/testserver/demo_map.h"
#include "tools/testserver/server_connection.h"

class TDialogAnswers {
public:
    // False when the message is none of these.
    bool answer(const TBytes& Message, const TDemoMap& Map, TDemoCreature& Player, std::vector<TBytes>& Replies);
    // The list to edit, as the answer to "list".
    TBytes list() const;
    // What was written into the book or the letter, by its object type.
    const std::string& text(int ObjectType) const;
    const std::string& listText() const { return List; }

private:
    TBytes showText(int ObjectType) const;

    struct TWriting {
        std::string Text, Author, Date;
    };
    std::map<int, TWriting> Writings;
    std::string List = "Anna\nBob";
};
