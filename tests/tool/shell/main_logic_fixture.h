#pragma once
// TfmMainLogic over test pages: every class name the fixture knows builds a small page with a
// keyed table; names it does not know are missing, as a page folder that has not registered.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"
#include "tool/shell/config_home.h"
#include "tool/shell/main_logic.h"

namespace till::test {
using namespace till::prog;

class FakePage : public TfrmBaseFrame {
 public:
  explicit FakePage(IFrameHost& host) : TfrmBaseFrame(host) {
    MemTable.DefineFields({{"Code", FieldType::Integer, 0, true},
                           {"Name", FieldType::String, 20, false},
                           {"Price", FieldType::Currency, 0, false},
                           {"Since", FieldType::Date, 0, false},
                           {"Active", FieldType::Boolean, 0, false}});
    MemTable.SetPrimaryIndex("byCode", {"Code"});
    MemTable.BeforePost = [this](till::prog::MemTable& t) {
      if (t.AsString("Name").find('!') != std::string::npos) throw std::runtime_error("No \"!\" in names");
      if (shortNames && t.AsString("Name").size() > 3) throw std::runtime_error("Names have 3 letters here");
    };
    AddAction({"write", "Write", "", "ECRCommands", 0, [this] { ++writes; }});
  }
  void Configure(int lineWidth, int itemLines, int spare) override {
    configured = {lineWidth, itemLines, spare};
    settingsAtConfigure = SettingsFile();
  }
  std::vector<int> configured;
  bool shortNames = false;          // a check that rows loaded before it came do not meet
  int writes = 0;                   // runs of the "write" action
  std::string settingsAtConfigure;  // the settings file the page had when configured
};

class MainLogicTest : public ::testing::Test {
 protected:
  MainLogicTest() {
    logic.FindClass = [this](std::string_view name) -> const TFrameClass* {
      if (missing.count(std::string(name))) return nullptr;
      auto it = classes.find(std::string(name));
      if (it == classes.end()) {
        TFrameClass c{
            std::string(name), "page-" + std::string(name),
            [n = std::string(name)] { return "Caption " + n; },
            [](IFrameHost& h) -> std::unique_ptr<TfrmBaseFrame> { return std::make_unique<FakePage>(h); }};
        it = classes.emplace(std::string(name), std::move(c)).first;
      }
      return &it->second;
    };
  }
  FakePage& Page(std::size_t i) { return dynamic_cast<FakePage&>(*logic.Pages().at(i).Frame); }
  std::string Ini() const { return (dir / "tillprog.INI").string(); }

  ScopedConfigHome config;
  TempDir dir;
  TestFrameHost host;
  TfmMainLogic logic{host, Ini()};
  std::map<std::string, TFrameClass> classes;
  std::set<std::string> missing;
};

}  // namespace till::test
