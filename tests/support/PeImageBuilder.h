/*
 * Collects sections, exports, imports, patches and relocations as plain records and resolves no
 * address until Build runs. Build first has Layout append the generated tables as extra sections,
 * place everything and fill in the address-dependent bytes, then writes the headers and copies
 * each section to its file offset. The indexes returned by AddSection and AddImport tie the
 * records together. The address queries read what the latest Build left behind, so a test calls
 * Build before it asks where something lies.
 */
#pragma once
// Test fixture: writes small PE32+ x86-64 DLL images byte by byte, so a test controls every field
// the memory loader reads: sections and their characteristics, exports (in the order added, any
// letter case, any ordinal index), imports by name or by ordinal, base relocations of every type,
// and the preferred base. Code is given as machine-code bytes; patches fill in the addresses that
// depend on the layout. Malformed images are made by changing the bytes Build returns, at the
// offsets the builder reports.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::test {

// The recorded input is not altered by Build: the layout works on a copy of the sections. A test
// can therefore build, add or change something, and build again, with all addresses and tables
// computed afresh.
class PeImageBuilder {
public:
    static constexpr std::uint32_t kCode = 0x60000020;          // code, execute, read
    static constexpr std::uint32_t kData = 0xC0000040;          // initialised data, read, write
    static constexpr std::uint32_t kReadOnlyData = 0x40000040;  // initialised data, read
    static constexpr std::uint32_t kBss = 0xC0000080;           // uninitialised data, read, write
    static constexpr std::uint32_t kDiscardable = 0x02000000;

    // Each offset follows from the one before: file header at 0x44, optional header at 0x58,
    // section table at 0x148 (328). The header writer and SectionHeaderOffset both rely on this
    // chain.
    static constexpr std::size_t kNtOffset = 0x40;
    static constexpr std::size_t kFileHeaderOffset = kNtOffset + 4;
    static constexpr std::size_t kOptionalOffset = kFileHeaderOffset + 20;
    static constexpr std::size_t kOptionalSize = 240;
    static constexpr std::size_t kSectionTableOffset = kOptionalOffset + kOptionalSize;

    // Lies above 4 GiB, so a full address does not fit a 32-bit field: PatchAbsolute32 stores
    // 0xC0001010 for RVA 0x1010.
    std::uint64_t imageBase = 0x6c0000000;
    std::uint32_t sectionAlignment = 0x1000;
    std::uint32_t fileAlignment = 0x200;
    // Adds kDiscardable to the characteristics of the generated relocation section; the relocation
    // data itself is the same either way.
    bool relocationsDiscardable = true;
    // Without original thunks the loader takes the names from the address table itself.
    bool importOriginalThunks = true;
    // Written only into the export directory, so it has no effect on an image without exports.
    std::string dllName = "fixture.dll";

    // Returns the section's index. A section with no bytes and a virtual size has no raw data.
    int AddSection(const std::string& name, std::uint32_t characteristics, std::vector<std::uint8_t> bytes,
                   std::uint32_t virtualSize = 0) {
        // The two trailing zeros are the RVA and file offset, which Layout sets in its copy.
        // Generated sections are appended after these, so the returned index keeps its meaning
        // once the image is built.
        m_sections.push_back({name, characteristics, std::move(bytes), virtualSize, 0, 0});
        return static_cast<int>(m_sections.size()) - 1;
    }
    void SetEntryPoint(int section, std::uint32_t offset) {
        m_entrySection = section;
        m_entryOffset = offset;
    }
    // ordinalIndex < 0: the function's own index in the function table.
    void AddExport(const std::string& name, int section, std::uint32_t offset, int ordinalIndex = -1) {
        // The section index is not looked up here; an index that does not exist makes Build throw
        // std::out_of_range.
        m_exports.push_back({name, section, offset, ordinalIndex});
    }
    // An item's position in the list is the item index that PatchRipToImport and
    // ImportAddressSlotRva take.
    struct ImportItem {
        std::string name;           // empty: by ordinal
        std::uint16_t ordinal = 0;
    };
    // Returns the library's index; its items are imported in the order given.
    int AddImport(const std::string& library, std::vector<ImportItem> items) {
        m_imports.push_back({library, std::move(items)});
        return static_cast<int>(m_imports.size()) - 1;
    }
    // The 32-bit field at (section, offset) becomes the distance from its end to the target.
    void PatchRipRelative(int section, std::uint32_t offset, int targetSection, std::uint32_t targetOffset) {
        m_patches.push_back({Patch::RipToSection, section, offset, targetSection, targetOffset, 0, 0});
    }
    // The target is the import's slot in the address table, not the imported function, so the code
    // must read the pointer through it, as an indirect call or a load does.
    void PatchRipToImport(int section, std::uint32_t offset, int library, int item) {
        m_patches.push_back({Patch::RipToImport, section, offset, 0, 0, library, item});
    }
    // The 64-bit field gets the target's address at the preferred base, with a DIR64 relocation.
    void PatchAbsolute64(int section, std::uint32_t offset, int targetSection, std::uint32_t targetOffset) {
        m_patches.push_back({Patch::Absolute64, section, offset, targetSection, targetOffset, 0, 0});
        AddRelocation(section, offset, 10);
    }
    // The 32-bit field gets the low half of the target's address, with a HIGHLOW relocation.
    void PatchAbsolute32(int section, std::uint32_t offset, int targetSection, std::uint32_t targetOffset) {
        m_patches.push_back({Patch::Absolute32, section, offset, targetSection, targetOffset, 0, 0});
        AddRelocation(section, offset, 3);
    }
    // Records an entry without touching the section's bytes, which lets a test pair any type with
    // any field. The type is stored in four bits of the entry, so values above 15 lose their upper
    // bits.
    void AddRelocation(int section, std::uint32_t offset, std::uint16_t type) {
        m_relocations.push_back({section, offset, type});
    }

    std::vector<std::uint8_t> Build() {
        Layout();
        // Zero filling supplies the padding between sections and the value of each header field
        // that is not written explicitly.
        std::vector<std::uint8_t> image(m_fileSize, 0);
        WriteHeaders(image);
        for (std::size_t i = 0; i < m_allSections.size(); ++i) {
            const Section& s = m_allSections[i];
            std::copy(s.bytes.begin(), s.bytes.end(), image.begin() + s.rawOffset);
        }
        return image;
    }

    // Valid after Build.
    std::uint32_t SectionRva(int section) const { return m_allSections.at(section).rva; }
    std::uint32_t SizeOfImage() const { return m_sizeOfImage; }
    // Depends only on the fixed header sizes, so it needs no layout: section 2 has its header at
    // 328 + 80 = 408.
    std::size_t SectionHeaderOffset(int section) const { return kSectionTableOffset + 40 * section; }
    std::size_t SectionRawOffset(int section) const { return m_allSections.at(section).rawOffset; }
    // Index among all sections, generated ones included; -1 when there is none.
    int ExportSection() const { return m_exportSection; }
    int ImportSection() const { return m_importSection; }
    int RelocationSection() const { return m_relocationSection; }
    // Slots are 8 bytes apart: item 2 of a library lies 16 bytes after the start of that library's
    // address table.
    std::uint32_t ImportAddressSlotRva(int library, int item) const {
        return m_importSlots.at(library) + 8 * static_cast<std::uint32_t>(item);
    }

    // Copies the value in the host's byte order to any offset, aligned or not. The bounds check
    // means that a patch reaching past its section's raw bytes makes Build throw; virtual size
    // alone gives a patch no room.
    template <typename T>
    static void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
        if (at + sizeof(T) > bytes.size()) throw std::out_of_range("PeImageBuilder::Put");
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    // The caller keeps at + sizeof(T) within the bytes. Copying instead of casting the pointer
    // allows unaligned fields.
    template <typename T>
    static T Get(const std::vector<std::uint8_t>& bytes, std::size_t at) {
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        return value;
    }

private:
    // virtualSize 0 means that the size of the bytes counts; otherwise the larger of the two is
    // the section's extent in memory.
    struct Section {
        std::string name;
        std::uint32_t characteristics;
        std::vector<std::uint8_t> bytes;
        std::uint32_t virtualSize;
        std::uint32_t rva;
        std::uint32_t rawOffset;
    };
    struct Export {
        std::string name;
        int section;
        std::uint32_t offset;
        int ordinalIndex;
    };
    struct Import {
        std::string library;
        std::vector<ImportItem> items;
    };
    // RipToImport uses library and item, the other kinds use targetSection and targetOffset; the
    // pair that does not apply is left at 0.
    struct Patch {
        enum Kind { RipToSection, RipToImport, Absolute64, Absolute32 } kind;
        int section;
        std::uint32_t offset;
        int targetSection;
        std::uint32_t targetOffset;
        int library;
        int item;
    };
    struct Relocation {
        int section;
        std::uint32_t offset;
        std::uint16_t type;
    };

    // Rounds up by division, so the alignment need not be a power of two: 0x201 at 0x200 gives
    // 0x400. An alignment of 0 leaves the value as it is instead of dividing by zero.
    static std::uint32_t Align(std::uint32_t value, std::uint32_t alignment) {
        return alignment ? (value + alignment - 1) / alignment * alignment : value;
    }
    // Writes no terminator. The generated sections start zeroed and their sizes count one extra
    // byte per string, which is what ends the text.
    static void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), bytes.begin() + at);
    }

    std::uint32_t Rva(int section, std::uint32_t offset) const { return m_allSections.at(section).rva + offset; }

    // Works in a fixed order: size the generated sections, assign RVAs, assign file offsets, then
    // write the contents. The tables and patches hold RVAs, so none of them can be written before
    // every section has its place.
    void Layout() {
        m_allSections = m_sections;
        m_exportSection = m_importSection = m_relocationSection = -1;
        // Sizes of the generated sections first: they do not depend on where things lie.
        std::size_t exportSize = 0;
        if (!m_exports.empty()) {
            // 40 bytes of directory, then 10 per export (4 for the function, 4 for the name
            // pointer, 2 for the ordinal), then the terminated strings. One export "f" with the
            // default library name takes 40 + 10 + 12 + 2 = 64 bytes. The sum must match what
            // WriteExports writes.
            exportSize = 40 + 10 * m_exports.size() + dllName.size() + 1;
            for (const Export& e : m_exports) exportSize += e.name.size() + 1;
            m_exportSection = AddGenerated(".edata", kReadOnlyData, exportSize);
        }
        std::size_t importSize = 0;
        if (!m_imports.empty()) {
            // One descriptor more than there are libraries: the last stays zero and ends the list.
            importSize = 20 * (m_imports.size() + 1);
            for (const Import& i : m_imports) {
                // Two tables of 8-byte entries per library, each with a zero entry at its end,
                // then the library's name.
                importSize += 2 * 8 * (i.items.size() + 1) + i.library.size() + 1;
                // A named item takes a 2-byte hint, the name and its terminator, rounded up to an
                // even size: "ab" and "abc" both need 6 bytes. WriteImports advances by the same
                // formula, so the two must change together.
                for (const ImportItem& item : i.items)
                    if (!item.name.empty()) importSize += (2 + item.name.size() + 1 + 1) & ~std::size_t(1);
            }
            m_importSection = AddGenerated(".idata", kData, importSize);
        }
        std::vector<std::uint32_t> pages;
        std::size_t relocationSize = 0;
        if (!m_relocations.empty()) {
            relocationSize = 0;  // filled below once pages are known
            // Added last and still empty, because its size depends on the RVAs of the sections
            // before it.
            m_relocationSection = AddGenerated(".reloc", kReadOnlyData | (relocationsDiscardable ? kDiscardable : 0), 0);
        }

        // Up to four sections fit the default 0x200 bytes of headers (328 + 160 = 488); a fifth
        // pushes the size to 0x400 and moves the raw data with it.
        m_sizeOfHeaders = Align(static_cast<std::uint32_t>(kSectionTableOffset + 40 * m_allSections.size()), fileAlignment);
        std::uint32_t rva = Align(m_sizeOfHeaders, sectionAlignment);
        // The relocation block count depends on the pages, so its size is settled after the others.
        for (std::size_t i = 0; i < m_allSections.size(); ++i) {
            Section& s = m_allSections[i];
            s.rva = rva;
            // The relocation section is the last one, so the sections that the relocations point
            // into already have their RVAs when the loop gets here.
            if (static_cast<int>(i) == m_relocationSection) {
                std::vector<std::uint32_t> entryPages;
                for (const Relocation& r : m_relocations) entryPages.push_back((Rva(r.section, r.offset)) & ~0xFFFu);
                // Sorting brings equal pages together, so the loop below counts each page's
                // entries in one pass and lists the pages in ascending order.
                std::sort(entryPages.begin(), entryPages.end());
                for (std::size_t k = 0; k < entryPages.size();) {
                    std::size_t n = 0;
                    std::uint32_t page = entryPages[k];
                    while (k < entryPages.size() && entryPages[k] == page) ++k, ++n;
                    // An 8-byte block header plus 2 bytes per entry, with the count rounded up to
                    // even: 3 entries take 8 + 8 = 16 bytes. WriteRelocations pads its blocks to
                    // match.
                    relocationSize += 8 + 2 * ((n + 1) & ~std::size_t(1));
                    pages.push_back(page);
                }
                s.bytes.assign(relocationSize, 0);
            }
            const std::uint32_t extent = std::max<std::uint32_t>(static_cast<std::uint32_t>(s.bytes.size()), s.virtualSize);
            // Counting at least one byte gives even an empty section its own stretch of addresses,
            // so no two sections share an RVA.
            rva += Align(std::max<std::uint32_t>(extent, 1), sectionAlignment);
        }
        m_sizeOfImage = rva;

        std::uint32_t raw = m_sizeOfHeaders;
        for (Section& s : m_allSections) {
            // A section without bytes takes no space in the file and reports offset 0.
            s.rawOffset = s.bytes.empty() ? 0 : raw;
            raw += Align(static_cast<std::uint32_t>(s.bytes.size()), fileAlignment);
        }
        m_fileSize = raw;

        // Imports come before the patches because WriteImports records the slots that RipToImport
        // patches aim at.
        if (m_exportSection >= 0) WriteExports(m_allSections[m_exportSection]);
        if (m_importSection >= 0) WriteImports(m_allSections[m_importSection]);
        for (const Patch& p : m_patches) ApplyPatch(p);
        if (m_relocationSection >= 0) WriteRelocations(m_allSections[m_relocationSection], pages);
        m_exportSize = static_cast<std::uint32_t>(exportSize);
        m_importSize = static_cast<std::uint32_t>(importSize);
        m_relocationSize = static_cast<std::uint32_t>(relocationSize);
    }

    // May reallocate m_allSections, so it is called only before Layout takes references to the
    // sections.
    int AddGenerated(const std::string& name, std::uint32_t characteristics, std::size_t size) {
        m_allSections.push_back({name, characteristics, std::vector<std::uint8_t>(size, 0), 0, 0, 0});
        return static_cast<int>(m_allSections.size()) - 1;
    }

    void WriteExports(Section& s) {
        auto& b = s.bytes;
        const std::uint32_t base = s.rva;
        const std::size_t n = m_exports.size();
        // The directory is followed by the function, name and ordinal tables and then the text.
        // With one export they start at 40, 44 and 48, and the text at 50.
        const std::uint32_t functions = 40, names = functions + 4 * static_cast<std::uint32_t>(n),
                            ordinals = names + 4 * static_cast<std::uint32_t>(n);
        std::uint32_t text = ordinals + 2 * static_cast<std::uint32_t>(n);
        Put<std::uint32_t>(b, 12, base + text);
        PutText(b, text, dllName);
        text += static_cast<std::uint32_t>(dllName.size()) + 1;
        Put<std::uint32_t>(b, 16, 1);
        Put<std::uint32_t>(b, 20, static_cast<std::uint32_t>(n));
        Put<std::uint32_t>(b, 24, static_cast<std::uint32_t>(n));
        Put<std::uint32_t>(b, 28, base + functions);
        Put<std::uint32_t>(b, 32, base + names);
        Put<std::uint32_t>(b, 36, base + ordinals);
        for (std::size_t i = 0; i < n; ++i) {
            const Export& e = m_exports[i];
            Put<std::uint32_t>(b, functions + 4 * i, Rva(e.section, e.offset));
            Put<std::uint32_t>(b, names + 4 * i, base + text);
            // The function table keeps the order of adding; only this entry decides which function
            // a name leads to. A second export with ordinalIndex 0 resolves to the first export's
            // function, while its own address stays at index 1.
            Put<std::uint16_t>(b, ordinals + 2 * i, static_cast<std::uint16_t>(e.ordinalIndex < 0 ? i : e.ordinalIndex));
            PutText(b, text, e.name);
            text += static_cast<std::uint32_t>(e.name.size()) + 1;
        }
    }

    void WriteImports(Section& s) {
        auto& b = s.bytes;
        const std::uint32_t base = s.rva;
        std::uint32_t at = 20 * static_cast<std::uint32_t>(m_imports.size() + 1);
        m_importSlots.clear();
        for (std::size_t i = 0; i < m_imports.size(); ++i) {
            const Import& imp = m_imports[i];
            const std::uint32_t tableBytes = 8 * static_cast<std::uint32_t>(imp.items.size() + 1);
            // The lookup and address tables lie back to back, and at then moves past both to where
            // the hint and name entries begin.
            const std::uint32_t lookup = at, address = at + tableBytes;
            at += 2 * tableBytes;
            m_importSlots.push_back(base + address);
            for (std::size_t k = 0; k < imp.items.size(); ++k) {
                const ImportItem& item = imp.items[k];
                std::uint64_t thunk = 0;
                if (item.name.empty()) {
                    // The top bit marks an import by ordinal; without it the value is the RVA of a
                    // hint and name entry.
                    thunk = 0x8000000000000000ull | item.ordinal;
                } else {
                    thunk = base + at;
                    Put<std::uint16_t>(b, at, 0);
                    PutText(b, at + 2, item.name);
                    at += static_cast<std::uint32_t>((2 + item.name.size() + 1 + 1) & ~std::size_t(1));
                }
                // Both tables start out equal. A loader overwrites the address table with the
                // resolved functions, and that is the table m_importSlots points to.
                Put<std::uint64_t>(b, lookup + 8 * k, thunk);
                Put<std::uint64_t>(b, address + 8 * k, thunk);
            }
            const std::size_t descriptor = 20 * i;
            // With importOriginalThunks off only this reference is cleared; the lookup table still
            // occupies its place, so the layout is the same in both cases.
            Put<std::uint32_t>(b, descriptor + 0, importOriginalThunks ? base + lookup : 0);
            // By now at has passed the last hint and name entry, so the library's name goes right
            // behind them.
            Put<std::uint32_t>(b, descriptor + 12, base + at);
            Put<std::uint32_t>(b, descriptor + 16, base + address);
            PutText(b, at, imp.library);
            at += static_cast<std::uint32_t>(imp.library.size()) + 1;
        }
    }

    void ApplyPatch(const Patch& p) {
        // Patches the laid-out copy, leaving the bytes given to AddSection untouched for another
        // Build.
        auto& b = m_allSections.at(p.section).bytes;
        const std::uint32_t fieldRva = Rva(p.section, p.offset);
        switch (p.kind) {
        case Patch::RipToSection:
            // The processor counts from the end of the instruction, so the field must be its last
            // four bytes. A field at RVA 0x1003 aimed at 0x2000 gets 0x2000 - 0x1007 = 0xFF9. For
            // a target further back the unsigned difference wraps, and the cast turns it into a
            // negative distance.
            Put<std::int32_t>(b, p.offset, static_cast<std::int32_t>(Rva(p.targetSection, p.targetOffset) - (fieldRva + 4)));
            break;
        case Patch::RipToImport:
            Put<std::int32_t>(b, p.offset, static_cast<std::int32_t>(ImportAddressSlotRva(p.library, p.item) - (fieldRva + 4)));
            break;
        case Patch::Absolute64: Put<std::uint64_t>(b, p.offset, imageBase + Rva(p.targetSection, p.targetOffset)); break;
        case Patch::Absolute32:
            Put<std::uint32_t>(b, p.offset, static_cast<std::uint32_t>(imageBase + Rva(p.targetSection, p.targetOffset)));
            break;
        }
    }

    void WriteRelocations(Section& s, const std::vector<std::uint32_t>& pages) {
        auto& b = s.bytes;
        std::size_t at = 0;
        for (std::uint32_t page : pages) {
            std::vector<std::uint16_t> entries;
            for (const Relocation& r : m_relocations) {
                const std::uint32_t rva = Rva(r.section, r.offset);
                // The type goes in the top four bits and the offset within the page in the lower
                // twelve: type 10 at RVA 0x2018 gives 0xA018 in the block of page 0x2000. Entries
                // keep the order in which they were added.
                if ((rva & ~0xFFFu) == page) entries.push_back(static_cast<std::uint16_t>((r.type << 12) | (rva & 0xFFF)));
            }
            if (entries.size() % 2) entries.push_back(0);  // padding entry of type 0
            Put<std::uint32_t>(b, at, page);
            // The block size includes the padding entry, since a reader steps from one block to
            // the next by this value.
            Put<std::uint32_t>(b, at + 4, static_cast<std::uint32_t>(8 + 2 * entries.size()));
            for (std::size_t k = 0; k < entries.size(); ++k) Put<std::uint16_t>(b, at + 8 + 2 * k, entries[k]);
            at += 8 + 2 * entries.size();
        }
    }

    // Reads the RVAs, sizes and section indexes that Layout stored, so it must run after it.
    void WriteHeaders(std::vector<std::uint8_t>& image) const {
        Put<std::uint16_t>(image, 0, 0x5A4D);
        Put<std::uint32_t>(image, 0x3C, kNtOffset);
        Put<std::uint32_t>(image, kNtOffset, 0x00004550);
        Put<std::uint16_t>(image, kFileHeaderOffset + 0, 0x8664);
        Put<std::uint16_t>(image, kFileHeaderOffset + 2, static_cast<std::uint16_t>(m_allSections.size()));
        Put<std::uint16_t>(image, kFileHeaderOffset + 16, kOptionalSize);
        Put<std::uint16_t>(image, kFileHeaderOffset + 18, 0x2022);  // executable, large addresses, DLL
        const std::size_t o = kOptionalOffset;
        std::uint32_t initialised = 0, uninitialised = 0, code = 0;
        for (const Section& s : m_allSections) {
            if (s.characteristics & 0x20) code += Align(static_cast<std::uint32_t>(s.bytes.size()), fileAlignment);
            if (s.characteristics & 0x40) initialised += Align(static_cast<std::uint32_t>(s.bytes.size()), fileAlignment);
            // Sections of this kind are counted by their virtual size, as they normally have no
            // bytes to count.
            if (s.characteristics & 0x80) uninitialised += Align(s.virtualSize, fileAlignment);
        }
        Put<std::uint16_t>(image, o + 0, 0x20B);
        Put<std::uint32_t>(image, o + 4, code);
        Put<std::uint32_t>(image, o + 8, initialised);
        Put<std::uint32_t>(image, o + 12, uninitialised);
        // Without a call to SetEntryPoint the field is 0, which means that the DLL has no entry
        // point.
        Put<std::uint32_t>(image, o + 16, m_entrySection >= 0 ? Rva(m_entrySection, m_entryOffset) : 0);
        Put<std::uint64_t>(image, o + 24, imageBase);
        Put<std::uint32_t>(image, o + 32, sectionAlignment);
        Put<std::uint32_t>(image, o + 36, fileAlignment);
        Put<std::uint16_t>(image, o + 48, 6);  // subsystem version
        Put<std::uint32_t>(image, o + 56, m_sizeOfImage);
        Put<std::uint32_t>(image, o + 60, m_sizeOfHeaders);
        Put<std::uint16_t>(image, o + 68, 3);
        Put<std::uint32_t>(image, o + 108, 16);
        // A table that was not generated keeps a zero address and size. The size passed is the
        // exact length of the table, not the aligned size of its section.
        auto directory = [&](int index, int section, std::uint32_t size) {
            if (section < 0) return;
            Put<std::uint32_t>(image, o + 112 + 8 * index, m_allSections[section].rva);
            Put<std::uint32_t>(image, o + 112 + 8 * index + 4, size);
        };
        directory(0, m_exportSection, m_exportSize);
        directory(1, m_importSection, m_importSize);
        directory(5, m_relocationSection, m_relocationSize);
        for (std::size_t i = 0; i < m_allSections.size(); ++i) {
            const Section& s = m_allSections[i];
            const std::size_t h = kSectionTableOffset + 40 * i;
            // The name field holds 8 bytes: a longer name is cut, and one of exactly 8 characters
            // has no terminator.
            std::memcpy(image.data() + h, s.name.data(), std::min<std::size_t>(8, s.name.size()));
            Put<std::uint32_t>(image, h + 8, std::max<std::uint32_t>(static_cast<std::uint32_t>(s.bytes.size()), s.virtualSize));
            Put<std::uint32_t>(image, h + 12, s.rva);
            // The raw size is rounded up to the file alignment while the virtual size above is
            // exact: 0x10 bytes of code give 0x200 here and 0x10 there.
            Put<std::uint32_t>(image, h + 16, Align(static_cast<std::uint32_t>(s.bytes.size()), fileAlignment));
            Put<std::uint32_t>(image, h + 20, s.rawOffset);
            Put<std::uint32_t>(image, h + 36, s.characteristics);
        }
    }

    // Only what the test added. m_allSections is this list plus the generated sections, rebuilt by
    // each Layout, and the index queries refer to that one.
    std::vector<Section> m_sections;
    std::vector<Section> m_allSections;
    std::vector<Export> m_exports;
    std::vector<Import> m_imports;
    std::vector<Patch> m_patches;
    std::vector<Relocation> m_relocations;
    // The RVA of each library's address table, in the order the libraries were added.
    std::vector<std::uint32_t> m_importSlots;
    int m_entrySection = -1;
    std::uint32_t m_entryOffset = 0;
    int m_exportSection = -1, m_importSection = -1, m_relocationSection = -1;
    std::uint32_t m_exportSize = 0, m_importSize = 0, m_relocationSize = 0;
    std::uint32_t m_sizeOfHeaders = 0, m_sizeOfImage = 0, m_fileSize = 0;
};

}  // namespace qm::test
