// How widgets, timers and key shortcuts report to their owners: a receiving component and the event number it
// chose for them.
#pragma once

class CGUIComponent;

class CGUIEventTarget {
public:
    CGUIEventTarget() = default;
    CGUIEventTarget(CGUIComponent* Receiver, int Event) : Receiver(Receiver), Event(Event) {}

    // Calls the receiver's handleEvent with Event; nothing without a receiver.
    void send() const;

    CGUIComponent* Receiver = nullptr;  // not owned; null: no receiver
    int Event = 0;
};
