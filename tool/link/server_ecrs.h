#pragma once
// Asks a server which ECRs its status lists (command 2 of the server query). A server that
// knows only its identification query leaves the question unanswered, so it has a deadline.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace till::prog {

inline constexpr std::chrono::milliseconds kServerEcrsDeadline{5000};

// The ECRs ascending; nullopt when no answer came within the deadline. Throws
// EBlockSockException when the server cannot be reached or drops the connection, and
// std::runtime_error for an answer that is no ECR list.
std::optional<std::vector<int>> AskServerEcrs(const std::string& host, uint16_t port,
                                              std::chrono::milliseconds deadline = kServerEcrsDeadline);

}  // namespace till::prog
