#pragma once
// An image held in the engine's bitmap pool: loaded from a file (input 1, the path on input 0),
// pasted from the clipboard (input 2), cleared (input 3) or set by its panel. Outputs 0 the bitmap,
// 1 its width, 2 its height. Two components showing the same image share one pool entry.
//
// Its record (after the property record from version 160): a pooled byte, then the pool index
// (negative for none) or, unpooled, a uint32 length and an image file.
#include <cstdint>
#include <vector>

#include "components/frontpanel/CInstProperty.h"

class CBitmapPool;
class CSharedBitmap;

class CInstBitmapFile : public CInstProperty {
public:
    CInstBitmapFile(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstBitmapFile() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    // Stopped, it keeps the pool index and lets the holder go; started, it takes the holder back.
    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void CreatePanelModule() override;
    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

    // The picture of an image file, or of an image file's bytes. False, with the held picture
    // kept, when nothing can be decoded; a new picture is sent on the outputs.
    bool LoadFromFile(const CString& path);
    bool SetFromEncodedImage(const std::vector<std::uint8_t>& encoded);

    const CSharedBitmap* GetHolder() const { return m_holder; }
    std::int32_t GetStoppedIndex() const { return m_stoppedIndex; }

private:
    void Release();
    // Takes the pool's answer as the holder; the pool it came from is kept with it.
    void Hold(CSharedBitmap* holder, CBitmapPool& pool);
    // Holds a new pool entry in place of the old one and sends it; false for none.
    bool TakeNew(CSharedBitmap* holder, CBitmapPool& pool);
    CBitmapPool& Pool();
    void Paste();
    void SendOutputs();

    CSharedBitmap* m_holder = nullptr;
    CBitmapPool* m_holderPool = nullptr;
    std::int32_t m_stoppedIndex = -1;
    // Registered for the module's stop and start for as long as it lives in the module, apart from
    // the registration an open panel adds (a second Stop or Start finds nothing to do).
    bool m_stopStartRegistered = false;
};
