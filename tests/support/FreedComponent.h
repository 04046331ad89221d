#pragma once
// A scripted component (type 14 unless told) that says when it is freed: who owns what.
#include "support/ScriptedComponent.h"

class FreedComponent : public ScriptedComponent {
public:
    FreedComponent(CSynth* synth, CInstCustom* parent, bool& freed, std::int16_t typeId = 14)
        : ScriptedComponent(synth, parent, typeId), m_freed(freed) {}
    ~FreedComponent() override { m_freed = true; }

private:
    bool& m_freed;
};
