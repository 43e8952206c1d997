#pragma once
// The file steps every store of the reader's own data shares: its folders
// made private to the user, a damaged file kept aside without ever replacing
// an earlier kept copy, and errors worded once.
#include <string>

namespace eng::files {

std::string errnoText(int err);

// The folder part of a path ("." for a bare name, "/" for a file at the root).
std::string parentDir(const std::string& path);

// mkdir -p with mode 0700. On failure, `failed` names the folder that could
// not be made and `err` is its errno.
bool makePrivateDirs(const std::string& dir, std::string& failed, int& err);

// Moves the file at `path` to "<path>.damaged-<n>", the first free n from 1.
// The kept name, or "" when it could not be moved.
std::string keepAside(const std::string& path);

}  // namespace eng::files
