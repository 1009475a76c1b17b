// A temporary asset tree for layout files, the window height the layouts are read at, and a clean
// log and autorelease pool around every test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutReader.h"
#include "engine/storage/FileUtils.h"

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bubble-layout-XXXXXX").string();
    if (!mkdtemp(pattern.data())) FAIL() << "mkdtemp failed";
    root_ = pattern;
    files()->setAssetRoot(root_);
    files()->clearSearchPathsFront();
    files()->setSearchPaths({"./"});
    engine::Director::getInstance().setVisibleHeight(480);
    engine::takeLogLines();
  }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::Director::getInstance().setVisibleHeight(480);
    files()->setAssetRoot("");
    engine::takeLogLines();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

  // Writes "layout/<name>.json" into the asset tree.
  void writeLayout(const std::string& name, const std::string& json) const {
    writeAsset("layout/" + name + ".json", json);
  }
  void writeAsset(const std::string& relative, const std::string& text) const {
    std::filesystem::path full = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  // Lines of the assertion log ("A ...") written since the last call.
  static std::vector<std::string> assertionLines() {
    std::vector<std::string> out;
    for (std::string& line : engine::takeLogLines())
      if (line.starts_with("A ")) out.push_back(line);
    return out;
  }

  std::string root_;
};
