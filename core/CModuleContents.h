#pragma once
// What a module holds: the ordered list of its components and the links between them. A
// component's stored index is its position in the list; link records and index paths name
// components by it, so every change of the list renumbers. The container has no lock: the
// engine's load state, the GUI thread or the module's drawing lock guard it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

class CArchive;
class CInst;
class CInstCustom;
class CLink;

// Counts of a walk over a module and everything inside it. Panel contents (the modules behind
// property panels) are counted apart from the rest.
struct ModuleStatistics {
    std::int32_t links = 0;
    std::int32_t modules = 0;
    std::int32_t primitives = 0;
    // Filled by the engine, not by the walk.
    std::int32_t wirelessConnections = 0;
    std::int32_t linksInPanels = 0;
    std::int32_t modulesInPanels = 0;
    std::int32_t primitivesInPanels = 0;
    // Working counter of the walk: 0 before and after.
    std::int32_t panelDepth = 0;
    std::int32_t syncedModules = 0;
};

class CModuleContents {
public:
    explicit CModuleContents(CInstCustom* owner);
    // Deletes nothing: the module's destructor empties the contents with DeleteAll first.
    ~CModuleContents();
    CModuleContents(const CModuleContents&) = delete;
    CModuleContents& operator=(const CModuleContents&) = delete;

    CInstCustom* GetOwner() const { return m_owner; }

    // --- Membership
    // Deletes every component in order (a Ruby code component is handed to its own cleanup
    // instead); their connectors destroy the links still attached. Links left over are freed
    // without unregistering.
    void DeleteAll();
    // Stores the component's index (the current count) and appends it. Returns the component.
    CInst* AddComponent(std::unique_ptr<CInst> component);
    bool Contains(const CInst* component) const;
    // Takes the component out (it keeps its stored index, so that InsertComponent can put it
    // back), detaches its links and renumbers. The caller holds it, for undo; null when absent.
    std::unique_ptr<CInst> RemoveComponent(CInst* component);
    // At the component's stored index when that lies within the list, else at the end; its links
    // come back with it. Renumbers.
    void InsertComponent(std::unique_ptr<CInst> component);
    // The same as RemoveComponent on each in this order (stored indices, links detached one
    // component after another, the link list's order), but with one pass over each list and one
    // renumbering: a large selection leaves in linear time. Null for an absent or repeated entry.
    std::vector<std::unique_ptr<CInst>> RemoveComponents(const std::vector<CInst*>& components);
    // The same as InsertComponent on each in this order, with one renumbering.
    void InsertComponents(std::vector<std::unique_ptr<CInst>> components);
    // The contents own the links they list. RemoveLink lets go of one without freeing it (the
    // editor's undo record or the link itself holds it then); nothing when it is not listed.
    void AddLink(CLink* link);
    void RemoveLink(CLink* link);
    // The listed links that are listed here come first, in the order given; the others follow in
    // their own order. Undo puts links back where a save wrote them before.
    void OrderLinksAs(const std::vector<CLink*>& order);
    // A listed link moved to the position (the end when past it), the others keeping their order;
    // nothing when it is not listed.
    void PlaceLinkAt(CLink* link, std::size_t position);

    const std::vector<std::unique_ptr<CInst>>& GetComponents() const { return m_components; }
    const std::vector<CLink*>& GetLinks() const { return m_links; }
    int GetComponentCount() const { return static_cast<int>(m_components.size()); }
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }
    // Null when i is outside the list.
    CInst* GetComponent(int i) const;
    // Every component's stored index becomes its position.
    void Renumber();

    // --- Drawing
    // The inner schematic at the zoom. The include list, when not empty, is the set drawn;
    // otherwise everything but the exclude list. linksTouchingOnly keeps the links whose ends
    // touch the drawn set; panelMode draws framed panel modules with their connectors only.
    void Draw(Gdiplus::Graphics* graphics, float zoom, const std::vector<CInst*>& include,
              const std::vector<CInst*>& exclude, bool linksTouchingOnly, const Gdiplus::RectF* clip,
              bool panelMode, bool linksOnTop, bool noLinks);

    // --- Searches
    // Appends, depth first, every component of the type (0 for one without a symbol); a matching
    // module is not searched inside.
    void FindComponentsByType(std::vector<CInst*>& list, std::int16_t typeId);
    // The largest right and bottom edges of the body rectangles at zoom 1, at least (0, 0).
    Gdiplus::SizeF GetExtent();
    // Components beside the given one, closer than the proximity (grid units), overlapping it
    // vertically; the nearest first, then top to bottom. True when the list is not empty.
    bool FindLeftNeighbours(CInst* component, std::vector<CInst*>& list, int proximity);
    bool FindRightNeighbours(CInst* component, std::vector<CInst*>& list, int proximity);
    // Column by column from the left, top to bottom within a column.
    void BuildTabOrder(std::vector<CInst*>& order, bool focusableOnly);
    // Null component: the first. Wraps at both ends; null when the component is not in the order.
    CInst* NextInTabOrder(CInst* component, bool focusableOnly);
    CInst* PrevInTabOrder(CInst* component, bool focusableOnly);
    // The first MIDI input selector found (modules searched inside) takes the PC keyboard.
    bool SelectPcKeyboardMidiInput();
    // Adds to the statistics; the caller zeroes them first.
    void CollectStatistics(ModuleStatistics& statistics, bool countModules, bool countPrimitives,
                           bool countLinks, bool countSyncedModules);

private:
    friend void LoadModuleContents(CModuleContents& contents, CArchive& ar, std::int16_t version);

    CInstCustom* m_owner;
    std::vector<CLink*> m_links;
    // A null entry only while a record with placeholders is being read.
    std::vector<std::unique_ptr<CInst>> m_components;
    // While DeleteAll runs, every listed link knows where it stands in m_links.
    bool m_deletingAll = false;
    // While RemoveComponents runs, the links leaving (and how many times each) are struck from
    // m_links in one pass at its end.
    bool m_removingSet = false;
    std::unordered_map<const CLink*, int> m_leavingLinks;
};

// The body of a module record: the component records, then the link records, read into empty
// contents. A failure throws (a CString for a bad record, CArchiveException for a short one) and
// leaves the contents empty again. A cancelled load progress stops after the current component.
// Contents nested deeper than kMaxModuleNesting levels are refused with CArchiveException::badSchema.
// Saving refuses, with a CString, a module whose components or links its counts cannot name, and
// contents nested deeper than the loader reads.
void LoadModuleContents(CModuleContents& contents, CArchive& ar, std::int16_t version);
void SaveModuleContents(CModuleContents& contents, CArchive& ar);
