#pragma once
// The fleet file: one INI section per shop, named by the shop, with its server, the reference to
// its stored password and its ECRs:
//   [north]
//   Server=10.1.0.5:4999
//   PasswordRef=north      ; a password stored with `tillprog-cli fleet-password north`
//   Ecrs=1-20
//   Model=VX-25RS          ; optional: the run's model otherwise
// A clear password never belongs in the file: a Password key is refused.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace till::prog {

class EFleetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FleetShop {
  std::string Name;
  std::string Server;       // "host" or "host:port", as --server takes it
  std::string PasswordRef;  // empty: the server's empty SET password
  std::string Ecrs;         // an ECR list ("1-20", "1,3,7", "all"), checked
  std::string Model;        // empty: the run's model
};

// Throws EFleetFileError with the file's name, the shop and what is wrong.
std::vector<FleetShop> ParseFleetText(const std::string& text, const std::string& fileName);
std::vector<FleetShop> ReadFleetFile(const std::filesystem::path& path);

}  // namespace till::prog
