/*
 * Converts a snapshot manifest to and from JSON, reads and replaces the manifest.json of an ECR
 * folder, and produces the SHA-256 and time texts written into it. ManifestToJson and
 * ManifestFromJson mirror each other: a page with an error carries only its name, writable flag
 * and error, and reading such a page skips the file fields. Every malformed input surfaces as
 * std::runtime_error, and ReadManifest adds the path to it.
 */
#include "tool/fleet/snapshot_manifest.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "common/file_replace.h"

namespace till::prog {
namespace {

using nlohmann::json;

// Throws runtime_error naming the place and the key when the key is absent. A value of the wrong
// kind throws json::exception from get, which ManifestFromJson rewraps.
template <class T>
T Required(const json& j, const char* key, const char* where) {
  if (!j.contains(key)) throw std::runtime_error(std::string(where) + " has no \"" + key + "\"");
  return j.at(key).get<T>();
}

}  // namespace

// Page names are compared exactly; the first match wins.
const SnapshotPage* SnapshotManifest::FindPage(std::string_view page) const {
  for (const SnapshotPage& p : Pages)
    if (p.Page == page) return &p;
  return nullptr;
}

bool SnapshotManifest::Complete() const {
  for (const SnapshotPage& p : Pages)
    if (p.Error) return false;
  return true;
}

std::string ManifestToJson(const SnapshotManifest& m) {
  json pages = json::array();
  for (const SnapshotPage& p : m.Pages) {
    json page = {{"page", p.Page}, {"writable", p.Writable}};
    if (p.Error) {
      page["error"] = *p.Error;
    } else {
      page["file"] = p.File;
      page["rows"] = p.Rows;
      page["sha256"] = p.Sha256;
      page["key"] = p.Key;
    }
    pages.push_back(std::move(page));
  }
  const json j = {{"ecr", m.Ecr},
                  {"model", m.Model},
                  {"serial", m.Serial ? json(*m.Serial) : json(nullptr)},
                  {"time", m.Time},
                  {"program", m.Program},
                  {"server", m.Server},
                  {"pages", std::move(pages)}};
  return j.dump(2) + "\n";
}

SnapshotManifest ManifestFromJson(std::string_view text) {
  // Parses without exceptions: malformed text gives a discarded value, which is checked on the
  // next line.
  const json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error("The manifest is no JSON object");
  try {
    SnapshotManifest m;
    m.Ecr = Required<int>(j, "ecr", "The manifest");
    m.Model = Required<std::string>(j, "model", "The manifest");
    if (j.contains("serial") && j.at("serial").is_string()) m.Serial = j.at("serial").get<std::string>();
    m.Time = j.value("time", "");
    m.Program = j.value("program", "");
    m.Server = j.value("server", "");
    for (const json& p : Required<json>(j, "pages", "The manifest")) {
      SnapshotPage page;
      page.Page = Required<std::string>(p, "page", "A page of the manifest");
      page.Writable = p.value("writable", false);
      // The presence of "error" makes the page an unread one whatever else it holds; file, rows,
      // sha256 and key then stay at their defaults.
      if (p.contains("error")) {
        page.Error = p.at("error").get<std::string>();
      } else {
        page.File = Required<std::string>(p, "file", ("Page " + page.Page).c_str());
        // Optional fields default to 0 rows, an empty hash and no key columns; only the file name
        // is required.
        page.Rows = p.value("rows", 0L);
        page.Sha256 = p.value("sha256", "");
        page.Key = p.value("key", std::vector<std::string>{});
      }
      m.Pages.push_back(std::move(page));
    }
    return m;
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("The manifest has a value of the wrong kind: ") + e.what());
  }
}

SnapshotManifest ReadManifest(const std::filesystem::path& ecrFolder) {
  const auto path = ecrFolder / kManifestName;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + path.string() + ": " + std::strerror(errno));
  std::stringstream text;
  text << in.rdbuf();
  try {
    return ManifestFromJson(text.str());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

void WriteManifest(const std::filesystem::path& ecrFolder, const SnapshotManifest& manifest) {
  ReplaceFileContents(ecrFolder / kManifestName, ManifestToJson(manifest));
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static const char* hex = "0123456789abcdef";
  std::string text;
  // Each digest byte becomes two digits, high half first: 0x3a gives "3a", so the 32 bytes give 64
  // characters.
  for (unsigned char b : digest) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

std::string UtcTimeText(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  // Whole seconds with a literal Z, matching the UTC fields gmtime_r filled in.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace till::prog
