/* A window manager of the tests' own that can stop showing windows, as a manager that is frozen, busy or lost in its
 * own start does: it takes the redirection of the root window's children, and maps the windows whose map it is asked
 * for while it is willing. SIGUSR1 makes it unwilling: from then on it leaves each map request unanswered, and says
 * so. SIGUSR2 makes it willing again (for the windows asked for from then on). A request to configure a window is
 * done as asked. No frame, no reparenting, no focus.
 *
 * It tells its state on its standard output, a line each, so that a test waits on the state and not on time:
 *   "managing" once it has the redirection,
 *   "unwilling" and "willing" once it has taken the signal,
 *   "ignored map request 0x..." for each map request it leaves unanswered.
 * Another manager on the display ends it with exit code 1 and a message on the error stream. */
#define _GNU_SOURCE /* pipe2 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

/* The signals reach the loop through a pipe, which the loop's poll reads with the display's descriptor: a signal
 * that comes between two waits is not lost. */
static int SignalPipe[2] = {-1, -1};

static void NoteSignal(int Signal) {
    const int Kept = errno;
    const char Byte = Signal == SIGUSR1 ? 'u' : 'w';
    if (write(SignalPipe[1], &Byte, 1) < 0) {
        /* The pipe is full of earlier signals: the loop reads them all anyway. */
    }
    errno = Kept;
}

static void Say(const char* Line) {
    fputs(Line, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void ConfigureAsAsked(xcb_connection_t* Display, const xcb_configure_request_event_t* Request) {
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
}

int main(void) {
    if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("stalling_window_manager: pipe2");
        return 2;
    }
    struct sigaction Action;
    memset(&Action, 0, sizeof Action);
    Action.sa_handler = NoteSignal;
    Action.sa_flags = SA_RESTART;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGUSR1, &Action, NULL);
    sigaction(SIGUSR2, &Action, NULL);

    int ScreenNumber = 0;
    xcb_connection_t* Display = xcb_connect(NULL, &ScreenNumber);
    if (xcb_connection_has_error(Display)) {
        fprintf(stderr, "stalling_window_manager: cannot open the display \"%s\"\n",
                getenv("DISPLAY") != NULL ? getenv("DISPLAY") : "");
        return 2;
    }
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Display));
    for (int Screen = 0; Screen < ScreenNumber && Screens.rem > 0; ++Screen) xcb_screen_next(&Screens);
    const xcb_window_t Root = Screens.data->root;

    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* Refused =
        xcb_request_check(Display, xcb_change_window_attributes_checked(Display, Root, XCB_CW_EVENT_MASK, &Mask));
    if (Refused != NULL) {
        fprintf(stderr, "stalling_window_manager: another window manager manages the display (X error %d)\n",
                Refused->error_code);
        free(Refused);
        return 1;
    }
    Say("managing");

    int Willing = 1;
    struct pollfd Waits[2] = {{xcb_get_file_descriptor(Display), POLLIN, 0}, {SignalPipe[0], POLLIN, 0}};
    for (;;) {
        /* The signals first: a map request read after a signal's delivery is answered as the signal says. */
        char Bytes[64];
        ssize_t Read;
        while ((Read = read(SignalPipe[0], Bytes, sizeof Bytes)) > 0) {
            for (ssize_t At = 0; At < Read; ++At) {
                Willing = Bytes[At] == 'w';
                Say(Willing ? "willing" : "unwilling");
            }
        }
        xcb_generic_event_t* Event = xcb_poll_for_event(Display);
        if (Event == NULL) {
            if (xcb_connection_has_error(Display)) break;
            if (poll(Waits, 2, -1) < 0 && errno != EINTR) {
                perror("stalling_window_manager: poll");
                return 2;
            }
            continue;
        }
        switch (Event->response_type & 0x7f) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t Window = ((xcb_map_request_event_t*)Event)->window;
                if (Willing) {
                    xcb_map_window(Display, Window);
                } else {
                    printf("ignored map request 0x%x\n", (unsigned)Window);
                    fflush(stdout);
                }
                break;
            }
            case XCB_CONFIGURE_REQUEST:
                ConfigureAsAsked(Display, (xcb_configure_request_event_t*)Event);
                break;
            default:
                break;
        }
        free(Event);
        xcb_flush(Display);
    }
    xcb_disconnect(Display);
    return 0;
}
