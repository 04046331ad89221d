#pragma once
// The shell's file copy as the exporters use it: files only, never asking, no window. Each file is
// written under a temporary name beside its target and renamed into place, so a failed copy leaves
// the old target as it was.
#include <vector>

#include "platform/mfc/CString.h"

class ShellFileCopy {
public:
    enum PathList { SourceList = 0, TargetList = 1 };

    void AddPath(int list, const CString& path);
    // Copies source i onto target i, or every source into the one target when that is a folder.
    // 0 on success, otherwise the system error of the first copy that failed (the rest are not tried).
    int Run();

private:
    std::vector<CString> m_sources;
    std::vector<CString> m_targets;
};

// One file onto another through ShellFileCopy; 0 on success, else the system error.
int CopyFileReplacing(const CString& source, const CString& target);
