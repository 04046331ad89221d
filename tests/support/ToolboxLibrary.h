#pragma once
// Test fixture: module files of a toolbox library written byte by byte, so the header fields a
// filter reads (name, help text, connector types, front-panel flag, tags) are what the test says,
// each followed by the record of an empty module.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/UseBitmapPoolIndex.h"
#include "modules/CInstCustom.h"
#include "support/ArchiveBytes.h"

namespace qm::test {

struct ModuleFileFields {
    ModuleFileFields(std::string name_, std::string help_ = {}, std::vector<std::int32_t> types_ = {},
                     bool frontPanel_ = false, std::vector<std::string> tags_ = {})
        : name(std::move(name_)), help(std::move(help_)), types(std::move(types_)), frontPanel(frontPanel_),
          tags(std::move(tags_)) {}
    std::string name;
    std::string help;
    std::vector<std::int32_t> types;
    bool frontPanel = false;
    std::vector<std::string> tags;
};

// The record of an empty module.
inline std::vector<std::uint8_t> EmptyModuleRecord() {
    CSynth synth;
    CInstCustom module(1, &synth, synth.GetRootModule(), 0, 0);
    const BitmapPoolIndexOffScope ownBitmaps;
    return StoreToBytes([&](CArchive& ar) { module.Save(ar); });
}

inline std::vector<std::uint8_t> ModuleFileBytes(const ModuleFileFields& fields,
                                                 const std::vector<std::uint8_t>& record = EmptyModuleRecord()) {
    ArchiveBytes b;
    b.U16(std::uint16_t(SchematicFormatVersion())).ShortString(fields.name).U32(0).I32(std::int32_t(fields.types.size()));
    for (std::int32_t type : fields.types) b.I32(type);
    b.U8(1).ShortString(fields.help).ShortString("").U16(0).U8(fields.frontPanel ? 1 : 0).F32(6).F32(3);
    b.I32(std::int32_t(fields.tags.size()));
    for (const std::string& tag : fields.tags) b.ShortString(tag);
    b.Raw(record.data(), record.size());
    return b.Get();
}

inline void WriteBytesTo(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string WriteModuleFile(const std::string& path, const ModuleFileFields& fields) {
    WriteBytesTo(path, ModuleFileBytes(fields));
    return path;
}

}  // namespace qm::test
