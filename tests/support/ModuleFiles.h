#pragma once
// Test fixture: module files as a library holds them, of a module with one input and one output
// port: ".rmo" (case as given) as a version and the module's record, any other name through the
// module entry's own save.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/ProcessGlobals.h"
#include "editor/CModule.h"
#include "core/UseBitmapPoolIndex.h"
#include "support/ArchiveBytes.h"
#include "support/ModulePorts.h"

namespace qm::test {

inline std::string WriteThruModuleFile(const std::string& folder, const std::string& name) {
    PortedModuleFixture thru;
    thru.AddIn(0, 3);
    thru.AddOut(8, 3);
    thru.module->ArrangeConnectors();
    const std::string path = folder + "/" + name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".rmo") {
        const BitmapPoolIndexOffScope ownBitmaps;
        ArchiveBytes file;
        file.U32(0).U16(std::uint16_t(SchematicFormatVersion()));
        const std::vector<std::uint8_t> record = StoreToBytes([&](CArchive& ar) { thru.module->Save(ar); });
        file.Raw(record.data(), record.size());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.Get().data()), std::streamsize(file.Get().size()));
        return path;
    }
    CModule entry("Thru", thru.module);
    EXPECT_TRUE(entry.Save(CString(path.c_str())));
    return path;
}

}  // namespace qm::test
