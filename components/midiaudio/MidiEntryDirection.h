#pragma once
// The engine's MIDI entries of one direction, as the device components reach them: the shared
// bases of the list, tick-list and single-entry components take one of these two as a parameter.
#include <vector>

#include "core/CSynth.h"
#include "core/SynthListeners.h"

struct MidiInputEntries {
    using Listener = IMidiInputListener;
    static int Count(const CSynth& synth) { return synth.GetMidiInputCount(); }
    static void Names(const CSynth& synth, std::vector<CString>& names) { synth.GetMidiInputNames(names); }
    static bool IsFree(const CSynth& synth, int entry) { return synth.IsMidiInputFree(entry); }
    static bool Attach(CSynth& synth, int entry, Listener* listener) {
        return synth.AttachMidiInputListener(entry, listener);
    }
    static bool Detach(CSynth& synth, int entry, Listener* listener) {
        return synth.DetachMidiInputListener(entry, listener);
    }
    static void DetachAll(CSynth& synth, Listener* listener) { synth.DetachMidiInputListenerAll(listener); }
    static void Register(CSynth& synth, Listener* listener) { synth.AddMidiInputListener(listener); }
    static void Unregister(CSynth& synth, Listener* listener) { synth.RemoveMidiInputListener(listener); }
};

struct MidiOutputEntries {
    using Listener = IMidiOutputListener;
    static int Count(const CSynth& synth) { return synth.GetMidiOutputCount(); }
    static void Names(const CSynth& synth, std::vector<CString>& names) { synth.GetMidiOutputNames(names); }
    static bool IsFree(const CSynth& synth, int entry) { return synth.IsMidiOutputFree(entry); }
    static bool Attach(CSynth& synth, int entry, Listener* listener) {
        return synth.AttachMidiOutputListener(entry, listener);
    }
    static bool Detach(CSynth& synth, int entry, Listener* listener) {
        return synth.DetachMidiOutputListener(entry, listener);
    }
    static void DetachAll(CSynth& synth, Listener* listener) { synth.DetachMidiOutputListenerAll(listener); }
    static void Register(CSynth& synth, Listener* listener) { synth.AddMidiOutputListener(listener); }
    static void Unregister(CSynth& synth, Listener* listener) { synth.RemoveMidiOutputListener(listener); }
};
