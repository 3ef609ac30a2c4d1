// The input handlers that the frame window calls with the pointer and the keys. They keep the action state of the
// mouse and route each event to the modal window, in its own coordinates, or down the main window's tree; keys
// meet the toolkit's shortcuts before the main window.
#pragma once
#include <memory>

#include "graphics/surface.h"
#include "gui/component.h"

class CGUIComposite;
class CStopwatch;

// The one open dialog, context menu or help-lens window; while it is set every key goes to it, and every mouse
// event too in the dialog and context-menu states.
extern std::unique_ptr<CGUIComponent> ModalWindow;
// Deletes the modal window and gives the console's input line the keyboard focus back.
void CloseModalWindow();
// Every deletion of the modal window goes through here, so that the dialogs forget what they kept behind it.
void RemoveModalWindow();
// Deletes the modal window (as RemoveModalWindow) and puts Window in its place.
void SetModalWindow(CGUIComponent* Window);  // takes ownership
// Takes the modal window out of its place without deleting it: it goes once the input event or pass running now
// has ended, so that a window may give up its place from inside its own handler.
void RetireModalWindow();
void DeleteRetiredWindows();
// Lays the modal window out again, which fits a dialog into the window, and centres it in a main window of the given
// size; a window larger than the main window starts at its edge on that axis, never beyond it.
void CentreModalWindow(int Width, int Height);

// Positions are client coordinates while windowed; Modifiers are the held modifier bits of the key codes.
void HandleKey(int Key);
// The held key was released, or the window lost the keyboard.
void ForgetLastKey();
void HandleMouseMove(int x, int y);
void HandleLeftButtonDown(int x, int y, int Modifiers);
void HandleLeftButtonDoubleClick(int x, int y, int Modifiers);
void HandleLeftButtonUp(int x, int y, int Modifiers);
// Only changes the action state: the release says what the press meant.
void HandleRightButtonDown(int x, int y, int Modifiers);
void HandleRightButtonUp(int x, int y, int Modifiers);
// Direction 1 away from the player, 2 towards; one call a whole notch.
void HandleMouseWheel(int x, int y, int Direction);
// Whether the window may close now: not while the game runs, where the player is asked how to leave instead.
bool HandleCloseRequest();
// Where the control layer last heard the pointer was.
void GetControlPointerPosition(int& x, int& y);
// The pointer shape for the action state: 5 while dragging, 4 while choosing a target, 6 in the help lens, else
// the shape the component under the pointer asked for.
int GetCursorKind();
// Starts a drag once the pointer moved more than 3 pixels in x or y from the press on an object.
void CheckDragStart(int x, int y);

// The last key given to HandleKey (0 once released) and whether it equals the key before it.
int GetHeldKey();
bool IsKeyRepeated();
// Restarted by every key; the game step repeats a held arrow key by it.
CStopwatch& GetKeyRepeatStopwatch();
// The tick of the last pointer move, 0 after a press, a release, the wheel or a key: no hover tooltip then.
int GetLastMoveTick();
// The tick of the last left press and the wheel code 6 of the long press, both 0 once the left button is up.
int GetLongPressTick();
int GetLongPressCode();

// What the routing asks of the layers above it: the help lens's window.
struct TInputRoutingHooks {
    // A new lens window with the help text of Context (never 0); the caller takes ownership.
    CGUIComponent* (*CreateHelpLensWindow)(int Context) = nullptr;
    // Places the lens window beside Area, the help rectangle in the main window's coordinates.
    void (*PlaceHelpLensWindow)(CGUIComponent* Window, const TRectangle& Area) = nullptr;
};
TInputRoutingHooks& InputRoutingHooks();

// Input that no modal window takes goes down the main window's tree; a test gives its own tree instead (null:
// the main window's again).
void SetInputTreeForTests(CGUIComposite* Tree);
// That tree: the test's when one is set, else the main window; null before the main window exists.
CGUIComposite* GetInputTree();
