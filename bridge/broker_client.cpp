/*
 * Wraps one libmosquitto client so that the caller's own loop drives it. Connect sends the connect
 * and then calls Service until the broker answers, Publish queues QoS 1 messages, and Service
 * waits on the socket and the wake fd before running the library's read, write and keep-alive
 * steps. The library's callbacks get this object back as their user pointer and only record state
 * on it: the connect answer, the loss of the connection, and acknowledged message ids, which are
 * passed to onPublished. error_ keeps the first failure's text, so later failures don't hide the
 * cause.
 */
#include "bridge/broker_client.h"

#include <mosquitto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/socket_posix.h"
#include "common/ticks.h"

namespace till::bridge {
namespace {

std::string ErrorText(int rc) {
  // MOSQ_ERR_ERRNO means the real cause is in errno, so errno's text is used instead of the
  // library's generic one.
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return mosquitto_strerror(rc);
}

const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

MosquittoLibrary::MosquittoLibrary() { mosquitto_lib_init(); }
MosquittoLibrary::~MosquittoLibrary() { mosquitto_lib_cleanup(); }

BrokerClient::BrokerClient(const BrokerOptions& options, int maxInflight) : options_(options) {
  // this is passed as the user pointer that each callback casts back. An empty ClientId becomes
  // null, which lets the library choose an id.
  mosq_ = mosquitto_new(OrNull(options_.clientId), true, this);
  if (!mosq_) throw BrokerError(std::string("Cannot set up the MQTT client: ") + std::strerror(errno));
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_max_inflight_messages_set(mosq_, unsigned(maxInflight));
  mosquitto_connect_callback_set(mosq_, &BrokerClient::OnConnect);
  mosquitto_disconnect_callback_set(mosq_, &BrokerClient::OnDisconnect);
  mosquitto_publish_callback_set(mosq_, &BrokerClient::OnPublish);
  int rc = MOSQ_ERR_SUCCESS;
  if (options_.tls) {
    rc = mosquitto_tls_set(mosq_, OrNull(options_.caFile), OrNull(options_.caPath), OrNull(options_.certFile),
                           OrNull(options_.keyFile), nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      const std::string text = ErrorText(rc);
      // mosq_ is destroyed here because the destructor does not run for an object whose
      // constructor throws.
      mosquitto_destroy(mosq_);
      throw BrokerError("TLS settings of the broker cannot be used (CAFile, CAPath, CertFile, KeyFile): " +
                        text);
    }
  }
  if (!options_.user.empty()) {
    rc = mosquitto_username_pw_set(mosq_, options_.user.c_str(), OrNull(options_.password));
    if (rc != MOSQ_ERR_SUCCESS) {
      mosquitto_destroy(mosq_);
      throw BrokerError("Broker user and password cannot be used: " + ErrorText(rc));
    }
  }
}

BrokerClient::~BrokerClient() {
  if (connected_) mosquitto_disconnect(mosq_);
  mosquitto_destroy(mosq_);
}

std::string BrokerClient::Address() const {
  return options_.host + ":" + std::to_string(options_.port) + (options_.tls ? " (TLS)" : "");
}

void BrokerClient::OnConnect(mosquitto*, void* self, int rc) {
  static_cast<BrokerClient*>(self)->connackRc_ = rc;
}

void BrokerClient::OnDisconnect(mosquitto*, void* self, int rc) {
  auto* me = static_cast<BrokerClient*>(self);
  me->connected_ = false;
  // Only the first reason is kept. rc 0 means the client itself disconnected; anything else means
  // the connection dropped.
  if (me->error_.empty()) me->error_ = rc == 0 ? "disconnected" : "connection lost";
}

void BrokerClient::OnPublish(mosquitto*, void* self, int mid) {
  auto* me = static_cast<BrokerClient*>(self);
  if (me->onPublished) me->onPublished(mid);
}

bool BrokerClient::Fail(int rc, const char* what) {
  // Success passes through as true. Any failure marks the connection gone and records only the
  // first failure's text, and the false result is what Service returns.
  if (rc == MOSQ_ERR_SUCCESS) return true;
  if (error_.empty()) error_ = std::string(what) + ": " + ErrorText(rc);
  connected_ = false;
  return false;
}

void BrokerClient::Connect(int timeoutMs, int wakeFd, const std::function<bool()>& stopped) {
  const int rc = mosquitto_connect(mosq_, options_.host.c_str(), options_.port, options_.keepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS)
    throw BrokerError("Cannot connect to the broker " + Address() + ": " + ErrorText(rc));
  // connected_ is set before the answer arrives so that Service will run and receive it; OnConnect
  // then replaces the -1 in connackRc_. Each pass reads wakeFd to clear a wake-up, since an
  // eventfd left readable would make every later wait return at once. An answer of 0 means the
  // session was accepted.
  connected_ = true;
  const int64_t deadline = TickMs() + timeoutMs;
  while (connackRc_ < 0) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) throw BrokerError("The broker " + Address() + " did not accept the connection in time");
    // A broker that refuses a session answers and closes at once: the answer says why.
    if (!Service(int(left), wakeFd) && connackRc_ <= 0)
      throw BrokerError("The broker " + Address() + " closed the connection: " + error_);
    // Whoever woke us learns about the connection from the caller, once it is made.
    uint64_t ignored = 0;
    [[maybe_unused]] const ssize_t n = read(wakeFd, &ignored, sizeof ignored);
    if (stopped && stopped()) throw BrokerError("stopped");
  }
  if (connackRc_ != 0)
    throw BrokerError("The broker " + Address() +
                      " refused the connection: " + mosquitto_connack_string(connackRc_));
}

int BrokerClient::Publish(const std::string& topic, const std::string& payload) {
  int mid = 0;
  const int rc = mosquitto_publish(mosq_, &mid, topic.c_str(), int(payload.size()), payload.data(), 1, false);
  if (rc != MOSQ_ERR_SUCCESS) {
    Fail(rc, "publish");
    throw BrokerError("Cannot publish to " + Address() + ": " + error_);
  }
  return mid;
}

bool BrokerClient::Service(int timeoutMs, int wakeFd) {
  if (!connected_) return false;
  const int fd = mosquitto_socket(mosq_);
  if (fd < 0) return Fail(MOSQ_ERR_NO_CONN, "connection");
  // Keep-alive needs a look at least every second.
  const SocketReady ready = WaitSocket(fd, mosquitto_want_write(mosq_), wakeFd, std::min(timeoutMs, 1000));
  // EINTR is not treated as a failure; this pass just does whatever work is due.
  if (ready.error != 0 && ready.error != EINTR) {
    errno = ready.error;  // what the failure's text names
    return Fail(MOSQ_ERR_ERRNO, "poll");
  }
  if (ready.readable) {
    if (!Fail(mosquitto_loop_read(mosq_, 100), "read")) return false;
  }
  // connected_ is checked again because the read above can run OnDisconnect.
  if (connected_ && ready.writable && mosquitto_want_write(mosq_)) {
    if (!Fail(mosquitto_loop_write(mosq_, 100), "write")) return false;
  }
  if (connected_ && !Fail(mosquitto_loop_misc(mosq_), "keep-alive")) return false;
  return connected_;
}

}  // namespace till::bridge
