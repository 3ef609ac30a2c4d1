// Invites the player to the server's survey: "Yes" opens the survey page with the player's token, "No" ends the
// invitations for this survey and "Ask later" brings the question back at a later login.
#pragma once
#include <cstdint>
#include <string>

#include "gui/composite.h"

struct TSurveyInvitation;
class CGUIModalDialog;

class CSurveyInvitationDialog : public CGUIComposite {
public:
    using TOpenFunction = void (*)(const char* Address);
    CSurveyInvitationDialog(const TSurveyInvitation& Invitation, TOpenFunction _OpenURL);
    // Closed without an answer, a first invitation comes back later.
    ~CSurveyInvitationDialog() override;

    // Enter says yes; Escape says no, or on a first invitation "ask later".
    void handleKey(int Key) override;
    // 12 yes, 13 no, 1000 ask later; every event closes.
    void handleEvent(int Event) override;

    std::string buildSurveyURL() const;

private:
    std::uint32_t SurveyID = 0;
    std::string Token;
    TOpenFunction OpenURL = nullptr;
    bool Answered = false;
};

// The invitation's full text with its end date in local time.
std::string SurveyInvitationText(const TSurveyInvitation& Invitation);

// Takes ownership of the invitation, never null.
CGUIModalDialog* CreateSurveyInvitationDialog(TSurveyInvitation* Invitation,
                                              CSurveyInvitationDialog::TOpenFunction OpenURL);
