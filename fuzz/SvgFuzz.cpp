// Reads the SVG component's record from arbitrary bytes (an int32 length, then that many bytes of
// SVG text and its zero byte) and draws it as a panel would pull it. The bitmap is never larger
// than the screen, whatever size the text declares. A record that loads saves the bytes it was
// read from, and that save read into a second component saves the same again.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CInstSvg.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "window/HeadlessScreen.h"

namespace {

using qm::fuzz::Require;

// A small screen keeps every drawing cheap; the bound is the same at any size.
constexpr int kScreenWidth = 256, kScreenHeight = 192;

std::unique_ptr<CInst> MakeSvg() { return CreateComponent(1185, nullptr, nullptr, 0, 0); }

// The bytes the record used; false when it was refused.
bool Load(CInst& svg, const std::uint8_t* data, std::size_t size, std::size_t& used) {
    std::vector<std::uint8_t> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        svg.LoadData(ar, 160);
    } catch (const CArchiveException&) {
        return false;
    }
    used = size - static_cast<std::size_t>(ar.GetRemaining());
    return true;
}

std::vector<std::uint8_t> Save(CInst& svg) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        svg.SaveData(ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    static const bool screenSet = (GetHeadlessScreen().SetScreenSize(kScreenWidth, kScreenHeight), true);
    (void)screenSet;
    const std::unique_ptr<CInst> svg = MakeSvg();
    Require(svg != nullptr);
    std::size_t used = 0;
    if (!Load(*svg, data, size, used)) return 0;
    if (Gdiplus::Bitmap* bitmap = svg->R2L_GetBitmap(svg->NextTriggerId(), 0)) {
        Require(bitmap->GetWidth() >= 1 && bitmap->GetWidth() <= unsigned(kScreenWidth));
        Require(bitmap->GetHeight() >= 1 && bitmap->GetHeight() <= unsigned(kScreenHeight));
    }
    const std::vector<std::uint8_t> first = Save(*svg);
    Require(first == std::vector<std::uint8_t>(data, data + used));

    const std::unique_ptr<CInst> again = MakeSvg();
    std::size_t againUsed = 0;
    Require(Load(*again, first.data(), first.size(), againUsed) && againUsed == first.size());
    Require(Save(*again) == first);
    return 0;
}
