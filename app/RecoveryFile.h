#pragma once
// The editing application's recovery save: the open schematic written, with the schematic file's
// own save (temporary file, flushed, renamed into place), to its recovery path. A failed write
// leaves the recovery file of the last good save as it was.
#include <functional>
#include <utility>

#include "editor/IRecoverySaveHandler.h"
#include "platform/mfc/CString.h"

class SchematicDocument;

class RecoveryFile : public IRecoverySaveHandler {
public:
    // document: the schematic open at the time of a save; null answers a failed save.
    explicit RecoveryFile(std::function<SchematicDocument*()> document) : m_document(std::move(document)) {}

    bool Save() override;
    void Stop() override {}
    // The reason of the last failure; empty after a save that succeeded.
    const CString& GetLastError() const { return m_lastError; }

private:
    std::function<SchematicDocument*()> m_document;
    CString m_lastError;
};
