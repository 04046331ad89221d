#pragma once
// Test component that records every mouse message it is given: a body of w x h grid units at its
// position, an inner area over the whole body when inner is set, a module to the hit test when
// module is set. It can mark chosen codes handled, and take itself out of its module (and so
// delete itself) on a chosen code, as a panel that closes on a click does.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "core/HitRecord.h"
#include "core/MouseMessage.h"
#include "modules/CInstCustom.h"

class MouseRecorder : public CInst {
public:
    struct Received {
        std::int32_t code;
        float x, y, step, wheel;
        std::vector<CString> files;
    };

    MouseRecorder(CSynth* synth, CInstCustom* parent, WORD x, WORD y, float width = 4, float height = 4)
        : CInst(33, synth, parent, x, y), m_width(width), m_height(height) {}

    static MouseRecorder* AddTo(CInstCustom& module, WORD x, WORD y, float width = 4, float height = 4) {
        return static_cast<MouseRecorder*>(module.GetContents().AddComponent(
            std::make_unique<MouseRecorder>(module.GetSynth(), &module, x, y, width, height)));
    }

    Gdiplus::RectF GetBodyRect(float zoom) override {
        return Gdiplus::RectF(static_cast<float>(m_x) * zoom, static_cast<float>(m_y) * zoom, m_width * zoom,
                              m_height * zoom);
    }
    bool IsEnterableModule() override { return module; }
    HitRecord* HitTest(float x, float y) override {
        if (!inner || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
        return &m_record;
    }
    void HandleMouse(MouseMessage* message) override {
        received.push_back({message->code, message->x, message->y, message->step, message->wheel, message->files});
        if (log) log->push_back(this);
        if (handles.count(message->code)) message->handled = 1;
        if (message->code == deleteOnCode) {
            // The module's contents own the component: the returned pointer deletes it here.
            m_parent->GetContents().RemoveComponent(this);
        }
    }

    std::vector<std::int32_t> Codes() const {
        std::vector<std::int32_t> codes;
        for (const Received& r : received) codes.push_back(r.code);
        return codes;
    }

    bool inner = true;
    bool module = true;
    std::set<std::int32_t> handles;
    std::int32_t deleteOnCode = -1;
    // Which recorder got each message, in order, when several share one log.
    std::vector<const MouseRecorder*>* log = nullptr;
    std::vector<Received> received;

private:
    float m_width;
    float m_height;
    HitRecord m_record{0, CString()};
};
