// The signals by which the system, the desktop's logout or a terminal asks the program to end: SIGTERM, SIGHUP and
// SIGINT. While a TTerminationSignals lives they only note the request, which the main loop and the waits of the
// program's end read.
#pragma once

class TTerminationSignals {
public:
    // Installs the handlers, over each signal that is not ignored, and tells SDL to install none of its own: SDL
    // would turn the signals into its quit event, which cannot be told from the window's close.
    TTerminationSignals();
    // Puts back what the signals did before.
    ~TTerminationSignals();
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;
};

// Whether a signal came since the last call; false while no TTerminationSignals lives.
bool TakeTerminationRequest();
// Whether a signal came that no TakeTerminationRequest has taken yet, leaving it for the main loop: for the steps of
// the start, which stop early on it.
bool TerminationRequested();
// Whether a signal came at all while the TTerminationSignals lives, taken or not: the program is ending on the
// system's word, and nothing may wait on the player any more (the desktop's logout waits for the program).
bool EndingOnTerminationSignal();
// A descriptor that becomes readable when a signal comes, for waits that must end on it; -1 while no
// TTerminationSignals lives. Reading from it is left to TakeTerminationRequest and to the next call.
int TerminationDescriptor();
// For a wait that found TerminationDescriptor readable: whether a request is pending (left for the main loop). A byte
// left by a request already taken (its handler wrote it after the taking emptied the descriptor) is read away, so that
// it ends no wait.
bool TerminationWakeIsARequest();
// For a watch of the program's end on a thread of its own: waits until a termination signal has come while a
// TTerminationSignals lives (true, at once where one came already), or until ReleaseTerminationNotice(true) (false).
bool WaitForTerminationNotice();
// Ends the waits of WaitForTerminationNotice (true), or lets them wait again (false).
void ReleaseTerminationNotice(bool Released);

// How a wait for a descriptor ended.
enum class EDescriptorWait {
    READY,        // it is ready as asked, or its peer hung up (a read or write then tells)
    OVERDUE,      // the bound passed first
    TERMINATION,  // a termination signal came first, left for the main loop
    FAILED,       // the descriptor cannot be waited on
};
// What a wait waits for: something to read (or the peer's end), or room to write (a connection made).
enum class EDescriptorReadiness { READABLE, WRITABLE };
// The one way the program waits for a descriptor of something outside (a display server's connection, a child's
// pipe): at most BoundMilliseconds (0: a look that never waits; negative: no bound, for a wait only the player or a
// signal ends), and not past a termination signal while a TTerminationSignals lives. Something outside that never
// answers cannot hold the program beyond the bound, nor a signal's request to end. tools/check-descriptor-waits
// fails on a wait that goes around it.
// Past a signal only where SignalsEnd is false: for a watch that must look at something outside precisely because
// a signal has not ended the program (it is bounded all the same).
EDescriptorWait WaitForDescriptor(int Descriptor, EDescriptorReadiness Readiness, int BoundMilliseconds,
                                  bool SignalsEnd = true);
inline EDescriptorWait WaitForReadable(int Descriptor, int BoundMilliseconds) {
    return WaitForDescriptor(Descriptor, EDescriptorReadiness::READABLE, BoundMilliseconds);
}
