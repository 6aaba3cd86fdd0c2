#pragma once
// The shops' server passwords, kept protected in Tillprog's settings file under
// [FleetPasswords] and named by the fleet file's PasswordRef.
#include <string>

#include "common/credentials/credential_protector.h"

namespace till::prog {

inline constexpr const char* kFleetPasswordSection = "FleetPasswords";

// Stores the password protected under the name, replacing the settings file whole.
void StoreFleetPassword(const std::string& iniPath, const std::string& name, const std::string& password,
                        const CredentialProtector& protector = CredentialProtector());
// The clear password of the name. Throws std::runtime_error when none is stored, when the stored
// value is clear text, or when this user's key cannot open it.
std::string RevealFleetPassword(const std::string& iniPath, const std::string& name,
                                const CredentialProtector& protector = CredentialProtector());

}  // namespace till::prog
