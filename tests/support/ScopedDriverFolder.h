#pragma once
// The test folders of fake vendor libraries (QM_TEST_DRIVER_LIBRARIES: "all", "incomplete", ...)
// and a scope in which the driver loaders look in one of them.
#include <string>

#include "TestPaths.h"
#include "platform/drivers/DriverLibraries.h"

namespace qm::test {

inline std::string DriverLibraryFolder(const char* name) { return std::string(QM_TEST_DRIVER_LIBRARIES) + "/" + name; }

class ScopedDriverFolder {
public:
    explicit ScopedDriverFolder(const char* name) { SetDriverLibraryFolderForTests(DriverLibraryFolder(name)); }
    ~ScopedDriverFolder() { SetDriverLibraryFolderForTests(""); }
    ScopedDriverFolder(const ScopedDriverFolder&) = delete;
    ScopedDriverFolder& operator=(const ScopedDriverFolder&) = delete;
};

}  // namespace qm::test
