#pragma once
// Files to and from the reader in the browser (site/js/files.js): a file
// offered goes to the share sheet where the browser can share files, else
// it is downloaded; a file asked for comes from the browser's file picker.
// The bytes chosen come back through chosen(), between frames, and are
// handed to the app on its next frame.
#include <functional>
#include <string>
#include <utility>

#include "engine/platform/file_transfer.h"

namespace web {

class BrowserFileTransfer : public eng::FileTransfer {
 public:
  // `post` runs a function on the app's next frame.
  using Post = std::function<void(std::function<void()>)>;
  void setPost(Post post) { post_ = std::move(post); }

  bool offer(const std::string& name, const std::string& type, const std::string& bytes) override;
  bool choose(const std::string& type, size_t maxBytes, std::function<void(eng::ChosenFile)> chosen) override;

  // The page read the file the reader chose.
  void chosen(eng::ChosenFile file);

 private:
  Post post_;
  std::function<void(eng::ChosenFile)> waiting_;  // the last choice asked for; a newer one replaces it
};

}  // namespace web
