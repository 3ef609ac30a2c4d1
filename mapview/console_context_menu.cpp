/*
 * Offers and performs the actions on one console line. The constructor reads the line, its speaker
 * and its buffer to decide which entries fit; the speaker's social entries come from a helper, and
 * the copy, report and thanks entries follow in separated groups. Only the window and the line
 * number are kept, so the handler fetches the line again and repeats the checks that may no longer
 * hold. Reports are posted as control messages with a record attached, while chat and list actions
 * are sent or applied directly.
 */
#include "mapview/console_context_menu.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/clipboard_copy.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/report_context.h"
#include "chat/buddy_list.h"
#include "chat/ignore_list.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "mapview/object_context_menu.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/game_login.h"

namespace {
constexpr int CONSOLE_CONTEXT_MENU_ENTRY_SIZE = 100;
constexpr int CONSOLE_CONTEXT_MENU_STATUS_TEXT_SIZE = 200;
// The channel whose lines can be thanked for.
constexpr int THANKABLE_CHANNEL = 7;
// The chat message mode of the thanks' answer, shown in the channel.
constexpr int THANKS_CHAT_MODE = 41;
constexpr const char* THANKS_TEXT = "Thank you for your feedback!";
// The marks of a line: its speaker's name, or the statement itself, may be reported.
constexpr int NAME_REPORT_MARK = 0;
constexpr int STATEMENT_REPORT_MARK = 1;

enum : int {
    LINE_ADD_VIP = 10021,
    LINE_INVITE_PRIVATE_CHAT = 10022,
    LINE_EXCLUDE_PRIVATE_CHAT = 10023,
    LINE_REPORT_NAME = 10030,
    LINE_REPORT_STATEMENT = 10031,
    LINE_REPORT_MESSAGE = 10033,
    LINE_MESSAGE_TO = 10100,
    LINE_IGNORE = 10101,
    LINE_COPY = 10203,
    LINE_COPY_NAME = 10204,
    LINE_COPY_MESSAGE = 10205,
    LINE_SELECT_ALL = 10206,
    LINE_THANK_YOU = 10207,
};

// Lines without a speaker carry an empty name. A true result also proves that Line is not null,
// and the constructor relies on that.
bool HasSpeaker(const CTextLine* Line) { return Line != nullptr && Line->getSpeaker()[0] != 0; }

bool IsOwnPrivateChannel(const CTextBuffer* Buffer) {
    return Buffer != nullptr && Buffer->isOwnChannel() && Buffer->hasPrivateChannelID();
}

// The lines of NPCs and of the server can be reported as messages.
bool IsReportableMessage(const CTextLine* Line, const CTextBuffer* Buffer) {
    // Both pointers are tested before they are used, because a menu can be opened where no text
    // line is shown.
    return CanReportBugs && Line != nullptr && Line->getSpeakerLevel() == 0 && Buffer != nullptr &&
           (Buffer->getChannelID() == NPC_CHANNEL_ID || Buffer->isServerMessages());
}

void PostReport(std::unique_ptr<TReportContext> Context) {
    PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());  // the message owns the context
}

// Works on a copy, so the braces in an NPC's line are taken out of the clipboard text and not out
// of the console. The result is read through c_str(), up to its terminator, because Text does not
// learn of a shorter content.
void CopyMessage(CTextLine& Line) {
    std::string Text = Line.getDisplayText();
    if (Line.getMode() == TALK_FROM_NPC) RemoveBraces(Text.data());
    SetCheckedClipboardText(Text.c_str());
}

// Tells the server which statement is meant, then shows the answer locally, both in the info
// talkbox and as a talk line. The answer does not wait for a reply from the server. Statement ID 0
// marks a line that cannot be thanked for.
void ThankFor(const CTextLine& Line) {
    if (Line.getStatementID() == 0) return;
    SendThankYou(Line.getStatementID());
    const int Mode = ChatMessageModeToTalkMode(THANKS_CHAT_MODE, true);
    SetInfoTalkbox(Mode, THANKS_TEXT);
    AddTalk(0, THANKS_TEXT, Mode, nullptr, 0, -1, false);
}
}  // namespace

CConsoleContextMenu::CConsoleContextMenu(CConsoleMenuText* _TextWindow, int _LineNumber, int x, int y, int maxX,
                                         int maxY) try
    : TextWindow(_TextWindow), LineNumber(_LineNumber) {
    CHECK_AS(TextWindow != nullptr, "_TextWindow!=NULL");
    // May be null when the click hit no text; the menu then still offers "Select all", and "Copy"
    // if there is a selection.
    CTextLine* Line = TextWindow->getTextLine(LineNumber);
    CTextBuffer* Buffer = TextWindow->getTextBuffer();
    const bool Speaker = HasSpeaker(Line);
    if (Speaker) addSpeakerEntries(*Line, Buffer);
    AddEntry(LINE_SELECT_ALL, "Select all");
    if (TextWindow->hasSelection()) AddEntry(LINE_COPY, "Copy");
    if (Line != nullptr) AddEntry(LINE_COPY_MESSAGE, "Copy Message");
    if (Speaker) {
        SeparatorPending = true;
        // The marks decide which reports the line allows; handleEvent tests the same marks again
        // before it posts anything.
        if (Line->hasMark(STATEMENT_REPORT_MARK)) AddEntry(LINE_REPORT_STATEMENT, "Report Statement");
        if (Line->hasMark(NAME_REPORT_MARK)) AddEntry(LINE_REPORT_NAME, "Report Name");
        // Set even if neither report was added. Repeated requests merge into one line, because
        // AddEntry draws a single separator and clears the flag.
        SeparatorPending = true;
    }
    if (IsReportableMessage(Line, Buffer)) {
        AddEntry(LINE_REPORT_MESSAGE, "Report Message");
        SeparatorPending = true;
    }
    // Needs the right channel as well as a statement ID, the value by which ThankFor names the
    // line to the server.
    if (Line != nullptr && Buffer != nullptr && Buffer->getChannelID() == THANKABLE_CHANNEL &&
        Line->getStatementID() != 0) {
        AddEntry(LINE_THANK_YOU, "Thank You!");
        SeparatorPending = true;
    }
    if (Speaker) {
        AddEntry(LINE_COPY_NAME, "Copy Name");
        SeparatorPending = true;
    }
    arrange(x, y, maxX, maxY);
}
PASS_ON(_LineNumber, x)

void CConsoleContextMenu::addSpeakerEntries(const CTextLine& Line, CTextBuffer* Buffer) {
    // Adds the entries that deal with the speaker as a person. The name goes into the labels only;
    // handleEvent takes it from the line again.
    const char* Name = Line.getSpeaker();
    const bool Other = GetOwnCharacterName() != Name;
    char Text[CONSOLE_CONTEXT_MENU_ENTRY_SIZE];
    // The player's own lines, lines of level 0 and lines without a statement ID get no such
    // entries. Returning here also leaves SeparatorPending unset, so the menu begins directly with
    // "Select all".
    if (!Other || Line.getSpeakerLevel() == 0 || Line.getStatementID() == 0) return;
    FormatBounded(Text, CONSOLE_CONTEXT_MENU_ENTRY_SIZE, "Message to %s", Name);
    AddEntry(LINE_MESSAGE_TO, Text);
    int Channel = 0;
    if (GetOwnPrivateChannel(&Channel)) {
        // In the player's own private channel the speaker is already a guest and can be excluded;
        // from any other buffer the same person can be invited.
        if (IsOwnPrivateChannel(Buffer))
            AddEntry(LINE_EXCLUDE_PRIVATE_CHAT, "Exclude from private chat");
        else
            AddEntry(LINE_INVITE_PRIVATE_CHAT, "Invite to private chat");
    }
    if (!GetBuddyList().isBuddy(Name)) AddEntry(LINE_ADD_VIP, "Add to VIP list");
    // The wording is fixed when the menu opens, but both wordings send the same event, and
    // ToggleIgnore works from the state at the time of the click.
    FormatBounded(Text, CONSOLE_CONTEXT_MENU_ENTRY_SIZE, IsIgnored(0, Name) ? "Unignore %s" : "Ignore %s", Name);
    AddEntry(LINE_IGNORE, Text);
    SeparatorPending = true;
}

// Splits the events into those that need just the window and those that need the line. The second
// group runs only if the line number still leads to a text line.
void CConsoleContextMenu::handleEvent(int Event) try {
    switch (Event) {
        case LINE_COPY:
            // The selection may have been dropped since "Copy" was offered, and then the clipboard
            // keeps its content.
            if (const char* Selected = TextWindow->getSelectedText(); Selected != nullptr)
                SetCheckedClipboardText(Selected);
            return;
        case LINE_SELECT_ALL:
            TextWindow->selectAll();
            return;
        default:
            break;
    }
    // The line may have gone from the window since the menu opened.
    CTextLine* Line = TextWindow->getTextLine(LineNumber);
    if (Line == nullptr) return;
    const char* Name = Line->getSpeaker();
    switch (Event) {
        case LINE_ADD_VIP:
            SendAddBuddy(Name);
            break;
        case LINE_INVITE_PRIVATE_CHAT:
        case LINE_EXCLUDE_PRIVATE_CHAT: {
            // Stays negative if the player no longer has a private channel; neither message is
            // sent then.
            int Channel = -1;
            GetOwnPrivateChannel(&Channel);
            if (Channel < 0) break;
            if (Event == LINE_INVITE_PRIVATE_CHAT)
                SendInviteToChannel(Name, Channel);
            else
                SendExcludeFromChannel(Name, Channel);
            break;
        }
        case LINE_REPORT_NAME:
            // Tested again because the line was looked up anew by its number and must itself allow
            // the report.
            if (Line->hasMark(NAME_REPORT_MARK)) {
                auto Context = std::make_unique<TReportContext>();
                Context->setName(Name, false);
                PostReport(std::move(Context));
            }
            break;
        case LINE_REPORT_STATEMENT:
            if (Line->hasMark(STATEMENT_REPORT_MARK)) {
                auto Context = std::make_unique<TReportContext>();
                // A statement report names the statement by its ID and adds speaker and text,
                // where a name report carries the name alone.
                Context->setStatement(Line->getStatementID(), Name, Line->getText());
                PostReport(std::move(Context));
            }
            break;
        case LINE_REPORT_MESSAGE: {
            auto Record = std::make_unique<TReportMessageData>();
            Record->Speaker = Name;
            Record->Text = Line->getText();
            PostControlMessage(REPORTING, 0, Record.release());  // the message owns the record
            break;
        }
        case LINE_MESSAGE_TO:
            SendOpenPrivateChannel(Name);
            break;
        case LINE_IGNORE:
            ToggleIgnore(Name);
            break;
        case LINE_COPY_NAME:
            SetCheckedClipboardText(Name);
            break;
        case LINE_COPY_MESSAGE:
            CopyMessage(*Line);
            break;
        case LINE_THANK_YOU:
            ThankFor(*Line);
            break;
        default:
            break;
    }
}
PASS_ON(Event)
