// A screen wake lock held while `wanted()` says so: each call of the
// returned function asks for it or lets it go. Reading with the screen on
// and reading aloud each keep their own.
export function screenLock(wanted) {
  let lock = null;      // the wake lock held, if any
  let asking = false;   // a request is under way
  return function follow() {
    if (!("wakeLock" in navigator)) return;
    if (wanted()) {
      if (lock || asking) return;
      asking = true;
      navigator.wakeLock.request("screen").then((l) => {
        asking = false;
        lock = l;
        lock.addEventListener("release", () => { if (lock === l) lock = null; });
        if (!wanted()) follow();
      }).catch(() => { asking = false; });
    } else if (lock) {
      const l = lock;
      lock = null;
      l.release().catch(() => {});
    }
  };
}
