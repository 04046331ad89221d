#pragma once
// What a toolbox item asks of the toolbox that lists it: which item is selected and how often it
// was picked, and whether an item may go into the module the schematic window shows.
class CGOToolboxItem;

// Implemented by the toolbox (editor/toolbox/ToolboxModel.h).
class IToolboxItemHost {
public:
    virtual ~IToolboxItemHost() = default;
    // Null when no item is selected.
    virtual const CGOToolboxItem* GetSelectedItem() const = 0;
    // 1 when an item is selected; counts up as the same item is picked again.
    virtual int GetSelectionCount() const = 0;
    // False while no schematic window is attached.
    virtual bool CanInsert(const CGOToolboxItem& item) const = 0;
};
