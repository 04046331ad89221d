#pragma once
// What the dialog components share: the file filter and default extension as the file chooser
// takes them, the initial folder resolved against the schematic, the window that owns a dialog,
// and a user's choice applied as one undoable state change.
#include "core/CInst.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CConnectorIn;
class CConnectorOut;
class CStateData;

// Description and pattern pairs, each followed by "|": ".wav" gives "*.wav|*.wav|", "Sounds|wav"
// gives "Sounds|*.wav|"; a description without a pattern ends the filter there.
CString NormaliseFileFilter(const CString& text);
// The first pattern of a normalised filter that names one extension ("*.wav;*.aif" gives "wav");
// "" when none does.
CString DefaultExtensionOfFilter(const CString& filter);
// "*.wav" and ".wav" both give "wav".
CString TrimExtensionLead(const CString& extension);

// Pulled only from a linked input; false (and text unchanged) when the input has no link.
bool PullLinkedString(CConnectorIn* input, TriggerId id, CString& text);
// The folder a chooser opens in: the linked input's text, a relative one made absolute against
// the schematic folder, the schematic folder when a linked input names no folder. Without an
// engine the text as it came.
CString ResolveInitialFolder(CInst& component, CConnectorIn* input, TriggerId id);

// The engine's schematic window, the owner of the component's dialogs; null without one.
HWND DialogOwner(CInst& component);
// The choice goes in through SetStateData; with a schematic window the state before is recorded
// as one undoable change.
void ApplyDialogChoice(CInst& component, CStateData& chosen);
// A file or folder chooser closed: a choice is applied as above and output done follows; without
// one (Cancel) output cancelled; each with a fresh id; then the window is repainted.
void FinishPathChoice(CInst& component, CStateData* chosen, CConnectorOut* done, CConnectorOut* cancelled);
// Repaints the whole schematic window at once.
void RedrawSchematicWindow(CInst& component);
