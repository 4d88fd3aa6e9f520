// The transfer client's pieces that need no peer: header patterns, the cookie jar, the
// chunked decoder, the passive-port reply, URLs, the CONNECT request and the form body.
#include <gtest/gtest.h>

#include <string>

#include "content/tag_container.h"
#include "net/ftp_connection.h"
#include "net/http_chunked.h"
#include "net/http_cookie_jar.h"
#include "net/http_header.h"
#include "net/multipart_form.h"
#include "net/net_address.h"
#include "net/net_transport.h"
#include "net/net_url.h"

namespace Net {
namespace {

TEST(HeaderPatterns, StatusLinesAndPrefixes) {
  struct Case {
    const char* line;
    const char* pattern;
    bool match;
  } cases[] = {
      {"HTTP/1.1 200 OK", "HTTP/?.? 2?? ", true},
      {"http/1.0 204 No Content", "HTTP/?.? 2?? ", true},
      {"HTTP/1.1 200", "HTTP/?.? 2?? ", true},  // no reason text
      {"HTTP/1.1 2000 OK", "HTTP/?.? 2?? ", false},
      {"HTTP/1.1 302 Found", "HTTP/?.? 2?? ", false},
      {"HTTP/1.1 20", "HTTP/?.? 2?? ", false},
      {"HTTP/11 200 OK", "HTTP/?.? 2?? ", false},
      {"content-length: 5", "Content-Length: ", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchPattern(c.line, c.pattern), c.match) << c.line;
  EXPECT_EQ(LeadingNumber("1234abc"), 1234);
  EXPECT_EQ(LeadingNumber("abc"), -1);
  EXPECT_EQ(LeadingNumber("99999999999999999999"), -1);
  EXPECT_FALSE(IsSafeRequestText("/a b"));
  EXPECT_FALSE(IsSafeRequestText("/a\r\nX-Evil: 1"));
  EXPECT_TRUE(IsSafeRequestText("/a%20b?x=1"));
}

TEST(CookieJar, LimitsReplacementAndRequestLine) {
  HTTPCookieJar jar;
  jar.Store("a=1; Path=/");
  jar.Store("b=2");
  jar.Store(std::string(40, 'N') + "=" + std::string(300, 'v') + "; HttpOnly");
  jar.Store("a=11");
  jar.Store("c=3");
  jar.Store("d=4");  // a fifth cookie is dropped
  jar.Store("no-equals-sign");
  ASSERT_EQ(jar.Count(), 4u);
  EXPECT_EQ(*jar.Find("a"), "11");
  ASSERT_NE(jar.Find(std::string(31, 'N')), nullptr);
  EXPECT_EQ(jar.Find(std::string(31, 'N'))->size(), 255u);
  EXPECT_EQ(jar.Find("d"), nullptr);
  EXPECT_EQ(jar.RequestLine(), "Cookie: a=11;b=2;" + std::string(31, 'N') + "=" + std::string(255, 'v') + ";c=3\r\n");
  EXPECT_EQ(HTTPCookieJar().RequestLine(), "");
}

struct Decoded {
  ChunkedDecoder::Result result;
  std::string data;
  size_t consumed;
};

Decoded Decode(const std::string& input, bool byte_by_byte) {
  Decoded d{ChunkedDecoder::Result::kNeedMore, {}, 0};
  ChunkedDecoder decoder([&](const char* p, size_t n) {
    d.data.append(p, n);
    return true;
  });
  size_t step = byte_by_byte ? 1 : input.size();
  for (size_t pos = 0; pos < input.size() && d.result == ChunkedDecoder::Result::kNeedMore; pos += step) {
    size_t used = 0;
    d.result = decoder.Feed(input.data() + pos, std::min(step, input.size() - pos), used);
    d.consumed = pos + used;
  }
  return d;
}

TEST(ChunkedDecoder, WellFormedBodies) {
  struct Case {
    std::string input;
    std::string data;
  } cases[] = {
      {"5\r\nhello\r\n0\r\n\r\n", "hello"},
      {"0\r\n\r\n", ""},
      {"A \r\n0123456789\r\n1;ext=\"x\"\r\n!\r\n0\r\nX-Trailer: 1\r\nY: 2\r\n\r\n", "0123456789!"},
      {"5\nhello\n0\n\n", "hello"},  // bare LF line ends
      {"1a\r\n" + std::string(26, 'z') + "\r\n0\r\n\r\n", std::string(26, 'z')},
  };
  for (const Case& c : cases) {
    for (bool bytewise : {false, true}) {
      Decoded d = Decode(c.input + "NEXT", bytewise);
      EXPECT_EQ(d.result, ChunkedDecoder::Result::kDone) << c.input;
      EXPECT_EQ(d.data, c.data) << c.input;
      EXPECT_EQ(d.consumed, c.input.size()) << "bytes after the body stay unread: " << c.input;
    }
  }
}

TEST(ChunkedDecoder, MalformedBodies) {
  const char* cases[] = {
      "zz\r\n",                      // not a size
      "\r\n",                        // no digits
      "5\r\nhelloX\r\n",             // data not followed by a line end
      "5\rXhello",                   // CR without LF
      "ffffffffffffffffff\r\n",      // size beyond any file
      "0\r\nTrailer\rX",             // broken trailer line end
  };
  for (const char* input : cases) {
    EXPECT_EQ(Decode(input, false).result, ChunkedDecoder::Result::kError) << input;
    EXPECT_EQ(Decode(input, true).result, ChunkedDecoder::Result::kError) << input;
  }
  ChunkedDecoder refusing([](const char*, size_t) { return false; });
  size_t used = 0;
  EXPECT_EQ(refusing.Feed("3\r\nabc\r\n", 8, used), ChunkedDecoder::Result::kError);
  EXPECT_EQ(Decode("5\r\nhel", false).result, ChunkedDecoder::Result::kNeedMore);
}

TEST(PassivePort, Replies) {
  EXPECT_EQ(ParsePassivePort("227 Entering Passive Mode (127,0,0,1,195,80)."), 195 * 256 + 80);
  EXPECT_EQ(ParsePassivePort("227 =127,0,0,1,4,1"), 1025);
  EXPECT_EQ(ParsePassivePort("227 Entering Passive Mode (127,0,0,1)"), -1);
  EXPECT_EQ(ParsePassivePort("227 (127,0,0,1,300,1)"), -1);
  EXPECT_EQ(ParsePassivePort("227 no numbers"), -1);
}

TEST(URLs, ParseAndResolve) {
  URL u;
  ASSERT_TRUE(ParseURL("HTTPS://user:p%40ss@example.org:8443/a/b?c=d", u));
  EXPECT_EQ(u.scheme, "https");
  EXPECT_EQ(u.user, "user");
  EXPECT_EQ(u.password, "p@ss");
  EXPECT_EQ(u.host, "example.org");
  EXPECT_EQ(u.port, 8443);
  EXPECT_EQ(u.path, "/a/b?c=d");
  EXPECT_EQ(u.HostHeader(), "example.org:8443");
  ASSERT_TRUE(ParseURL("ftp://files.example.org", u));
  EXPECT_EQ(u.port, 21);
  EXPECT_EQ(u.path, "/");
  EXPECT_EQ(u.HostHeader(), "files.example.org");
  for (const char* bad : {"gopher://x/", "http://", "http://h:0/", "http://h:70000/", "http://h:8x/", "http://h/a b",
                          "http://h/\r\n", "no-scheme"})
    EXPECT_FALSE(ParseURL(bad, u)) << bad;

  URL base, out;
  ASSERT_TRUE(ParseURL("http://h:81/dir/page?q=1", base));
  ASSERT_TRUE(ResolveURL(base, "/root", out));
  EXPECT_EQ(out.HostHeader() + out.path, "h:81/root");
  ASSERT_TRUE(ResolveURL(base, "other", out));
  EXPECT_EQ(out.path, "/dir/other");
  ASSERT_TRUE(ResolveURL(base, "https://x/y", out));
  EXPECT_EQ(out.host + out.path, "x/y");
  ASSERT_TRUE(ResolveURL(base, "//z:9/w", out));
  EXPECT_EQ(out.scheme + out.host + out.path, "httpz/w");
}

TEST(Addresses, DottedAndResolved) {
  in_addr a{};
  EXPECT_TRUE(IsDottedAddress("127.0.0.1"));
  EXPECT_FALSE(IsDottedAddress("localhost"));
  EXPECT_TRUE(ResolveIPv4("127.0.0.1", a));
  EXPECT_EQ(ntohl(a.s_addr), 0x7F000001u);
  EXPECT_FALSE(ResolveIPv4("1.2.3.256", a));
  EXPECT_FALSE(ResolveIPv4("1.2.3", a));
  EXPECT_FALSE(ResolveIPv4("", a));
  EXPECT_TRUE(ResolveIPv4("localhost", a));
  EXPECT_EQ(ntohl(a.s_addr) >> 24, 127u);
}

TEST(ProxyTunnel, ConnectRequestKeepsItsBlank) {
  EXPECT_EQ(ConnectRequest("files.example.org", 443), "CONNECT files.example.org:443 HTTP/1.0 \r\n\r\n");
}

TEST(MultipartForm, FieldAndFileParts) {
  QETLib::TagContainer form;
  form.SetString("title", "My \"asset\"");
  form.SetInt("count", 3);
  QETLib::TagContainer file;
  file.SetBinary("filedata", std::string("\0\1\2\r\n", 5));
  file.SetString("filename", "data.bin");
  form.SetContainer("upload", file);
  std::string body, error;
  ASSERT_TRUE(BuildMultipartBody(form, body, error)) << error;
  EXPECT_EQ(body,
            "--1E3N2D4\r\ncontent-disposition: form-data; name=\"title\"\r\n\r\nMy \"asset\"\r\n"
            "--1E3N2D4\r\ncontent-disposition: form-data; name=\"count\"\r\n\r\n3\r\n"
            "--1E3N2D4\r\ncontent-disposition: form-data; name=\"upload\"; filename=\"data.bin\"\r\n"
            "Content-type: application/binary\r\nContent-Transfer-Encoding: binary\r\nContent-Length: 5\r\n\r\n" +
                std::string("\0\1\2\r\n", 5) + "\r\n--1E3N2D4--");

  QETLib::TagContainer bad_name;
  QETLib::TagContainer bad_file;
  bad_file.SetBinary("filedata", "x");
  bad_file.SetString("filename", "a\"b");
  bad_name.SetContainer("f", bad_file);
  EXPECT_FALSE(BuildMultipartBody(bad_name, body, error));
  QETLib::TagContainer holds_boundary;
  holds_boundary.SetString("v", "x\r\n--1E3N2D4--\r\n");
  EXPECT_FALSE(BuildMultipartBody(holds_boundary, body, error));
  EXPECT_NE(error.find("boundary"), std::string::npos);
}

}  // namespace
}  // namespace Net
