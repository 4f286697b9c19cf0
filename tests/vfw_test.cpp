#include "HandlerRegistry.h"
#include "ScriptedHandler.h"
#include "vfw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

using testing_support::makeRecord;

class LibraryTest : public testing_support::ScriptedFileTest {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string file = (dir / name).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Opens `file`, closes it again, and gives the result with the handler's detail.
    std::pair<HRESULT, std::string> openResult(const std::string& file) {
        PAVIFILE handle = reinterpret_cast<PAVIFILE>(1);
        const HRESULT code = AVIFileOpenA(&handle, file.c_str(), OF_READ, nullptr);
        const std::string detail = vfw::lastOpenErrorDetail();
        if (code == AVIERR_OK)
            AVIFileRelease(handle);
        else
            EXPECT_EQ(nullptr, handle);
        return {code, detail};
    }
};

TEST_F(LibraryTest, EveryFileThatCannotBeOpenedGetsACodeWithAMessage) {
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string socketPath = (dir / "socket").string();
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));

    const std::pair<std::string, HRESULT> cases[] = {
        {(dir / "missing.avi").string(), AVIERR_FILEOPEN},
        {"", AVIERR_FILEOPEN},
        {dir.string(), AVIERR_FILEOPEN},
        {fifo, AVIERR_FILEOPEN},  // opened without blocking, then refused
        {socketPath, AVIERR_FILEOPEN},
        {"/dev/zero", AVIERR_FILEOPEN},
        {write("notes.txt", "just text"), AVIERR_BADFORMAT},
        {write("empty", ""), AVIERR_BADFORMAT},
        {write("script.avs", "BlankClip(\"unclosed"), AVIERR_BADFORMAT},
        {write("broken.avi", "this is no RIFF file at all"), AVIERR_BADFORMAT},
    };
    for (const auto& [file, code] : cases) {
        const auto [result, detail] = openResult(file);
        EXPECT_EQ(code, result) << file;
        EXPECT_FALSE(detail.empty()) << file;
    }
    close(sock);
    EXPECT_EQ(0, vfw::openFileCount());
}

TEST_F(LibraryTest, ContentDecidesBeforeTheName) {
    // A RIFF AVI header under the scripted handler's extension goes to the AVI handler.
    const std::string riffHead = std::string("RIFF\x04\0\0\0AVI ", 12);
    const std::string file = write("clip2.scripted", riffHead);
    handler->script.record = makeRecord(1, 1, 1, 1, 1);
    EXPECT_NE(AVIERR_OK, openResult(file).first);  // the AVI handler finds no headers
    EXPECT_EQ(AVIERR_OK, openResult(path).first);  // while a plain file goes by its name
}

TEST_F(LibraryTest, ExtensionIsMatchedWithoutCase) {
    EXPECT_EQ(".avi", vfw::extensionOf("/a.b/clip.AVI"));
    EXPECT_EQ("", vfw::extensionOf("/a.b/clip"));
    EXPECT_EQ("", vfw::extensionOf("/dir/.hidden"));
    EXPECT_EQ(".scripted", vfw::extensionOf("x.tar.Scripted"));
    EXPECT_EQ(AVIERR_OK, openResult(write("CLIP.SCRIPTED", "x")).first);
}

TEST_F(LibraryTest, HandlerDetailTravelsWithTheFailure) {
    handler->script.openCode = AVIERR_BADFORMAT;
    handler->script.detail = "unexpected token (clip.avs, line 3)";
    EXPECT_EQ(std::make_pair(AVIERR_BADFORMAT, handler->script.detail), openResult(path));
    handler->script.openCode = AVIERR_OK;
    EXPECT_EQ(std::make_pair(AVIERR_OK, std::string()), openResult(path));
}

TEST_F(LibraryTest, OutOfMemoryInAHandlerIsAMemoryFailure) {
    class Greedy : public vfw::Handler {
    public:
        bool takesExtension(std::string_view extension) const override { return extension == ".greedy"; }
        vfw::OpenResult open(vfw::ByteSource&, const std::string&) override { throw std::bad_alloc(); }
    };
    auto greedy = std::make_shared<Greedy>();
    vfw::registerHandler(greedy);
    EXPECT_EQ(AVIERR_MEMORY, openResult(write("a.greedy", "x")).first);
    vfw::unregisterHandler(greedy.get());
}

TEST_F(LibraryTest, InfoWritesNoMoreThanItIsGiven) {
    handler->script.record = makeRecord(640, 480, 250, 25, 1);
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr));

    unsigned char buffer[sizeof(AVIFILEINFOW)];
    std::memset(buffer, 0xAB, sizeof buffer);
    ASSERT_EQ(AVIERR_OK, AVIFileInfoA(file, reinterpret_cast<LPAVIFILEINFOA>(buffer), 24));
    EXPECT_EQ(0xAB, buffer[24]);
    ASSERT_EQ(AVIERR_OK, AVIFileInfoA(file, reinterpret_cast<LPAVIFILEINFOA>(buffer), sizeof buffer));
    EXPECT_EQ(0xAB, buffer[sizeof(AVIFILEINFOA)]);  // the 8-bit record is 108 bytes
    AVIFILEINFOA record;
    std::memcpy(&record, buffer, sizeof record);
    EXPECT_EQ(640u, record.dwWidth);
    EXPECT_EQ(25u, record.dwRate);
    EXPECT_STREQ("scripted", record.szFileType);

    AVIFILEINFOW wide;
    ASSERT_EQ(AVIERR_OK, AVIFileInfoW(file, &wide, sizeof wide));
    EXPECT_EQ(u's', wide.szFileType[0]);

    EXPECT_EQ(AVIERR_BADHANDLE, AVIFileInfoA(nullptr, &record, sizeof record));
    EXPECT_EQ(AVIERR_BADPARAM, AVIFileInfoA(file, nullptr, sizeof record));
    EXPECT_EQ(AVIERR_BADSIZE, AVIFileInfoA(file, &record, -1));
    EXPECT_EQ(0u, AVIFileRelease(file));
}

TEST_F(LibraryTest, FilesAreReferenceCounted) {
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIERR_OK, AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr));
    EXPECT_EQ(1, vfw::openFileCount());
    EXPECT_EQ(2u, AVIFileAddRef(file));
    EXPECT_EQ(1u, AVIFileRelease(file));
    EXPECT_EQ(1, vfw::openFileCount());
    EXPECT_EQ(0u, AVIFileRelease(file));
    EXPECT_EQ(0, vfw::openFileCount());
    EXPECT_EQ(0u, AVIFileRelease(nullptr));
}

TEST_F(LibraryTest, OnlyReadingWithoutAHandlerClass) {
    PAVIFILE file = nullptr;
    const CLSID someHandler{};
    EXPECT_EQ(AVIERR_READONLY, AVIFileOpenA(&file, path.c_str(), OF_WRITE, nullptr));
    EXPECT_EQ(AVIERR_READONLY, AVIFileOpenA(&file, path.c_str(), OF_CREATE, nullptr));
    EXPECT_EQ(AVIERR_UNSUPPORTED, AVIFileOpenA(&file, path.c_str(), OF_READ, &someHandler));
    EXPECT_EQ(AVIERR_BADPARAM, AVIFileOpenA(&file, nullptr, OF_READ, nullptr));
    EXPECT_EQ(AVIERR_BADPARAM, AVIFileOpenA(nullptr, path.c_str(), OF_READ, nullptr));
    EXPECT_EQ(nullptr, file);
}

TEST(LibraryInit, CallsAreCounted) {
    AVIFileInit();
    AVIFileInit();
    EXPECT_EQ(2, vfw::initCount());
    AVIFileExit();
    AVIFileExit();
    AVIFileExit();  // one too many does no harm
    EXPECT_EQ(0, vfw::initCount());
}

}  // namespace
