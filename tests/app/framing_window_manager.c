/* A window manager of the tests' own that frames each window as a desktop's does, with a frame larger than what it
 * shows: GNOME's mutter keeps invisible borders for resizing around its visible frame and announces only the visible
 * part in _NET_FRAME_EXTENTS; a frame may also be announced not at all.
 *
 *   framing_window_manager LEFT TOP RIGHT BOTTOM [EXTENT_LEFT EXTENT_RIGHT EXTENT_TOP EXTENT_BOTTOM]
 *
 * The frame window stands LEFT, TOP, RIGHT and BOTTOM pixels beyond the client window on each side; the extents, in
 * _NET_FRAME_EXTENTS's order, are announced on the client window where given. A client's request for a place (before
 * its window is shown, and after) is the visible frame's place, as mutter takes it: the client window goes to that
 * corner plus the announced extents (the corner itself where none are announced), whatever invisible frame lies
 * around. Each move or resize is told to the client by a synthetic ConfigureNotify in root coordinates, as the
 * window-manager conventions ask. A client window withdrawn or destroyed leaves its frame. No focus, no stacking.
 *
 * It says "managing" on its standard output once it has the redirection; another manager on the display ends it with
 * exit code 1 and a message on the error stream. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

#define MOST_CLIENTS 64

struct TClient {
    xcb_window_t Client;
    xcb_window_t Frame;
    int x, y; /* the client window's corner on the root window */
    int Width, Height;
};

static struct TClient Clients[MOST_CLIENTS];
static int ClientCount = 0;
static int Left, Top, Right, Bottom;
static int Announced = 0;
static uint32_t Extents[4]; /* left, right, top, bottom */
static xcb_connection_t* Display;
static xcb_screen_t* Screen;

static struct TClient* ClientOf(xcb_window_t Window) {
    for (int Index = 0; Index < ClientCount; ++Index)
        if (Clients[Index].Client == Window) return &Clients[Index];
    return NULL;
}

static void Forget(struct TClient* Client) {
    xcb_destroy_window(Display, Client->Frame);
    *Client = Clients[--ClientCount];
}

static xcb_atom_t AtomNamed(const char* Name) {
    xcb_intern_atom_reply_t* Reply =
        xcb_intern_atom_reply(Display, xcb_intern_atom(Display, 0, (uint16_t)strlen(Name), Name), NULL);
    const xcb_atom_t Atom = Reply != NULL ? Reply->atom : XCB_ATOM_NONE;
    free(Reply);
    return Atom;
}

/* The client's place on the root window as a synthetic ConfigureNotify. */
static void TellPlace(const struct TClient* Client) {
    xcb_configure_notify_event_t Event;
    memset(&Event, 0, sizeof Event);
    Event.response_type = XCB_CONFIGURE_NOTIFY;
    Event.event = Client->Client;
    Event.window = Client->Client;
    Event.above_sibling = XCB_WINDOW_NONE;
    Event.x = (int16_t)Client->x;
    Event.y = (int16_t)Client->y;
    Event.width = (uint16_t)Client->Width;
    Event.height = (uint16_t)Client->Height;
    xcb_send_event(Display, 0, Client->Client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, (const char*)&Event);
}

/* The frame around the client's place and size; the client's size in it. */
static void PlaceFrame(const struct TClient* Client) {
    const uint32_t Frame[4] = {(uint32_t)(Client->x - Left), (uint32_t)(Client->y - Top),
                               (uint32_t)(Client->Width + Left + Right), (uint32_t)(Client->Height + Top + Bottom)};
    xcb_configure_window(Display, Client->Frame,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         Frame);
    const uint32_t Size[2] = {(uint32_t)Client->Width, (uint32_t)Client->Height};
    xcb_configure_window(Display, Client->Client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, Size);
    TellPlace(Client);
}

/* A window asked to be shown for the first time: the place it asked for is the visible frame's. */
static void Manage(xcb_window_t Window, xcb_atom_t FrameExtents) {
    xcb_get_geometry_reply_t* Geometry = xcb_get_geometry_reply(Display, xcb_get_geometry(Display, Window), NULL);
    if (Geometry == NULL || ClientCount == MOST_CLIENTS) {
        free(Geometry);
        xcb_map_window(Display, Window);
        return;
    }
    struct TClient* Client = &Clients[ClientCount++];
    Client->Client = Window;
    Client->x = Geometry->x + (Announced ? (int)Extents[0] : 0);
    Client->y = Geometry->y + (Announced ? (int)Extents[2] : 0);
    Client->Width = Geometry->width;
    Client->Height = Geometry->height;
    free(Geometry);
    Client->Frame = xcb_generate_id(Display);
    const uint32_t Attributes[2] = {Screen->black_pixel,
                                    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(Display, XCB_COPY_FROM_PARENT, Client->Frame, Screen->root, (int16_t)(Client->x - Left),
                      (int16_t)(Client->y - Top), (uint16_t)(Client->Width + Left + Right),
                      (uint16_t)(Client->Height + Top + Bottom), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, Attributes);
    if (Announced)
        xcb_change_property(Display, XCB_PROP_MODE_REPLACE, Window, FrameExtents, XCB_ATOM_CARDINAL, 32, 4, Extents);
    xcb_change_save_set(Display, XCB_SET_MODE_INSERT, Window);
    xcb_reparent_window(Display, Window, Client->Frame, (int16_t)Left, (int16_t)Top);
    xcb_map_window(Display, Window);
    xcb_map_window(Display, Client->Frame);
    TellPlace(Client);
}

static void Configure(const xcb_configure_request_event_t* Request) {
    struct TClient* Client = ClientOf(Request->window);
    if (Client == NULL) {
        uint32_t Values[7];
        int Count = 0;
        if (Request->value_mask & XCB_CONFIG_WINDOW_X) Values[Count++] = (uint32_t)Request->x;
        if (Request->value_mask & XCB_CONFIG_WINDOW_Y) Values[Count++] = (uint32_t)Request->y;
        if (Request->value_mask & XCB_CONFIG_WINDOW_WIDTH) Values[Count++] = Request->width;
        if (Request->value_mask & XCB_CONFIG_WINDOW_HEIGHT) Values[Count++] = Request->height;
        if (Request->value_mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) Values[Count++] = Request->border_width;
        if (Request->value_mask & XCB_CONFIG_WINDOW_SIBLING) Values[Count++] = Request->sibling;
        if (Request->value_mask & XCB_CONFIG_WINDOW_STACK_MODE) Values[Count++] = Request->stack_mode;
        xcb_configure_window(Display, Request->window, Request->value_mask, Values);
        return;
    }
    if (Request->value_mask & XCB_CONFIG_WINDOW_X) Client->x = Request->x + (Announced ? (int)Extents[0] : 0);
    if (Request->value_mask & XCB_CONFIG_WINDOW_Y) Client->y = Request->y + (Announced ? (int)Extents[2] : 0);
    if (Request->value_mask & XCB_CONFIG_WINDOW_WIDTH) Client->Width = Request->width;
    if (Request->value_mask & XCB_CONFIG_WINDOW_HEIGHT) Client->Height = Request->height;
    PlaceFrame(Client);
}

int main(int Count, char** Arguments) {
    if (Count != 5 && Count != 9) {
        fprintf(stderr,
                "usage: framing_window_manager LEFT TOP RIGHT BOTTOM [EXTENT_LEFT EXTENT_RIGHT EXTENT_TOP "
                "EXTENT_BOTTOM]\n");
        return 2;
    }
    Left = atoi(Arguments[1]);
    Top = atoi(Arguments[2]);
    Right = atoi(Arguments[3]);
    Bottom = atoi(Arguments[4]);
    Announced = Count == 9;
    for (int Index = 0; Announced && Index < 4; ++Index) Extents[Index] = (uint32_t)atoi(Arguments[5 + Index]);

    int ScreenNumber = 0;
    Display = xcb_connect(NULL, &ScreenNumber);
    if (xcb_connection_has_error(Display)) {
        fprintf(stderr, "framing_window_manager: cannot open the display \"%s\"\n",
                getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "");
        return 2;
    }
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Display));
    for (int Index = 0; Index < ScreenNumber && Screens.rem > 0; ++Index) xcb_screen_next(&Screens);
    Screen = Screens.data;
    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* Refused = xcb_request_check(
        Display, xcb_change_window_attributes_checked(Display, Screen->root, XCB_CW_EVENT_MASK, &Mask));
    if (Refused != NULL) {
        fprintf(stderr, "framing_window_manager: another window manager manages the display (X error %d)\n",
                Refused->error_code);
        free(Refused);
        return 1;
    }
    const xcb_atom_t FrameExtents = AtomNamed("_NET_FRAME_EXTENTS");
    puts("managing");
    fflush(stdout);

    xcb_generic_event_t* Event;
    while ((Event = xcb_wait_for_event(Display)) != NULL) {
        switch (Event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t Window = ((xcb_map_request_event_t*)Event)->window;
                if (ClientOf(Window) != NULL)
                    xcb_map_window(Display, Window);
                else
                    Manage(Window, FrameExtents);
                break;
            }
            case XCB_CONFIGURE_REQUEST:
                Configure((xcb_configure_request_event_t*)Event);
                break;
            case XCB_UNMAP_NOTIFY: {
                /* The client withdrew its window: back on the root window where it stood, without its frame. The
                 * frame's own unmap, and the synthetic word Xlib sends to the root window, are not the client's. */
                const xcb_unmap_notify_event_t* Unmap = (xcb_unmap_notify_event_t*)Event;
                struct TClient* Client = ClientOf(Unmap->window);
                if ((Event->response_type & 0x80) != 0 || Client == NULL || Unmap->event != Client->Frame) break;
                xcb_reparent_window(Display, Client->Client, Screen->root, (int16_t)Client->x, (int16_t)Client->y);
                xcb_change_save_set(Display, XCB_SET_MODE_DELETE, Client->Client);
                Forget(Client);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                struct TClient* Client = ClientOf(((xcb_destroy_notify_event_t*)Event)->window);
                if (Client != NULL) Forget(Client);
                break;
            }
            default:
                break;
        }
        free(Event);
        xcb_flush(Display);
    }
    xcb_disconnect(Display);
    return 0;
}
