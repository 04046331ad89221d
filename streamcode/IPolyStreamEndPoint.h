#pragma once
// An end point of a poly section: where a voices-to-poly component reaches back into the sources
// of the section. Every operation but the destructor has a neutral default.
#include "core/CInst.h"

class CInstVoicesToPoly;
struct PolySectionContext;

class IPolyStreamEndPoint {
public:
    virtual ~IPolyStreamEndPoint() = default;
    // An end point with a poly section of its own (the signal analyser) is not collected by a
    // voices-to-poly component.
    virtual bool HasOwnSection() { return false; }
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
