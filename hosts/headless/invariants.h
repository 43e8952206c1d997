#pragma once
// What must hold after every frame of a run, whatever the user did: the
// checks the monkey driver makes. Each returns a message naming what broke,
// or nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/session/host_session.h"

namespace headless {

// The app's shared state, the reader page's rows at rest, the selection and
// every object's geometry.
std::optional<std::string> checkInvariants(host::HostSession& session);

// A diagnostics line of an abandoned step the app expects (a typed text that
// is not a whole number, a share before any chapter was shown, leaving the
// sharing mode while the reader has no rows); any other abandoned step is a
// fault. Lines that are not abandoned steps pass. `readerStage` is the
// reader's stage counter when the frame began.
bool diagnosticIsExpected(const std::string& line, int32_t readerStage);

// The reader's stage counter, for the above.
int32_t readerStage();

}  // namespace headless
