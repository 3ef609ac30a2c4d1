/*
 * Asks the survey question, stores the answer as the survey state and, on yes, opens the survey
 * page. The factory copies the invitation into a body, frames it and points the frame's buttons at
 * the body, so buttons and keys both end in handleEvent. That method records the state, marks the
 * body as answered and resets the action state. The global SurveyState selects the button set and
 * the meaning of Escape. A body destroyed before it gets an event leaves its mark through the
 * destructor instead.
 */
#include "dialogs/survey_invitation_dialog.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/web_host.h"
#include "graphics/text_style.h"
#include "gui/wrapping_text.h"
#include "net/login_handlers.h"
#include "platform/key_codes.h"

namespace {
constexpr TTextStyle SURVEY_INVITATION_TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr int SURVEY_INVITATION_TEXT_WIDTH = 400, SURVEY_INVITATION_TEXT_HEIGHT = 175;
constexpr int DATE_SIZE = 64;
constexpr int YES_BUTTON_UP = 23, YES_BUTTON_DOWN = 24;
enum : int { SURVEY_INVITATION_EVENT_YES = 12, SURVEY_INVITATION_EVENT_NO = 13, EVENT_ASK_LATER = 1000 };

// The configuration keeps the state with the survey it belongs to.
void SetSurveyState(int State) {
    SurveyState = State;
    // The identifier comes from the global LastSurveyID, not from the dialog's own SurveyID, so
    // LastSurveyID must already name the shown survey when the answer arrives.
    Preferences.SurveyIdentifier = static_cast<int>(LastSurveyID);
    Preferences.SurveyState = State;
}

// Everything but the unreserved characters as %XX, so a token never changes the address around it.
std::string PercentEncoded(const std::string& Text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string Encoded;
    for (const char Character : Text) {
        // Where char is signed, a byte such as 0xE4 would be negative and its shifted value a
        // negative index into HEX.
        const auto Byte = static_cast<unsigned char>(Character);
        const bool Unreserved = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') ||
                                (Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.' || Byte == '_' ||
                                Byte == '~';
        if (Unreserved) {
            Encoded += Character;
        } else {
            Encoded += '%';
            // High half first: a slash is 0x2F, so HEX[2] and HEX[15] give %2F.
            Encoded += HEX[Byte >> 4];
            Encoded += HEX[Byte & 15];
        }
    }
    return Encoded;
}
}  // namespace

std::string SurveyInvitationText(const TSurveyInvitation& Invitation) {
    const std::time_t End = static_cast<std::time_t>(Invitation.EndDate);
    std::tm Local{};
    char Date[DATE_SIZE] = {};
    // strftime returns 0 when the result does not fit and then leaves the buffer undefined, so it
    // is cut to an empty string; the sentence then stands without a date.
    if (localtime_r(&End, &Local) == nullptr || std::strftime(Date, sizeof(Date), "%B %d, %Y", &Local) == 0)
        Date[0] = '\0';
    return Invitation.Text +
           "\n\nIf you want to take the survey later, you can access it via your account page until " + Date +
           ".\n\nDo you want to take this survey right now?";
}

// Token and SurveyID are copied because the factory frees the invitation as soon as it returns,
// while the address is built only when the player says yes.
CSurveyInvitationDialog::CSurveyInvitationDialog(const TSurveyInvitation& Invitation, TOpenFunction _OpenURL)
    : SurveyID(Invitation.SurveyID), Token(Invitation.Token), OpenURL(_OpenURL) {
    const std::string Text = SurveyInvitationText(Invitation);
    auto* Rectangle = new CGUIWrappingTextRectangle(Text.c_str(), SURVEY_INVITATION_TEXT_STYLE,
                                                    SURVEY_INVITATION_TEXT_WIDTH, SURVEY_INVITATION_TEXT_HEIGHT);
    appendChild(Rectangle);  // takes ownership
    // The limits are upper bounds: a text that measures 300 by 90 gives a body of just that size,
    // a longer one stops at 400 by 175.
    setSize(std::min(Rectangle->getWidth(), SURVEY_INVITATION_TEXT_WIDTH),
            std::min(Rectangle->getHeight(), SURVEY_INVITATION_TEXT_HEIGHT));
}

CSurveyInvitationDialog::~CSurveyInvitationDialog() {
    // An invitation shown in any other state keeps that state when it vanishes unanswered.
    if (!Answered && SurveyState == SURVEY_NOT_ANSWERED) SetSurveyState(SURVEY_POSTPONED);
}

std::string CSurveyInvitationDialog::buildSurveyURL() const {
    return std::string("https://") + GetSurveyHost() + "/index.php/survey/index/sid/" + std::to_string(SurveyID) +
           "/lang-en?token=" + PercentEncoded(Token);
}

void CSurveyInvitationDialog::handleKey(int Key) {
    // Escape mirrors the frame's cancel button, but reads SurveyState at the key press, whereas
    // the buttons were chosen at creation.
    if (Key == KEY_ENTER)
        handleEvent(SURVEY_INVITATION_EVENT_YES);
    else if (Key == KEY_ESCAPE)
        handleEvent(SurveyState != SURVEY_NOT_ANSWERED ? SURVEY_INVITATION_EVENT_NO : EVENT_ASK_LATER);
}

void CSurveyInvitationDialog::handleEvent(int Event) {
    if (Event == SURVEY_INVITATION_EVENT_YES) {
        // Stored before the page opens, so the survey counts as answered even when OpenURL is
        // null.
        SetSurveyState(SURVEY_ANSWERED);
        if (OpenURL != nullptr) OpenURL(buildSurveyURL().c_str());
    } else if (Event == SURVEY_INVITATION_EVENT_NO) {
        SetSurveyState(SURVEY_ANSWERED);
    } else if (Event == EVENT_ASK_LATER) {
        SetSurveyState(SURVEY_POSTPONED);
    }
    // An event that matches no branch leaves SurveyState alone, yet still counts as an answer, so
    // the destructor will not postpone the survey.
    Answered = true;
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* CreateSurveyInvitationDialog(TSurveyInvitation* Invitation,
                                              CSurveyInvitationDialog::TOpenFunction OpenURL) try {
    // Owned before the check and the construction, so the invitation is freed on return and on an
    // exception alike.
    const std::unique_ptr<TSurveyInvitation> Owned(Invitation);
    CHECK_AS(Owned != nullptr, "Invitation!=NULL");
    auto Body = std::make_unique<CSurveyInvitationDialog>(*Owned, OpenURL);
    // Fetched before the move, which leaves Body null; the buttons need the address.
    CSurveyInvitationDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Survey Invitation", std::move(Body));
    if (SurveyState == SURVEY_NOT_ANSWERED) {
        Dialog->setThirdButton("Yes", YES_BUTTON_UP, YES_BUTTON_DOWN, Receiver, SURVEY_INVITATION_EVENT_YES);
        Dialog->setOkButton("No", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, SURVEY_INVITATION_EVENT_NO);
        Dialog->setCancelButton("Ask later", Receiver, EVENT_ASK_LATER);
    } else {
        Dialog->setOkButton("Yes", YES_BUTTON_UP, YES_BUTTON_DOWN, Receiver, SURVEY_INVITATION_EVENT_YES);
        Dialog->setCancelButton("No", Receiver, SURVEY_INVITATION_EVENT_NO);
    }
    return Dialog.release();
}
PASS_ON()
