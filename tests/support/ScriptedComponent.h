#pragma once
// Test component for the connector and link protocol: answers pulls with values a test sets (or
// with a hook, to build loops), records the pushes and requests that reach it, and reaches its own
// connectors by index. Wire components with ConnectComponents; links made there belong to the
// module as in a schematic and die with the connectors.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/MouseMessage.h"
#include "support/RecordingComponent.h"
#include "support/TestModule.h"

class ScriptedComponent : public RecordingComponent {
public:
    struct Push {
        TriggerId id;
        WORD index;
    };

    // Type 14 names no type, so the component has no connectors but those a test adds.
    ScriptedComponent(CSynth* synth, CInstCustom* parent, std::int16_t typeId = 14)
        : RecordingComponent(typeId, synth, parent) {}

    CConnectorIn& In(int i) { return *m_inputs.at(i); }
    CConnectorOut& Out(int i) { return *m_outputs.at(i); }

    // --- Values
    float floatValue = 0;
    std::int32_t intValue = 0;
    bool boolValue = false;
    CString stringValue;
    std::vector<float>* floatArray = nullptr;
    std::vector<std::int32_t>* intArray = nullptr;
    std::vector<CString>* stringArray = nullptr;
    MemData* memValue = nullptr;
    // Drawing values, handed out as they are (the test owns them); the last scale a pen or font
    // pull asked for.
    const Gdiplus::ARGB* colourValue = nullptr;
    const Gdiplus::RectF* areaValue = nullptr;
    Gdiplus::Pen* penValue = nullptr;
    Gdiplus::Font* fontValue = nullptr;
    Gdiplus::StringFormat* formatValue = nullptr;
    Gdiplus::Bitmap* bitmapValue = nullptr;
    float lastZoom = 0;
    // Replace the plain answers, e.g. to pull through the component's own inputs.
    std::function<float(TriggerId, WORD)> onGetFloat;
    std::function<std::int32_t(TriggerId, WORD)> onGetInt;
    std::function<bool(TriggerId, WORD)> onGetBoolean;
    std::function<CString(TriggerId, WORD)> onGetString;
    std::function<std::vector<float>*(TriggerId, WORD)> onGetFloatArray;
    std::function<std::vector<CString>*(TriggerId, WORD)> onGetStringArray;
    int pulls = 0;

    float R2L_GetFloat(TriggerId id, WORD index) override {
        ++pulls;
        return onGetFloat ? onGetFloat(id, index) : floatValue;
    }
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override {
        ++pulls;
        return onGetInt ? onGetInt(id, index) : intValue;
    }
    bool R2L_GetBoolean(TriggerId id, WORD index) override {
        ++pulls;
        return onGetBoolean ? onGetBoolean(id, index) : boolValue;
    }
    CString R2L_GetString(TriggerId id, WORD index) override {
        ++pulls;
        return onGetString ? onGetString(id, index) : stringValue;
    }
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override {
        ++pulls;
        return onGetFloatArray ? onGetFloatArray(id, index) : floatArray;
    }
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId, WORD) override {
        ++pulls;
        return intArray;
    }
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override {
        ++pulls;
        return onGetStringArray ? onGetStringArray(id, index) : stringArray;
    }
    MemData* R2L_GetMem(TriggerId, WORD) override {
        ++pulls;
        return memValue;
    }
    const Gdiplus::ARGB* R2L_GetColor(TriggerId, WORD) override {
        ++pulls;
        return colourValue;
    }
    const Gdiplus::RectF* R2L_GetArea(TriggerId, WORD) override {
        ++pulls;
        return areaValue;
    }
    Gdiplus::Pen* R2L_GetPen(TriggerId, float zoom, WORD) override {
        ++pulls;
        lastZoom = zoom;
        return penValue;
    }
    Gdiplus::Font* R2L_GetFont(TriggerId, float zoom, WORD) override {
        ++pulls;
        lastZoom = zoom;
        return fontValue;
    }
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId, WORD) override {
        ++pulls;
        return formatValue;
    }
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId, WORD) override {
        ++pulls;
        return bitmapValue;
    }

    // --- Pushes and requests
    std::vector<Push> triggers;
    std::function<void(TriggerId, WORD)> onTrigger;
    void L2R_TriggerId(TriggerId id, WORD index) override {
        triggers.push_back({id, index});
        if (onTrigger) onTrigger(id, index);
    }

    std::vector<Push> mouseEvents;
    // Acts on every message and, as a mouse area does, stops it there.
    bool handlesMouse = false;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override {
        mouseEvents.push_back({id, index});
        if (handlesMouse && message) message->handled = message->stop = 1;
    }

    std::vector<CLink*> captureRequests;
    int captureReleases = 0;
    void R2L_SetMouseCapture(TriggerId, CLink* link, WORD) override { captureRequests.push_back(link); }
    void R2L_ReleaseMouseCapture(TriggerId, WORD) override { ++captureReleases; }

    ConnectorTypeId inputTypeAnswer = 0;
    ConnectorTypeId L2R_GetInputType(TriggerId, WORD) override { return inputTypeAnswer; }

    std::vector<Push> reLinks;
    void L2R_ReLink(TriggerId id, WORD index) override { reLinks.push_back({id, index}); }
    std::vector<WORD> inputLinkChanges;
    std::vector<WORD> outputLinkChanges;
    void OnInputLinksChanged(WORD index) override { inputLinkChanges.push_back(index); }
    void OnOutputLinksChanged(WORD index) override { outputLinkChanges.push_back(index); }

    int polyEndPointVisits = 0;
    void L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>&, WORD) override {
        ++polyEndPointVisits;
    }
    void R2L_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>&, WORD) override {
        ++polyEndPointVisits;
    }

    std::vector<WORD> programSaves;
    void L2R_SaveCurrentProg(WORD index) override { programSaves.push_back(index); }
    std::vector<std::pair<WORD, BYTE>> programCounts;
    void L2R_SetNProgs(TriggerId, WORD index, BYTE count) override { programCounts.push_back({index, count}); }
};

// A link from output i of one component to input j of another, listed in the module as the
// module contents would list it.
inline CLink* ConnectComponents(CInstCustom& module, CConnectorOut& from, CConnectorIn& to) {
    auto* link = new CLink(&module);
    link->SetSource(&from);
    link->SetTarget(&to);
    module.GetContents().AddLink(link);
    return link;
}

// The same, then both ends are told that their links changed, as a link the user draws.
inline CLink* ConnectAndNotify(CInstCustom& module, CConnectorOut& from, CConnectorIn& to) {
    CLink* link = ConnectComponents(module, from, to);
    from.NotifyLinksChanged();
    to.NotifyLinksChanged();
    return link;
}

// Sets the process-wide link depth limits for one test and restores the shallow default.
class ScopedTriggerLimitMode {
public:
    explicit ScopedTriggerLimitMode(int mode) { CLink::ApplyTriggerLimitMode(mode); }
    ~ScopedTriggerLimitMode() { CLink::ApplyTriggerLimitMode(0); }
    ScopedTriggerLimitMode(const ScopedTriggerLimitMode&) = delete;
    ScopedTriggerLimitMode& operator=(const ScopedTriggerLimitMode&) = delete;
};

// Sets the preference "Display exact floats" for one test and restores it.
class ScopedDisplayExactFloats {
public:
    explicit ScopedDisplayExactFloats(bool on) : m_saved(GetPreferences().m_displayExactFloats) {
        GetPreferences().m_displayExactFloats = on;
    }
    ~ScopedDisplayExactFloats() { GetPreferences().m_displayExactFloats = m_saved; }
    ScopedDisplayExactFloats(const ScopedDisplayExactFloats&) = delete;
    ScopedDisplayExactFloats& operator=(const ScopedDisplayExactFloats&) = delete;

private:
    bool m_saved;
};
