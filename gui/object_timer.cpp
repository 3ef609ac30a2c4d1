#include "gui/object_timer.h"

#include <algorithm>
#include <climits>

#include "foundation/clock.h"
#include "foundation/error.h"

TDynamicArray<CObjectTimer*>& ObjectTimers = *new TDynamicArray<CObjectTimer*>(0, 0, 2, nullptr);
std::int64_t LastTickTime = 0;

namespace {
constexpr int MILLISECONDS_PER_TICK = 100;
bool Ticked = false;  // whether LastTickTime has been set

// Ticks in milliseconds, held at the ends of the int range: the clock ends the program before the longest runs out.
int TicksToMilliseconds(int Ticks) {
    return static_cast<int>(
        std::clamp(std::int64_t{Ticks} * MILLISECONDS_PER_TICK, std::int64_t{INT_MIN}, std::int64_t{INT_MAX}));
}

}  // namespace

CObjectTimer::CObjectTimer(int Ticks, CGUIComponent* Receiver, int Event)
    : Remaining(TicksToMilliseconds(Ticks)), Target(Receiver, Event) {
    if (Remaining == 0) return;
    RegisterObjectTimer(this);
    Running = true;
}

CObjectTimer::~CObjectTimer() {
    try {
        unregister();
    } catch (...) {
        // Reading the slots in range cannot fail; nothing may leave a destructor in any case.
    }
    Running = false;
}

void CObjectTimer::tick(int Elapsed) try {
    if (!Running) return;
    if (Remaining > 0) {
        Remaining -= Elapsed;
        if (Remaining < 0) Remaining = 0;
    }
    // Out of the pool before the last event goes: its receiver may delete the timer while handling it.
    if (Remaining == 0) {
        unregister();
        Running = false;
    }
    Target.send();
}
PASS_ON(Elapsed)

void CObjectTimer::unregister() {
    for (int i = ObjectTimers.low(); i <= ObjectTimers.high(); ++i) try {
            if (ObjectTimers.at(i) != this) continue;
            ObjectTimers.at(i) = nullptr;
            return;
        }
    PASS_ON(i)
}

void RegisterObjectTimer(CObjectTimer* Timer) try {
    CHECK_AS(Timer != nullptr, "Timer!=NULL");
    for (int i = 0;; ++i)
        if (ObjectTimers.at(i) == nullptr) {
            ObjectTimers.at(i) = Timer;
            return;
        }
}
PASS_ON()

bool TickObjectTimers() {
    if (!Ticked) {
        LastTickTime = GetMilliseconds();
        Ticked = true;
    }
    const std::int64_t Now = GetMilliseconds();
    const int Elapsed = static_cast<int>(Now - LastTickTime);
    LastTickTime = Now;
    bool Ran = false;
    // The slot and the upper bound are read afresh: an event handler may register or delete timers.
    for (int i = ObjectTimers.low(); i <= ObjectTimers.high(); ++i) try {
            CObjectTimer* Timer = ObjectTimers.at(i);
            if (Timer == nullptr || Timer->isExpired()) continue;
            Timer->tick(Elapsed);
            Ran = true;
        }
    PASS_ON(i)
    return Ran;
}
