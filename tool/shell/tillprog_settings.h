#pragma once
// Tillprog's settings and their INI file: the server connection, the ECR, the model, the item
// lines and the FTP access. Credentials are stored protected (see credential_protector.h).
#include <cstdint>
#include <string>

namespace till::prog {

struct TillprogSettings {
  std::string ServerIP = "127.0.0.1";
  uint16_t ServerPort = 4999;
  std::string ServerPassword;
  int EcrLogNo = 1;
  int EcrModelIndex = 1;  // 1..19
  int ItemLinesCount = 2400;
  std::string Host, User, Password;  // FTP
  int CodeTableIndex = 1;            // [Options] CodeTable, 1..16

  // Missing file or keys give the defaults; an EcrModel naming no model gives model 1. A stored
  // password that cannot be read (no usable key, another user's key) reads as empty and sets
  // Warning; nothing about the credential key stops the load.
  void LoadSettings(const std::string& iniPath);
  // Writes every stored setting; other keys and lines of the file stay as they are. A password
  // that cannot be stored protected keeps the file's earlier value and sets Warning; the other
  // settings are written all the same.
  void SaveSettings(const std::string& iniPath);

  // What the last load or save could not do with the passwords, for the user; empty when all
  // went well.
  std::string Warning;

 private:
  // A stored credential this user's key cannot open reads as empty; while it stays empty a save
  // writes the stored form back, so one user's save does not wipe another user's password.
  std::string unreadServerPassword_, unreadFtpPassword_;
};

}  // namespace till::prog
