#pragma once
// What core and the component families ask of a module: its contents, its link list, the children
// that receive its Stop and Start, its view, the links it makes between pins and its panel. The
// module component (modules/CInstCustom.h) implements it; everything else of a module is the
// module family's own.
#include <bitset>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
class CInstAllIn;
class CInstAllOut;
class CInstCustom;
class CInstPresetManager;
class CLink;
class CModuleContents;
class CSynth;

using ModuleSyncIdSet = std::bitset<0x7fff>;

class IModule {
public:
    virtual CInst& AsComponent() = 0;
    virtual CInstCustom& AsCustom() = 0;
    virtual CSynth* GetSynth() = 0;

    // --- Contents
    virtual CModuleContents& GetContents() = 0;
    virtual bool Contains(const CInst& component) = 0;
    // The module's link list: appends; erases the first occurrence (nothing when absent). Neither
    // changes who owns the link.
    virtual void AddToLinkList(CLink& link) = 0;
    virtual void RemoveFromLinkList(CLink& link) = 0;
    // The list of children that receive the module's Stop and Start.
    virtual void AddStopStartChild(CInst& component) = 0;
    virtual void RemoveStopStartChild(CInst& component) = 0;
    // A link from the source's output to the target's input, made in the module.
    virtual void LinkPins(CInst* source, CInst* target, int outputIndex, int inputIndex) = 0;
    // Marks the module and every enclosing one as having a link at its depth limit, and the inverse
    // (which keeps the mark while another link or component of the module still reports an error).
    virtual void MarkErrorInside() = 0;
    virtual void ClearErrorInside() = 0;
    virtual bool IsErrorInside() const = 0;
    virtual bool IsExcludedFromExport() const = 0;
    // The module's stored contents from the built-in resource of that id; raises the load's error
    // text (a CString) or the archive's exception.
    virtual void LoadModuleResource(UINT id) = 0;

    // --- Ports: listed in connector order, a destroyed one as null
    virtual const std::vector<CInstAllIn*>& GetInputPorts() const = 0;
    virtual const std::vector<CInstAllOut*>& GetOutputPorts() const = 0;
    // The replacement takes the listed port's place and module connector (property panels turn
    // their ports into panel ports this way); nothing when the old port is not listed.
    virtual void ReplaceInputPort(const CInstAllIn& old, CInstAllIn& replacement) = 0;
    virtual void ReplaceOutputPort(const CInstAllOut& old, CInstAllOut& replacement) = 0;

    // --- Synchronised copies
    virtual bool IsSynced() = 0;
    virtual void ClearSyncIdsRecursive() = 0;
    virtual void CollectSyncIds(ModuleSyncIdSet& used) = 0;

    // --- View and panel
    virtual float GetZoom() const = 0;
    virtual Gdiplus::PointF GetViewOffset() const = 0;
    virtual void ArrangeConnectors() = 0;
    // No panel shown, or the shown panel keeps the module frame.
    virtual bool PanelHasFrame() = 0;
    // The displayed panel's Relayout when there is one, then ArrangeConnectors.
    virtual void RefreshLayout() = 0;
    // The module's preset manager slot: the manager set there serves the module's programs.
    virtual CInstPresetManager*& PresetManager() = 0;

protected:
    ~IModule() = default;
};

// The module a component is; null for every other component.
IModule* AsModule(CInst& component);
IModule& AsModule(CInstCustom& module);
