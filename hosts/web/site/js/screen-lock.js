// A screen wake lock held while `wanted()` says so: each call of the
// returned function asks for it or lets it go. Reading with the screen on
// and reading aloud each keep their own.
// A refusal (no permission, a power saver) is not asked again at every
// frame: only once the lock is no longer wanted and wanted again.
export function screenLock(wanted) {
  let lock = null;      // the wake lock held, if any
  let asking = false;   // a request is under way
  let refused = false;  // the browser said no while it was wanted
  return function follow() {
    if (!("wakeLock" in navigator)) return;
    if (wanted()) {
      if (lock || asking || refused) return;
      asking = true;
      navigator.wakeLock.request("screen").then((l) => {
        asking = false;
        lock = l;
        lock.addEventListener("release", () => { if (lock === l) lock = null; });
        if (!wanted()) follow();
      }).catch(() => { asking = false; refused = true; });
    } else if (lock || refused) {
      refused = false;
      if (!lock) return;
      const l = lock;
      lock = null;
      l.release().catch(() => {});
    }
  };
}
