#!/usr/bin/env python3
"""Packs the web app's site around the built josue.js and josue.wasm.

The page's scripts (the runtime, the data file's loader, the page's modules)
are minified: a first visit fetches them before its first frame.

Stages the book texts (from the content directory, never from the
repository; the other translations beside the package, fetched when chosen,
and the first visit's one beside it too, fetched after the first frame),
the page designs (the home page's in the package, the others beside it,
fetched after the first frame) and the fonts cut down to the characters the
texts and the interface use, packs them into one data file the app's file
system is loaded from, copies the page's shell, writes the web app manifest
and a service worker whose cache name follows the site's contents, so that a
new build replaces the old cache, and writes a brotli and a gzip copy beside
each file. The same sources make the same site, byte for byte.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
# Where the faces the designs mark optional are found (Debian's
# fonts-opendyslexic): served apart from the package, cut down as the others
# are, and fetched only when the reader chooses one.
LATER_FONT_DIRS = ("/usr/share/fonts/opentype/opendyslexic",)
BOOKS = ("JOS", "DAN", "ECC")
VERSION = "BLIVRE"  # packed: the first visit's translation
# None of the packed translation's books is in the package: the first
# frame (the home page) draws no verse. They are served beside it, fetched
# once the first frame is out (a page that reads one waits for it if opened
# sooner; a start on such a page fetches Joshua before it) and kept by the
# service worker.
JOSHUA = "JOS"
# The page the app starts on, the only design in the package (with the
# assets); the others come after the first frame, as the books do.
FIRST_PAGE = "inicio"
PACKED_DESIGNS = (FIRST_PAGE + ".json", "assets.json")
# Served beside the package and fetched only when chosen (the service worker
# keeps them too, for reading offline).
LATER_VERSIONS = ("TB", "ALM1911")
STYLE_SUFFIX = {"normal": "", "bold": "-Bold", "italic": "-Italic", "bolditalic": "-BoldItalic"}
# The site's files the service worker caches (the shell is added below).
BUILT = ["josue.js", "josue.wasm", "josue.data", "data.js"]


def strings_of(node, out):
    if isinstance(node, str):
        out.append(node)
    elif isinstance(node, dict):
        for k, v in node.items():
            out.append(k)
            strings_of(v, out)
    elif isinstance(node, list):
        for v in node:
            strings_of(v, out)


def copy_json(src, dst):
    """A JSON file without its layout: the same document, less to fetch and
    to read at start (key order kept)."""
    with open(src, encoding="utf-8") as fh:
        doc = json.load(fh)
    with open(dst, "w", encoding="utf-8") as fh:
        json.dump(doc, fh, ensure_ascii=False, separators=(",", ":"))


def faces(repo):
    """Font files the page designs name, and the bold of each family (rich
    text's <b>)."""
    assets = json.load(open(os.path.join(repo, "app/pages/assets.json"), encoding="utf-8"))
    names = {"DejaVuSans.ttf"}
    for font in assets.get("fonts", {}).values():
        # A face the designs mark optional is left out of the package: the
        # app offers it only where its file is at hand.
        if font.get("optional"):
            continue
        family = font["family"]
        names.add(family + STYLE_SUFFIX[font.get("style", "normal").lower()] + ".ttf")
        names.add(family + ".ttf")
        names.add(family + "-Bold.ttf")
    return sorted(names)


def later_faces(repo):
    """Per optional family the designs name, its regular and bold files
    found here (none: the family is not offered)."""
    assets = json.load(open(os.path.join(repo, "app/pages/assets.json"), encoding="utf-8"))
    out = {}
    for font in assets.get("fonts", {}).values():
        if not font.get("optional"):
            continue
        family = font["family"]
        found = []
        for style in ("-Regular", "-Bold"):
            for d in LATER_FONT_DIRS:
                hits = [os.path.join(d, family + style + ext) for ext in (".otf", ".ttf")]
                hits = [h for h in hits if os.path.isfile(h)]
                if hits:
                    found.append(hits[0])
                    break
        if found:
            out[family] = found
        else:
            print("build-site: no %s font files found: its choice is not offered" % family)
    return out


# The file name suffixes the engine tries for a style, nearest first.
SUFFIXES = {"normal": ("", "-Regular"), "bold": ("-Bold", "", "-Regular"),
            "italic": ("-Italic", "-Oblique", "", "-Regular"),
            "bolditalic": ("-BoldItalic", "-BoldOblique", "-Bold", "-Italic", "-Oblique", "", "-Regular")}
DEFAULT_FAMILY = "DejaVuSans"  # the engine's, for a label with no font asset


def first_frame_faces(repo, packed):
    """Of the face files `packed`, those the first page can draw: the default
    family's and those of the font assets its design names, in any style a
    label or its rich text can take."""
    assets = json.load(open(os.path.join(repo, "app/pages/assets.json"), encoding="utf-8")).get("fonts", {})
    named = []

    def fonts_of(node):
        # "font", "fontAsset", and the scripts' fields that name one ("FontAssetA").
        if isinstance(node, dict):
            for k, v in node.items():
                if isinstance(v, str) and (k == "font" or k.lower().startswith("fontasset")):
                    named.append(v)
                fonts_of(v)
        elif isinstance(node, list):
            for v in node:
                fonts_of(v)

    fonts_of(json.load(open(os.path.join(repo, "app/pages", FIRST_PAGE + ".json"), encoding="utf-8")))
    used = [(DEFAULT_FAMILY, "normal")]
    used += [(assets[n]["family"], assets[n].get("style", "normal").lower()) for n in set(named) if n in assets]
    drawn = set()
    for family, style in used:
        for own in SUFFIXES:
            flags = {"bold": style in ("bold", "bolditalic") or own in ("bold", "bolditalic"),
                     "italic": style in ("italic", "bolditalic") or own in ("italic", "bolditalic")}
            both = ("bold" if flags["bold"] else "") + ("italic" if flags["italic"] else "") or "normal"
            for suffix in SUFFIXES[both]:
                if family + suffix + ".ttf" in packed:
                    drawn.add(family + suffix + ".ttf")
                    break
    return drawn


def _tables(data):
    n = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = (12 + 16 * i, off, length)
    return out


def _checksum(b):
    b = b + b"\0" * (-len(b) % 4)
    return sum(struct.unpack(">%dI" % (len(b) // 4), b)) & 0xFFFFFFFF


def adopt_vertical_metrics(styled, regular):
    """Writes the regular face's ascent, descent and line gap into the styled
    one, as the engine does when it loads a styled face beside its regular
    (with the same units per em); for a regular served apart, so the first
    frame's text sits where it would with the regular at hand."""
    reg = open(regular, "rb").read()
    data = bytearray(open(styled, "rb").read())
    rt, st = _tables(reg), _tables(data)
    em = lambda d, t: struct.unpack(">H", d[t["head"][1] + 18:t["head"][1] + 20])[0]
    if em(reg, rt) != em(data, st):
        return
    hhea = st["hhea"][1]
    data[hhea + 4:hhea + 10] = reg[rt["hhea"][1] + 4:rt["hhea"][1] + 10]
    entry, off, length = st["hhea"]
    data[entry + 4:entry + 8] = struct.pack(">I", _checksum(bytes(data[off:off + length])))
    head = st["head"][1]
    data[head + 8:head + 12] = b"\0\0\0\0"
    data[head + 8:head + 12] = struct.pack(">I", (0xB1B0AFBA - _checksum(bytes(data))) & 0xFFFFFFFF)
    with open(styled, "wb") as fh:
        fh.write(data)


def cut_face(src, dst, text_file):
    """The face cut down to the characters of text_file, with what the
    engine reads of it (outlines, metrics, pair kerning)."""
    subprocess.run(["pyftsubset", src, "--text-file=" + text_file, "--output-file=" + dst, "--no-hinting",
                    "--layout-features=kern", "--drop-tables+=GSUB,MATH", "--name-IDs=", "--notdef-outline"],
                   check=True)


# The fonts' licences go with the site, beside the faces served apart (the
# cut faces carry no names); Debian's copyright files of the packages.
FONT_LICENCES = ("/usr/share/doc/fonts-dejavu-core/copyright", "/usr/share/doc/fonts-opendyslexic/copyright")


def write_font_licences(path):
    with open(path, "w", encoding="utf-8") as out:
        out.write("The faces of this site are cut down from these fonts, under these licences.\n")
        for src in FONT_LICENCES:
            if os.path.isfile(src):
                out.write("\n==> %s <==\n" % os.path.basename(os.path.dirname(src)))
                out.write(open(src, encoding="utf-8", errors="replace").read())


# A character written as an escape: \uXXXX (C++, JSON, JS; a JSON pair of
# surrogates is one character), \UXXXXXXXX (C++), or a run of \xNN bytes (C++:
# the bytes of one UTF-8 sequence, e.g. "\xe2\x80\x94").
ESCAPES = re.compile(r"((?:\\u[dD][89abAB][0-9a-fA-F]{2}\\u[dD][c-fC-F][0-9a-fA-F]{2})|\\u[0-9a-fA-F]{4}|"
                     r"\\U[0-9a-fA-F]{8}|(?:\\x[0-9a-fA-F]{2})+)")


def escaped_characters(text):
    """The characters a source writes as escapes rather than as themselves."""
    chars = set()
    for m in ESCAPES.finditer(text):
        e = m.group(0)
        if e[1] == "x":
            chars.update(bytes(int(h, 16) for h in e[2:].split("\\x")).decode("utf-8", errors="ignore"))
        elif e[1] == "U":
            code = int(e[2:], 16)
            if code <= 0x10FFFF:
                chars.add(chr(code))
        elif len(e) == 12:
            hi, lo = int(e[2:6], 16), int(e[8:12], 16)
            chars.add(chr(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00)))
        else:
            chars.add(chr(int(e[2:], 16)))
    return {c for c in chars if not 0xD800 <= ord(c) <= 0xDFFF}


def interface_text(repo):
    """Every character of the app's own sources: page designs, scripts and the
    hosts' messages (toasts, overlays), written as themselves or as escapes."""
    chars = set()
    for top in ("app", "engine/render", "hosts/web", "hosts/sim"):
        root = os.path.join(repo, top)
        for dirpath, _, files in os.walk(root):
            for f in files:
                if f.endswith((".json", ".cpp", ".h", ".js", ".html")):
                    with open(os.path.join(dirpath, f), encoding="utf-8", errors="ignore") as fh:
                        text = fh.read()
                    chars.update(text)
                    chars.update(escaped_characters(text))
    return chars


COMPRESSED = (".br", ".gz")


def same_package_id(data_js, data_file):
    """The file packager names the package by a random id; the same files
    must make the same site (a rebuild of unchanged sources is no update),
    so the id is made from the package's bytes."""
    with open(data_file, "rb") as fh:
        h = hashlib.sha256(fh.read()).hexdigest()
    pid = "%s-%s-%s-%s-%s" % (h[:8], h[8:12], h[12:16], h[16:20], h[20:32])
    with open(data_js, encoding="utf-8") as fh:
        body = fh.read()
    body, n = re.subn(r'"package_uuid": *"[0-9a-fA-F-]+"', '"package_uuid": "%s"' % pid, body)
    if n != 1:
        sys.exit("build-site: data.js holds no package id to fix")
    with open(data_js, "w", encoding="utf-8") as fh:
        fh.write(body)


def compress(site):
    """A brotli and a gzip copy beside each file, for a server that sends
    them by the request's Accept-Encoding; made without a timestamp, and
    only where they are smaller (a PNG is compressed already)."""
    for dirpath, _, names in os.walk(site):
        for name in names:
            if name.endswith(COMPRESSED):
                continue
            path = os.path.join(dirpath, name)
            with open(path, "rb") as fh:
                raw = fh.read()
            copies = {".gz": gzip.compress(raw, compresslevel=9, mtime=0),
                      ".br": subprocess.run(["brotli", "--best", "--stdout", path], check=True,
                                            stdout=subprocess.PIPE).stdout}
            for suffix, packed in copies.items():
                if len(packed) < len(raw):
                    with open(path + suffix, "wb") as fh:
                        fh.write(packed)
                elif os.path.exists(path + suffix):
                    os.remove(path + suffix)


def minify(path, module=False):
    """The script with its comments, spaces and local names cut (terser), the
    same bytes for the same script."""
    args = ["terser", path, "--compress", "--mangle"] + (["--module"] if module else [])
    out = subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout
    with open(path, "wb") as fh:
        fh.write(out)


def substitute(path, placeholder, text):
    """Fills in what the build knows and the source cannot."""
    with open(path, encoding="utf-8") as fh:
        body = fh.read()
    if placeholder not in body:
        sys.exit("build-site: %s has lost its placeholder %s" % (path, placeholder))
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(body.replace(placeholder, text))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--repo", required=True)
    ap.add_argument("--content-file", required=True, help="file holding the content directory's path")
    ap.add_argument("--site", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--linked", help="where the link wrote josue.js and josue.wasm (default: the site itself)")
    a = ap.parse_args()
    content = open(a.content_file, encoding="utf-8").read().strip()
    stage = os.path.join(a.work, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(os.path.join(stage, "content/biblias", VERSION))
    os.makedirs(os.path.join(stage, "fonts"))

    chars = interface_text(a.repo)
    shutil.rmtree(os.path.join(a.site, "books"), ignore_errors=True)
    os.makedirs(os.path.join(a.site, "books", VERSION))
    sibling_books = {VERSION: []}
    joshua = {VERSION: JOSHUA + ".json"}
    for book in BOOKS:
        src = os.path.join(content, "biblias", VERSION, book + ".json")
        copy_json(src, os.path.join(a.site, "books", VERSION, book + ".json"))
        if book != JOSHUA:
            sibling_books[VERSION].append(book + ".json")
        texts = []
        strings_of(json.load(open(src, encoding="utf-8")), texts)
        for t in texts:
            chars.update(t)
    later = {}
    for version in LATER_VERSIONS:
        if not os.path.isdir(os.path.join(content, "biblias", version)):
            print("build-site: no %s texts in the content directory: the site has one translation" % version)
            continue
        os.makedirs(os.path.join(a.site, "texts", version), exist_ok=True)
        later[version] = []
        for book in BOOKS:
            src = os.path.join(content, "biblias", version, book + ".json")
            copy_json(src, os.path.join(a.site, "texts", version, book + ".json"))
            later[version].append(book + ".json")
            texts = []
            strings_of(json.load(open(src, encoding="utf-8")), texts)
            for t in texts:
                chars.update(t)
    hymnal = os.path.join(content, "hinario.txt")
    if os.path.isfile(hymnal):
        shutil.copyfile(hymnal, os.path.join(stage, "content/hinario.txt"))
        chars.update(open(hymnal, encoding="utf-8", errors="ignore").read())
    os.makedirs(os.path.join(stage, "pages"))
    shutil.rmtree(os.path.join(a.site, "pages"), ignore_errors=True)
    os.makedirs(os.path.join(a.site, "pages"))
    pages_dir = os.path.join(a.repo, "app/pages")
    later_designs = []
    for f in sorted(os.listdir(pages_dir)):
        if f in PACKED_DESIGNS:
            copy_json(os.path.join(pages_dir, f), os.path.join(stage, "pages", f))
        elif f.endswith(".json"):
            copy_json(os.path.join(pages_dir, f), os.path.join(a.site, "pages", f))
            later_designs.append(f)
        else:
            shutil.copyfile(os.path.join(pages_dir, f), os.path.join(stage, "pages", f))
    # The app learns which pages it has from this list (their designs are
    # not in its folder yet).
    with open(os.path.join(stage, "pages", "later.txt"), "w", encoding="utf-8") as fh:
        fh.write("".join(f[:-len(".json")] + "\n" for f in later_designs))
    # What a reader may type into a field (the fields take numbers, but any
    # printable ASCII shows).
    chars.update(chr(c) for c in range(0x20, 0x7F))
    chars = {c for c in chars if c >= " " and c != "\x7f"}
    text_file = os.path.join(a.work, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as fh:
        fh.write("".join(sorted(chars)))

    # The engine kerns (stb_truetype reads the pair kerning) and substitutes
    # no glyphs: of the layout features only kerning is kept, and neither the
    # substitutions (nor the glyphs only they reach) nor the math table go.
    # A face the first frame does not draw is served apart and fetched
    # after it, as the books are; a styled face packed without its regular
    # gets the regular's vertical metrics, which the engine would give it.
    os.makedirs(a.site, exist_ok=True)
    shutil.rmtree(os.path.join(a.site, "fonts"), ignore_errors=True)
    os.makedirs(os.path.join(a.site, "fonts"))
    all_faces = faces(a.repo)
    drawn = first_frame_faces(a.repo, set(all_faces))
    later_faces_apart = [f for f in all_faces if f not in drawn]
    for face in all_faces:
        cut_face(os.path.join(FONT_DIR, face), os.path.join(stage if face in drawn else a.site, "fonts", face), text_file)
    for face in sorted(drawn):
        family = face[:-len(".ttf")].split("-")[0]
        if face != family + ".ttf" and family + ".ttf" in later_faces_apart:
            adopt_vertical_metrics(os.path.join(stage, "fonts", face), os.path.join(a.site, "fonts", family + ".ttf"))
    with open(os.path.join(stage, "fonts", "later.txt"), "w", encoding="utf-8") as fh:
        fh.write("".join(f + "\n" for f in later_faces_apart))

    later_fonts = {}
    for family, paths in sorted(later_faces(a.repo).items()):
        os.makedirs(os.path.join(a.site, "fonts"), exist_ok=True)
        later_fonts[family] = []
        for src in paths:
            name = os.path.basename(src)
            cut_face(src, os.path.join(a.site, "fonts", name), text_file)
            later_fonts[family].append(name)
    os.makedirs(os.path.join(a.site, "fonts"), exist_ok=True)
    write_font_licences(os.path.join(a.site, "fonts", "LICENCES.txt"))
    if a.linked:
        for f in ("josue.js", "josue.wasm"):
            shutil.copyfile(os.path.join(a.linked, f), os.path.join(a.site, f))
    minify(os.path.join(a.site, "josue.js"))
    emroot = os.path.dirname(os.path.realpath(shutil.which("emcc")))
    # Each file named, in a fixed order (a folder would be packed in the
    # order this file system lists it), and run from inside the site, so the
    # loader names the package by its own name, not by where it was built.
    staged = []
    for dirpath, _, names in os.walk(stage):
        for name in names:
            full = os.path.join(dirpath, name)
            staged.append("%s@/%s" % (os.path.abspath(full), os.path.relpath(full, stage).replace(os.sep, "/")))
    subprocess.run([sys.executable, os.path.join(emroot, "tools/file_packager.py"),
                    "josue.data", "--preload", *sorted(staged),
                    "--js-output=data.js", "--no-node"], cwd=a.site,
                   check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    same_package_id(os.path.join(a.site, "data.js"), os.path.join(a.site, "josue.data"))
    minify(os.path.join(a.site, "data.js"))

    shell_dir = os.path.join(a.repo, "hosts/web/site")
    shell = sorted(f for f in os.listdir(shell_dir) if f != "sw.js" and os.path.isfile(os.path.join(shell_dir, f)))
    for f in shell:
        shutil.copyfile(os.path.join(shell_dir, f), os.path.join(a.site, f))
    # The page's modules: every file of js/, each fetched at once beside the
    # first (no waterfall of imports) and kept offline.
    modules = sorted(f for f in os.listdir(os.path.join(shell_dir, "js")) if f.endswith(".js"))
    shutil.rmtree(os.path.join(a.site, "js"), ignore_errors=True)
    os.makedirs(os.path.join(a.site, "js"))
    for f in modules:
        shutil.copyfile(os.path.join(shell_dir, "js", f), os.path.join(a.site, "js", f))
    modules = ["js/" + f for f in modules]
    substitute(os.path.join(a.site, "js/translations.js"), "/*@LATER@*/ {}", json.dumps(later, sort_keys=True))
    substitute(os.path.join(a.site, "js/translations.js"), "/*@BOOKS@*/ {}", json.dumps(sibling_books, sort_keys=True))
    substitute(os.path.join(a.site, "js/fonts.js"), "/*@FONTS@*/ {}", json.dumps(later_fonts, sort_keys=True))
    substitute(os.path.join(a.site, "js/later.js"), "/*@JOSHUA@*/ {}", json.dumps(joshua, sort_keys=True))
    substitute(os.path.join(a.site, "js/later.js"), "/*@DESIGNS@*/ []", json.dumps(later_designs))
    substitute(os.path.join(a.site, "js/later.js"), "/*@FACES@*/ []", json.dumps(later_faces_apart))
    for m in modules:
        minify(os.path.join(a.site, m), module=True)
    substitute(os.path.join(a.site, "index.html"), "<!--@MODULEPRELOAD@-->",
               "\n".join('<link rel="modulepreload" href="%s">' % m for m in modules))
    shell += modules

    # What the first frame needs, counted by the page's progress bar while
    # it arrives (the sizes of the files themselves: the page counts bytes
    # as they come out of any compression).
    substitute(os.path.join(a.site, "index.html"), "@FIRST_BYTES@",
               str(sum(os.path.getsize(os.path.join(a.site, f)) for f in ("josue.wasm", "josue.data"))))

    # The cache is named after what it holds: any change makes a new one,
    # and an unchanged rebuild keeps it. Other translations' texts are no
    # part of a first visit: the worker keeps them once chosen (LATER).
    files = (["./"] + shell + BUILT + ["books/%s/%s" % (v, joshua[v]) for v in sorted(joshua)] +
             ["books/%s/%s" % (v, f) for v in sorted(sibling_books) for f in sibling_books[v]] +
             ["pages/" + f for f in later_designs] + ["fonts/" + f for f in later_faces_apart])
    icons_dir = os.path.join(a.site, "icons")
    if os.path.isdir(icons_dir):
        files += ["icons/" + f for f in sorted(os.listdir(icons_dir)) if not f.endswith(COMPRESSED)]
    sw = open(os.path.join(shell_dir, "sw.js"), encoding="utf-8").read()
    digest = hashlib.sha256(sw.encode())
    for f in (files[1:] + ["texts/%s/%s" % (v, f) for v in sorted(later) for f in later[v]] +
              ["fonts/%s" % f for fam in sorted(later_fonts) for f in later_fonts[fam]]):
        with open(os.path.join(a.site, f), "rb") as fh:
            digest.update(f.encode() + b"\0" + fh.read())
    sw = sw.replace("@CACHE@", "josue-" + digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    sw = sw.replace("@LATER@", json.dumps(later, sort_keys=True))
    sw = sw.replace("@FONTS@", json.dumps(later_fonts, sort_keys=True))
    with open(os.path.join(a.site, "sw.js"), "w", encoding="utf-8") as fh:
        fh.write(sw)
    compress(a.site)

if __name__ == "__main__":
    main()
