// Reads a module file, as a dropped or library file is read, from arbitrary bytes. The first byte
// picks the layout (odd: ".rmo", a version and the module's record; even: ".hom", the header with
// name, connector types, help text and tags first); the rest is the file. A file that loads is
// saved and read back twice: the second and third saves must agree.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/CModule.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Paths.h"

namespace {

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file read back saved as the next one; false when it did not load.
bool ReadAndSave(const std::string& from, const std::string& to) {
    CModule entry;
    return entry.ReadFile(qm::FromNativePath(from)) && entry.Save(qm::FromNativePath(to));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    if (size < 1 || qm::fuzz::Scratch().Path().empty()) return 0;
    const std::string folder = qm::fuzz::Scratch().Path();
    const std::string input = folder + ((data[0] & 1) ? "/input.rmo" : "/input.hom");
    WriteBytes(input, data + 1, size - 1);
    if (!ReadAndSave(input, folder + "/first.hom")) return 0;
    // The first read may settle fields that disagree with each other; from then on a saved file
    // read back must save the same bytes.
    qm::fuzz::Require(ReadAndSave(folder + "/first.hom", folder + "/second.hom"));
    qm::fuzz::Require(ReadAndSave(folder + "/second.hom", folder + "/third.hom"));
    qm::fuzz::Require(ReadBytes(folder + "/second.hom") == ReadBytes(folder + "/third.hom"));
    return 0;
}
