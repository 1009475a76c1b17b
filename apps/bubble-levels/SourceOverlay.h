// Level sources as the game reads them: encrypts a source folder's maps/m<N>.tmx and stage.xml
// into a temporary overlay ("share/map/m<N>", "share/stage") with the asset password, so that the
// bot plays what is being edited without a rebuild. The folder is removed when the overlay goes.
#pragma once
#include <string>

class SourceOverlay {
 public:
  SourceOverlay() = default;
  ~SourceOverlay();
  SourceOverlay(const SourceOverlay&) = delete;
  SourceOverlay& operator=(const SourceOverlay&) = delete;

  // False with the reason when a source cannot be read or encrypted.
  bool build(const std::string& sourceAssets, std::string* error);
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};
