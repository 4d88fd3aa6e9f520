// FTP against a real server on 127.0.0.1: login, full and resumed downloads, the size
// shortcut, failures, and the control and data channels through the proxy tunnel.
#include <gtest/gtest.h>

#include <memory>

#include "net/ftp_connection.h"
#include "net/net_fetch.h"
#include "net/net_test_servers.h"
#include "support/run.h"

namespace Net {
namespace {

class FTPTransfer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<qtest::TempFolder>();
    logs_ = std::make_unique<qtest::TempFolder>();
    nettest::WriteFile(root_->Path() + "/big.bin", Big());
    server_ = std::make_unique<nettest::TestServer>();
    ASSERT_TRUE(server_->Start("ftp_server.py", {"--root", root_->Path(), "--log", Log()}));
    proxy_ = std::make_unique<nettest::TestServer>();
    ASSERT_TRUE(proxy_->Start("proxy_server.py", {"--log", logs_->Path() + "/proxy.log"}));
  }
  static void TearDownTestSuite() {
    proxy_.reset();
    server_.reset();
    root_.reset();
    logs_.reset();
  }
  static const std::string& Big() {
    static const std::string data = nettest::PatternBytes(300000, 3);  // several 16 KiB pieces
    return data;
  }
  static std::string Log() { return logs_->Path() + "/commands.log"; }
  static Endpoint Local() { return {"127.0.0.1", server_->Port(), "", 0}; }
  std::string Out() const { return out_.Path() + "/out"; }
  static std::string Commands() { return nettest::ReadFile(Log()); }

  static std::unique_ptr<qtest::TempFolder> root_, logs_;  // logs stay outside the served folder
  static std::unique_ptr<nettest::TestServer> server_, proxy_;
  qtest::TempFolder out_;
};

std::unique_ptr<qtest::TempFolder> FTPTransfer::root_, FTPTransfer::logs_;
std::unique_ptr<nettest::TestServer> FTPTransfer::server_, FTPTransfer::proxy_;

TEST_F(FTPTransfer, LoginAndFullDownload) {
  FTPConnection ftp;
  ASSERT_TRUE(ftp.Connect(Local(), false));
  ASSERT_TRUE(ftp.Login("tester", "secret")) << ftp.LastError();
  ASSERT_TRUE(ftp.Download("big.bin", Out(), 0)) << ftp.LastError();
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
  EXPECT_EQ(ftp.BytesTransferred(), static_cast<int64_t>(Big().size()));
  EXPECT_EQ(ftp.ExpectedTotal(), static_cast<int64_t>(Big().size()));
  EXPECT_EQ(ftp.Status(), 0);
  // A second download on the same login starts the file anew.
  nettest::WriteFile(Out(), "old contents that must go");
  ASSERT_TRUE(ftp.Download("big.bin", Out(), 0)) << ftp.LastError();
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
  ftp.Close();
  std::string log = Commands();
  for (const char* line : {"user tester", "type i", "pasv", "size big.bin", "retr big.bin"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(FTPTransfer, ResumeWithRest) {
  const int64_t offset = 123457;
  nettest::WriteFile(Out(), Big().substr(0, offset));
  FTPConnection ftp;
  ASSERT_TRUE(ftp.Connect(Local(), false));
  ASSERT_TRUE(ftp.Login("tester", "secret"));
  ASSERT_TRUE(ftp.Download("big.bin", Out(), offset)) << ftp.LastError();
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
  EXPECT_NE(Commands().find("rest 123457"), std::string::npos);

  // An offset at the size finishes at once without fetching anything.
  size_t retr_before = Commands().size();
  ASSERT_TRUE(ftp.Download("big.bin", Out(), static_cast<int64_t>(Big().size())));
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
  EXPECT_EQ(Commands().find("retr", retr_before), std::string::npos);

  // The tool resumes from the local file's size.
  nettest::WriteFile(Out(), Big().substr(0, 1000));
  std::string url = "ftp://tester:secret@127.0.0.1:" + std::to_string(server_->Port()) + "/big.bin";
  EXPECT_EQ(qtest::RunProgram(nettest::FetchTool(), {"--quiet", "--resume", url, Out()}).exit_code, 0);
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
}

TEST_F(FTPTransfer, FailuresAreReported) {
  FTPConnection ftp;
  ASSERT_TRUE(ftp.Connect(Local(), false));
  EXPECT_FALSE(ftp.Login("tester", "wrong"));
  EXPECT_EQ(ftp.Status(), 8);
  FTPConnection ok;
  ASSERT_TRUE(ok.Connect(Local(), false));
  ASSERT_TRUE(ok.Login("tester", "secret"));
  EXPECT_FALSE(ok.Download("missing.bin", Out(), 0));
  EXPECT_NE(ok.LastError().find("size"), std::string::npos) << ok.LastError();
  EXPECT_FALSE(ok.Download("big.bin\r\ndele big.bin", Out(), 0));  // no second command sneaks in
  FTPConnection none;
  EXPECT_EQ(none.Status(), 6);
  EXPECT_FALSE(none.Login("tester", "secret"));
}

TEST_F(FTPTransfer, BothChannelsThroughTheProxy) {
  FetchOptions options;
  options.proxy_host = "127.0.0.1";
  options.proxy_port = proxy_->Port();
  std::string url = "ftp://tester:secret@127.0.0.1:" + std::to_string(server_->Port()) + "/big.bin";
  FetchResult r = FetchURL(url, Out(), options);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(nettest::ReadFile(Out()), Big());
}

}  // namespace
}  // namespace Net
