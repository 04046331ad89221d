/*
 * Opens either a ZIP container or a plain archive on the rewound stream, so one of the two
 * pointers is set and the other stays null.
 */
#include "plugin/SchematicStreamArchive.h"

#include "platform/FileUtils.h"

SchematicStreamArchive::SchematicStreamArchive(CFile& stream) {
    stream.SeekToBegin();
    if (IsZipStream(&stream)) m_container = std::make_unique<SchematicContainer>(&stream, true, false);
    else m_archive = std::make_unique<CArchive>(&stream, CArchive::load, 4096);
}

SchematicStreamArchive::~SchematicStreamArchive() {
    // Closing can throw, and an exception leaving a destructor would end the process.
    try {
        if (m_container) m_container->Close();
        else m_archive->Close();
    } catch (...) {
    }
}
