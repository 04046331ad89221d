#pragma once
// The engine's part that says what the engine is doing now: loading, exporting, rendering for
// the window, whether its editor is open, and which schematic file it holds. GUI thread; read by
// components while they load, save and draw.
#include "platform/mfc/CString.h"

class ILoadProgress;

class SynthSessionState {
public:
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    bool IsExporting() const { return m_exporting; }
    void SetExporting(bool exporting) { m_exporting = exporting; }
    // Set by the export writers: the contents writer leaves out modules excluded from export.
    bool IsExportSaving() const { return m_exportSaving; }
    void SetExportSaving(bool saving) { m_exportSaving = saving; }
    // Set while an export writes the root module and while the plug-in reads an exported one:
    // code components then carry no source text.
    bool IsExportPass() const { return m_exportPass; }
    void SetExportPass(bool exportPass) { m_exportPass = exportPass; }
    void SetLoadProgress(ILoadProgress* progress) { m_loadProgress = progress; }
    ILoadProgress* GetLoadProgress() const { return m_loadProgress; }
    // False when a load progress is attached and was cancelled; otherwise steps it (if attached)
    // and answers true.
    bool StepLoadProgress();
    // True when a load progress is attached and was cancelled; steps nothing.
    bool IsLoadCancelled() const;
    bool AreGuiLayoutTriggersOn() const { return m_guiLayoutTriggers; }
    void SetGuiLayoutTriggers(bool on) { m_guiLayoutTriggers = on; }
    bool GetGuiCacheFlag() const { return m_guiCacheFlag; }
    void SetGuiCacheFlag(bool flag) { m_guiCacheFlag = flag; }
    // Set by the schematic window while it renders only chosen components: modules then draw their
    // panels live and leave out the editing decorations.
    bool IsPartialRender() const { return m_partialRender; }
    void SetPartialRender(bool partial) { m_partialRender = partial; }
    bool IsEditorOpen() const { return m_editorOpen; }
    void SetEditorOpen(bool open) { m_editorOpen = open; }
    void SetSchematicPath(const CString& path) { m_schematicPath = path; }
    const CString& GetSchematicPath() const { return m_schematicPath; }
    // The exported file the engine was read from; one engine copy may serve several such files.
    void SetLibraryPath(const CString& path) { m_libraryPath = path; }
    const CString& GetLibraryPath() const { return m_libraryPath; }
    // Exported run modes: the folder of the engine's library file, else of this library; otherwise
    // the schematic's, else the application's.
    CString GetSchematicFolder();

private:
    bool m_loading = false;
    bool m_exporting = false;
    bool m_exportSaving = false;
    bool m_exportPass = false;
    ILoadProgress* m_loadProgress = nullptr;
    bool m_guiLayoutTriggers = true;
    bool m_guiCacheFlag = true;
    bool m_partialRender = false;
    bool m_editorOpen = true;
    CString m_schematicPath;
    CString m_libraryPath;
};
