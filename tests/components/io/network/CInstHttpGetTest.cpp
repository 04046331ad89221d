/*
 * Runs the component that downloads an image against HTTP servers on the loopback interface. A
 * test hands the server a response, puts the address on the input and triggers the start, which
 * returns while the transfer is still running. Messages must then be dispatched until the
 * component is idle before the image and the number of sends can be judged. That number adds up
 * over a whole test, so a later download that must fire nothing leaves it where it was. The body
 * passes through a temporary file, whose making, growth and removal are checked as well.
 */
#include "components/io/network/CInstHttpGet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/NetworkComponentRig.h"
#include "support/ScopedEnvironment.h"

using namespace qm::test;

namespace {

// These numbers index the rig's strings, triggers and send counts and have to match the
// component's own connector order.
enum Input { kUrlIn = 0, kStartIn = 1 };
enum Output { kBitmapOut = 0 };

// Indexed by row, then column. The last pixel is half transparent, so losing the alpha channel on
// the way would show.
constexpr Gdiplus::ARGB kPixels[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF000000, 0xFFFFFFFF, 0x80808080}};

// A 3 × 2 PNG with six different pixels.
std::string PngFile() {
    // PNG is lossless and this format keeps alpha, so the decoded pixels can be compared exactly.
    // A failed encoding gives an empty string, which the first test checks for.
    Gdiplus::Bitmap image(3, 2, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.SetPixel(x, y, Gdiplus::Color(kPixels[y][x]));
    CLSID png;
    MemoryStream stream;
    if (GetEncoderClsid(u"image/png", &png) < 0 || image.Save(&stream, &png) != Gdiplus::Ok) return std::string();
    return std::string(stream.Data().begin(), stream.Data().end());
}

bool Exists(const std::string& path) {
    struct stat file {};
    return stat(path.c_str(), &file) == 0;
}

class HttpGet : public ::testing::Test {
protected:
    HttpGet() { png = PngFile(); }
    CInstHttpGet& Get() { return *rig.component; }
    void Start(const std::string& url) {
        rig.strings[kUrlIn] = CString(url.c_str());
        rig.Trigger(kStartIn);
    }
    // False means the component was still busy when the rig gave up waiting. Image and send counts
    // mean nothing before this has returned true.
    bool BackToIdle() { return rig.DispatchUntil([&] { return !Get().IsBusy(); }); }
    Gdiplus::Bitmap* Image() { return Get().R2L_GetBitmap(Get().NextTriggerId(), kBitmapOut); }
    // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the
    // pixel loop from running on a missing or wrongly sized image.
    void ExpectThePng(Gdiplus::Bitmap* image) {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetLastStatus(), Gdiplus::Ok);
        ASSERT_EQ(image->GetWidth(), 3u);
        ASSERT_EQ(image->GetHeight(), 2u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                Gdiplus::Color colour;
                image->GetPixel(x, y, &colour);
                EXPECT_EQ(colour.GetValue(), kPixels[y][x]) << x << "," << y;
            }
    }
    LoopbackHttpServer::Response Png() {
        LoopbackHttpServer::Response response;
        response.headerLines = {"Content-Type: image/png"};
        response.body = png;
        return response;
    }

    std::string png;
    LoopbackHttpServer server;
    // Declared after the server and so destroyed before it: the component is gone before the
    // server it may still be connected to.
    NetworkComponentRig<CInstHttpGet> rig{CInstHttpGet::kTypeId};
};

}  // namespace

TEST_F(HttpGet, APngWithItsLengthIsDecodedAndFiresOnceWithTheRequestAsDescribed) {
    ASSERT_FALSE(png.empty());
    server.Respond(Png());
    Start(server.Url("/images/a.png"));
    // The start only begins the transfer; the result arrives through the messages dispatched next.
    EXPECT_TRUE(Get().IsBusy());
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 1);
    ExpectThePng(Image());

    ASSERT_EQ(server.Requests().size(), 1u);
    const LoopbackHttpServer::Request request = server.Requests()[0];
    EXPECT_EQ(request.line, "GET /images/a.png HTTP/1.1");
    EXPECT_EQ(request.Header("User-Agent"), std::string(CInstHttpGet::kUserAgent));
    EXPECT_EQ(request.Header("Accept"), std::string("*/*"));
    EXPECT_EQ(request.Header("Referer"), std::string(CInstHttpGet::kReferer));
    // No Range header: the whole picture is asked for in one request.
    EXPECT_FALSE(request.Header("Range").has_value());
    EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(HttpGet, ABodyWithoutLengthReadToItsEndIsDecoded) {
    LoopbackHttpServer::Response response = Png();
    // Without a length the closing of the connection is the only mark of the body's end, so it has
    // to count as a complete download here.
    response.sendContentLength = false;
    server.Respond(response);
    Start(server.Url("/b.png"));
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 1);
    ExpectThePng(Image());
}

TEST_F(HttpGet, AnErrorStatusOrABodyCutShortKeepsTheOldImageAndFiresNothing) {
    server.Respond(Png());
    Start(server.Url("/a.png"));
    ASSERT_TRUE(BackToIdle());
    // Kept to compare addresses: the same pointer afterwards shows that the image was not even
    // replaced by an equal one.
    Gdiplus::Bitmap* const first = Image();
    ASSERT_NE(first, nullptr);

    LoopbackHttpServer::Response missing = Png();
    missing.status = 404;
    missing.reason = "Not Found";
    LoopbackHttpServer::Response cut = Png();
    // Announces 100 bytes more than are sent. The bytes that do arrive are a whole PNG, so it is
    // the missing length that must make the download fail, not the decoding.
    cut.declaredLength = png.size() + 100;
    LoopbackHttpServer::Response moved;
    moved.status = 301;
    moved.reason = "Moved";  // and no Location: nothing to follow
    // The count stays at 1 throughout, from the good download above.
    for (const auto& response : {missing, cut, moved}) {
        server.Respond(response);
        Start(server.Url("/a.png"));
        ASSERT_TRUE(BackToIdle()) << response.status;
        EXPECT_EQ(rig.SendsOn(kBitmapOut), 1) << response.status;
        EXPECT_EQ(Image(), first) << response.status;
    }
}

TEST_F(HttpGet, BytesThatDoNotDecodeReplaceTheImageWithAFailedOneAndFire) {
    LoopbackHttpServer::Response response;
    response.body = "this is no picture";
    server.Respond(response);
    Start(server.Url("/x"));
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 1);
    // The transfer itself succeeded, so the output fires and the bitmap is not null. Whoever takes
    // the image has to look at its status to learn that it cannot be drawn.
    ASSERT_NE(Image(), nullptr);
    EXPECT_NE(Image()->GetLastStatus(), Gdiplus::Ok);
}

TEST_F(HttpGet, AStartDuringADownloadIsIgnoredAndTheMonitorMovesTheBytesMeanwhile) {
    LoopbackHttpServer::Response held = Png();
    // The server stops after ten bytes until released, which gives the test a fixed state in the
    // middle of a transfer.
    held.holdAfter = 10;
    server.Respond(held);
    Start(server.Url("/slow.png"));
    ASSERT_TRUE(server.WaitUntilHolding());
    // The 500 ms monitor appends what arrived so far to the body file.
    const std::string file = Get().BodyFilePath();
    // Exactly the ten bytes sent so far must reach the file while the download is still open. Five
    // seconds leave room for ten periods of the monitor.
    EXPECT_TRUE(PumpMessagesUntil(
        [&] {
            struct stat status {};
            return stat(file.c_str(), &status) == 0 && status.st_size == 10;
        },
        std::chrono::seconds(5)));
    Start(server.Url("/other.png"));
    EXPECT_TRUE(Get().IsBusy());
    server.Release();
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(server.Requests().size(), 1u) << "the second start sent nothing";
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 1);
    ExpectThePng(Image());
}

TEST_F(HttpGet, OnlyHttpAndHttpsAreFetchedAlsoAfterARedirect) {
    LoopbackHttpServer::Response redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headerLines = {"Location: file:///etc/hostname"};
    server.Respond(redirect);
    // The first three addresses are refused at the start. The fourth is plain HTTP and is refused
    // only when the server's answer points to a file, which accounts for the single request
    // counted at the end.
    for (const std::string& url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1:1/x.png"),
                                   std::string("gopher://127.0.0.1/"), server.Url("/to-a-file")}) {
        Start(url);
        ASSERT_TRUE(BackToIdle()) << url;
        EXPECT_EQ(rig.SendsOn(kBitmapOut), 0) << url;
        EXPECT_EQ(Image(), nullptr) << url;
        struct stat status {};
        // The file must exist even for a refused address, but empty: a local file that had been
        // read would have left its bytes here.
        ASSERT_EQ(stat(Get().BodyFilePath().c_str(), &status), 0);
        EXPECT_EQ(status.st_size, 0) << "nothing read: " << url;
    }
    EXPECT_EQ(server.Requests().size(), 1u) << "only the redirecting request reached a server";
}

TEST_F(HttpGet, ARedirectToAnotherHttpAddressIsFollowed) {
    // A second server on its own port, so the redirect leads to another address and not just to
    // another path.
    LoopbackHttpServer target;
    target.Respond(Png());
    LoopbackHttpServer::Response redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headerLines = {"Location: " + target.Url("/there.png")};
    server.Respond(redirect);
    Start(server.Url("/here"));
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 1);
    ExpectThePng(Image());
}

TEST_F(HttpGet, AnAddressNobodyAnswersEndsTheDownloadQuietly) {
    Start("http://127.0.0.1:" + std::to_string(FreePort()) + "/none.png");
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(rig.SendsOn(kBitmapOut), 0);
}

TEST_F(HttpGet, TheBodyFileIsMadeInTheTemporaryFolderAtTheFirstDownloadAndKeptAfterIt) {
    EXPECT_TRUE(Get().BodyFilePath().empty()) << "a component that never downloads makes no file";
    const std::string nobody = "http://127.0.0.1:" + std::to_string(FreePort()) + "/none.png";
    Start(nobody);
    ASSERT_TRUE(BackToIdle());
    const std::string file = Get().BodyFilePath();
    ASSERT_FALSE(file.empty());
    const char* folder = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp.
    const std::string expected = std::string(folder && *folder ? folder : "/tmp") + "/t";
    // Searching backwards from position 0 can only match at the very beginning, so this tests for
    // a prefix.
    EXPECT_EQ(file.rfind(expected, 0), 0u) << file;
    EXPECT_TRUE(Exists(file));
    Start(nobody);
    ASSERT_TRUE(BackToIdle());
    EXPECT_EQ(Get().BodyFilePath(), file) << "one file for the component's life";
}

TEST_F(HttpGet, DeletingTheComponentDuringADownloadEndsTheTransferAndRemovesTheFile) {
    LoopbackHttpServer::Response held = Png();
    held.holdAfter = 10;
    server.Respond(held);
    Start(server.Url("/slow.png"));
    // Waiting for the hold makes sure that both an open connection and a body file exist when the
    // component is deleted.
    ASSERT_TRUE(server.WaitUntilHolding());
    // Copied now, because the component cannot be asked for its path once it is gone.
    const std::string file = Get().BodyFilePath();
    rig.component->DetachLinks();
    // Removing only hands over the ownership; the component is destroyed by the reset below. The
    // rig's pointer is cleared in between so that nothing uses it afterwards.
    std::unique_ptr<CInst> taken = rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component);
    rig.component = nullptr;
    taken.reset();
    EXPECT_TRUE(server.WaitUntilClientGone()) << "the connection was closed";
    EXPECT_FALSE(Exists(file));
    rig.Dispatch();  // a notice still queued finds no component
}

TEST_F(HttpGet, TheEnvironmentsProxyCarriesTheRequest) {
    server.Respond(Png());
    {
        // The loopback server plays the proxy. The variables must stay set until the download is
        // over, and both spellings of the exception list are removed so that the machine's own
        // settings cannot lead the request past the proxy.
        const ScopedEnvironmentVariable proxy("http_proxy", server.Url("").c_str());
        const ScopedEnvironmentVariable direct("no_proxy", nullptr);
        const ScopedEnvironmentVariable directUpper("NO_PROXY", nullptr);
        Start("http://images.example.invalid/p.png");
        ASSERT_TRUE(BackToIdle());
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    // A proxy gets the full address in the request line, a server just the path. Names under
    // .invalid never resolve, so the request can only have come through the proxy.
    EXPECT_EQ(server.Requests()[0].line, "GET http://images.example.invalid/p.png HTTP/1.1");
    ExpectThePng(Image());
}
