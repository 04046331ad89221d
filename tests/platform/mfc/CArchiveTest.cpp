/*
 * Pins down the byte layout of CArchive and how it, CFile and CMemFile fail. Most tests hand a
 * lambda to StoreToBytes, which returns what a storing archive wrote, or to LoadFromBytes, which
 * runs a loading archive over given bytes; ArchiveBytes builds expected or hand-made data. The
 * fields carry no type tags, so they must be read in the order and with the types they were
 * written. Tests that need a certain buffer size or the file position set up the file and the
 * archive themselves, with the file declared first so that it outlives the archive.
 */
#include "platform/mfc/CArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

// A text length and the exact bytes that must stand before its characters.
struct StringPrefixCase {
    int length;
    std::vector<std::uint8_t> prefix;
};

// The prefix must never be 0xFF 0xFFFE: that pair announces a 16-bit text.
const StringPrefixCase kPrefixCases[] = {
    {0, {0x00}},
    {254, {0xFE}},
    {255, {0xFF, 0xFF, 0x00}},
    {65533, {0xFF, 0xFD, 0xFF}},
    {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

// The prefix grows in steps: one byte up to 254, then 0xFF and a 16-bit length up to 65533, then
// 0xFF, 0xFFFF and a 32-bit length. 70000 is 0x11170, so 70 11 01 00 follows three 0xFF bytes.
TEST(CArchiveString, LengthPrefixesRoundTrip) {
    for (const auto& c : kPrefixCases) {
        SCOPED_TRACE(c.length);
        CString text;
        // Running through the alphabet instead of repeating one letter makes a dropped or shifted
        // stretch of text show up in the comparison.
        for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        auto bytes = StoreToBytes([&](CArchive& ar) { ar << text; });
        // Has to be an ASSERT: with fewer bytes than the prefix, the iterator range below would
        // run past the end.
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<std::size_t>(c.length));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);
        CString back;
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { ar >> back; }), 0u);
        EXPECT_EQ(back, text);
    }
}

TEST(CArchiveString, SixtyFourBitLengthIsRead) {
    // The seven 0xFF bytes are an 8-bit, a 16-bit and a 32-bit length with all bits set, each
    // passing on to the next wider one; the real length, 3, follows in 64 bits.
    auto bytes = ArchiveBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}.U64(3).Bytes({'x', 'y', 'z'}).Get();
    CString back;
    LoadFromBytes(bytes, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, "xyz");
}

TEST(CArchiveString, SixteenBitTextAfterMarkerReadsBackAsWindows1252) {
    // "Aé€" as 16-bit characters; the euro sign is 0x80 in Windows-1252.
    auto bytes = ArchiveBytes{0xFF, 0xFE, 0xFF, 0x03}.U16(u'A').U16(0x00E9).U16(0x20AC).Get();
    CString back;
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { ar >> back; }), 0u);
    // Three characters become three bytes. The euro sign shows that they are really mapped: merely
    // keeping the low byte of 0x20AC would give 0xAC.
    EXPECT_EQ(back, "A\xE9\x80");
}

TEST(CArchiveString, SixteenBitTextWithLongLength) {
    // After the marker the length follows the usual steps: 0xFF says that one byte is not enough,
    // and 0x2C, 0x01 is 0x012C. It counts characters, so 600 bytes of text follow.
    ArchiveBytes b{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};  // 300 characters
    for (int i = 0; i < 300; ++i) b.U16(u'q');
    CString back;
    LoadFromBytes(b.Get(), [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, CString('q', 300));
}

TEST(CArchiveFields, LittleEndianRoundTrip) {
    auto bytes = StoreToBytes([](CArchive& ar) {
        // The type of each operand picks the operator and with it the number of bytes, hence the
        // casts: the plain -2 is an int and takes four bytes, the short -4 takes two.
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE) << -2
           << 1.5f << 0.25 << static_cast<LONGLONG>(-3) << static_cast<short>(-4);
    });
    // The WORD, the DWORD and the int are spelled out low byte first, so the byte order is checked
    // against literals.
    auto expected = ArchiveBytes{}
                        .U8(0x12)
                        .Bytes({0x56, 0x34})
                        .Bytes({0xDE, 0xBC, 0x9A, 0x78})
                        .Bytes({0xFE, 0xFF, 0xFF, 0xFF})
                        .F32(1.5f)
                        .F64(0.25)
                        .U64(static_cast<std::uint64_t>(-3))
                        .U16(static_cast<std::uint16_t>(-4))
                        .Get();
    EXPECT_EQ(bytes, expected);
    BYTE b;
    WORD w;
    DWORD d;
    int i;
    float f;
    double g;
    LONGLONG q;
    short s;
    LoadFromBytes(bytes, [&](CArchive& ar) { ar >> b >> w >> d >> i >> f >> g >> q >> s; });
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(g, 0.25);
    EXPECT_EQ(q, -3);
    EXPECT_EQ(s, -4);
}

TEST(CArchiveErrors, TruncatedDataRaisesEndOfFile) {
    const std::vector<std::vector<std::uint8_t>> truncated = {
        {},                        // nothing where a DWORD stands
        {0x01, 0x02, 0x03},        // three of four bytes
    };
    for (const auto& bytes : truncated) {
        // A try block instead of EXPECT_THROW, because the cause has to be read from the
        // exception.
        try {
            LoadFromBytes(bytes, [](CArchive& ar) {
                DWORD d;
                ar >> d;
            });
            FAIL() << "no exception";
        } catch (const CArchiveException& e) {
            // An end in the middle of a field is reported just like an end before it.
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(CArchiveErrors, StringLongerThanTheDataFailsBeforeAllocating) {
    // A claimed length of 4 GB - 2 over 3 bytes of data: must not try to allocate it.
    const std::vector<std::vector<std::uint8_t>> cases = {
        ArchiveBytes{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}.Get(),
        ArchiveBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}.U64(0x7FFFFFFFFFFFull).Get(),
        ArchiveBytes{0x10, 'a'}.Get(),
        ArchiveBytes{0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}.Get(),
    };
    // The cases claim too much through the 32-bit, the 64-bit, the one-byte and the 16-bit text
    // form in turn. The third announces 16 characters and has one; the last announces two
    // characters, four bytes, and has three.
    for (const auto& bytes : cases) {
        // The preset text would reveal a read that cleared or partly filled its target before
        // throwing.
        CString back("unchanged");
        EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { ar >> back; }), CArchiveException);
        EXPECT_EQ(back, "unchanged");
    }
}

TEST(CArchiveErrors, WrongDirectionRaisesTheDirectionCause) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    DWORD d = 0;
    CString s;
    try {
        storing >> d;
        FAIL();
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly, writing to a loading one gives readOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    EXPECT_THROW(storing >> s, CArchiveException);

    BYTE data[4] = {1, 2, 3, 4};
    CMemFile input(data, 4);
    CArchive loading(&input, CArchive::load);
    try {
        loading << d;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    EXPECT_THROW(loading << s, CArchiveException);
}

// Read signals the end by its count, 3 of 8 and then 0, where operator >> throws on a field that
// is cut short.
TEST(CArchiveRaw, ReadReturnsShortCountAtTheEndWithoutThrowing) {
    auto bytes = ArchiveBytes{1, 2, 3}.Get();
    LoadFromBytes(bytes, [](CArchive& ar) {
        BYTE buf[8] = {};
        EXPECT_EQ(ar.Read(buf, 8), 3u);
        EXPECT_EQ(buf[2], 3);
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

TEST(CArchiveRaw, LargeMixedWritesThroughTheBufferRoundTrip) {
    std::vector<std::uint8_t> blob(10000);
    // As 7 is odd, the pattern repeats only after 256 bytes, so a block shifted by less than that
    // does not compare equal.
    for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(i * 7);
    auto bytes = StoreToBytes([&](CArchive& ar) {
        // One round is 4 + 10000 + 303 bytes, the string taking a three-byte prefix. That odd
        // total shifts the fields against the buffer from round to round.
        for (int i = 0; i < 3; ++i) {
            ar << i;
            ar.Write(blob.data(), static_cast<UINT>(blob.size()));
            ar << CString('z', 300);
        }
    });
    LoadFromBytes(bytes, [&](CArchive& ar) {
        for (int i = 0; i < 3; ++i) {
            int v;
            ar >> v;
            EXPECT_EQ(v, i);
            std::vector<std::uint8_t> back(blob.size());
            ar.ReadExact(back.data(), back.size());
            EXPECT_EQ(back, blob);
            CString s;
            ar >> s;
            EXPECT_EQ(s.GetLength(), 300);
        }
    });
}

TEST(CArchiveString, ReadingIntoASharedStringLeavesItsCopiesAlone) {
    auto bytes = StoreToBytes([](CArchive& ar) { ar << CString("first") << CString("second text") << CString(""); });
    LoadFromBytes(bytes, [](CArchive& ar) {
        // Longer than the texts read, so its block could take them in place; doing that while copy
        // still shares the block would change copy too.
        CString target("a text longer than any read here");
        const CString copy = target;
        ar >> target;
        EXPECT_EQ(target, "first");
        EXPECT_EQ(copy, "a text longer than any read here");
        // Shares the block again after the first read, so the next, longer text has to leave this
        // copy alone as well.
        const CString held = target;
        ar >> target;
        EXPECT_EQ(target, "second text");
        EXPECT_EQ(held, "first");
        ar >> target;
        EXPECT_TRUE(target.IsEmpty());
    });
}

TEST(CArchiveRaw, RemainingFollowsEveryWayTheArchiveReads) {
    // A 64-byte buffer over 1000 bytes: refills, reads that bypass the buffer, strings that
    // straddle a refill, and a flush that hands unread bytes back to the file.
    auto bytes = StoreToBytes([](CArchive& ar) {
        ar << DWORD{7};
        std::vector<BYTE> block(200, 0x5A);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        for (int i = 0; i < 20; ++i) ar << CString('s', 1 + i * 3) << static_cast<WORD>(i);
    });
    // The strings have 1 to 58 characters and so one-byte prefixes. With their WORDs they take 650
    // bytes, which makes 4 + 200 + 650 = 854, and the tail adds 146.
    std::vector<BYTE> tail(1000 - bytes.size(), 0x11);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 64);
    std::size_t consumed = 0;
    EXPECT_EQ(ar.GetRemaining(), 1000u);
    DWORD d;
    ar >> d;
    consumed += 4;
    EXPECT_EQ(ar.GetRemaining(), 1000u - consumed);
    std::vector<BYTE> block(200);
    // More than the buffer holds: the bytes still buffered after the DWORD must come first, then
    // the rest from the file.
    ASSERT_EQ(ar.Read(block.data(), 200), 200u);
    consumed += 200;
    EXPECT_EQ(ar.GetRemaining(), 1000u - consumed);
    for (int i = 0; i < 20; ++i) {
        CString s;
        WORD w;
        ar >> s >> w;
        ASSERT_EQ(s.GetLength(), 1 + i * 3);
        ASSERT_EQ(w, i);
        // One prefix byte, the text, and two bytes for the WORD.
        consumed += 1 + s.GetLength() + 2;
        ASSERT_EQ(ar.GetRemaining(), 1000u - consumed) << i;
        if (i == 10) {
            // By now 4 + 200 + 209 = 413 bytes are consumed, but the file has been read further
            // ahead. Flush must set it back to 413 and leave the remaining count at 587.
            ar.Flush();
            EXPECT_EQ(file.GetPosition(), consumed);
            EXPECT_EQ(ar.GetRemaining(), 1000u - consumed);
        }
    }
    std::vector<BYTE> rest(1000 - consumed);
    ar.ReadExact(rest.data(), rest.size());
    EXPECT_EQ(ar.GetRemaining(), 0u);
    EXPECT_THROW(ar >> d, CArchiveException);
}

TEST(CArchiveFile, DiskFileRoundTripAndFlushLeavesPositionAfterRead) {
    const qm::test::TempFolder folder;
    const std::string file = folder.Path() + "/archive";
    const char* path = file.c_str();
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << CString("hello") << 42;
        // Close writes out what is buffered while the file is still open; the end of the block
        // then closes the file before it is opened again for reading.
        ar.Close();
    }
    {
        CFile f(path, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        CString s;
        ar >> s;
        EXPECT_EQ(s, "hello");
        EXPECT_EQ(ar.GetRemaining(), 4u);
        ar.Close();
        // The file holds 10 bytes, 6 for the string and 4 for the int. Closing the loading archive
        // gives back what was read ahead, so the position is 6.
        EXPECT_EQ(f.GetPosition(), 6u);
    }
}

TEST(CFileErrors, MissingFileReportsNotFound) {
    CFile f;
    CFileException error;
    // Open reports failure by its result and fills in error, while the constructor below can only
    // throw.
    EXPECT_FALSE(f.Open("/nonexistent-folder/none.qms", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_THROW(CFile("/nonexistent-folder/none.qms", CFile::modeRead), CFileException);
}

TEST(CMemFile, FixedBlockCannotGrowAndSeekPastEndZeroFills) {
    BYTE block[4] = {9, 9, 9, 9};
    CMemFile fixed(block, 4);
    EXPECT_EQ(fixed.GetLength(), 4u);
    fixed.Seek(2, CFile::begin);
    BYTE two[2] = {1, 2};
    // The two bytes fill the caller's own array exactly to its end. One more would need a larger
    // block, which a file over fixed memory cannot get.
    fixed.Write(two, 2);
    EXPECT_EQ(block[3], 2);
    EXPECT_THROW(fixed.Write(two, 1), CMemoryException);

    CMemFile growing;
    // Seeking past the end is allowed; the write at 3 makes the length 4 and fills the gap, bytes
    // 0 to 2, with zeros.
    growing.Seek(3, CFile::begin);
    growing.Write(two, 1);
    ASSERT_EQ(growing.GetLength(), 4u);
    EXPECT_EQ(growing.GetData()[0], 0);
    EXPECT_EQ(growing.GetData()[3], 1);
}

}  // namespace
