/*
 * Creates, reads, writes and closes one schematic together with the engine that runs it. A new
 * schematic and one read from a file both end as a single module under the engine's root, and both
 * finish in Start. Reading throws on failure, and Open turns whatever was thrown into a message
 * and discards the half-made document. Saving builds the whole archive in memory before the target
 * file is involved, and the path and modified flag change only after the write succeeded.
 */
#include "app/SchematicDocument.h"

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/UseBitmapPoolIndex.h"
#include "modules/CInstCustom.h"
#include "modules/SchematicContainer.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/Sync.h"
#include "plugin/StandaloneProgram.h"

namespace {

constexpr UINT kArchiveBufferSize = 4096;
constexpr int kUserModuleType = 1;
constexpr UINT kArchiveGrowth = 100000;

CString FileNameOf(const CString& path) {
    // Either separator may come last: for "a/b\c.qms" the positions are 1 and 3, so the name
    // starts at 4. Without a separator both searches give -1 and the whole text is the name.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

SchematicDocument::SchematicDocument() : m_synth(std::make_unique<CSynth>(this)) {}

SchematicDocument::~SchematicDocument() {
    if (!m_synth) return;
    m_synth->NotifyAboutToClose();
    // The lock covers only taking the engine out of the document. Its destruction follows the
    // unlock, so the teardown does not hold up whoever waits for AudioMutex.
    CSingleLock audio(&AudioMutex, true);
    std::unique_ptr<CSynth> synth = std::move(m_synth);
    audio.Unlock();
    synth.reset();
}

std::unique_ptr<SchematicDocument> SchematicDocument::MakeNew() {
    std::unique_ptr<SchematicDocument> document(new SchematicDocument());
    CSynth& synth = document->GetSynth();
    std::unique_ptr<CInst> top = CreateComponentOrThrow(kUserModuleType, &synth, synth.GetRootModule(), 0, 0);
    // The root's contents take ownership; m_top only points at the module and is valid as long as
    // the engine lives.
    document->m_top = static_cast<CInstCustom*>(synth.GetRootModule()->GetContents().AddComponent(std::move(top)));
    document->m_top->SetLabel("Schematic");
    synth.RaiseUpdateDepth();
    synth.SetRecompileSuspended(true);
    synth.Session().SetLoading(true);
    document->Start();
    return document;
}

std::unique_ptr<SchematicDocument> SchematicDocument::Open(const CString& path, CString& error) {
    std::unique_ptr<SchematicDocument> document(new SchematicDocument());
    CString reason;
    try {
        if (!FileExists(path)) throw CString("The file does not exist.");
        if (IsZipFile(path)) {
            // The archive belongs to the container, so the read has to finish inside this block.
            SchematicContainer container(path, true);
            if (!container.IsUnpacked()) throw CString("The ZIP file holds no schematic that can be unpacked.");
            document->ReadArchive(container.GetArchive());
        } else {
            CFile file;
            if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
                throw CString("The file cannot be opened.");
            CArchive ar(&file, CArchive::load, kArchiveBufferSize);
            document->ReadArchive(ar);
        }
        document->m_path = path;
        document->m_synth->Session().SetSchematicPath(path);
        document->Start();
        return document;
    } catch (const CString& text) {
        reason = text;
    } catch (const CException& failure) {
        reason = failure.what();
    } catch (const std::exception& failure) {
        reason = failure.what();
    }
    // Components made by the failed read are gone with the engine; none may be run.
    document->m_synth->Listeners().ClearLoadedComponents();
    // The module belongs to the engine that the next line destroys, so the pointer is dropped
    // first.
    document->m_top = nullptr;
    document.reset();
    error = FormatString("The schematic file %s could not be read.", path.GetString());
    if (!reason.IsEmpty()) error += "\n" + reason;
    return nullptr;
}

void SchematicDocument::ReadArchive(CArchive& ar) {
    WORD version = 0;
    ar >> version;
    // Both ends of the range are accepted. The check comes before the engine is changed or a
    // component is made.
    if (version > WORD(SchematicFormatVersion()) || version < WORD(MinSchematicFormatVersion()))
        throw FormatString("Its format version %u is not one this program reads (%d to %d).", unsigned(version),
                           int(MinSchematicFormatVersion()), int(SchematicFormatVersion()));
    CSynth& synth = *m_synth;
    CInstCustom& root = *synth.GetRootModule();
    synth.SetRecompileSuspended(true);
    synth.RaiseUpdateDepth();
    synth.Session().SetGuiLayoutTriggers(false);
    synth.Session().SetLoading(true);
    std::int16_t typeId = 0;
    ar >> typeId;
    // The module stays in this local until it is fully read, so an exception during Load destroys
    // it and never leaves a partial module in the root.
    std::unique_ptr<CInst> top = CreateComponentOrThrow(typeId, &synth, &root, 0, 0);
    if (!top->IsModule()) throw CString("The top component is not a module.");
    synth.GetRuntime().m_reading = true;
    try {
        // Covers the load alone and matches the scope in WriteArchive, so the pictures are read
        // under the same setting they were written with.
        const BitmapPoolIndexOffScope ownPictures;
        top->Load(ar, std::int16_t(version));
    } catch (...) {
        synth.GetRuntime().m_reading = false;
        throw;
    }
    synth.GetRuntime().m_reading = false;
    m_top = static_cast<CInstCustom*>(root.GetContents().AddComponent(std::move(top)));
    if (!m_top->PresetManager()) m_top->PresetManager() = m_top->FindPresetManager();
    // Links are resolved last, when the complete module stands under the root.
    synth.Listeners().ResolveWirelessLinks();
}

void SchematicDocument::Start() { StartLoadedEngine(*m_synth, *m_top, false); }

void SchematicDocument::WriteArchive(CInstCustom& top, CArchive& ar) {
    const BitmapPoolIndexOffScope ownPictures;
    ar << WORD(SchematicFormatVersion());
    top.Save(ar);
}

bool SchematicDocument::Save(const CString& path, CString& error) {
    if (!WriteTo(path, error)) return false;
    m_path = path;
    m_synth->Session().SetSchematicPath(path);
    m_modified = false;
    return true;
}

bool SchematicDocument::WriteTo(const CString& path, CString& error) const {
    // The whole archive first: a record that cannot be written leaves the file untouched.
    CString reason;
    try {
        CMemFile memory(kArchiveGrowth);
        {
            CArchive ar(&memory, CArchive::store, kArchiveBufferSize);
            WriteArchive(*m_top, ar);
            // Closing flushes the archive's 4096-byte buffer into the memory file; without it the
            // tail of the record could be absent from the bytes copied below.
            ar.Close();
        }
        SchematicContainer container(path, false);
        container.GetArchive().Write(memory.GetData(), UINT(memory.GetLength()));
        // The container's Close decides success; error is left alone in that case.
        if (container.Close()) return true;
        reason = "The file cannot be written.";
    } catch (const CString& text) {
        reason = text;
    } catch (const CException& failure) {
        reason = failure.what();
    }
    error = FormatString("The schematic file %s could not be written.\n%s", path.GetString(), reason.GetString());
    return false;
}

CString SchematicDocument::GetRecoveryPath() const {
    // "songs/lead.qms" gives the stem "lead" and so "Recovery/lead.qms" under the user data
    // folder.
    CString stem = m_path.IsEmpty() ? CString("Untitled") : GetFileNamePart(m_path);
    if (!m_path.IsEmpty()) SplitOffExtension(stem);
    if (stem.IsEmpty()) stem = "Untitled";
    return qm::UserDataFolder() + "Recovery/" + stem + "." + kSchematicExtension;
}

CString SchematicDocument::GetTitle() const {
    CString title = m_path.IsEmpty() ? CString("Untitled") : FileNameOf(m_path);
    if (m_modified) title += " *";
    return title + " - Quillmere";
}

void SchematicDocument::OnModifiedChanged(bool modified) {
    // A report of false is ignored: the flag is cleared by Save or SetModified, not by the engine.
    if (modified) m_modified = true;
}
