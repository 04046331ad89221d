/*
 * Implements three engine interfaces with methods that count calls or append their arguments to
 * public fields, which a test reads afterwards; other public fields, set beforehand, choose the
 * answers. Connector commands go further: after being recorded they change the component itself
 * through InstHandle, unless switched off. Components and states are kept as plain pointers that
 * the fakes neither own nor free, so a recorded pointer may be followed only while its object
 * lives.
 */
#pragma once
// Doubles of what the engine talks to: the schematic window, a load progress counter and the
// plug-in object, each recording what reached it. The window runs connector commands through the
// editor's component handle when asked to.
#include <functional>
#include <utility>
#include <vector>

#include "components/frontpanel/EditEndNotification.h"
#include "platform/MidiMessage.h"
#include "core/ILoadProgress.h"
#include "core/CInst.h"
#include "core/ISchematicWindow.h"
#include "editor/InstHandle.h"
#include "core/IVstPlugin.h"

class FakeSchematicWindow : public ISchematicWindow {
public:
    // One RecordStateChange call; the component arrives by reference and is kept by address, so
    // tests can compare it with their own object.
    struct StateChange {
        CInst* component;
        CStateData* before;
    };

    bool IsVisible() override { return visible; }
    void RedrawNow() override { ++redraws; }
    void RedrawComponent(CInst* component) override { componentRedraws.push_back(component); }
    void RedrawComponentRect(CInst* component, const RECT& rectangle) override {
        rectangleRedraws.push_back({component, rectangle});
    }
    void PaintComponentDirect(CInst* component, bool flag) override { directPaints.push_back({component, flag}); }
    void RefreshNavStrip(bool currentOnly) override { navigatorRefreshes.push_back(currentOnly); }
    void TakeFocus() override { ++focusTaken; }
    void CaptureMouse() override { ++mouseCaptures; }
    void RecordStateChange(CInst& component, CStateData* before) override {
        stateChanges.push_back({&component, before});
    }
    void ReleaseMouse() override { ++mouseReleases; }
    void ApplyConnectorCommand(CInst& component, int connector, const CString& command) override {
        // Recorded before the switch is tested, so a test that turns applyConnectorCommands off
        // still sees the command.
        connectorCommands.push_back({&component, connector, command});
        if (!applyConnectorCommands) return;
        InstHandle handle(&component);
        // The side is settled once, before the insert or delete below changes the component's
        // connectors.
        const bool input = handle.IsInputNumber(connector);
        // Find gives the position of the text or -1, so the word may stand anywhere in the
        // command, position 0 included. A command with both words counts as an add, and one with
        // neither is only recorded.
        if (command.Find("*Add") >= 0) {
            if (input) handle.InsertInputConnector(connector);
            else handle.InsertOutputConnector(connector);
        } else if (command.Find("*Delete") >= 0) {
            if (input) handle.DeleteInputConnector(connector);
            else handle.DeleteOutputConnector(connector);
        }
    }

    void NotifyEmbeddedEditEnd(EmbeddedEditNotification& record) override {
        // Calling an empty std::function throws, hence the test. The record is passed on by
        // reference, so the handler can write its answer into the sender's own record.
        if (onEmbeddedEdit) onEmbeddedEdit(record);
    }

    // Edit boxes' edit ends (notification 99000), copied out of the sender's record.
    void NotifyEditEnd(EditEndNotification& record) override { editEnds.push_back(record); }
    std::vector<EditEndNotification> editEnds;

    // The window handle edit boxes open their controls in; none by default.
    HWND GetWindowHandle() override { return windowHandle; }
    HWND windowHandle = nullptr;

    // Answers embedded editors' edit ends; without it the records are dropped.
    std::function<void(EmbeddedEditNotification&)> onEmbeddedEdit;

    ISchematicControlParent* GetControlParent() override { return controlParent; }

    // The selection's window rectangle: selectionRect's answer when set, else selection.
    Gdiplus::RectF GetSelectionWindowRect(bool withLinks) override {
        // The query is noted whichever way it is answered, in call order.
        selectionQueries.push_back(withLinks);
        return selectionRect ? selectionRect(withLinks) : selection;
    }
    RECT GetClientRect() override { return clientRect; }
    void RedrawRect(const Gdiplus::Rect& rectangle) override { redrawnRects.push_back(rectangle); }

    // Set this when the answer must depend on withLinks; while it is empty, both kinds of query
    // get the same fixed rectangle.
    std::function<Gdiplus::RectF(bool withLinks)> selectionRect;
    Gdiplus::RectF selection;
    RECT clientRect{0, 0, 1000, 1000};
    std::vector<bool> selectionQueries;
    std::vector<Gdiplus::Rect> redrawnRects;

    bool visible = true;
    ISchematicControlParent* controlParent = nullptr;
    int redraws = 0;
    std::vector<CInst*> componentRedraws;
    std::vector<std::pair<CInst*, RECT>> rectangleRedraws;
    std::vector<std::pair<CInst*, bool>> directPaints;
    std::vector<bool> navigatorRefreshes;
    int focusTaken = 0;
    int mouseCaptures = 0;
    int mouseReleases = 0;
    std::vector<StateChange> stateChanges;
    struct ConnectorCommand {
        CInst* component;
        int connector;
        CString command;
    };
    std::vector<ConnectorCommand> connectorCommands;
    // On by default, so a command sent to the fake window really inserts or deletes a connector.
    bool applyConnectorCommands = true;
};

class FakeLoadProgress : public ILoadProgress {
public:
    bool IsCancelled() override { return cancelled; }
    void Step(bool pumpMessages) override {
        // Counts all steps, and pumpedSteps those among them that asked for messages: Step(true)
        // followed by Step(false) leaves steps at 2 and pumpedSteps at 1.
        ++steps;
        if (pumpMessages) ++pumpedSteps;
    }

    // Set by the test, also between steps; Step itself neither reads nor changes it.
    bool cancelled = false;
    int steps = 0;
    int pumpedSteps = 0;
};

class FakeVstPlugin : public IVstPlugin {
public:
    std::int32_t GetVersion() override { return version; }
    void MuteOutput() override { ++suspends; }
    void UnmuteOutput() override { ++resumes; }
    void UpdateDisplay() override { ++displayUpdates; }
    // Begins and ends share one list, so their order can be checked: a full gesture on parameter 3
    // leaves {3, true}, then {3, false}.
    void EditParameter(int parameter, bool begin) override { gestures.push_back({parameter, begin}); }
    void AutomateParameter(int parameter, float value) override { automation.push_back({parameter, value}); }
    void SetLatency(int samples) override { latency = samples; }
    void ResizeEditor(CInst* frontPanel) override { resized.push_back(frontPanel); }
    void SendMidi(const MidiMessage& message) override { sentMidi.push_back(message); }

    std::int32_t version = 0;
    int suspends = 0;
    int resumes = 0;
    int displayUpdates = 0;
    std::vector<std::pair<int, bool>> gestures;
    std::vector<std::pair<int, float>> automation;
    // Holds only the last value set; the start value -1 tells "never set" from a latency of 0.
    int latency = -1;
    std::vector<CInst*> resized;
    std::vector<MidiMessage> sentMidi;
};
