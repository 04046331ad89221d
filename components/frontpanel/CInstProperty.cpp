/*
 * Manages a component's property panel through a link object that holds the panel module and its
 * layout, an open flag and a registration with the parent module. TogglePanel creates the link and
 * the panel when they are missing, triggers the panel, registers and rematches the "Properties"
 * wireless outputs; closing unregisters but keeps the panel. m_registered pairs each registration
 * with one removal, and detaching remembers it so that reattaching can restore it. Draw marks an
 * open panel with a badge.
 */
#include "components/frontpanel/CInstProperty.h"

#include <vector>

#include "core/ConnectorTypeIds.h"
#include "core/ComponentEnvironment.h"
#include "core/PrimitiveSymbolData.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessOut.h"
#include "modules/WirelessMatching.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr Gdiplus::ARGB kBadgeFill = 0xff606060;
constexpr Gdiplus::ARGB kBadgeLetter = 0xffe6e6e6;
constexpr Gdiplus::ARGB kShadow = 0x80808080;
constexpr float kBadgeWidth = 2.8f, kBadgeHeight = 2.5f;
constexpr UINT kModuleNotLoadableText = 19259;

}  // namespace

// The module must not keep a registration of a component that is gone.
CInstProperty::~CInstProperty() { UnregisterIfRegistered(); }

void CInstProperty::RegisterOnce() {
    if (m_registered) return;
    RegisterWithModule();
    m_registered = true;
}

void CInstProperty::UnregisterIfRegistered() {
    if (!m_registered) return;
    UnregisterFromModule();
    m_registered = false;
}

// --- Record

void CInstProperty::LoadData(CArchive& ar, std::int16_t version) { ReadPanelState(ar, version, true); }
void CInstProperty::SaveData(CArchive& ar) { WritePanelState(ar); }

void CInstProperty::ReadPanelState(CArchive& ar, std::int16_t version, bool hasLinkByte) {
    BYTE open = 0, hasLink = 0;
    ar >> open;
    if (hasLinkByte) ar >> hasLink;
    // Also taken when the record has no link byte, as hasLink then stays 0. Only the open flag
    // changes, and a link that exists already is kept.
    if (!hasLink) {
        m_panelOpen = open != 0;
        return;
    }
    if (m_propertyLink) {
        // A loaded panel takes the layout read; the record is read whole before anything changes.
        CModulePropertiesLink read(this);
        read.Load(ar, version);
        // The link object itself stays, and with it the panel module it may hold; only the layout
        // and the order numbers are replaced.
        m_propertyLink->snapshot = std::move(read.snapshot);
        m_propertyLink->orderNumbers = std::move(read.orderNumbers);
        m_propertyLink->RestoreSnapshot();
    } else {
        auto link = std::make_unique<CModulePropertiesLink>(this);
        // Loaded before it becomes the member, so an exception leaves no half-read link behind.
        link->Load(ar, version);
        m_propertyLink = std::move(link);
    }
    m_panelOpen = open != 0;
    RegisterOnce();
}

void CInstProperty::WritePanelState(CArchive& ar) {
    // The order ReadPanelState expects when hasLinkByte is true: open byte, link byte, then the
    // link's own record.
    ar << static_cast<BYTE>(m_panelOpen ? 1 : 0) << static_cast<BYTE>(m_propertyLink ? 1 : 0);
    if (m_propertyLink) m_propertyLink->Save(ar);
}

void CInstProperty::DropPanelState() {
    UnregisterIfRegistered();
    m_propertyLink.reset();
    m_panelOpen = false;
}

void CInstProperty::CreatePropertyLink() { m_propertyLink = std::make_unique<CModulePropertiesLink>(this); }

// --- Running

void CInstProperty::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    // Unregistering clears m_registered, so its value is saved first for ReattachLinks.
    m_registeredBeforeDetach = m_registered;
    UnregisterIfRegistered();
}

void CInstProperty::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    // Holding a panel module is enough to register here, even without a registration before the
    // detach.
    if (m_registeredBeforeDetach || (m_propertyLink && m_propertyLink->GetPanel())) RegisterOnce();
}

void CInstProperty::Stop() {
    CInst::Stop();
    if (GetSynth()) RematchPropertiesViews();
}

void CInstProperty::Start() {
    CInst::Start();
    if (GetSynth()) RematchPropertiesViews();
}

void CInstProperty::RematchPropertiesViews() {
    if (!m_parent) return;
    std::vector<CInstWirelessOut*> outputs;
    FindWirelessSources(m_parent, nullptr, outputs, connector_types::kView, CString("Properties"));
    // The outputs are collected first, so rematching cannot disturb the search.
    for (CInstWirelessOut* output : outputs) output->RematchWireless();
}

// --- The panel

void CInstProperty::LoadPanelResource(UINT id) {
    // Needs a link, and does nothing once a panel exists, so a second call cannot replace the one
    // in use.
    if (!m_propertyLink || m_propertyLink->GetPanel()) return;
    // Stays in this local until the load succeeds. On either exception the unfinished module is
    // deleted and the link remains without a panel, which TogglePanel checks for.
    auto panel = std::make_unique<CInstCustom>(1, GetSynth(), nullptr, 0, 0);
    try {
        panel->LoadModuleResource(id);
    } catch (const CString& error) {
        AfxMessageBox(error.GetString());
        return;
    } catch (const CException&) {
        AfxMessageBox(ResourceString(kModuleNotLoadableText, id).GetString());
        return;
    }
    m_propertyLink->SetModule(std::move(panel));
}

void CInstProperty::TogglePanel() {
    if (m_panelOpen) {
        UnregisterIfRegistered();
    } else {
        if (!m_propertyLink) CreatePropertyLink();
        if (!m_propertyLink->GetPanel()) CreatePanelModule();
        // Creating the panel can fail; the component then stays closed and unregistered.
        if (!m_propertyLink->GetPanel()) return;
        // m_panelOpen is still false here, so TriggerOpenPanel would do nothing; the link is
        // called directly.
        m_propertyLink->TriggerPanelInput(NextTriggerId(), 1);
        RegisterOnce();
    }
    m_panelOpen = !m_panelOpen;
    RematchPropertiesViews();
}

// Triggers both panel inputs whether or not the panel is open, unlike TriggerOpenPanel.
void CInstProperty::RefreshPanel() {
    if (!m_propertyLink) return;
    m_propertyLink->TriggerPanelInput(NextTriggerId(), 0);
    m_propertyLink->TriggerPanelInput(NextTriggerId(), 1);
}

void CInstProperty::DeletePanelModule() {
    // A pinned link keeps its module. Otherwise the module is released but the link object stays
    // for a later TogglePanel.
    if (!m_propertyLink || m_propertyLink->pinned) return;
    m_propertyLink->ReleaseModule();
}

void CInstProperty::TriggerOpenPanel(TriggerId id, int input) {
    if (m_panelOpen && m_propertyLink) m_propertyLink->TriggerPanelInput(id, input);
}

// --- Drawing

void CInstProperty::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInst::Draw(graphics, x, y, zoom, clip);
    if (!m_panelOpen || !m_symbol || zoom == 0) return;
    const Gdiplus::RectF& body = m_symbol->m_bodyRect;
    // For a body 20 by 10 at the origin and zoom 1, the badge spans x 15.2 to 18 and y 8.75 to
    // 11.25, so half of it hangs below the body.
    const Gdiplus::RectF box((x + body.Width - 4.8f) * zoom, (y + body.Height - 1.25f) * zoom, kBadgeWidth * zoom,
                             kBadgeHeight * zoom);
    if (ComponentShadowFlag) DrawPanelBadgeShadow(graphics, box, zoom);
    DrawPanelBadge(graphics, box, kBadgeFill, zoom);
}

void CInstProperty::DrawPanelBadgeShadow(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, float zoom) {
    Gdiplus::SolidBrush shadow(kShadow);
    graphics->FillEllipse(&shadow, box.X + 0.4f * zoom, box.Y + 0.4f * zoom, box.Width, box.Height);
}

void CInstProperty::DrawPanelBadge(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, Gdiplus::ARGB fill,
                                   float zoom) {
    const float x = box.X, y = box.Y, w = box.Width, h = box.Height;
    Gdiplus::SolidBrush brush(fill);
    graphics->FillEllipse(&brush, box);
    // Fills the second quarter of the height across the full width, which squares off the
    // ellipse's sides above its middle.
    graphics->FillRectangle(&brush, Gdiplus::RectF(x, y + h / 4, w, h / 4));
    const float stem = x + 0.45f * w, top = y + 0.55f * h;
    // One connected path forms a P: up the stem, along the top, a clockwise half turn from -90
    // degrees and back to the stem. All lengths are fractions of the box, so the letter scales
    // with it.
    Gdiplus::GraphicsPath letter;
    letter.AddLine(stem, top + 0.3f * h, stem, top);
    letter.AddLine(stem, top, stem + 0.1125f * w, top);
    letter.AddArc(stem + 0.075f * w, top, 0.075f * w, 0.15f * h, -90.0f, 180.0f);
    letter.AddLine(stem + 0.1125f * w, top + 0.15f * h, stem, top + 0.15f * h);
    Gdiplus::Pen pen(Gdiplus::Color(kBadgeLetter), 0.18f * zoom);
    graphics->DrawPath(&pen, &letter);
}
