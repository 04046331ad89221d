#pragma once
// The module component: a component that holds a sub-schematic of its own components and links.
// The root of every schematic is one (type id 0, made by the engine); user modules are type 1.
// Its connectors stand for the port components inside it, and it can show one of its panels (a
// module GUI placed inside it) instead of its plain symbol.
//
// A module writes its whole record itself, type id 1 included, so every class built on it is
// stored as a plain module.
#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/ComponentProtocol.h"
#include "core/HitRecord.h"
#include "core/IModule.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstAllIn;
class CInstAllOut;
class CInstMHelp;
class CInstWirelessIn;
class CInstWirelessOut;
struct GuiViewTransformChain;
class CInstPresetManager;
class ISchematicWindow;
class CModuleFrontPanel;
class CModulePropertiesPanel;

class CInstCustom : public CInst, public IModule {
public:
    // What the panel mode byte of the record says.
    enum PanelMode : BYTE {
        PanelNone = 0,
        PanelProperties = 1,
        PanelPropertiesOverFront = 3,
        PanelFront = 254,
    };

    // 542 and 543 are built as type 1; every other id stays.
    CInstCustom(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstCustom() override;

    // --- Record
    CString GetCaption() override;
    CString GetDescription() override;
    void Load(CArchive& ar, std::int16_t version) override;
    void Save(CArchive& ar) override;
    // Loads the built-in module (a "MODULE" resource) with that id into this module, as if it were
    // pasted: the engine's loading flag is cleared meanwhile and restored on every way out.
    void LoadModuleResource(UINT id) final;
    // The same from the bytes of such a resource: u32 length, u16 version, u16 type id, record.
    void LoadModuleResourceData(const unsigned char* data, std::size_t size);

    // --- Running
    // Taking the module out of its parent stops it and drops it from the parent's stop/start list;
    // ReattachLinks undoes both.
    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    // Every component inside, then the fixed poly/mono input ports relinked, inside an update.
    void RefreshConnectors() override;
    // Passed to the sub-modules only: the engine refreshes the other components of the module it
    // shows itself (CSynth::RefreshEngine).
    void Refresh() override;
    // Passed to every component inside.
    void NotifyContents() override;
    CSynth* GetSynth() override;

    // --- Geometry and kind
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    bool IsModule() override;
    bool IsEnterableModule() override;
    bool HasError() override;
    void Resize(float width, float height) override;
    bool IsResizable() override;
    HitRecord* HitTest(float x, float y) override;
    bool HitFrontPanel(float x, float y) override;
    // Mouse on the module's body goes to its displayed panel.
    void HandleMouse(MouseMessage* message) override;
    // The displayed size: the displayed panel's, truncated, else the module's own.
    std::int32_t GetWidth();
    std::int32_t GetHeight();
    // Both include the two units of the body left of the module position.
    void SetSize(float width, float height);

    // --- Drawing (modules/ModuleDrawing.cpp). Positions in grid units, pixels = grid units x zoom.
    // The body or the displayed panel, then the editing decorations: wireless indicator,
    // properties button, error tab (editor only) and connectors. During a partial render the panel
    // is drawn live and the decorations are left out; run mode 1 leaves them out too.
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    // Body, excluded frame, sync marker and label.
    void DrawBody(Gdiplus::Graphics* graphics, float x, float y, float zoom);
    // The port label tabs inside a plain body (pixels).
    void DrawPinLabels(Gdiplus::Graphics* graphics, float x0, float y0, float bodyWidth, float bodyHeight, float zoom);
    // The inner schematic at the module's own zoom and view offset.
    void DrawContents(Gdiplus::Graphics* graphics, const std::vector<CInst*>& include,
                      const std::vector<CInst*>& exclude, bool linksTouchingOnly, const Gdiplus::RectF* clip,
                      bool panelMode, bool linksOnTop, bool noLinks);
    // Under the engine's state mutex, with the world transform moved by minus the view offset.
    void DrawContentsAt(Gdiplus::Graphics* graphics, float zoom, Gdiplus::PointF viewOffset,
                        const std::vector<CInst*>& include, const std::vector<CInst*>& exclude,
                        bool linksTouchingOnly, const Gdiplus::RectF* clip, bool panelMode, bool linksOnTop,
                        bool noLinks);
    // Everything inside, links after "Links on top", for the window's module-area rendering.
    void RenderContents(Gdiplus::Graphics* graphics);
    // Creates a component of the type at the grid point nearest the window pixel and appends it to
    // the contents; null for a negative pixel, a zoom that is not positive, a point off the grid's
    // range or a type the factory does not make.
    CInst* AddComponentAt(int pixelX, int pixelY, std::int16_t typeId, float zoom);
    bool PanelHasFrame() final;
    // Without an engine, or outside a redraw of single components; panels are then drawn through
    // their cached bitmaps, and editing decorations are drawn.
    bool IsFullDraw();
    // The displayed panel's view at the module position (x, y), clipped to the caller's pixel
    // clip when there is one; nothing without a displayed panel.
    void DrawDisplayedPanel(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip);

    // --- Panel switching (modules/ModulePanelSwitching.cpp). With "Animate modules" on and a
    // schematic window the module grows or shrinks step by step, repainting after each step.
    // "Toggle Minimize": a front panel gives the plain module, the plain module the front panel
    // it showed before (else its first one), a properties panel the front panel remembered behind
    // it (else the first one).
    void ToggleMinimized();
    // Always unpins first. While a properties panel grows the module moves left and up to keep it
    // in the window, and back as the panel closes.
    void ToggleProperties();
    // Every property panel inside, sub-modules included.
    void RefreshPropertyPanels();

    // --- Border typing: the ports decide the module connectors' types
    // The links of module input (output) i outside changed.
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    // A stream type pushed back from outside into output i goes on to output port i.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    // A relink arriving at input i: a fixed poly/mono input port answers it with its type, once
    // per trigger id; any other port passes it inside.
    void L2R_ReLink(TriggerId id, WORD index) override;

    // --- Answered through the ports
    bool IsInputTemplate(WORD index) override;
    bool IsOutputTemplate(WORD index) override;
    bool IsInputStream(WORD index) override;
    bool IsOutputStream(WORD index) override;
    bool InputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble) override;
    bool OutputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble) override;
    // The module connector listed for the port; null when the port is not listed.
    CConnectorIn* FindInputForPort(const CInst* port) const;
    CConnectorOut* FindOutputForPort(const CInst* port) const;
    // Orders the module's connectors by the positions of their ports (top, then left; ties keep
    // their order), renumbers and places them, and grows the module to fit them.
    void ArrangeConnectors() override;

    // --- Ports (the port classes call these)
    // Appends a module connector at the next index, typed as the port's own connector.
    void RegisterInputPort(CInstAllIn& port);
    void RegisterOutputPort(CInstAllOut& port);
    // Takes the entry at the index out of the port and connector lists; null when not listed.
    std::unique_ptr<CConnectorIn> TakeInputPort(int index);
    std::unique_ptr<CConnectorOut> TakeOutputPort(int index);
    // Puts both back at the index, or at the end when the index is past it, and re-orders.
    void RestoreInputPort(int index, CInstAllIn& port, std::unique_ptr<CConnectorIn> connector);
    void RestoreOutputPort(int index, CInstAllOut& port, std::unique_ptr<CConnectorOut> connector);
    // A port destroyed while listed leaves a null entry, which forwards nothing.
    void ForgetPort(const CInst* port);
    // The replacement takes the listed port's place and module connector (property panels turn
    // their ports into panel ports this way); nothing when the old port is not listed.
    void ReplaceInputPort(const CInstAllIn& old, CInstAllIn& replacement) final;
    void ReplaceOutputPort(const CInstAllOut& old, CInstAllOut& replacement) final;
    // Null when the index is outside the connector list.
    CConnectorIn* GetModuleInput(int index) const;
    CConnectorOut* GetModuleOutput(int index) const;
    const std::vector<CInstAllIn*>& GetInputPorts() const final { return m_inPorts; }
    const std::vector<CInstAllOut*>& GetOutputPorts() const final { return m_outPorts; }

    // --- Border forwarding: pulls at output i go to output port i, pushes at input i to input
    // port i, and on through the port's links inside; the operations that cross are the rows of
    // core/ComponentOperations.def whose border is Forwarded or ForwardedOwn
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, ...) \
    QM_IF_CROSSES_##border(result name params override;)
#include "core/ComponentOperations.def"

    // --- Contents and links made by code
    CModuleContents& GetContents() final { return *m_contents; }
    CLink* AddLink(CConnectorOut* from, CConnectorIn* to);
    bool Contains(const CInst& component) final;
    void AddToLinkList(CLink& link) final;
    void RemoveFromLinkList(CLink& link) final;
    void AddStopStartChild(CInst& component) final;
    void RemoveStopStartChild(CInst& component) final;
    CInst& AsComponent() final { return *this; }
    CInstCustom& AsCustom() final { return *this; }
    // Nothing when an index is beyond the connector lists.
    void LinkPins(CInst* source, CInst* target, int outputIndex, int inputIndex) final;
    // A new link at those places of the output's and the input's link lists (appended where a
    // position is negative or past the list's end); notify: both ends hear of it afterwards.
    CLink* AddLinkAt(CConnectorOut* from, CConnectorIn* to, int sourcePosition, int targetPosition, bool notify);

    // --- Copying a set of this module's components (modules/ModuleCopying.cpp)
    // Each component cloned into target with its engine's update depth raised, then the links
    // among them re-made between the copies (RelinkCopies). The answer runs parallel to the set,
    // null where a clone failed; links of a failed clone are not made.
    std::vector<CInst*> CloneComponentsInto(const std::vector<CInst*>& components, CInstCustom& target,
                                            bool notify = false);
    // Every link of this module with both ends in the set re-made between the copies (parallel to
    // the set): same connectors, places in the lists, bend points and straight flag. notify: the
    // copy's target input hears of it before and after its source output.
    void RelinkCopies(const std::vector<CInst*>& components, const std::vector<CInst*>& copies, CInstCustom& target,
                      bool notify);
    // The same for each of the links given, in their order: for a set out of its module (an undo
    // record holds it), whose links are known only at their ends.
    static void RelinkCopiesAlong(const std::vector<CLink*>& links, const std::vector<CInst*>& components,
                                  const std::vector<CInst*>& copies, CInstCustom& target, bool notify);
    // The links of this module entering the set from outside, then those leaving it, each part in
    // the module's link order. Grouped: entering links sharing a source output, and leaving links
    // sharing a target input, follow each other in that connector's order. Widened: the same, and
    // every other link of those connectors joins its group.
    enum class BorderLinkOrder { ModuleOrder, Grouped, Widened };
    std::vector<CLink*> CollectBorderLinks(const std::vector<CInst*>& components, BorderLinkOrder order) const;
    std::vector<CInst*>& GetStartStopList() { return m_startStopList; }

    // --- Panels
    void AddModuleGui(CInstModuleGui* gui);
    void RemoveModuleGui(CInstModuleGui* gui);
    CInstModuleGui* FindFrontPanelGui() const;
    CInstModuleGui* FindPropertiesGui() const;
    CInstModuleGui* GetDisplayedPanel() const { return m_displayedPanel; }
    CInstModuleGui* GetRememberedFrontPanel() const { return m_rememberedFrontPanel; }
    const std::vector<CInstModuleGui*>& GetGuis() const { return m_guis; }
    // The panel's Relayout when one is displayed, then ArrangeConnectors.
    void RefreshLayout() final;
    PanelMode GetPanelMode() const;
    // Switch the automatic panel of that kind on, creating it, unless a GUI of the kind is
    // registered.
    void EnsureFrontPanel();
    void EnsurePropertiesPanel();
    void DisableFrontPanel();
    void DisablePropertiesPanel();
    // The editor offers the toggles only when these answer true.
    bool CanToggleFrontPanel() const;
    bool CanTogglePropertiesPanel() const;
    CModuleFrontPanel* GetAutoFrontPanel() const { return m_autoFrontPanel.get(); }
    CModulePropertiesPanel* GetAutoPropertiesPanel() const { return m_autoPropertiesPanel.get(); }
    // The automatic panels' parts as index paths address them, after the contents: 0 the front
    // panel's GUI, 1 the properties panel's GUI, 2 and 3 the front panel's wireless input and
    // output, 4 the properties panel's wireless output. Null (or -1) for a part not created,
    // whether on or off; the enabled one null also while its panel is off.
    static constexpr int kAutoPanelPartCount = 5;
    CInst* GetAutoPanelPart(int part) const;
    CInst* GetEnabledAutoPanelPart(int part) const;
    int FindAutoPanelPart(const CInst* component) const;
    // Null unless the automatic panel exists and is on.
    CModuleFrontPanel* EnabledAutoFrontPanel() const;
    CModulePropertiesPanel* EnabledAutoPropertiesPanel() const;
    // Components answering HasPropertiesPanel build (or drop) their panel modules; sub-modules
    // without a displayed panel (or without a properties GUI) are visited too.
    void CreatePropertyPanels();
    void DestroyPropertyPanels();
    // The wireless outputs labelled "Properties" directly here, then the automatic one.
    void RematchPropertiesWireless();

    // --- Error inside: rises through every enclosing module to the root
    void MarkErrorInside() override;
    // Clears the mark when no link inside is at its limit and no component inside has an error.
    void ClearErrorInside() override;
    bool IsErrorInside() const final { return m_errorInside != 0; }

    // --- Queries over the module tree (modules/ModuleQueries.cpp). A component's type id here is
    // its symbol's; a component without a symbol counts as 0.
    // The module's own preset manager, else the first of its sub-modules', depth first.
    CInstPresetManager* FindPresetManager();
    // Every component of the type in the module and its sub-modules.
    void CollectComponentsOfType(std::vector<CInst*>& list, std::int16_t typeId);
    // The first help component directly in the module, and its text ("" without one).
    CInstMHelp* FindHelpComponent();
    CString GetHelpText();
    // The module's components in order, with each sub-module whose label holds "(T)" replaced by
    // its own expanded components.
    void CollectExpandedComponents(std::vector<CInst*>& list);
    // The schematic view marks the wireless cycle's origin (first) and current partner (second) on
    // the engine: the marked one when it lies directly in this module, else its parent when that
    // does; null without an engine or mark.
    CInst* FindMarkedChild(bool second);
    bool HasFrontPanelGui() const;
    bool HasPropertiesGui() const;
    int CountFrontPanelGuis() const;
    bool IsShowingProperties() const;
    // The displayed panel's margin flags hold a bit of the mask; false for a plain module.
    bool PanelHasMarginFlag(std::uint8_t mask) const;
    // The switch of the first front panel; false (or nothing) without one.
    bool IsFrontPanelShownInParent() const;
    void SetFrontPanelShownInParent(bool shown);
    // The displayed panel's placement in grid units; zeros for a plain module.
    Gdiplus::RectF GetPanelRect() const;
    // The displayed panel's SetPlacement, notifying; nothing for a plain module.
    void SetPanelRect(const Gdiplus::RectF& rect);
    // The panel asked for: the first front panel with front set, else the first properties panel
    // with properties set, else the displayed one; false without it, else its GetGuiItems or
    // GetWirelessPartners answer.
    bool CollectPanelGuiItems(std::vector<GuiViewTransformChain>& items, bool front, bool properties);
    bool CollectPanelWirelessTargets(std::vector<CInstWirelessIn*>& inputs, CInstWirelessOut*& output, bool front,
                                     bool properties);
    // The outward wireless outputs (type 419) directly in the module, in component order: the ones
    // that serve in the module's parent.
    bool HasOutwardWirelessOut();
    void CollectOutwardWirelessOuts(std::vector<CInstWirelessOut*>& list);
    // Plug-in export: every connector Mono, Stream or Midi, at least one on each side.
    bool HasPluginConnectors();
    // One Midi input and two Mono or Stream outputs.
    bool HasInstrumentPins();

    // --- Wireless links (modules/WirelessMatching.cpp)
    // After component, directly in this module, was added, deleted, relabelled, retyped or
    // relinked: re-matches the outputs its old and new key concern. previousType and previousLabel
    // are its key before the edit.
    void UpdateWirelessAround(CInst* component, ConnectorTypeId previousType, const CString& previousLabel);
    // Every wireless output in the module and below.
    void RematchAllWireless();

    // --- Sync ids
    std::int16_t GetSyncId() const { return m_syncId; }
    void SetSyncId(std::int16_t id) { m_syncId = id; }
    // Set while the editor drags the module: its copies are not counted meanwhile.
    void SetDragging(bool dragging) { m_dragging = dragging ? 1 : 0; }
    // This module and the other modules of its schematic that carry its id, not counting copies
    // inside it; 0 without an id.
    int CountSyncedCopies();
    bool IsSyncedWith(CInst* tree);
    bool IsSynced() final;
    void ClearSyncIdsRecursive() final;
    // Marks the positive ids of this module and every module below it.
    void CollectSyncIds(ModuleSyncIdSet& used) final;

    float GetZoom() const final { return m_zoom; }
    void SetZoom(float zoom) { m_zoom = zoom; }
    Gdiplus::PointF GetViewOffset() const final { return m_viewOffset; }
    void SetViewOffset(Gdiplus::PointF offset) { m_viewOffset = offset; }
    bool IsExcludedFromExport() const final { return m_excluded != 0; }
    void SetExcludedFromExport(bool excluded) { m_excluded = excluded ? 1 : 0; }
    bool IsPropertiesPinned() const { return m_propertiesPinned != 0; }
    // A pinned properties panel is not closed when the editor's selection is cleared.
    void SetPropertiesPinned(bool pinned) { m_propertiesPinned = pinned ? 1 : 0; }
    // The editor lays out the displayed panel's items in the schematic while this is set; not
    // stored.
    bool IsPanelEditMode() const { return m_panelEditMode != 0; }
    void SetPanelEditMode(bool on) { m_panelEditMode = on ? 1 : 0; }
    CInstPresetManager*& PresetManager() final { return m_presetManager; }
    std::int32_t GetOwnWidth() const { return m_width; }
    std::int32_t GetOwnHeight() const { return m_height; }

protected:
    // The module's own Stop, Start and OnLoaded, called directly where the interface must not
    // reach a subclass.
    void StopModule();
    void StartModule();
    void OnLoadedModule();
    // For each input port that is a fixed poly/mono port, the module relinks that input.
    void RelinkFixedPolyMonoInputs();
    bool HasFixedPolyMonoInputPort();
    // Whether input port i is fixed to a poly or mono stream type; the port classes answer.
    virtual bool IsFixedPolyMonoInputPort(WORD index);
    // Null when the index (taken as signed 16-bit) is outside the list or the entry is null.
    CInstAllIn* InputPort(WORD index) const;
    CInstAllOut* OutputPort(WORD index) const;
    // The connector inside that serves a pull at output i (output port i's input) or a push at
    // input i (input port i's output); null when there is none.
    CConnectorIn* OutputPortConnector(WORD index) const;
    CConnectorOut* InputPortConnector(WORD index) const;

    std::vector<CInstModuleGui*> m_guis;
    std::int32_t m_width = 6;
    std::int32_t m_height = 3;
    CSynth* m_synth;
    std::int32_t m_lastRelinkId = -1;
    std::vector<CInst*> m_startStopList;
    // The port components, parallel to the connector lists; the port classes fill them.
    std::vector<CInstAllOut*> m_outPorts;
    std::vector<CInstAllIn*> m_inPorts;
    Gdiplus::PointF m_viewOffset;
    CInstPresetManager* m_presetManager = nullptr;
    CInstModuleGui* m_displayedPanel = nullptr;
    CInstModuleGui* m_rememberedFrontPanel = nullptr;
    // The front panel "Toggle Minimize" hid, shown again by the next one.
    CInstModuleGui* m_minimizedFrontPanel = nullptr;
    std::unique_ptr<CModuleContents> m_contents;
    std::unique_ptr<CModuleFrontPanel> m_autoFrontPanel;
    std::unique_ptr<CModulePropertiesPanel> m_autoPropertiesPanel;
    HitRecord m_panelHit;
    float m_zoom;
    std::int16_t m_formatVersion;
    BYTE m_shiftX = 0;
    BYTE m_shiftY = 0;
    std::int16_t m_syncId = 0;
    BYTE m_propertiesPinned = 0;
    BYTE m_panelEditMode = 0;
    BYTE m_excluded = 0;
    BYTE m_dragging = 0;
    BYTE m_errorInside = 0;

private:
    // Switches the displayed panel to next, animated when the engine, its window and the
    // preferences allow; withShift applies the properties panel's shift rule.
    void ChangeDisplayedPanel(CInstModuleGui* next, bool withShift);
    // One step of the animation: the height, and the width when setWidth, of the displayed panel
    // (placed at placement again) or of the module.
    void ApplyAnimatedSize(bool setWidth, int width, int height, const Gdiplus::RectF& placement);
    // One step of the shift rule on one axis (x when horizontal): a growing properties panel past
    // the window's edge moves the module back, otherwise the module returns by at most step.
    void ShiftStep(ISchematicWindow& window, float parentZoom, bool horizontal, bool growing, int step);
    void DrawDecorations(Gdiplus::Graphics* graphics, float x, float y, float zoom);
    void DrawErrorTab(Gdiplus::Graphics* graphics, const Gdiplus::RectF& body, float zoom);
    void DrawSyncMarker(Gdiplus::Graphics* graphics, const Gdiplus::RectF& body, float zoom);
    // A GUI of that kind other than the automatic panel's own is registered.
    bool HasUserGui(bool properties) const;
    // The first front panel with front set, else the first properties panel with properties set,
    // else the displayed panel.
    CInstModuleGui* ChoosePanel(bool front, bool properties) const;
    void LoadAutomaticPanels(CArchive& ar, std::int16_t version);

protected:
    // The teardown during which this module's stop last ran; 0 outside any.
    std::uint64_t m_stoppedInTeardown = 0;
};

// The module's wireless icon with its top-left point in pixels: green when connected, else light
// grey.
void DrawWirelessIndicator(Gdiplus::Graphics* graphics, const Gdiplus::PointF& topLeft, float zoom, bool connected);

// True when a module at or below node, other than except and not inside it, carries the id.
bool HasOtherModuleWithSyncId(std::int16_t id, CInst* node, const CInstCustom* except);
// Adds to counter the modules at or below node that carry the id, except and its inside left out.
void CountModulesWithSyncId(std::int16_t id, CInst* node, const CInstCustom* except, int& counter);
// The first component of the type, depth first: each component is compared before the inside of
// a sub-module is searched. Null when there is none.
CInst* FindComponentByType(CInstCustom& module, std::int16_t typeId);
