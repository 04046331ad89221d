#pragma once
// An end point of a poly section: where a voices-to-poly component reaches back into the sources
// of the section. Every operation but the destructor has a neutral default.
#include "core/CInst.h"

class CInstVoicesToPoly;
struct PolySectionContext;

// The poly section an end point closes: a voices component's shared one, or one the end point
// builds and runs by itself. A link that would join both kinds is refused by the editor, since
// each kind places the shared sources' data where it alone expects it.
enum class PolySectionKind { Voices = 0, Own = 1 };

class IPolyStreamEndPoint {
public:
    virtual ~IPolyStreamEndPoint() = default;
    // An end point with a poly section of its own (the signal analyser) is not collected by a
    // voices-to-poly component.
    virtual bool HasOwnSection() { return false; }
    virtual PolySectionKind GetSectionKind() { return HasOwnSection() ? PolySectionKind::Own : PolySectionKind::Voices; }
    virtual void AttachVoices(CInstVoicesToPoly* voices) { (void)voices; }
    virtual void DetachVoices(CInstVoicesToPoly* voices) { (void)voices; }
    // Only end points whose output leads to a sink are collected.
    virtual bool IsActive() { return true; }
    virtual void AllocateOffsets(TriggerId passId, int* offset) { (void)passId, (void)offset; }
    virtual void InitSound(TriggerId passId, PolySectionContext* context) { (void)passId, (void)context; }
    virtual void Compile(TriggerId passId, int stage, char* code, int* writePosition) {
        (void)passId, (void)stage, (void)code, (void)writePosition;
    }
    virtual void Relink(TriggerId passId) { (void)passId; }
    virtual void CodeLinked(TriggerId passId) { (void)passId; }
};
