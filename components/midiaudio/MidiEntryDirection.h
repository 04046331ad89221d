/*
 * Gives MIDI inputs and outputs the same set of static functions, so that a template can be
 * written once and told its direction by a type. Neither struct holds state: each call goes
 * straight to the engine passed in, to synth.Midi() for entries and to synth.Listeners() for
 * registration. A function added to one struct is needed in the other too, under the same name and
 * with a matching signature, or templates that use it compile for one direction only.
 */
#pragma once
// The engine's MIDI entries of one direction, as the device components reach them: the shared
// bases of the list, tick-list and single-entry components take one of these two as a parameter.
#include <vector>

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"

struct MidiInputEntries {
    using Listener = IMidiInputListener;
    static int Count(IComponentEngine& synth) { return synth.Midi().GetMidiInputCount(); }
    static void Names(IComponentEngine& synth, std::vector<CString>& names) { synth.Midi().GetMidiInputNames(names); }
    static bool IsFree(IComponentEngine& synth, int entry) { return synth.Midi().IsMidiInputFree(entry); }
    // The engine's answer is handed back unchanged, so the caller must look at it to learn whether
    // the listener was attached.
    static bool Attach(IComponentEngine& synth, int entry, Listener* listener) {
        return synth.Midi().AttachMidiInputListener(entry, listener);
    }
    static bool Detach(IComponentEngine& synth, int entry, Listener* listener) {
        return synth.Midi().DetachMidiInputListener(entry, listener);
    }
    static void DetachAll(IComponentEngine& synth, Listener* listener) { synth.Midi().DetachMidiInputListenerAll(listener); }
    // Takes no entry number: this goes to the listener registry, while Attach and Detach name one
    // entry in synth.Midi().
    static void Register(IComponentEngine& synth, Listener* listener) { synth.Listeners().AddMidiInputListener(listener); }
    static void Unregister(IComponentEngine& synth, Listener* listener) { synth.Listeners().RemoveMidiInputListener(listener); }
};

// The output counterpart; Listener is a different interface here, so an input listener does not
// compile in its place unless it implements both.
struct MidiOutputEntries {
    using Listener = IMidiOutputListener;
    static int Count(IComponentEngine& synth) { return synth.Midi().GetMidiOutputCount(); }
    static void Names(IComponentEngine& synth, std::vector<CString>& names) { synth.Midi().GetMidiOutputNames(names); }
    static bool IsFree(IComponentEngine& synth, int entry) { return synth.Midi().IsMidiOutputFree(entry); }
    static bool Attach(IComponentEngine& synth, int entry, Listener* listener) {
        return synth.Midi().AttachMidiOutputListener(entry, listener);
    }
    static bool Detach(IComponentEngine& synth, int entry, Listener* listener) {
        return synth.Midi().DetachMidiOutputListener(entry, listener);
    }
    static void DetachAll(IComponentEngine& synth, Listener* listener) { synth.Midi().DetachMidiOutputListenerAll(listener); }
    static void Register(IComponentEngine& synth, Listener* listener) { synth.Listeners().AddMidiOutputListener(listener); }
    static void Unregister(IComponentEngine& synth, Listener* listener) { synth.Listeners().RemoveMidiOutputListener(listener); }
};
