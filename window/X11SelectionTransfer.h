#pragma once
// Reading a selection from its owner, as the X11 back end's drag and drop does: the conversion
// into a property of a window of ours, large data in INCR pieces. Only the transfer's events are
// taken from the queue while it waits; every other event stays queued for the event loop.
#include <X11/Xlib.h>

#include <vector>

// The owner's answer for one target, 8-bit data; false when the owner refuses, there is none, or
// it does not answer within waitMs (for INCR: between two pieces). The requestor must select
// PropertyChangeMask.
bool ReadSelection(Display* display, Window requestor, Atom selection, Atom target, Time time, int waitMs,
                   std::vector<unsigned char>& data);
