// Every window whose size follows from what the server sends, in the demo world on engine 0, with the contents that
// have ended clients before: none, one character, the limits, many short words, one long word, only line feeds, a
// NUL first and the bytes 0x80 to 0xFF. Each window is opened through the message the network layer posts for it
// (or the store's signal), drawn, dragged into every corner, and the window made smaller or larger while it is open:
// no check fails, and the dialog stays inside the window.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/quest_log.h"
#include "chat/ingame_shop.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "tests/support/startup/store_session.h"
#include "tools/forge/demo_types.h"

namespace {
struct TContent {
    const char* Name;
    std::string Text;
};

std::vector<TContent> Contents() {
    std::string Words, HighBytes;
    for (int Word = 0; Word < 800; ++Word) Words += "word ";
    for (int Byte = 0x80; Byte <= 0xFF; ++Byte) HighBytes += static_cast<char>(Byte);
    return {
        {"empty", ""},
        {"one character", "x"},
        // Past every limit of a caption (99), a name (49) and a quest mission (199); each is cut to it.
        {"the limits", std::string(199, 'c')},
        {"many short words", Words},
        {"one long word", std::string(4000, 'w')},
        {"only line feeds", std::string(400, '\n')},
        {"NUL first", std::string("\0after the NUL", 14)},
        {"bytes 0x80 to 0xFF", HighBytes},
    };
}

char* OwnedText(const std::string& Text) {
    auto Copy = std::make_unique<char[]>(Text.size() + 1);
    Text.copy(Copy.get(), Text.size());
    Copy[Text.size()] = '\0';
    return Copy.release();
}

// A server question with Buttons buttons (the frame shows four at most), each captioned with the text, and three
// choices of it when the count is odd.
TServerDialogRecord* ServerDialog(const std::string& Text, int Buttons) {
    auto Record = std::make_unique<TServerDialogRecord>();
    Record->Id = 7;
    Record->Title = Text;
    Record->Text = Text;
    for (int Button = 0; Button < Buttons; ++Button)
        Record->Buttons.emplace_back(Button % 2 == 0 ? Text : "No", static_cast<std::uint8_t>(Button));
    if (Buttons % 2 == 1)
        for (int Choice = 0; Choice < 3; ++Choice) Record->Choices.emplace_back(Text, static_cast<std::uint8_t>(Choice));
    return Record.release();
}

// How a window is opened with a content: the message the network layer posts for it.
struct TWindow {
    std::string Name;
    std::function<void(const std::string& Text)> Open;
};

// Message boxes, the waiting list and the texts the server gives to read or edit.
std::vector<TWindow> TextWindows() {
    return {
        {"message box", [](const std::string& Text) { PostControlMessage(MESSAGE_BOX, "Sorry", OwnedText(Text)); }},
        {"message of the day",
         [](const std::string& Text) {
             SetMessageOfTheDay(("1\n" + Text).c_str());
             PostControlMessage(MESSAGE_OF_THE_DAY, 0, 0);
         }},
        {"login wait",
         [](const std::string& Text) {
             auto Record = std::make_unique<TWaitingListRecord>();
             Record->Seconds = 255;
             Record->Text = Text;
             PostControlMessage(LOGIN_WAIT, Record.release(), 0);
         }},
        {"book",
         [](const std::string& Text) {
             auto Request = std::make_unique<TTextRequest>();
             Request->TextID = 1;
             Request->ObjectType = DEMO_BOOK;
             Request->Author = Text.substr(0, 99);
             Request->Text = Text;
             Request->Date = Text.substr(0, 99);
             PostControlMessage(SHOW_TEXT, Request.release(), 0);
         }},
        {"letter to write",
         [](const std::string& Text) {
             auto Request = std::make_unique<TTextRequest>();
             Request->TextID = 2;
             Request->ObjectType = DEMO_LETTER;
             Request->MaxLength = 4000;
             Request->Text = Text;
             PostControlMessage(SHOW_TEXT, Request.release(), 0);
         }},
        {"list to edit",
         [](const std::string& Text) {
             auto Request = std::make_unique<TListRequest>();
             Request->ListID = 3;
             Request->Text = Text;
             PostControlMessage(EDIT_LIST, Request.release(), 0);
         }},
        {"survey invitation",
         [](const std::string& Text) {
             auto Invitation = std::make_unique<TSurveyInvitation>();
             Invitation->SurveyID = 4;
             Invitation->Text = Text;
             Invitation->Token = "token";
             PostControlMessage(SURVEY_INVITATION, Invitation.release(), 0);
         }},
    };
}

// The server's questions of 0 to 5 buttons, the quests and the outfits.
std::vector<TWindow> ChoiceWindows() {
    std::vector<TWindow> List = {
        {"outfit",
         [](const std::string& Text) {
             auto Choice = std::make_unique<TOutfitChoice>();
             Choice->OutfitType = DEMO_OUTFIT_CITIZEN;
             Choice->Outfits.push_back({DEMO_OUTFIT_CITIZEN, Text, 3});
             PostControlMessage(SELECT_OUTFIT, Choice.release(), 0);
         }},
        {"quest log",
         [](const std::string& Text) {
             ClearQuestLines();
             for (std::uint32_t Quest = 1; Quest <= 3; ++Quest) AddQuestLine(Quest, Text.c_str(), Quest == 2);
             PostControlMessage(QUEST_LOG, 0, 0);
         }},
        {"quest line",
         [](const std::string& Text) {
             ClearQuestFlags();
             for (int Mission = 0; Mission < 3; ++Mission) AddQuestFlag(Text.c_str(), Text.c_str());
             PostControlMessage(QUEST_LINE, 1, 0);
         }},
    };
    for (int Buttons = 0; Buttons <= 5; ++Buttons)
        List.push_back({"server dialog of " + std::to_string(Buttons) + " buttons", [Buttons](const std::string& Text) {
                            PostControlMessage(SERVER_MODAL_DIALOG, ServerDialog(Text, Buttons), 0);
                        }});
    return List;
}

// The store's messages, each as the store's handlers signal it while the store is open.
std::vector<TWindow> StoreMessages() {
    const auto Store = [] { return TIngameShopManager::getInstance(); };
    return {
        {"purchase failed", [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_FAILURE, Text); }},
        {"purchase information",
         [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_INFORMATION, Text); }},
        {"purchase completed", [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_SUCCESS, Text); }},
        {"transfer failed", [Store](const std::string& Text) { Store()->FailureMessageSignal(Text); }},
        {"transfer completed", [Store](const std::string& Text) { Store()->SuccessMessageSignal(Text); }},
    };
}

class TServerContentWindows : public TStoreSession {
protected:
    // The window opened with the content, drawn, dragged and resized while open; then closed.
    void shake(const TWindow& Window, const TContent& Content, bool StoreMessage) {
        SCOPED_TRACE(Window.Name + ", " + Content.Name);
        CGUIComponent* Before = ModalWindow.get();
        try {
            // As the frame readers hand a string over: up to its first NUL.
            Window.Open(Content.Text.c_str());
        } catch (const TMyException& Error) {
            FAIL() << Error.getMessage();
        }
        ASSERT_TRUE(Driver->waitUntil([&] { return ModalWindow != nullptr && ModalWindow.get() != Before; }, 50));
        ASSERT_TRUE(Driver->runPasses(1));
        dragAndResizeTheDialog();
        ASSERT_FALSE(HasFatalFailure());
        if (StoreMessage) {
            clickOn(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getOkButton());
            ASSERT_TRUE(Driver->waitUntil([] { return GetStoreSubDialogOwner() == nullptr && OpenStore() != nullptr; }));
            ASSERT_TRUE(dialogInsideTheWindow());
            return;
        }
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        ASSERT_TRUE(Driver->runPasses(1));
    }
};

TEST_F(TServerContentWindows, TheStoresMessagesStayInsideTheWindow) {
    startServerAndClient({"--store-link", "0"}, "engine 0");
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    openStoreByItsLink();
    ASSERT_FALSE(HasFatalFailure());
    for (const TWindow& Message : StoreMessages())
        for (const TContent& Content : Contents()) {
            shake(Message, Content, true);
            ASSERT_FALSE(HasFatalFailure());
        }
}

TEST_F(TServerContentWindows, MessageBoxesTheWaitingListAndTextsStayInsideTheWindow) {
    startServerAndClient({}, "engine 0");
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    for (const TWindow& Window : TextWindows())
        for (const TContent& Content : Contents()) {
            shake(Window, Content, false);
            ASSERT_FALSE(HasFatalFailure());
        }
}

TEST_F(TServerContentWindows, ServerQuestionsQuestsAndOutfitsStayInsideTheWindow) {
    startServerAndClient({}, "engine 0");
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    for (const TWindow& Window : ChoiceWindows())
        for (const TContent& Content : Contents()) {
            shake(Window, Content, false);
            ASSERT_FALSE(HasFatalFailure());
        }
}
}  // namespace
