/*
 * Holds one entry of the engine's bitmap pool and answers its picture, width and height. Pictures
 * arrive from a path, the clipboard, encoded bytes, the property panel or a record; they enter the
 * pool first, and Hold then notes the holder. Hold does not give back what was held before, so its
 * callers call Release first. Stop swaps the holder for its pool index and Start takes it back by
 * that index.
 */
#include "components/frontpanel/CInstBitmapFile.h"

#include <vector>

#include "components/frontpanel/BitmapValues.h"
#include "core/CBitmapPool.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSharedBitmap.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/SynthWindowLink.h"
#include "core/UseBitmapPoolIndex.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "window/IClipboard.h"

namespace {

constexpr UINT kBitmapPanelModule = 4009;

}  // namespace

CInstBitmapFile::CInstBitmapFile(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstProperty(typeId, synth, parent, x, y) {
    // The flag set below pairs each registration with one removal, whether DetachLinks or the
    // destructor comes first.
    RegisterWithModule();
    m_stopStartRegistered = true;
}

CInstBitmapFile::~CInstBitmapFile() {
    if (m_stopStartRegistered) UnregisterFromModule();
    Release();
}

CBitmapPool& CInstBitmapFile::Pool() { return BitmapPoolOf(GetEngine()); }

void CInstBitmapFile::Release() {
    // The holder goes back to the pool noted by Hold. Clearing both fields makes a second Release
    // do nothing.
    if (m_holder && m_holderPool) m_holderPool->Release(m_holder);
    m_holder = nullptr;
    m_holderPool = nullptr;
}

void CInstBitmapFile::Hold(CSharedBitmap* holder, CBitmapPool& pool) {
    m_holder = holder;
    m_holderPool = holder ? &pool : nullptr;
}

void CInstBitmapFile::SendOutputs() {
    // One id serves all three outputs, so receivers see picture, width and height as one change.
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

// --- Record

void CInstBitmapFile::LoadData(CArchive& ar, std::int16_t version) {
    // Noted before the base loads, so that a failure further down drops only panel state this call
    // brought in.
    const bool hadLink = m_propertyLink != nullptr;
    if (version >= 160) CInstProperty::LoadData(ar, version);
    try {
        BYTE pooled = 0;
        // Records up to version 78 lack this byte and go on to the embedded image.
        if (version > 78) ar >> pooled;
        CBitmapPool& pool = Pool();
        if (pooled) {
            std::int32_t index = -1;
            ar >> index;
            Release();
            // SaveData writes -1 when nothing is held; the box then stays empty.
            if (index >= 0) Hold(pool.GetAt(index), pool);
            return;
        }
        std::uint32_t length = 0;
        ar >> length;
        // Read before Release, so an exception while reading leaves the present picture in place.
        std::unique_ptr<Gdiplus::Bitmap> image = ReadImageBytes(ar, length);
        Release();
        if (image) Hold(pool.Add(CSharedBitmap::FromStoredImage(std::move(image))), pool);
    } catch (...) {
        if (!hadLink && version >= 160) DropPanelState();
        throw;
    }
}

void CInstBitmapFile::SaveData(CArchive& ar) {
    CInstProperty::SaveData(ar);
    // With a synth and the pool index switched on, only the index is written; otherwise the record
    // carries the picture itself as PNG.
    if (GetSynth() && UseBitmapPoolIndex) {
        ar << BYTE(1) << std::int32_t(m_holderPool ? m_holderPool->IndexOf(m_holder) : -1);
        return;
    }
    ar << BYTE(0);
    Gdiplus::Bitmap* image = nullptr;
    // The stored image is preferred, and the one in use serves when there is none.
    if (m_holder) image = m_holder->GetStoredImage() ? m_holder->GetStoredImage() : m_holder->GetImage();
    CLSID png{};
    std::vector<BYTE> bytes;
    if (!image || GetEncoderClsid(u"image/png", &png) < 0 || !EncodeBitmap(*image, png, bytes)) {
        ar << std::int32_t(0);
        return;
    }
    ar << std::int32_t(bytes.size());
    ar.Write(bytes.data(), UINT(bytes.size()));
}

// --- Running

void CInstBitmapFile::Stop() {
    CInstProperty::Stop();
    // Returning here keeps the index of an earlier Stop, so stopping twice loses nothing.
    if (!m_holder) return;
    // The index must be asked for before Release clears the holder.
    m_stoppedIndex = m_holderPool ? m_holderPool->IndexOf(m_holder) : -1;
    Release();
}

void CInstBitmapFile::Start() {
    CInstProperty::Start();
    if (m_stoppedIndex < 0) return;
    Release();
    CBitmapPool& pool = Pool();
    Hold(pool.GetAt(m_stoppedIndex), pool);
    // Reset so that another Start without a Stop between doesn't take the entry again.
    m_stoppedIndex = -1;
}

void CInstBitmapFile::DetachLinks() {
    CInstProperty::DetachLinks();
    if (m_stopStartRegistered) UnregisterFromModule();
    m_stopStartRegistered = false;
}

void CInstBitmapFile::ReattachLinks() {
    CInstProperty::ReattachLinks();
    if (!m_stopStartRegistered) RegisterWithModule();
    m_stopStartRegistered = true;
}

void CInstBitmapFile::CreatePanelModule() { LoadPanelResource(kBitmapPanelModule); }

// --- Values

void CInstBitmapFile::L2R_TriggerId(TriggerId, WORD index) {
    CBitmapPool& pool = Pool();
    switch (index) {
        case 1: {
            CConnectorIn* pathInput = InputAt(0);
            const CString path = pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString();
            // The old picture goes before the file is read, so a path that yields nothing leaves
            // the box empty and sends nothing.
            Release();
            Hold(pool.AddFromFile(path), pool);
            if (m_holder) SendOutputs();
            break;
        }
        case 2:
            Paste();
            break;
        case 3:
            Release();
            SendOutputs();
            break;
        default:
            break;
    }
    TriggerOpenPanel(NextTriggerId(), 1);
}

void CInstBitmapFile::Paste() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->Window().GetSchematicWindow()) return;
    IClipboard& clipboard = GetClipboard();
    std::vector<std::uint8_t> png;
    // Asked once: a second question to an owner that does not answer would wait again.
    if (clipboard.GetPng(png)) SetFromEncodedImage(png);
}

bool CInstBitmapFile::TakeNew(CSharedBitmap* holder, CBitmapPool& pool) {
    // A failed load keeps the present picture, sends nothing and answers false.
    if (!holder) return false;
    Release();
    Hold(holder, pool);
    SendOutputs();
    return true;
}

bool CInstBitmapFile::LoadFromFile(const CString& path) {
    CBitmapPool& pool = Pool();
    return TakeNew(pool.AddFromFile(path), pool);
}

bool CInstBitmapFile::SetFromEncodedImage(const std::vector<std::uint8_t>& encoded) {
    if (encoded.empty()) return false;
    MemoryStream stream(encoded.data(), encoded.size());
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(&stream));
    // The data must decode to a picture with pixels before the pool or the present holder is
    // touched.
    if (!image || image->GetLastStatus() != Gdiplus::Ok || !image->HasPixels()) return false;
    CBitmapPool& pool = Pool();
    return TakeNew(pool.Add(CSharedBitmap::FromImage(std::move(image))), pool);
}

void CInstBitmapFile::OnPanelChanged(TriggerId id) {
    if (!m_propertyLink) return;
    Release();
    if (Gdiplus::Bitmap* panelBitmap = m_propertyLink->ReadPanelBitmap(id, 0); panelBitmap && panelBitmap->HasPixels()) {
        // The panel keeps its bitmap; the pool gets a copy of its own.
        std::unique_ptr<Gdiplus::Bitmap> copy(panelBitmap->Clone(0, 0, Gdiplus::INT(panelBitmap->GetWidth()),
                                                                 Gdiplus::INT(panelBitmap->GetHeight()),
                                                                 panelBitmap->GetPixelFormat()));
        CBitmapPool& pool = Pool();
        Hold(pool.AddImage(copy), pool);
    }
    // Sent even when the panel gave no usable bitmap, since the box is then empty and receivers
    // have to learn of it.
    SendOutputs();
}

Gdiplus::Bitmap* CInstBitmapFile::R2L_GetBitmap(TriggerId, WORD index) {
    // The && binds before the ?:, so another index or a missing holder gives null.
    return index == 0 && m_holder ? m_holder->GetImage() : nullptr;
}

std::int32_t CInstBitmapFile::R2L_GetInt(TriggerId, WORD index) {
    if (!m_holder) return 0;
    if (index == 1) return m_holder->GetWidth();
    if (index == 2) return m_holder->GetHeight();
    return 0;
}
