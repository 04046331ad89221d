/*
 * Reads, writes and draws module files and places copies of them in schematics. A header read
 * fills the name, help text, connector types, size and tags, so an entry can answer most questions
 * with its module unloaded. Whatever needs the module itself goes through EnsureLoaded, which
 * reloads it from the stored path. ReadHeader and WriteHeader must agree on the field order of the
 * current version, while the version constants keep older layouts readable. Load lets read errors
 * out as exceptions; ReadFile, EnsureLoaded and Save turn them into a plain failure.
 */
#include "editor/CModule.h"

#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CModuleContents.h"
#include "core/CRenderQualityScope.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/ShadowPassOffScope.h"
#include "core/UseBitmapPoolIndex.h"
#include "modules/CInstCustom.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/MessageSink.h"

using namespace Gdiplus;

namespace {

constexpr int kArchiveBufferSize = 4096;
constexpr unsigned kSaveGrowBytes = 64 * 1024;
// Added on each side, so a picture's bitmap is 10 pixels wider and higher than the size asked for.
constexpr int kPictureMargin = 5;
// The largest grid position a component is placed at.
constexpr double kMaxGridPosition = 32767;

// The versions at which the module file's header changed.
constexpr int kTypesRenumberedVersion = 146;
// The names carry the comparison: Before means <, After means >, From means >= and UpTo means <=.
// Mixing them up shifts every later field of the header by some bytes for one version.
constexpr int kTwoReservedBytesBeforeVersion = 156;
constexpr int kFormerTagAfterVersion = 90;
constexpr int kFormerTagUsedUpToVersion = 129;
constexpr int kReservedWordAfterVersion = 114;
constexpr int kReservedByteFromVersion = 100;
constexpr int kFrontPanelFlagAfterVersion = 121;
constexpr int kSizeAfterVersion = 122;
constexpr int kTagListAfterVersion = 129;
// Connector types above this one moved down by one in the renumbering.
constexpr ConnectorTypeId kLastUnshiftedType = 5;

// Caseless, as the file drop tells module files.
bool IsRmoFile(const CString& path) {
    CString stem = path;
    return SplitOffExtension(stem).CompareNoCase(".rmo") == 0;
}

// The count is checked before anything is read, so a damaged length fails at once. 10000 bytes go
// in steps of 4096, 4096 and 1808.
void SkipBytes(CArchive& ar, ULONGLONG count) {
    if (count > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    BYTE chunk[kArchiveBufferSize];
    while (count > 0) {
        const std::size_t step = count < sizeof(chunk) ? std::size_t(count) : sizeof(chunk);
        ar.ReadExact(chunk, step);
        count -= step;
    }
}

// A count of records that take at least minBytes each, checked against what the file still holds.
std::int32_t ReadCount(CArchive& ar, ULONGLONG minBytes, const char* what) {
    // Callers size a vector with the result, so the bound also limits the allocation. Dividing
    // what is left avoids the overflow a multiplication could have: with 103 bytes left and
    // records of 4, up to 25 are accepted.
    std::int32_t count = 0;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.GetRemaining() / minBytes)
        throw CArchiveException(CArchiveException::badIndex, CString(),
                                FormatString("Module file: %s count beyond the data", what));
    return count;
}

// The top record of the file: a module, read at the file's version.
std::unique_ptr<CInstCustom> ReadModuleRecord(CArchive& ar, std::int16_t version) {
    // The record starts with its type id, which decides the object to create before Load can read
    // the rest. It gets no parent and no engine. The IsModule check must stay ahead of the
    // downcast.
    std::int16_t typeId = 0;
    ar >> typeId;
    std::unique_ptr<CInst> component = CreateComponentOrThrow(typeId, nullptr, nullptr, 0, 0);
    if (!component || !component->IsModule())
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                CString("Module file: the top component is not a module"));
    component->Load(ar, version);
    return std::unique_ptr<CInstCustom>(static_cast<CInstCustom*>(component.release()));
}

std::string WithBackslashes(const CString& path) {
    std::string text(path.GetString(), std::size_t(path.GetLength()));
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

}  // namespace

CModule::CModule() = default;

// Without a module the entry has only its name. The path stays empty until Save succeeds, so a
// module unloaded before that cannot be loaded again.
CModule::CModule(const CString& name, CInstCustom* module) : m_name(name) {
    if (!module) return;
    std::unique_ptr<CInst> copy;
    {
        // Covers just the cloning; as in Save, it makes the bitmaps travel with the module instead
        // of as pool indexes.
        const BitmapPoolIndexOffScope ownBitmaps;
        copy = CloneComponent(module, nullptr);
    }
    if (!copy || !copy->IsModule()) return;
    m_module.reset(static_cast<CInstCustom*>(copy.release()));
    m_module->MoveBy(static_cast<std::int16_t>(-m_module->GetX()), static_cast<std::int16_t>(-m_module->GetY()));
    m_module->RematchAllWireless();
    m_module->OnLoaded();
}

CModule::~CModule() = default;

// --- Module files

void CModule::ReadHeader(CArchive& ar, std::int16_t version) {
    // The name goes straight into the entry, ahead of the version check, so even a file of an
    // unsupported version supplies one. Load rejects such a file right after this returns.
    ar >> m_name;
    if (m_name.IsEmpty()) m_name = "Unnamed Module";
    if (version > SchematicFormatVersion() || version < MinSchematicFormatVersion()) return;

    // A length followed by that many bytes, all passed over; WriteHeader stores a length of 0.
    DWORD skipped = 0;
    ar >> skipped;
    SkipBytes(ar, skipped);

    const std::int32_t typeCount = ReadCount(ar, 4, "connector type");
    std::vector<ConnectorTypeId> types(static_cast<std::size_t>(typeCount));
    for (ConnectorTypeId& type : types) {
        ar >> type;
        // In a version 145 file a stored 9 becomes 8, while 5 and below stay as they are.
        if (version < kTypesRenumberedVersion && type > kLastUnshiftedType) --type;
    }
    BYTE reserved = 0;
    ar >> reserved;
    // Three bytes in all before version 156, one from then on.
    if (version < kTwoReservedBytesBeforeVersion) ar >> reserved >> reserved;
    CString helpText;
    ar >> helpText;
    CString formerTag;
    if (version > kFormerTagAfterVersion) ar >> formerTag;
    // Versions 100 to 114 hold one byte here, later ones two, and earlier ones nothing.
    if (version > kReservedWordAfterVersion) {
        WORD word = 0;
        ar >> word;
    } else if (version >= kReservedByteFromVersion) {
        ar >> reserved;
    }
    BYTE frontPanel = 0;
    if (version > kFrontPanelFlagAfterVersion) ar >> frontPanel;
    // A negative size means unknown; it is then measured from the module when first needed.
    float width = -1;
    float height = -1;
    if (version > kSizeAfterVersion) ar >> width >> height;
    std::vector<CString> tags;
    bool hasTagList = false;
    if (version > kTagListAfterVersion) {
        hasTagList = true;
        // Even an empty tag takes at least one byte in the file, hence the minimum of 1.
        tags.resize(static_cast<std::size_t>(ReadCount(ar, 1, "tag")));
        for (CString& tag : tags) ar >> tag;
    }

    // Taken only once the whole header was read, so a truncated header changes nothing else.
    m_connectorTypes = std::move(types);
    // From here on UpdateConnectorTypes(false) returns at once, which is what lets a header-only
    // entry answer without loading its module.
    m_connectorTypesKnown = true;
    m_helpText = helpText;
    m_hasFrontPanel = frontPanel != 0;
    m_width = width;
    m_height = height;
    // Tags come from the first complete header only. A later reload refreshes the name, help text
    // and size from the file but keeps tags set in the meantime.
    if (m_readTags) {
        if (hasTagList)
            m_tags = std::move(tags);
        else if (version <= kFormerTagUsedUpToVersion && !formerTag.IsEmpty())
            m_tags = {formerTag};
    }
    m_readTags = false;
}

bool CModule::Load(const CString& path, bool headerOnly, std::int16_t& version) {
    // The old module goes first, so each failure below, returned or thrown, leaves the entry
    // unloaded.
    m_module.reset();
    if (path.IsEmpty() || m_loadFailed) return false;
    const bool rmo = IsRmoFile(path);
    // An ".rmo" has no header, only a skipped DWORD and the version ahead of the module record, so
    // there is nothing to read without the module.
    if (rmo && headerOnly) return false;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
    CArchive ar(&file, CArchive::load, kArchiveBufferSize);

    WORD stored = 0;
    if (rmo) {
        DWORD skipped = 0;
        ar >> skipped >> stored;
    } else {
        ar >> stored;
    }
    version = static_cast<std::int16_t>(stored);
    if (!rmo) ReadHeader(ar, version);
    // Compared unsigned, so a stored value of 0x8000 or more counts as too large rather than as a
    // negative version.
    if (stored > WORD(SchematicFormatVersion()) || stored < WORD(MinSchematicFormatVersion())) {
        ar.Abort();
        // Only a wrong version blocks later attempts; a file that could not be opened or broke off
        // may be tried again.
        m_loadFailed = true;
        return false;
    }

    // Held locally until the archive and file are closed, so an exception in the record leaves
    // m_module null. The header's fields have been taken by then and stay.
    std::unique_ptr<CInstCustom> module;
    if (!headerOnly) module = ReadModuleRecord(ar, version);
    ar.Close();
    file.Close();
    m_path = path;
    if (module) {
        m_module = std::move(module);
        // OnLoaded runs on both sides of the wireless rematch, so the second call sees its result.
        m_module->OnLoaded();
        m_module->RematchAllWireless();
        m_module->OnLoaded();
    }
    // Must follow the assignment of m_module. An ".rmo" may not have its types known yet, and with
    // no module in place EnsureLoaded would call Load again from here.
    UpdateConnectorTypes(false);
    return true;
}

// Only a thrown text reaches the reason; archive errors go to the debug output, and in the other
// failures the reason stays as the caller passed it.
bool CModule::ReadFile(const CString& path, CString* reason) {
    std::int16_t version = 0;
    try {
        if (Load(path, false, version) && m_module) return true;
    } catch (const CString& text) {
        if (reason) *reason = text;
    } catch (const CException& error) {
        OutputDebugString(FormatString("Module file %s: %s\n", path.GetString(), error.what()).GetString());
    }
    m_module.reset();
    return false;
}

bool CModule::EnsureLoaded() {
    if (m_module) return true;
    std::int16_t version = 0;
    try {
        Load(m_path, false, version);
    } catch (const CString& text) {
        OutputDebugString(FormatString("Module file %s: %s\n", m_path.GetString(), text.GetString()).GetString());
        m_module.reset();
    } catch (const CException& error) {
        OutputDebugString(FormatString("Module file %s: %s\n", m_path.GetString(), error.what()).GetString());
        m_module.reset();
    }
    return m_module != nullptr;
}

void CModule::WriteHeader(CArchive& ar) {
    ar << WORD(SchematicFormatVersion()) << m_name << DWORD(0);
    // Must come before the count is written, since it may fill the list and change the help text
    // and size that follow.
    UpdateConnectorTypes(false);
    ar << static_cast<std::int32_t>(m_connectorTypes.size());
    for (ConnectorTypeId type : m_connectorTypes) ar << static_cast<std::int32_t>(type);
    // In ReadHeader's order: the reserved byte, help text, the former tag left empty, the reserved
    // word, front-panel flag and size.
    ar << BYTE(1) << m_helpText << CString() << WORD(0) << BYTE(m_hasFrontPanel ? 1 : 0) << m_width << m_height;
    ar << static_cast<std::int32_t>(m_tags.size());
    for (const CString& tag : m_tags) ar << tag;
}

bool CModule::Save(const CString& path) {
    if (!EnsureLoaded()) return false;
    CreateFolderPath(GetFolderPart(path));
    // The whole file is built in memory first, so a module that fails to save leaves the file on
    // disk untouched.
    CMemFile memory(kSaveGrowBytes);
    try {
        CArchive ar(&memory, CArchive::store, kArchiveBufferSize);
        WriteHeader(ar);
        {
            const BitmapPoolIndexOffScope ownBitmaps;
            m_module->Save(ar);
        }
        // Flushes the archive's buffer into the memory file; without it the data written below
        // could lack its end.
        ar.Close();
    } catch (const CString& text) {
        // The engine's save limits (nesting, component count) answer with a text.
        OutputDebugString(FormatString("Module file %s: %s\n", path.GetString(), text.GetString()).GetString());
        return false;
    } catch (const CException& error) {
        OutputDebugString(FormatString("Module file %s: %s\n", path.GetString(), error.what()).GetString());
        return false;
    }
    qm::AtomicFileWriter file(qm::ToNativePath(path));
    if (!file.IsOpen() || !file.Write(memory.GetData(), std::size_t(memory.GetLength())) || !file.Commit())
        return false;
    // Changed only after the commit, so reloads read the file just written.
    m_path = path;
    return true;
}

void CModule::Unload() {
    // Pointers obtained from GetModule are dead after this; connector types, size and picture
    // remain.
    if (!m_pinned) m_module.reset();
}

// --- What the entry knows of its module

void CModule::UpdateConnectorTypes(bool force) {
    if (!force && m_connectorTypesKnown) return;
    if (!EnsureLoaded()) return;
    m_connectorTypes.clear();
    // Inputs first, then outputs, with null connectors left out, so a position in the list need
    // not be a connector's index.
    for (std::size_t i = 0; i < m_module->GetInputCount(); ++i)
        if (const CConnectorIn* input = m_module->GetModuleInput(int(i))) m_connectorTypes.push_back(input->GetType());
    for (std::size_t i = 0; i < m_module->GetOutputCount(); ++i)
        if (const CConnectorOut* output = m_module->GetModuleOutput(int(i))) m_connectorTypes.push_back(output->GetType());
    const CString helpText = m_module->GetHelpText();
    if (helpText != m_helpText) m_helpText = helpText;
    m_hasFrontPanel = m_module->HasFrontPanelGui();
    // A known size is kept even when forced.
    if (m_width < 0) {
        const RectF body = m_module->GetBodyRect(1);
        m_width = body.Width;
        m_height = body.Height;
    }
    m_connectorTypesKnown = true;
}

bool CModule::HasConnectorType(ConnectorTypeId type) {
    UpdateConnectorTypes(false);
    for (ConnectorTypeId known : m_connectorTypes)
        if (known == type) return true;
    return false;
}

float CModule::GetWidthScaled(float factor) {
    // If the module cannot be loaded the width stays -1 and the result is negative, which
    // GetSizeAtScale1 tests for.
    if (m_width < 0 && EnsureLoaded()) {
        const RectF body = m_module->GetBodyRect(1);
        m_width = body.Width;
        m_height = body.Height;
    }
    return m_width * factor;
}

float CModule::GetHeightScaled(float factor) {
    // Called for its side effect: it fills in the height along with the width.
    GetWidthScaled(factor);
    return m_height * factor;
}

bool CModule::IsSystemModule() const {
    if (m_path.IsEmpty()) return false;
    // The path layer takes either separator, so both sides are compared with one.
    return WithBackslashes(m_path).find(WithBackslashes(GetAppModulesFolder() + "\\System")) != std::string::npos;
}

// --- Picture

bool CModule::EnsurePicture(float width, float height) {
    // A request for 100.4 x 50 rounds to 100 x 50 and gives a bitmap of 110 x 60. The existing
    // picture is reused while these sizes match; a change in the module alone does not redraw it.
    const long w = std::lround(width);
    const long h = std::lround(height);
    bool remade = false;
    if (m_picture && (long(m_picture->GetWidth()) != w + 2 * kPictureMargin ||
                      long(m_picture->GetHeight()) != h + 2 * kPictureMargin)) {
        m_picture.reset();
        // Reported even if no new picture can be made below, because the old one is gone and the
        // caller's display is out of date.
        remade = true;
    }
    if (m_picture) return false;
    if (!EnsureLoaded()) return remade;
    UpdateConnectorTypes(false);
    const long pixelsWide = w + 2 * kPictureMargin;
    const long pixelsHigh = h + 2 * kPictureMargin;
    if (pixelsWide < 1 || pixelsHigh < 1 || pixelsWide > kMaxImageSide || pixelsHigh > kMaxImageSide) return remade;
    auto picture = std::make_unique<Bitmap>(INT(pixelsWide), INT(pixelsHigh), PixelFormat32bppPARGB);
    if (picture->GetLastStatus() != Ok) return remade;
    {
        // The inner block ends the drawing scopes and the canvas, in that order, before the bitmap
        // is handed over.
        Graphics canvas(picture.get());
        auto quality = CRenderQualityScope::BeginSmooth(&canvas, false);
        const ShadowPassOffScope noShadows;
        m_module->DrawFitted(&canvas, RectF(kPictureMargin, kPictureMargin, width, height));
        canvas.Flush();
    }
    m_picture = std::move(picture);
    return true;
}

void CModule::DrawPicture(Graphics* graphics, const RectF& rect) {
    EnsurePicture(rect.Width, rect.Height);
    // The bitmap includes its margin, so for a rectangle at (20, 20) it is drawn from (15, 15).
    if (graphics && m_picture) graphics->DrawImage(m_picture.get(), rect.X - kPictureMargin, rect.Y - kPictureMargin);
}

// --- Placing a copy

CInst* CModule::CreateInstance(CInstCustom* target, int x, int y, float zoom) {
    if (!EnsureLoaded() || !target) return nullptr;
    if (!std::isfinite(zoom) || !(zoom > 0)) return nullptr;
    // Computed wide, so a tiny zoom cannot overflow the conversion.
    const double gridX = std::trunc(static_cast<double>(x) / zoom + 0.5);
    // At zoom 2, pixel 151 gives 75.5 + 0.5 = 76. Truncation goes towards zero, so -2 gives -0.5
    // and lands on 0, while -3 gives -1 and is refused below.
    const double gridY = std::trunc(static_cast<double>(y) / zoom + 0.5);
    if (!(gridX >= 0 && gridX <= kMaxGridPosition && gridY >= 0 && gridY <= kMaxGridPosition)) return nullptr;
    // Has to span the cloning, the insertion and the rematch, so it lives until the method
    // returns.
    const UpdateDepthScope busy(target->GetSynth());
    std::unique_ptr<CInst> copy = CloneComponent(m_module.get(), target);
    if (!copy) return nullptr;
    // MoveBy is relative, and a module read from a file keeps its saved position, so that position
    // is subtracted.
    copy->MoveBy(static_cast<std::int16_t>(int(gridX) - copy->GetX()),
                 static_cast<std::int16_t>(int(gridY) - copy->GetY()));
    // The target owns the copy from here on; the returned pointer is only borrowed.
    CInst* placed = target->GetContents().AddComponent(std::move(copy));
    if (placed && placed->IsModule()) static_cast<CInstCustom*>(placed)->RematchAllWireless();
    return placed;
}

// --- IToolboxModuleEntry

Gdiplus::SizeF CModule::GetSizeAtScale1() const {
    // The size is kept from the file or the module, so asking for it changes nothing visible.
    auto& self = const_cast<CModule&>(*this);
    // May load the module from disk when the size is unknown, despite the const method.
    const float width = self.GetWidthScaled(1);
    // Still unknown (a file that cannot be read): an item lays out no picture for it.
    if (width < 0) return Gdiplus::SizeF(0, 0);
    return Gdiplus::SizeF(width, self.GetHeightScaled(1));
}

bool CModule::UpdateThumbnail(int width, int height) { return EnsurePicture(float(width), float(height)); }

void CModule::DrawThumbnail(Graphics* graphics, const RectF& rect) { DrawPicture(graphics, rect); }

CInst* CModule::InstantiateInto(CInstCustom& target, PointF pixels, float zoom) {
    // Checked before rounding, because lround has no defined result for infinity or NaN.
    if (!std::isfinite(pixels.X) || !std::isfinite(pixels.Y)) return nullptr;
    return CreateInstance(&target, static_cast<int>(std::lround(pixels.X)), static_cast<int>(std::lround(pixels.Y)),
                          zoom);
}
