/*
 * Checks that an HTTPS request succeeds only if the server's certificate is trusted and also names
 * the host in the address. A throwaway certificate is made in memory, served over loopback and
 * written out as PEM for the client to trust. Each case builds its own client, because the trusted
 * file is part of the configuration given at construction.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <thread>

#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "engine/WebRequests.h"
#include "tests/io/TempDir.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;

namespace {

// A self-signed certificate for the IP address 127.0.0.1 only.
struct Certificate {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();

  Certificate() {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, so a start time equal to the current second
    // cannot cause a failure.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zorvik test"), -1, -1,
                               0);
    // Issuer and subject are the same name, which makes the certificate its own root. Together
    // with CA:TRUE below, that lets the PEM file serve as the trusted issuer.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The alternative name lists the IP address and no DNS name. That is why "localhost" must fail
    // although it reaches the same server.
    for (auto [id, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, id, value);
      // Adding stores a copy, so the extension made here still has to be freed.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Comes last because the signature covers every field set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());
  }
  ~Certificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  void WritePem(const std::filesystem::path& file) const {
    FILE* out = std::fopen(file.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
  }
};

}  // namespace

TEST(WebRequestTlsTest, PeersAndHostNamesAreVerified) {
  Certificate certificate;
  TempDir dir;
  certificate.WritePem(dir / "ca.pem");
  httplib::SSLServer server(certificate.cert, certificate.key);
  ASSERT_TRUE(server.is_valid());
  server.Get("/hello",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  std::thread serving;
  const int port = ServeOnLoopback(server, serving);
  ASSERT_GT(port, 0);
  const std::string port_text = std::to_string(port);

  struct Case {
    const char* name;
    std::string url;
    bool trustTheCertificate;
    bool ok;
  };
  const Case cases[] = {
      {"unknown issuer", "https://127.0.0.1:" + port_text + "/hello", false, false},
      {"trusted issuer", "https://127.0.0.1:" + port_text + "/hello", true, true},
      {"trusted issuer, other host name", "https://localhost:" + port_text + "/hello", true, false},
  };
  Engine engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequestsConfig config;
    if (c.trustTheCertificate) config.caFile = (dir / "ca.pem").string();
    WebRequests client(engine, config);
    WebRequest request = client.Get(c.url);
    for (int i = 0; i < 1000 && !request.Done(); ++i) {
      client.WaitForResults(std::chrono::seconds(20));
      engine.Frame();
    }
    ASSERT_TRUE(request.Done());
    EXPECT_EQ(request.Response().Ok(), c.ok) << request.Response().errorText;
    if (c.ok) {
      EXPECT_EQ(request.Response().body, "secure");
    } else {
      // An unknown issuer and a wrong host name end in the same error kind, and no body gets
      // through in either case.
      EXPECT_EQ(request.Response().error, WebError::Tls);
      EXPECT_TRUE(request.Response().IsNetworkError());
      EXPECT_EQ(request.Response().body, "");
    }
  }
  // The serving thread ends only after the stop, so the join has to follow it.
  server.stop();
  serving.join();
}
