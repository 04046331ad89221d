#pragma once
// One open schematic of the editing application: its engine, the module it edits (the root's one
// child, as in an exported plug-in), its file and whether it changed since it was read or saved.
// A schematic file is the schematic archive (the format version, then the module's record with
// its pictures inside), plain or inside the ZIP whose one entry is "schematic.vks"; both are read,
// the ZIP is written, under a temporary name renamed into place.
#include <memory>

#include "core/SynthOwnerInterface.h"
#include "platform/mfc/CString.h"

class CArchive;
class CInstCustom;
class CSynth;

class SchematicDocument : public SynthOwnerInterface {
public:
    static constexpr const char* kSchematicExtension = "qms";
    // A new, empty schematic without a file.
    static std::unique_ptr<SchematicDocument> MakeNew();
    // The schematic in the file; null when it cannot be read, with the reason in error: the
    // file's name, then the engine's message. Nothing of a failed read is left running.
    static std::unique_ptr<SchematicDocument> Open(const CString& path, CString& error);
    ~SchematicDocument() override;
    SchematicDocument(const SchematicDocument&) = delete;
    SchematicDocument& operator=(const SchematicDocument&) = delete;

    // Writes the file (the path becomes the document's); false, the old file as it was and the
    // reason in error, when it cannot be written.
    bool Save(const CString& path, CString& error);
    // Writes the file the same way without making it the document's (the recovery copy).
    bool WriteTo(const CString& path, CString& error) const;
    // Where the recovery copy goes: the user data folder's "Recovery/", the file's stem ("Untitled"
    // without a file) and the schematic extension.
    CString GetRecoveryPath() const;

    CSynth& GetSynth() { return *m_synth; }
    CInstCustom& GetTopModule() { return *m_top; }
    const CString& GetPath() const { return m_path; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // The title the frame shows: the file's name (or "Untitled") and a star when modified.
    CString GetTitle() const;

    // --- SynthOwnerInterface
    void OnModifiedChanged(bool modified) override;

    // The archive's own form, for the example writer and the tests: the module's record after the
    // format version.
    static void WriteArchive(CInstCustom& top, CArchive& ar);

private:
    SchematicDocument();
    void ReadArchive(CArchive& ar);
    void Start();

    std::unique_ptr<CSynth> m_synth;
    CInstCustom* m_top = nullptr;
    CString m_path;
    bool m_modified = false;
};
