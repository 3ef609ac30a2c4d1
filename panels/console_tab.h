// One channel tab of the console: its caption on a skin, showing whether it is the current tab, has unread text or
// has just received some. It can be dragged along the row. Deleting it leaves the channel and closes its buffer.
#pragma once
#include <string>

#include "graphics/text_style.h"
#include "gui/component.h"
#include "gui/event_target.h"

class CTextBuffer;

class CConsoleTab : public CGUIElement {
public:
    // The buffer is the chat state's; the tab closes it when it goes.
    CConsoleTab(const char* _Caption, CTextBuffer* _TextBuffer, CGUIComponent* Receiver, int Event);
    ~CConsoleTab() override;

    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    // Unread and flash state from the buffer.
    void update() override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;
    void releaseCapture(CGUIComponent* Component) override;

    // Null changes nothing.
    void setCaption(const char* _Caption);
    // The whole trimmed caption, even when the tab shows it cut.
    const char* getCaption() const;
    // Either way the unread mark goes.
    void setActive(bool _Active);
    bool isActive() const { return Active; }
    bool isUnseen() const { return Unseen; }
    int getFlashUntil() const { return FlashUntil; }
    bool isAbbreviated() const { return Abbreviated; }
    const char* getShownCaption() const { return Caption.c_str(); }
    CTextBuffer* getTextBuffer() const { return TextBuffer; }
    // The style the caption is drawn in now.
    const TTextStyle& getCaptionStyle() const;

private:
    void leaveChannel();

    CTextBuffer* TextBuffer = nullptr;  // not owned; closed when the tab goes
    int LastLineCount = -1;
    std::string Caption;
    std::string FullCaption;
    bool Dragging = false;
    int PressX = 0;
    int PressY = 0;
    bool Active = false;
    bool Unseen = false;
    int FlashUntil = 0;  // a tick count; 0: not flashing
    CGUIEventTarget EventTarget;
    bool Abbreviated = false;
};
