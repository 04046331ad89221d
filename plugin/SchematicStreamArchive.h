#pragma once
// A loading archive on a plug-in's schematic stream: through the ZIP container when the stream
// begins with "PK", else straight on the stream. The stream is rewound first.
#include <memory>

#include "modules/SchematicContainer.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

class SchematicStreamArchive {
public:
    explicit SchematicStreamArchive(CFile& stream);
    ~SchematicStreamArchive();
    SchematicStreamArchive(const SchematicStreamArchive&) = delete;
    SchematicStreamArchive& operator=(const SchematicStreamArchive&) = delete;

    CArchive& GetArchive() { return m_container ? m_container->GetArchive() : *m_archive; }

private:
    std::unique_ptr<SchematicContainer> m_container;
    std::unique_ptr<CArchive> m_archive;
};
