#pragma once
// Points the current user's home, configuration and data folders (and so the registry file) at a
// fresh temporary folder while it lives.
#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace qm::test {

class ScopedUserFolders {
public:
    ScopedUserFolders()
        : m_home("HOME", m_folder.Path().c_str()),
          m_config("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str()),
          m_data("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str()),
          m_documents("XDG_DOCUMENTS_DIR", nullptr) {}

    const std::string& Home() const { return m_folder.Path(); }
    // File-system path of the registry file.
    std::string RegistryFile() const { return m_folder.Path() + "/config/Tallowbrook/Quillmere/registry"; }

private:
    TempFolder m_folder;
    ScopedEnvironmentVariable m_home;
    ScopedEnvironmentVariable m_config;
    ScopedEnvironmentVariable m_data;
    ScopedEnvironmentVariable m_documents;
};

}  // namespace qm::test
