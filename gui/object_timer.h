// Countdown timers that windows use for waiting and counting, and the pool through which the control layer's
// 100 ms tick drives them.
#pragma once
#include <cstdint>

#include "foundation/container.h"
#include "gui/event_target.h"

class CGUIComponent;

class CObjectTimer {
public:
    // A timer of Ticks times 100 ms. 0 ticks: never registered, sends nothing. Negative: never counts down and
    // sends its event on every pool tick until it is deleted.
    CObjectTimer(int Ticks, CGUIComponent* Receiver, int Event);
    CObjectTimer(const CObjectTimer&) = delete;
    CObjectTimer& operator=(const CObjectTimer&) = delete;
    virtual ~CObjectTimer();

    // Charges Elapsed milliseconds and sends the event, on the tick that runs the timer out too.
    void tick(int Elapsed);
    // True unless the timer is running with time left; already true while the last tick's event is sent.
    bool isExpired() const { return !(Running && Remaining != 0); }
    void unregister();

    int Remaining = 0;  // milliseconds left, never below 0
    bool Running = false;
    CGUIEventTarget Target;
};

// The pool: null slots are free. It never shrinks, and it is never destroyed: a window that owns a timer may be
// destroyed among the statics at the process's end (after a fatal error ends it), when the pool would be gone.
extern TDynamicArray<CObjectTimer*>& ObjectTimers;
// The time of the previous TickObjectTimers, set on its first call.
extern std::int64_t LastTickTime;

// Puts the timer into the first free slot.
void RegisterObjectTimer(CObjectTimer* Timer);  // the pool does not own it
// Charges every running timer the real time since the previous call; the control layer calls it on every tick.
// Answers whether any timer ran.
bool TickObjectTimers();
