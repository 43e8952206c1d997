// Checks this Node.js against the "engines" of every package an npm lock file
// pins, and says plainly which package needs what.
//
//   node tools/check-node.mjs LOCKFILE [VERSION]
//
// VERSION stands in for this Node's own (tests). Exit status 0 when every
// package allows it, 1 when one does not, 2 on a bad lock file.
import { readFileSync } from "node:fs";

const [lockFile, asked] = process.argv.slice(2);
const version = (asked ?? process.versions.node).replace(/^v/, "");

// "18.2" -> [18, 2, 0]; missing or x parts are null.
function parts(text) {
  const p = text.replace(/^[=v]+/, "").split(/[.+-]/).slice(0, 3);
  return [0, 1, 2].map((i) => (p[i] === undefined || /^[xX*]$/.test(p[i]) || p[i] === "" ? null : Number(p[i])));
}
function compare(a, b) {
  for (let i = 0; i < 3; ++i) if ((a[i] ?? 0) !== (b[i] ?? 0)) return (a[i] ?? 0) - (b[i] ?? 0);
  return 0;
}
// The first version past a partial one: "18" -> 19.0.0, "18.2" -> 18.3.0.
function pastPartial(p) {
  const n = p.findIndex((x) => x === null);
  if (n <= 0) return n === 0 ? null : [p[0], p[1], p[2] + 1];
  return n === 1 ? [p[0] + 1, 0, 0] : [p[0], p[1] + 1, 0];
}
// One comparator as a test of v.
function comparator(c) {
  const m = /^(>=|<=|>|<|=|\^|~)?\s*(.*)$/.exec(c);
  const op = m[1] ?? "";
  const p = parts(m[2]);
  const full = p.map((x) => x ?? 0);
  switch (op) {
    case ">=": return (v) => compare(v, full) >= 0;
    case ">": return (v) => (pastPartial(p) ? compare(v, pastPartial(p)) >= 0 : compare(v, full) > 0);
    case "<=": return (v) => (pastPartial(p) ? compare(v, pastPartial(p)) < 0 : compare(v, full) <= 0);
    case "<": return (v) => compare(v, full) < 0;
    case "^": {
      const i = full.findIndex((x, k) => x !== 0 || k === 2 || p[k + 1] === null);
      const top = full.map((x, k) => (k < i ? x : k === i ? x + 1 : 0));
      return (v) => compare(v, full) >= 0 && compare(v, top) < 0;
    }
    case "~": {
      const top = p[1] === null ? [full[0] + 1, 0, 0] : [full[0], full[1] + 1, 0];
      return (v) => compare(v, full) >= 0 && compare(v, top) < 0;
    }
    default: {
      if (p[0] === null) return () => true;
      const past = pastPartial(p);
      return past ? (v) => compare(v, full) >= 0 && compare(v, past) < 0 : (v) => compare(v, full) === 0;
    }
  }
}
// An npm range: alternatives joined by ||, each comparators joined by spaces
// (or a hyphen range).
function allows(range, v) {
  const at = parts(v);
  return range.split("||").some((alt) => {
    const h = /^\s*(\S+)\s+-\s+(\S+)\s*$/.exec(alt);
    const cs = h ? [">=" + h[1], "<=" + h[2]] : alt.trim().split(/\s+/).filter(Boolean);
    const tests = [];
    for (let k = 0; k < cs.length; ++k) {
      // ">= 18" is one comparator.
      if (/^(>=|<=|>|<|=|\^|~)$/.test(cs[k]) && k + 1 < cs.length) tests.push(comparator(cs[k] + cs[++k]));
      else tests.push(comparator(cs[k]));
    }
    return tests.every((t) => t(at));
  });
}

let lock;
try {
  lock = JSON.parse(readFileSync(lockFile, "utf8"));
} catch (e) {
  console.error(`check-node: cannot read ${lockFile}: ${e.message}`);
  process.exit(2);
}
const refused = [];
for (const [where, pkg] of Object.entries(lock.packages ?? {})) {
  const range = pkg?.engines?.node;
  if (typeof range !== "string" || allows(range, version)) continue;
  const name = where === "" ? (lock.name ?? "the project") : where.replace(/^.*node_modules\//, "");
  refused.push(`${name}${pkg.version ? "@" + pkg.version : ""} needs Node.js ${range}`);
}
if (refused.length > 0) {
  console.error(`check-node: this machine has Node.js ${version}, but ${refused.join("; ")} (pinned in ${lockFile}).`);
  console.error("check-node: install a Node.js those allow, or pin a release of the package that allows this one.");
  process.exit(1);
}
