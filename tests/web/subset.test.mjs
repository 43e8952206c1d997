// The fonts of the site are cut down to the characters the texts and the
// app's own sources use; a source may write a character as an escape
// ("\u2014" in C++ or JSON, "\xe2\x80\x94" in C++), and the cut must keep it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { repo } from "./harness.mjs";

// The site builder's own reading of a source's text: its characters, sorted.
function escaped(text) {
  const script = "import json, runpy, sys\n" +
    "builder = runpy.run_path(sys.argv[1])\n" +
    "print(json.dumps(sorted(builder['escaped_characters'](sys.stdin.read()))))";
  return JSON.parse(execFileSync("python3", ["-c", script, path.join(repo, "tools/web/build-site.py")], { input: text }));
}

test("characters written as escapes are kept in the fonts' cut", () => {
  const cases = [
    // [source text, the characters it writes as escapes]
    ['label("Voltar \\u2190")', ["←"]],
    ['"ver\\u00e7\\u00e3o"', ["ã", "ç"]],
    ['std::string dash = "\\xe2\\x80\\x94";', ["—"]],
    ['"\\U0001F4D6 livro"', ["📖"]],
    ['{"t": "\\ud83d\\udcd6"}', ["📖"]],
    ["a backslash then n: \\\\n, no escape of a character", []],
    ['"\\xff" alone is no UTF-8', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(escaped(text), want, text);
});
