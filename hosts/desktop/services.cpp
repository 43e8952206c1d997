/*
 * Carries out sharing, copying and link opening on the desktop, reporting failures on stderr and,
 * where a notifier is set, on screen. Sharing and copying both end in SDL's clipboard. Opening a
 * link starts a separate process whose id is kept until it has been waited for, either at a later
 * opening or on destruction.
 */
#include "hosts/desktop/services.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>

#include "hosts/session/opened_url.h"

extern char** environ;

namespace desktop {

bool ClipboardShareSheet::share(const eng::ShareRequest& request) {
  if (SDL_SetClipboardText(request.text.c_str()) != 0) {
    std::cerr << "josue: cannot copy to the clipboard: " << SDL_GetError() << '\n';
    if (notify_) notify_("Não foi possível copiar o texto");
    return false;
  }
  if (notify_) notify_("Texto copiado");
  return true;
}

bool SdlClipboard::copy(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  std::cerr << "josue: cannot copy to the clipboard: " << SDL_GetError() << '\n';
  return false;
}

BrowserUrlOpener::~BrowserUrlOpener() {
  // Openers hand the URL to a browser and exit; do not leave zombies behind.
  for (pid_t pid : children_) waitpid(pid, nullptr, 0);
}

bool BrowserUrlOpener::open(const std::string& url) {
  reap();
  const std::optional<std::string> target = host::openedUrlFor(url, storeHost_);
  if (!target) {
    std::cerr << "josue: not opening \"" << url << "\": only https and store links are opened\n";
    return false;
  }
  std::string program = "xdg-open";
  std::string arg = *target;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // A zero result means only that the process started; its exit status is never read, so a later
  // failure of the opener goes unnoticed.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::cerr << "josue: cannot start xdg-open for " << *target << '\n';
    if (notify_) notify_("Não foi possível abrir o navegador");
    return false;
  }
  children_.push_back(pid);
  if (notify_) notify_("Abrindo no navegador");
  return true;
}

void BrowserUrlOpener::reap() {
  // With WNOHANG, waitpid gives 0 while the child still runs, so that id stays. A finished child
  // gives its id and an error gives -1; both are dropped.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace desktop
