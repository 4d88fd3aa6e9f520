// Downloads one large file (1 GiB; QUORIX_NET_BENCH_MB changes the size) from loopback
// HTTP, HTTPS and FTP servers with quorix_fetch and with curl, alternating the two, and
// prints each one's median throughput and their ratio. Everything lives under /tmp and
// is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_servers.h"
#include "engine/file.h"

namespace {

struct Setup {
  std::string folder;
  int64_t size = 0;
  netbench::Server http, https, ftp;
};

Setup* g_setup = nullptr;
std::map<std::string, std::vector<double>> g_rates;  // MB/s per "protocol/client"

char PatternByte(int64_t i) { return static_cast<char>((i * 2654435761u) >> 13); }

bool WriteSource(const std::string& path, int64_t size) {
  Orb::File f;
  if (!f.Open(path, Orb::File::kCreate)) return false;
  std::vector<char> block(1 << 20);
  for (int64_t pos = 0; pos < size; pos += static_cast<int64_t>(block.size())) {
    size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), size - pos));
    for (size_t i = 0; i < n; ++i) block[i] = PatternByte(pos + static_cast<int64_t>(i));
    if (!f.Write(block.data(), n)) return false;
  }
  return true;
}

// The right size, and the right bytes at a few places spread over the file.
bool LooksIntact(const std::string& path, int64_t size) {
  if (Orb::File::FileSize(path) != size) return false;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = true;
  char buf[4096];
  for (int k = 0; k < 16 && ok; ++k) {
    int64_t at = std::max<int64_t>(0, size / 16 * k + k - static_cast<int64_t>(sizeof buf));
    ssize_t n = pread(fd, buf, sizeof buf, at);
    for (ssize_t i = 0; i < n && ok; ++i) ok = buf[i] == PatternByte(at + i);
  }
  close(fd);
  return ok;
}

std::vector<std::string> ClientCommand(const std::string& protocol, bool curl, const std::string& out) {
  const Setup& s = *g_setup;
  std::string url = protocol == "http"    ? "http://127.0.0.1:" + std::to_string(s.http.Port()) + "/files/big.bin"
                    : protocol == "https" ? "https://localhost:" + std::to_string(s.https.Port()) + "/files/big.bin"
                                          : "ftp://tester:secret@127.0.0.1:" + std::to_string(s.ftp.Port()) + "/big.bin";
  std::string ca = s.folder + "/ca.pem";
  if (curl) return {"/usr/bin/curl", "-s", "-S", "--cacert", ca, "-o", out, url};
  return {QUORIX_NET_FETCH, "--quiet", "--cacert", ca, url, out};
}

void BM_Fetch(benchmark::State& state, std::string protocol, bool curl) {
  std::string out = g_setup->folder + "/out.bin";
  std::vector<std::string> command = ClientCommand(protocol, curl, out);
  std::string program = command.front();
  command.erase(command.begin());
  for (auto _ : state) {
    unlink(out.c_str());
    auto start = std::chrono::steady_clock::now();
    int rc = netbench::Run(program, command);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (rc != 0 || !LooksIntact(out, g_setup->size)) {
      state.SkipWithError(("transfer failed, exit code " + std::to_string(rc)).c_str());
      break;
    }
    g_rates[protocol + (curl ? "/curl" : "/quorix_fetch")].push_back(static_cast<double>(g_setup->size) / 1e6 / seconds);
  }
  unlink(out.c_str());
  state.SetBytesProcessed(state.iterations() * g_setup->size);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool StartAll(Setup& s) {
  std::string big = s.folder + "/root/big.bin";
  return Orb::File::Md(s.folder + "/root") && WriteSource(big, s.size) && netbench::MakeCertificates(s.folder) &&
         s.http.Start("http_server.py", {"--root", s.folder + "/root"}, s.folder) &&
         s.https.Start("http_server.py",
                       {"--root", s.folder + "/root", "--cert", s.folder + "/server.pem", "--key", s.folder + "/server.key"},
                       s.folder) &&
         s.ftp.Start("ftp_server.py", {"--root", s.folder + "/root", "--log", "/dev/null"}, s.folder);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* mb = std::getenv("QUORIX_NET_BENCH_MB");
  const char* reps = std::getenv("QUORIX_NET_BENCH_REPS");
  char pattern[] = "/tmp/quorix-net-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  auto setup = std::make_unique<Setup>();
  setup->folder = pattern;
  setup->size = (mb ? std::atoll(mb) : 1024) * 1024 * 1024;
  g_setup = setup.get();
  bool ready = StartAll(*setup);
  if (!ready) {
    std::fprintf(stderr, "cannot set up the servers or the %lld-byte file in %s\n", static_cast<long long>(setup->size),
                 setup->folder.c_str());
  } else {
    int repetitions = reps ? std::max(1, std::atoi(reps)) : 3;
    // Alternate the clients, and which goes first, so that drifting machine load hits
    // both alike.
    for (int r = 0; r < repetitions; ++r)
      for (const char* protocol : {"http", "https", "ftp"})
        for (bool curl : {r % 2 == 1, r % 2 == 0})
          benchmark::RegisterBenchmark((std::string("fetch/") + protocol + (curl ? "/curl" : "/quorix_fetch")).c_str(),
                                       BM_Fetch, std::string(protocol), curl)
              ->UseManualTime()
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedian throughput over %d runs of a %lld MiB file (MB/s):\n", repetitions,
                static_cast<long long>(setup->size >> 20));
    for (const char* protocol : {"http", "https", "ftp"}) {
      double ours = Median(g_rates[std::string(protocol) + "/quorix_fetch"]);
      double theirs = Median(g_rates[std::string(protocol) + "/curl"]);
      std::printf("  %-5s quorix_fetch %8.1f   curl %8.1f   ratio %.2f\n", protocol, ours, theirs,
                  theirs > 0 ? ours / theirs : 0.0);
    }
  }
  setup.reset();  // stops the servers
  Orb::File::Prune(pattern);
  benchmark::Shutdown();
  return ready ? 0 : 1;
}
