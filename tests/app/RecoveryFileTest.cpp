// The editing application's recovery save: where the copy goes, that it reads back as the
// schematic without becoming the document's file, and that a write cut short by a full disk leaves
// the last good copy whole.
#include "app/RecoveryFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"

namespace {

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// String edit boxes, each with its own text, so that the saved file grows with their number.
void AddEdits(SchematicDocument& document, int count) {
    CInstCustom& top = document.GetTopModule();
    for (int i = 0; i < count; ++i) {
        CInst* edit = top.GetContents().AddComponent(CreateComponent(88, &document.GetSynth(), &top, WORD(4 + i % 20 * 8), WORD(4 + i / 20 * 4)));
        CString text;
        text.Format("line %d: %08x %08x", i, unsigned(i * 2654435761u), unsigned(i * 40503u + 7));
        CEditBaseStateData state(text);
        edit->SetStateData(&state);
    }
}

class RecoveryFileTest : public ::testing::Test {
protected:
    std::string RecoveryFolder() const { return folder.Path() + "/data/Tallowbrook/Quillmere/Recovery"; }
    std::vector<std::string> RecoveryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(RecoveryFolder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    qm::test::ScopedRunMode editor{0};
    qm::test::TempFolder folder;
    qm::test::ScopedEnvironmentVariable data{"XDG_DATA_HOME", (folder.Path() + "/data").c_str()};
};

TEST_F(RecoveryFileTest, TheCopyIsNamedAfterTheSchematicFilesStem) {
    std::unique_ptr<SchematicDocument> document = SchematicDocument::MakeNew();
    const CString recovery = qm::UserDataFolder() + "Recovery/";
    EXPECT_EQ(document->GetRecoveryPath(), recovery + "Untitled.qms");
    CString error;
    ASSERT_TRUE(document->Save((folder.Path() + "/my.song.qms").c_str(), error)) << error.GetString();
    EXPECT_EQ(document->GetRecoveryPath(), recovery + "my.song.qms");
}

TEST_F(RecoveryFileTest, TheCopyReadsBackAsTheSchematicAndTheDocumentKeepsItsFile) {
    std::unique_ptr<SchematicDocument> document = SchematicDocument::MakeNew();
    AddEdits(*document, 3);
    document->SetModified(true);
    RecoveryFile recovery([&] { return document.get(); });
    ASSERT_TRUE(recovery.Save()) << recovery.GetLastError().GetString();
    EXPECT_TRUE(document->GetPath().IsEmpty());
    EXPECT_TRUE(document->IsModified()) << "the recovery copy is no save of the schematic";
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{"Untitled.qms"});

    CString error;
    const std::unique_ptr<SchematicDocument> read = SchematicDocument::Open(document->GetRecoveryPath(), error);
    ASSERT_TRUE(read) << error.GetString();
    EXPECT_EQ(read->GetTopModule().GetContents().GetComponentCount(), 3);

    RecoveryFile none([] { return nullptr; });
    EXPECT_FALSE(none.Save());
}

// The child process saves under a file-size limit below the new copy's size, with SIGXFSZ
// ignored so the write fails with EFBIG: the copy of the last good save stays byte for byte, and
// no temporary file is left beside it.
TEST_F(RecoveryFileTest, AFullDiskLeavesTheLastGoodCopyWhole) {
    std::unique_ptr<SchematicDocument> document = SchematicDocument::MakeNew();
    AddEdits(*document, 2);
    RecoveryFile recovery([&] { return document.get(); });
    ASSERT_TRUE(recovery.Save());
    const std::string path = document->GetRecoveryPath().GetString();
    const std::vector<char> good = Bytes(path);
    ASSERT_FALSE(good.empty());

    AddEdits(*document, 400);
    const std::string larger = folder.Path() + "/larger.qms";
    CString error;
    ASSERT_TRUE(document->WriteTo(larger.c_str(), error));
    ASSERT_GT(std::filesystem::file_size(larger), good.size() + 1000);

    const int code = qm::test::WaitForChildProcess(qm::test::StartChildProcess([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(good.size() + 500), rlim_t(good.size() + 500)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        return recovery.Save() ? 1 : 0;
    }));
    EXPECT_EQ(code, 0) << "the save reports its failure";
    EXPECT_EQ(Bytes(path), good);
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{"Untitled.qms"});
}

}  // namespace
