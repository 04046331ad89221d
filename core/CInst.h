#pragma once
// The base class of every component of a schematic: its place in a module, position, label, symbol
// and connectors, and the one virtual interface through which the engine, the window, the editor
// and other components reach it. Every operation has a base behaviour, so a subclass overrides
// only what it does differently. The order of the virtual operations is fixed.
//
// R2L_ operations run right to left: an output's link asks the owner with the output's index.
// L2R_ operations run left to right: an input hands the owner a push with the input's index.
// A component never calls another component directly; it asks its own connectors.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "core/ConnectorList.h"
#include "core/ConnectorTypeIds.h"
#include "core/TypeWalkTracker.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

namespace Gdiplus {
class Bitmap;
class Font;
class Graphics;
class Pen;
class StringFormat;
}  // namespace Gdiplus

class CArchive;
class CConnectorBase;
class CConnectorIn;
class CConnectorOut;
class CInstCustom;
class CInstModuleGui;
class CInstWirelessOut;
class CLink;
class CModulePropertiesLink;
class CMonoSoundProcess;
class CStateData;
class CSynth;
class CTimedEventBase;
class IComponentEngine;
class IModule;
class PrimitiveSymbolData;
class CSchematicControlArea;
class IPolyStreamEndPoint;
class IVoices;
class MidiMessage;
struct GuiViewTransformChain;
struct HitRecord;
struct MemData;
struct MousePositionInfo;
struct MouseMessage;
struct PointArrayValue;
struct PolySectionContext;
struct StoredRule;

// The stamp of one change; also numbers the passes of the stream compiler.
using TriggerId = std::uint32_t;

// While set (the default), components draw a shadow pass under their symbol and glyphs; toolbox
// pictures clear it while they paint and put it back afterwards.
extern std::uint8_t ComponentShadowFlag;

// A stored position above 1020 folds back into 1 to 1020 (2040 gives 1020, 1030 gives 10).
WORD FoldPosition(WORD value);

class CInst {
public:
    // The engine argument is not kept: a component finds its engine through its parent.
    CInst(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInst(const CInst&) = delete;
    CInst& operator=(const CInst&) = delete;
    // The components of a body read from a file lie in the blocks their connectors share.
    static void* operator new(std::size_t size) { return AllocateBodyObject(size); }
    static void operator delete(void* component) noexcept { ReleaseBodyObject(component); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* component, const std::nothrow_t&) noexcept { ReleaseBodyObject(component); }
    // Over-aligned components are allocated as before.
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
        return ::operator new(size, alignment, std::nothrow);
    }
    static void operator delete(void* component, std::align_val_t alignment) noexcept {
        ::operator delete(component, alignment);
    }
    static void operator delete(void* component, std::align_val_t alignment, const std::nothrow_t&) noexcept {
        ::operator delete(component, alignment);
    }

    // --- Lifetime, texts and the record
    virtual ~CInst();
    virtual CString GetCaption();
    virtual CString GetDescription();
    // The operations after these, in slot order, are the rows of core/ComponentOperations.def.
#define QM_OPERATION(name, result, params, ...) virtual result name params;
#define QM_PROTOCOL(name, result, params, ...) virtual result name params;
#include "core/ComponentOperations.def"

    // --- Trigger ids and limits
    TriggerId NextTriggerId();
    // Replaces the stored id by a fresh one, except in trigger-limit mode 1 or without an engine.
    TriggerId RefreshTriggerId(TriggerId& stored);
    bool UsesLowTriggerLimit();
    bool IsFanOutActive();
    static bool UpdateIfChanged(std::int32_t value, std::int32_t& stored);

    // --- Engine and module membership
    // What the component may ask of its engine (core/IComponentEngine.h); null outside an engine.
    IComponentEngine* GetEngine();
    // The module the component is in; null for a root module or a component not yet placed.
    IModule* GetParentModule();
    bool IsSynthBeingDestroyed();
    void AddToAfterLoadList();
    void RegisterWithModule();
    void UnregisterFromModule();
    bool IsDescendantOf(const CInstCustom* module);
    bool SymbolHasConnectorType(ConnectorTypeId type) const;

    // --- Drawing helpers
    // The shadow pass of the symbol and the connector glyphs.
    void DrawSymbolAndConnectors(Gdiplus::Graphics* graphics, float x, float y, float zoom);
    // Scaled to fit the target (device units) with the body's top-left corner on the target's.
    void DrawFitted(Gdiplus::Graphics* graphics, const Gdiplus::RectF& target);

    // --- Editing and locking
    void PushUndoState(CStateData* before);
    void LockArrayMutex();
    void UnlockArrayMutex();

    // --- Fields
    CInstCustom* GetParent() const { return m_parent; }
    std::int16_t GetIndex() const { return m_index; }
    void SetIndex(std::int16_t index) { m_index = index; }
    const CString& GetLabel() const { return m_label; }
    void SetLabel(const CString& label) { m_label = label; }
    const PrimitiveSymbolData* GetSymbol() const { return m_symbol; }
    // The symbol's type id; a type without a symbol keeps the id it was constructed with.
    std::int16_t GetTypeId() const;
    CMonoSoundProcess* GetSoundProcess() const { return m_soundProcess; }
    void SetSoundProcess(CMonoSoundProcess* process) { m_soundProcess = process; }
    std::size_t GetInputCount() const { return m_inputs.size(); }
    std::size_t GetOutputCount() const { return m_outputs.size(); }
    // Whether connector n (the inputs first, then the outputs) has a link.
    bool ConnectorHasLinks(int connector) const;

protected:
    // The editor inserts and deletes user connectors.
    friend class InstHandle;

    CConnectorIn* InputAt(int i) const;
    CConnectorOut* OutputAt(int i) const;

    CInstCustom* m_parent;
    TriggerId m_lastTriggerId = 0xFFFFFFFF;
    std::int16_t m_index = -1;
    CString m_label;
    const PrimitiveSymbolData* m_symbol;
    WORD m_x;
    WORD m_y;
    ConnectorList<CConnectorIn> m_inputs;
    ConnectorList<CConnectorOut> m_outputs;
    CMonoSoundProcess* m_soundProcess = nullptr;
    // The last adoption of a walked stream type (core/TypeWalkTracker.h).
    TypeWalkMarks m_typeWalk;

private:
    std::int16_t m_constructedTypeId;
};

// The cursor resource of a cursor kind that components ask for; 0 is the system arrow.
int CursorResourceForKind(int kind);
