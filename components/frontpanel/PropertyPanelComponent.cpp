/*
 * Adds an openable property panel to a component class by holding a link that owns the panel
 * module. Toggling creates the link and the panel on demand, registers the component with its
 * enclosing module and makes the "Properties" views match again; values reach the panel as
 * triggers on its inputs. The open flag, the link and the registration are separate states: a
 * closed component can keep a loaded panel, and a record can restore an open flag without a link.
 * Registration goes through one guarded pair of methods, which the load, detach, toggle and
 * destruction paths share.
 */
#include "components/frontpanel/PropertyPanelComponent.h"

#include <vector>

#include "core/ComponentCatalogue.h"
#include "core/ConnectorTypeIds.h"
#include "core/IModule.h"
#include "core/PrimitiveSymbolData.h"
#include "modules/CInstWirelessOut.h"
#include "modules/WirelessMatching.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"
#include "stream/CInstOptionSelector.h"

namespace {

constexpr Gdiplus::ARGB kBadgeFill = 0xff606060;
constexpr Gdiplus::ARGB kBadgeLetter = 0xffe6e6e6;
constexpr Gdiplus::ARGB kShadow = 0x80808080;
// In grid units: at 8 pixels per unit the badge is 22.4 by 20 pixels.
constexpr float kBadgeWidth = 2.8f, kBadgeHeight = 2.5f;
constexpr UINT kModuleNotLoadableText = 19259;
// The plain module type a panel is made as.
constexpr int kPanelModuleType = 1;

}  // namespace

// Unregisters while the base class and the link are still intact; both are destroyed only after
// this body has run.
template <typename Base>
PropertyPanelComponent<Base>::~PropertyPanelComponent() {
    UnregisterIfRegistered();
}

// The flag makes repeated calls harmless: loading, reattaching and opening can each ask for the
// registration without listing the component twice.
template <typename Base>
void PropertyPanelComponent<Base>::RegisterOnce() {
    if (m_registered) return;
    this->RegisterWithModule();
    m_registered = true;
}

template <typename Base>
void PropertyPanelComponent<Base>::UnregisterIfRegistered() {
    if (!m_registered) return;
    this->UnregisterFromModule();
    m_registered = false;
}

// --- Record

template <typename Base>
void PropertyPanelComponent<Base>::LoadData(CArchive& ar, std::int16_t version) {
    ReadPanelState(ar, version, true);
}

// The bytes have to match what ReadPanelState reads with hasLinkByte true, which is how LoadData
// calls it.
template <typename Base>
void PropertyPanelComponent<Base>::SaveData(CArchive& ar) {
    WritePanelState(ar);
}

// With hasLinkByte false only the open byte is consumed, and hasLink keeps its initial 0, so the
// read ends there without a link. The flag must match how the record was written, or the fields
// after it are read from the wrong place.
template <typename Base>
void PropertyPanelComponent<Base>::ReadPanelState(CArchive& ar, std::int16_t version, bool hasLinkByte) {
    BYTE open = 0, hasLink = 0;
    ar >> open;
    if (hasLinkByte) ar >> hasLink;
    if (!hasLink) {
        m_panelOpen = open != 0;
        return;
    }
    if (m_propertyLink) {
        // A loaded panel takes the layout read; the record is read whole before anything changes.
        CModulePropertiesLink read(this);
        read.Load(ar, version);
        // Only the layout moves over. The existing link object stays, and with it the panel it
        // owns and pointers others hold to the link.
        m_propertyLink->snapshot = std::move(read.snapshot);
        m_propertyLink->orderNumbers = std::move(read.orderNumbers);
        m_propertyLink->RestoreSnapshot();
    } else {
        // The new link becomes a member only after Load returns; if Load throws, the local pointer
        // frees it and the component still has no link.
        auto link = std::make_unique<CModulePropertiesLink>(this);
        link->Load(ar, version);
        m_propertyLink = std::move(link);
    }
    // Set late on purpose: on this path an exception during the link record leaves the open flag
    // and the registration as they were.
    m_panelOpen = open != 0;
    RegisterOnce();
}

template <typename Base>
void PropertyPanelComponent<Base>::WritePanelState(CArchive& ar) {
    // The casts fix the record's size: a plain int would be written to the archive as four bytes,
    // not one.
    ar << static_cast<BYTE>(m_panelOpen ? 1 : 0) << static_cast<BYTE>(m_propertyLink ? 1 : 0);
    if (m_propertyLink) m_propertyLink->Save(ar);
}

template <typename Base>
void PropertyPanelComponent<Base>::DropPanelState() {
    UnregisterIfRegistered();
    m_propertyLink.reset();
    m_panelOpen = false;
}

template <typename Base>
void PropertyPanelComponent<Base>::CreatePropertyLink() {
    m_propertyLink = std::make_unique<CModulePropertiesLink>(this);
}

// --- Running

template <typename Base>
void PropertyPanelComponent<Base>::DetachLinks() {
    Base::DetachLinks();
    Stop();
    // Noted before unregistering, which clears m_registered; ReattachLinks would otherwise not
    // know that the component had been listed.
    m_registeredBeforeDetach = m_registered;
    UnregisterIfRegistered();
}

template <typename Base>
void PropertyPanelComponent<Base>::ReattachLinks() {
    Base::ReattachLinks();
    Start();
    // A component whose link holds a panel is registered as well, even if it was not registered
    // before the detach.
    if (m_registeredBeforeDetach || (m_propertyLink && m_propertyLink->GetPanel())) RegisterOnce();
}

template <typename Base>
void PropertyPanelComponent<Base>::Stop() {
    Base::Stop();
    // Without an engine there is nothing to match against, so the views are left alone.
    if (this->GetSynth()) RematchPropertiesViews();
}

template <typename Base>
void PropertyPanelComponent<Base>::Start() {
    Base::Start();
    if (this->GetSynth()) RematchPropertiesViews();
}

// Collects the view outputs labelled "Properties", searching from the parent module, and only then
// makes each one match again, so the search is finished before any connection changes. A component
// without a parent does nothing.
template <typename Base>
void PropertyPanelComponent<Base>::RematchPropertiesViews() {
    if (!this->m_parent) return;
    std::vector<CInstWirelessOut*> outputs;
    FindWirelessSources(this->m_parent, nullptr, outputs, connector_types::kView, CString("Properties"));
    for (CInstWirelessOut* output : outputs) output->RematchWireless();
}

// --- The panel

template <typename Base>
void PropertyPanelComponent<Base>::LoadPanelResource(UINT id) {
    if (!m_propertyLink || m_propertyLink->GetPanel()) return;
    // The panel is held by this local pointer until it has loaded, so each early return below
    // destroys it and the link stays without a panel.
    std::unique_ptr<CInst> panel = GetComponentCatalogue().create(kPanelModuleType, this->GetSynth(), nullptr, 0, 0);
    IModule* module = panel ? AsModule(*panel) : nullptr;
    if (!module) return;
    try {
        // A failure arrives in one of two forms: a thrown CString is itself the text to show,
        // while for an MFC exception the message is built from a resource text and the id.
        module->LoadModuleResource(id);
    } catch (const CString& error) {
        AfxMessageBox(error.GetString());
        return;
    } catch (const CException&) {
        AfxMessageBox(ResourceString(kModuleNotLoadableText, id).GetString());
        return;
    }
    m_propertyLink->SetModule(std::move(panel));
}

// Needs a link, which it does not test for: TogglePanel creates one beforehand and RefreshPanel
// returns early without one.
template <typename Base>
void PropertyPanelComponent<Base>::SendValueToPanel() {
    m_propertyLink->TriggerPanelInput(this->NextTriggerId(), 1);
}

template <typename Base>
void PropertyPanelComponent<Base>::TogglePanel() {
    if (m_panelOpen) {
        UnregisterIfRegistered();
        m_panelOpen = false;
    } else {
        if (!m_propertyLink) CreatePropertyLink();
        if (!m_propertyLink->GetPanel()) this->CreatePanelModule();
        // The panel could not be built: the component stays closed and unregistered and the views
        // are not matched again. The link is kept, so the next toggle tries to build the panel
        // again.
        if (!m_propertyLink->GetPanel()) return;
        const bool openFirst = OffersPanelValuesOnlyWhileOpen();
        // The value is sent exactly once, either here or after the flag is set. Triggering makes
        // the panel pull, so where values are offered only while the panel is open, sending this
        // early would find them withheld.
        if (!openFirst) SendValueToPanel();
        RegisterOnce();
        m_panelOpen = true;
        if (openFirst) SendValueToPanel();
    }
    // Runs after the flag has changed in either direction, so the views match against the new
    // state.
    RematchPropertiesViews();
}

// Works on a closed panel too, as it tests the link and not the open flag.
template <typename Base>
void PropertyPanelComponent<Base>::RefreshPanel() {
    if (!m_propertyLink) return;
    m_propertyLink->TriggerPanelInput(this->NextTriggerId(), 0);
    SendValueToPanel();
}

template <typename Base>
void PropertyPanelComponent<Base>::DeletePanelModule() {
    if (!m_propertyLink || m_propertyLink->pinned) return;
    m_propertyLink->ReleaseModule();
}

template <typename Base>
void PropertyPanelComponent<Base>::TriggerOpenPanel(TriggerId id, int input) {
    // Both tests are needed: a record with its open byte set but no link leaves the flag true and
    // the link null.
    if (m_panelOpen && m_propertyLink) m_propertyLink->TriggerPanelInput(id, input);
}

// --- Drawing

template <typename Base>
bool PropertyPanelComponent<Base>::PanelBadgeOrigin(Gdiplus::PointF& origin) {
    if (!this->m_symbol) return false;
    const Gdiplus::RectF& body = this->m_symbol->m_bodyRect;
    // The subtracted 1.25 is half the badge height, so the badge straddles the lower edge of the
    // body. For a body 10 wide and 4 high the origin is (5.2, 2.75): the badge spans 5.2 to 8
    // across, ending 2 units before the right edge, and 2.75 to 5.25 down.
    origin = Gdiplus::PointF(body.Width - 4.8f, body.Height - 1.25f);
    return true;
}

// The badge goes on top of the base's drawing, and its shadow is drawn before it so that it lies
// underneath.
template <typename Base>
void PropertyPanelComponent<Base>::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom,
                                        const Gdiplus::RectF* clip) {
    Base::Draw(graphics, x, y, zoom, clip);
    Gdiplus::PointF origin;
    if (!m_panelOpen || zoom == 0 || !PanelBadgeOrigin(origin)) return;
    // Position and offset are added in grid units and then scaled: x 10 with offset 5.2 at zoom 8
    // gives 121.6 pixels.
    const Gdiplus::RectF box((x + origin.X) * zoom, (y + origin.Y) * zoom, kBadgeWidth * zoom, kBadgeHeight * zoom);
    if (ComponentShadowFlag) DrawPanelBadgeShadow(graphics, box, zoom);
    DrawPanelBadge(graphics, box, kBadgeFill, zoom);
}

// The shadow is shifted right and down by 0.4 grid units, 3.2 pixels at zoom 8, so it grows with
// the zoom like the badge.
template <typename Base>
void PropertyPanelComponent<Base>::DrawPanelBadgeShadow(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box,
                                                        float zoom) {
    Gdiplus::SolidBrush shadow(kShadow);
    graphics->FillEllipse(&shadow, box.X + 0.4f * zoom, box.Y + 0.4f * zoom, box.Width, box.Height);
}

template <typename Base>
void PropertyPanelComponent<Base>::DrawPanelBadge(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box,
                                                  Gdiplus::ARGB fill, float zoom) {
    const float x = box.X, y = box.Y, w = box.Width, h = box.Height;
    Gdiplus::SolidBrush brush(fill);
    graphics->FillEllipse(&brush, box);
    // Covers the full width from a quarter to half of the height, which squares off the ellipse's
    // shoulders there while the lower half stays round.
    graphics->FillRectangle(&brush, Gdiplus::RectF(x, y + h / 4, w, h / 4));
    // The letter is placed in fractions of the box. For a box of 22.4 by 20 pixels the stem is
    // 10.08 from the left and runs from 11 down to 17, which keeps it in the lower half.
    const float stem = x + 0.45f * w, top = y + 0.55f * h;
    Gdiplus::GraphicsPath letter;
    // The path draws a P in one stroke: up the stem, right along the top, round the bowl and back
    // to the stem at half its height. Each piece starts where the last one ended, so the figure
    // stays connected.
    letter.AddLine(stem, top + 0.3f * h, stem, top);
    letter.AddLine(stem, top, stem + 0.1125f * w, top);
    // GDI+ angles run clockwise from the right, so starting at -90 and sweeping 180 goes from the
    // top through the right to the bottom, drawing only the outer half of the bowl.
    letter.AddArc(stem + 0.075f * w, top, 0.075f * w, 0.15f * h, -90.0f, 180.0f);
    letter.AddLine(stem + 0.1125f * w, top + 0.15f * h, stem, top + 0.15f * h);
    Gdiplus::Pen pen(Gdiplus::Color(kBadgeLetter), 0.18f * zoom);
    graphics->DrawPath(&pen, &letter);
}

// The member definitions are visible only in this source file, so each base class in use has to be
// instantiated here; another base would fail at link time without its own line.
template class PropertyPanelComponent<CInst>;
template class PropertyPanelComponent<CInstOptionSelector>;
