#pragma once
// What the executable export remembers: the program's name, icon and folder and its option bytes.
#include "platform/mfc/CString.h"

class CExeExportSettings {
public:
    // Folder + "\" + name + suffix (programs have no extension here), with the characters a file
    // name cannot hold removed from name and suffix.
    CString GetTargetPath(const CString& suffix) const;

    CString m_name;
    CString m_iconPath;
    CString m_folder;
    // The 11 option bytes.
    bool m_exportEnabled = false;
    bool m_launchOnCompletion = false;
    bool m_fullScreen = false;
    bool m_devicesMenu = false;
    bool m_rightClickMenu = false;
    bool m_startDefaultAudio = false;
    bool m_escQuits = false;
    bool m_loadingScreen = false;
    bool m_compressExecutable = false;
    bool m_embedAllDlls = false;
    bool m_createWaveTableFiles = false;
};
