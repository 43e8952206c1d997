#pragma once

#include <stdexcept>
#include <string>

namespace content {

// Every refusal of the content layer. The message always names the file and
// the fault, so callers can show or log it as it is.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace content
