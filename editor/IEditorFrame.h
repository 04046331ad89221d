#pragma once
// The editing environment's frame around a schematic window: it shows the help texts the window
// reports for the point under the pointer. A plug-in's host has none, so nothing is reported there.
struct HelpTextsRecord;

class IEditorFrame {
public:
    virtual ~IEditorFrame() = default;
    // The record and its texts live only for the call.
    virtual void OnHelpTexts(const HelpTextsRecord& record) = 0;
};
