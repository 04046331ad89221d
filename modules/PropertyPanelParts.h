#pragma once
// What every property-panel module has: input port 0 (String, the owner's label), input port 1
// (the owner's value), output port 0 (a value of the owner's type), a "Properties" wireless View
// input showing the panel's module GUI, and the caption drawn from port 0 along the top of the
// view. A panel builder starts with BeginPropertyPanel and puts its controls on the GUI's View
// output; coordinates of the controls are grid units inside the view, whose top 1.5 units hold
// the caption.
#include <cstdint>

#include "core/ConnectorTypeIds.h"
#include "platform/mfc/CString.h"

class CInst;
class CInstCustom;

class PropertyPanelParts {
public:
    // The caption's height at the top of the view.
    static constexpr float kCaptionHeight = 1.5f;
    // The panels' text colour, field colour and font, in the constants' text forms.
    static constexpr const char* kInk = "(255:0:0:0)";
    static constexpr const char* kPaper = "(255:255:255:255)";
    static constexpr const char* kTextFont = "Arial,1,0";

    // Fills the empty module with the ports, the "Properties" input, the GUI (a view of width x
    // height grid units) and the caption.
    PropertyPanelParts(CInstCustom& module, ConnectorTypeId valueType, ConnectorTypeId outputType, float width,
                       float height);

    CInstCustom& Module() const { return m_module; }
    CInst* LabelPort() const { return m_label; }
    CInst* ValuePort() const { return m_value; }
    CInst* OutputPort() const { return m_output; }
    // One more input port, numbered after the others; the owner serves it like port 1 (its output
    // port - 1, or its own pull with that index).
    CInst* AddInputPort(ConnectorTypeId type);
    float Width() const { return m_width; }

    // A component of that type at the next free place of the panel's schematic.
    CInst* Add(std::int16_t typeId);
    // A component on the panel's view: the GUI's View output goes to its View input 0.
    CInst* AddOnView(std::int16_t typeId);
    // A String edit box holding the text: the constant behind a value the controls read by their
    // text forms (areas "x,y,w,h", colours "(a:r:g:b)", fonts "family,size,style", filters).
    CInst* Constant(const CString& text);
    // A Float edit box holding the number.
    CInst* NumberConstant(float value);
    // A Boolean edit box holding the value.
    CInst* BooleanConstant(bool value);
    // An area constant "x,y,w,h" on input `input` of the component.
    void SetArea(CInst* component, int input, float x, float y, float w, float h);
    // A text constant on input `input` of the component.
    void SetText(CInst* component, int input, const CString& text);
    void Link(CInst* source, int output, CInst* target, int input);

    // Drawing helpers over the view: a rectangle filled with a colour constant or with the colour
    // of (source, output), a text.
    CInst* FillRect(float x, float y, float w, float h, const CString& colour);
    CInst* ColourRect(float x, float y, float w, float h, CInst* source, int output);
    CInst* Text(float x, float y, float w, float h, const CString& text);
    // A mouse area over the rectangle; the returned left-press component fires its Trigger
    // output 2 on a click there.
    CInst* ClickArea(float x, float y, float w, float h);
    // A framed rectangle of the colour of (source, output).
    void Swatch(float x, float y, float w, float h, CInst* source, int output);
    // A rounded button with the text of (source, output); the returned left-press component fires
    // its Trigger output 2.
    CInst* Button(float x, float y, float w, float h, CInst* textSource, int output);
    CInst* Button(float x, float y, float w, float h, const CString& text);
    // A front-panel edit field over the area: its text is set silently from (source, output)
    // whenever that sends, and it reports the text once, when editing ends, on its output 1.
    CInst* EditField(float x, float y, float w, float h, CInst* source, int output);

private:
    // An edit box of the type holding the text, taken over as typed.
    CInst* EditBox(std::int16_t typeId, const CString& text);
    CInstCustom& m_module;
    CInst* m_label = nullptr;
    CInst* m_value = nullptr;
    CInst* m_output = nullptr;
    CInst* m_gui = nullptr;
    float m_width;
    // The schematic place of the next component: a column of rows, then the next column.
    int m_nextX = 10;
    int m_nextY = 2;
    int m_extraPorts = 0;
};
