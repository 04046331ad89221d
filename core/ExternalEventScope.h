#pragma once
// Marks the delivery of MIDI from outside the schematic (host or device) for its duration.
// Deliveries on several threads at once are counted: ExternalEventInProgress clears only when the
// last one ends. A device delivery also holds the preference "Navigator Updates" at 2 or more, so
// the redraws it causes skip the module navigator; the last device delivery puts the value back.
class ExternalEventScope {
public:
    explicit ExternalEventScope(bool holdNavigatorUpdates);
    ~ExternalEventScope();
    ExternalEventScope(const ExternalEventScope&) = delete;
    ExternalEventScope& operator=(const ExternalEventScope&) = delete;

private:
    bool m_holdsNavigatorUpdates;
};
