#pragma once
// One connection to the MQTT broker through libmosquitto, driven from the caller's own poll
// loop: no library thread, so acknowledgements arrive in the caller's thread. A new object is
// made for every connection, so nothing of an old one is sent again behind the caller's back.
#include <functional>
#include <stdexcept>
#include <string>

#include "bridge/bridge_config.h"

struct mosquitto;

namespace till::bridge {

class BrokerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// mosquitto_lib_init for the program's lifetime; one at the start of main().
class MosquittoLibrary {
 public:
  MosquittoLibrary();
  ~MosquittoLibrary();
  MosquittoLibrary(const MosquittoLibrary&) = delete;
  MosquittoLibrary& operator=(const MosquittoLibrary&) = delete;
};

class BrokerClient {
 public:
  // Sets up TLS and credentials; throws BrokerError when the options cannot be used (a
  // certificate file that cannot be read, ...).
  explicit BrokerClient(const BrokerOptions& options, int maxInflight = 256);
  ~BrokerClient();
  BrokerClient(const BrokerClient&) = delete;
  BrokerClient& operator=(const BrokerClient&) = delete;

  // Connects and waits for the broker to accept the session, up to timeoutMs; wakeFd (an
  // eventfd, drained here) breaks the wait to ask `stopped`. Throws BrokerError with the reason.
  void Connect(int timeoutMs, int wakeFd, const std::function<bool()>& stopped = {});
  // Sends a QoS 1 message; its message id, which onPublished reports when the broker has it.
  int Publish(const std::string& topic, const std::string& payload);
  // Waits up to timeoutMs for the connection or wakeFd, then does the reading, writing and
  // keep-alive that are due. False when the connection is gone (Error() says why).
  bool Service(int timeoutMs, int wakeFd);

  const std::string& Error() const { return error_; }
  std::string Address() const;

  std::function<void(int mid)> onPublished;

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnPublish(mosquitto*, void* self, int mid);
  bool Fail(int rc, const char* what);

  BrokerOptions options_;
  mosquitto* mosq_ = nullptr;
  int connackRc_ = -1;  // -1 until the broker answered the connect
  bool connected_ = false;
  std::string error_;
};

}  // namespace till::bridge
