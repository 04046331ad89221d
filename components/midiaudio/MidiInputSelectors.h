#pragma once
// The MIDI input selectors of this library, as the engine's assembly installs them.
class IMidiInputSelectors;

IMidiInputSelectors& TickListMidiInputSelectors();
