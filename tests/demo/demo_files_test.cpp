// The web app's files as the demo service sends them: gzip for callers that take it, compressed once
// and again only when a file's bytes change, and always the file's exact bytes once decoded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <httplib.h>
#include <zlib.h>

#include "demo_process.h"
#include "web.h"

namespace {

namespace fs = std::filesystem;

// Decodes a gzip stream with zlib itself. Failure returns a bracketed text instead of throwing, so
// the comparison in the caller fails and shows the reason.
std::string gunzip(const std::string& bytes) {
    z_stream z{};
    // 15 is the largest window size, and adding 16 makes zlib expect a gzip header and trailer.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no inflater)";
    std::string out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    int status = Z_OK;
    // Each pass offers an empty chunk and appends only the part inflate filled. The loop ends at
    // the end of the stream or on an error; input cut short runs out of progress and ends with an
    // error status as well.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : "(not a whole gzip stream)";
}

// Text that compresses well, with some variety so each file is its own.
std::string script(const std::string& seed, int lines) {
    // Line i returns i * 7, so script("f", 400) has "function f2() { return 14; }" as its third
    // line.
    std::string text;
    for (int i = 0; i < lines; ++i) text += "function " + seed + std::to_string(i) + "() { return " + std::to_string(i * 7) + "; }\n";
    return text;
}

// Serves a small web directory from the real service and keeps each file's expected bytes in
// files_. Files go through write() so that the disk and the map stay equal.
class DemoFilesTest : public testing::Test {
protected:
    void SetUp() override {
        web_ = dir_.file("web");
        fs::create_directories(web_ + "/resources");
        write("telva.js", script("f", 400));
        // The explicit length 8 is needed because the header begins with a zero byte; without it
        // the string would be empty.
        write("telva.wasm", std::string("\0asm\1\0\0\0", 8) + script("w", 300));
        write("index.html", "<!DOCTYPE html><title>t</title>");  // under 1 KiB: not worth it
        std::string png = "\x89PNG\r\n\x1a\n";
        // The bytes repeat every 251 positions and would compress well, so this file shows that
        // images are left alone because of their type, not because gzip would gain nothing.
        for (int i = 0; i < 3000; ++i) png += char(i * 131 % 251);
        write("resources/logo.png", png);
        service_ = std::make_unique<DemoProcess>(dir_.file("demo.db"), false, std::vector<std::string>{"--web", web_});
    }

    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the next request.
        std::ofstream(web_ + "/" + name, std::ios::binary) << bytes;
        files_[name] = bytes;
    }

    httplib::Result get(const std::string& path, const httplib::Headers& headers) {
        httplib::Client client("127.0.0.1", service_->port());
        client.set_decompress(false);  // the bytes as sent
        return client.Get(path.c_str(), headers);
    }

    TempDir dir_;
    std::string web_;
    std::map<std::string, std::string> files_;
    std::unique_ptr<DemoProcess> service_;
};

TEST_F(DemoFilesTest, CompressesTextAndCodeForCallersThatTakeGzipAndSendsTheRestAsStored) {
    const struct {
        const char* file;
        const char* acceptEncoding;  // nullptr: no header
        bool gzip;
        const char* type;
    } cases[] = {
        {"telva.js", "gzip, deflate, br, zstd", true, "text/javascript; charset=utf-8"},
        {"telva.wasm", "gzip, deflate, br, zstd", true, "application/wasm"},
        {"telva.js", "br", false, "text/javascript; charset=utf-8"},  // brotli alone is not sent
        {"telva.js", "gzip;q=0, br", false, "text/javascript; charset=utf-8"},
        {"telva.js", "*", true, "text/javascript; charset=utf-8"},
        {"telva.js", nullptr, false, "text/javascript; charset=utf-8"},
        {"index.html", "gzip", false, "text/html; charset=utf-8"},
        {"resources/logo.png", "gzip", false, "image/png"},  // compressed already
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.acceptEncoding ? c.acceptEncoding : "(none)"));
        httplib::Headers headers;
        if (c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
        const auto reply = get(std::string("/") + c.file, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
        // Content-Type must appear exactly once; reading its value alone would not reveal a
        // repeated header.
        EXPECT_EQ(reply->get_header_value_count("Content-Type"), 1u);
        EXPECT_EQ(reply->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "");
        // The length must be that of the bytes sent, compressed or not, which is why get() turns
        // decoding off.
        EXPECT_EQ(std::stoul(reply->get_header_value("Content-Length")), reply->body.size());
        const std::string& stored = files_[c.file];
        if (c.gzip) {
            EXPECT_LT(reply->body.size(), stored.size() / 2);
            EXPECT_EQ(gunzip(reply->body), stored);
        } else {
            EXPECT_EQ(reply->body, stored);
        }
    }
}

TEST_F(DemoFilesTest, AFileRebuiltWhileServingIsSentAnewAndARangeGetsItsExactBytes) {
    const httplib::Headers gzip = {{"Accept-Encoding", "gzip"}};
    ASSERT_EQ(gunzip(get("/telva.js", gzip)->body), files_["telva.js"]);
    // Rewrites the file while the service runs, with another seed and 500 lines instead of 400.
    write("telva.js", script("g", 500));
    EXPECT_EQ(gunzip(get("/telva.js", gzip)->body), files_["telva.js"]) << "not the copy compressed before";

    // Both ends of a range count, so 9-40 is 32 bytes, matching substr(9, 32). The range refers to
    // the stored file, so the reply is not gzip even though the caller accepts it.
    const auto range = get("/telva.js", {{"Accept-Encoding", "gzip"}, {"Range", "bytes=9-40"}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    EXPECT_EQ(range->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(range->body, files_["telva.js"].substr(9, 32));
}

// Calls the header parser directly, without a service. An entry for gzip itself outranks the
// wildcard: "gzip;q=0, *" refuses it, while "br, *;q=0.1" allows it through the wildcard's weight
// above zero. Names must match whole, so "gzipx" and "x-gzip" do not count.
TEST(DemoAcceptEncodingTest, ReadsWeightsAndTheWildcard) {
    const struct {
        const char* header;
        bool gzip;
    } cases[] = {
        {"gzip", true},        {"deflate, gzip", true}, {"GZip", true},  // codings ignore case
        {" gzip ;q=0.5", true}, {"gzip;q=0", false},     {"gzip; q=0.000", false},
        {"gzip;q=1", true},    {"*", true},             {"*;q=0", false},
        {"gzip;q=0, *", false}, {"br, *;q=0.1", true},   {"", false},
        {"gzipx", false},       {"x-gzip", false},       {",,", false},
    };
    for (const auto& c : cases) EXPECT_EQ(demo::acceptsGzip(c.header), c.gzip) << '"' << c.header << '"';
}

}  // namespace
