// The help menu's buttons: what each one posts, sends or opens, and that every one closes the menu.
#include "dialogs/help_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/player_aid_factories.h"
#include "net/client_messages.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// Catches what the menu sends to the server in Sent, while posted messages stay in the real
// control queue until queuedTypes() fetches them.
class HelpMenuTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        // The sender captures this, so TearDown has to remove it before the fixture is destroyed;
        // a later send would otherwise write into a dead object.
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        DialogScene::TearDown();
    }
    // Empties the queue and returns the types in the order they would be handled. For a message
    // box it also checks title and text on the way.
    std::vector<int> queuedTypes() {
        std::vector<int> Types;
        CMessageQueue& Queue = GetControlMessageQueue();
        while (Queue.size() > 0) {
            CMessageQueue::TMessageData Message = Queue.pop();
            Types.push_back(Message.Type);
            if (Message.Type == MESSAGE_BOX) {
                EXPECT_STREQ(Message.Data1.pointer<const char>(), "Reporting Rule Violations");
                EXPECT_NE(std::string(Message.Data2.pointer<const char>()).find("Select the appropriate \"Report\""),
                          std::string::npos);
            }
            // Has to come after the text checks, since Data1 and Data2 point to what is released
            // here.
            Message.freeData();
        }
        return Types;
    }
    std::vector<TMessage> Sent;
};

// Runs one fresh menu for each event. All three lists are compared every time, so a button that
// does something extra fails as well.
TEST_F(HelpMenuTest, EachButtonDoesItsWorkAndClosesTheMenu) {
    const struct {
        int Event;
        std::vector<int> Posted;
        std::vector<TMessage> Sent;
        std::vector<std::string> Opened;
    } Cases[] = {
        {CHelpMenu::EVENT_CLIENT_HELP, {START_HELP_LENS}, {}, {}},
        {CHelpMenu::EVENT_TUTORIAL_HINTS, {TUTORIAL_HINTS, HELP}, {}, {}},
        {CHelpMenu::EVENT_TUTOR_HELP, {}, {{152, 0x07, 0x00}}, {}},
        {CHelpMenu::EVENT_RULE_VIOLATIONS, {MESSAGE_BOX}, {}, {}},
        {CHelpMenu::EVENT_MANUAL, {}, {}, {"https://olvek.test/guides/?page=manual"}},
        {CHelpMenu::EVENT_FAQ, {}, {}, {"https://olvek.test/support/?page=faq"}},
        {CHelpMenu::EVENT_OK, {}, {}, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Event);
        // Sent and the opened addresses pile up across cases and are cleared by hand; the queue
        // needs no such step because queuedTypes() drained it.
        Sent.clear();
        OpenedAddresses.clear();
        // The previous case closed its menu and left the state at none, so without this line the
        // closing check below would pass by itself.
        SetActionState(ACTIONSTATE_DIALOG);
        std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createHelpDialog());
        EXPECT_STREQ(Dialog->getCaption(), "Help");
        EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Ok"});
        Dialog->getDialog()->handleEvent(Case.Event);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(queuedTypes(), Case.Posted);
        EXPECT_EQ(Sent, Case.Sent);
        EXPECT_EQ(OpenedAddresses, Case.Opened);
    }
    // An event number outside the table is an error and not ignored; no frame is needed to show
    // it.
    CHelpMenu Menu(nullptr);
    EXPECT_FAILS_WITH(Menu.handleEvent(99), "unknown event");
}
}  // namespace
