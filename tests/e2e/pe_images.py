#!/usr/bin/env python3
"""The built images as Windows reads them, from their own headers:

    pe_images.py [--debug | --no-debug] FILE... [--debug | --no-debug] FILE...

Each of Vantorel.exe and Quorrel.dll must be a PE32 image for i386 of the GUI subsystem (a
library of a GUI program too: the linker marks a DLL a console image unless told), import the
C runtime from the system's msvcrt.dll and no runtime DLL of the compiler (libstdc++, libgcc,
winpthread are linked in), and carry its resources in Russian (LANG_RUSSIAN, SUBLANG_DEFAULT),
the program every resource its windows load, and the program one manifest (RT_MANIFEST 1) that
asks for the code page of its texts (activeCodePage ru-RU), runs as the invoker, and names
neither the common controls' version 6 nor any DPI awareness. After --debug the files must carry debugging
information (the tests' builds, whose crash reports name functions and lines), after --no-debug
none (what run.sh starts, what the ZIP holds). Prints what it found; exits 1 on the first file
that differs.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

MACHINE_I386 = 0x14C
MAGIC_PE32 = 0x10B
SUBSYSTEM_WINDOWS_GUI = 2
FILE_DLL = 0x2000
RUSSIAN = 0x419
DIR_IMPORT, DIR_RESOURCE = 1, 2

RT_ICON, RT_BITMAP, RT_MENU, RT_DIALOG, RT_ACCELERATOR, RT_GROUP_ICON, RT_VERSION = 3, 2, 4, 5, 9, 14, 16
RT_MANIFEST = 24
TYPE_NAMES = {RT_BITMAP: "bitmap", RT_ICON: "icon", RT_MENU: "menu", RT_DIALOG: "dialog",
              RT_ACCELERATOR: "accelerators", RT_GROUP_ICON: "icon group", RT_VERSION: "version",
              RT_MANIFEST: "manifest"}
# The program's manifest: the code page it asks for, in the namespace Windows reads it from
WINDOWS_SETTINGS_2019 = "http://schemas.microsoft.com/SMI/2019/WindowsSettings"
CODE_PAGE_LOCALE = "ru-RU"

# What each image must hold at least, by type: the numbers its code and templates load
EXPECTED = {
    "vantorel.exe": {
        RT_BITMAP: [5, 6, 7] + list(range(40, 48)) + [51],
        RT_MENU: [1, 4, 12],
        RT_DIALOG: [2, 8, 9, 10, 11, 12],
        RT_ACCELERATOR: [1],
        RT_GROUP_ICON: list(range(30, 36)),
        RT_VERSION: [1],
        RT_MANIFEST: [1],
    },
    "quorrel.dll": {RT_VERSION: [1]},
}
# The compiler's own runtime DLLs, which must not be needed beside the two binaries
COMPILER_RUNTIMES = ("libstdc++", "libgcc", "libwinpthread")


class Bad(Exception):
    pass


class Image:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise Bad("no MZ header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise Bad("no PE signature")
        self.machine, nsections, _, symbols, nsymbols, optsize, self.characteristics = struct.unpack_from(
            "<HHIIIHH", d, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", d, opt)[0]
        if self.magic != MAGIC_PE32:
            raise Bad("optional header magic 0x%x, not PE32" % self.magic)
        self.subsystem = struct.unpack_from("<H", d, opt + 68)[0]
        ndirs = struct.unpack_from("<I", d, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", d, opt + 96 + 8 * k) for k in range(ndirs)]
        self.sections = []
        self.section_names = []
        for k in range(nsections):
            s = opt + optsize + 40 * k
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", d, s + 8)
            self.sections.append((va, max(vsize, rawsize), raw))
            name = d[s:s + 8].rstrip(b"\0").decode("ascii", "replace")
            # a longer name, as the debugging sections have, lies in the string table after the symbols
            if name.startswith("/") and name[1:].isdigit() and symbols:
                o = symbols + 18 * nsymbols + int(name[1:])
                name = d[o:d.index(b"\0", o)].decode("ascii", "replace")
            self.section_names.append(name)

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise Bad("RVA 0x%x lies in no section" % rva)

    def cstring(self, rva):
        o = self.offset(rva)
        return self.data[o:self.data.index(b"\0", o)].decode("ascii")

    def imports(self):
        rva, size = self.dirs[DIR_IMPORT]
        names = []
        if not size:
            return names
        o = self.offset(rva)
        while True:
            lookup, _, _, name, thunk = struct.unpack_from("<IIIII", self.data, o)
            if not (lookup or name or thunk):
                return names
            names.append(self.cstring(name))
            o += 20

    def resources(self):
        """(type, id, language, data) of every leaf; a name in place of a number is kept as text."""
        rva, size = self.dirs[DIR_RESOURCE] if len(self.dirs) > DIR_RESOURCE else (0, 0)
        if not size:
            return []
        base = self.offset(rva)
        d = self.data

        def entries(at):
            named, ids = struct.unpack_from("<HH", d, base + at + 12)
            for k in range(named + ids):
                key, target = struct.unpack_from("<II", d, base + at + 16 + 8 * k)
                if key & 0x80000000:
                    o = base + (key & 0x7FFFFFFF)
                    n = struct.unpack_from("<H", d, o)[0]
                    key = d[o + 2:o + 2 + 2 * n].decode("utf-16-le")
                yield key, target

        leaves = []
        for rtype, t in entries(0):
            if not t & 0x80000000:
                raise Bad("resource type %s is a leaf, not a folder" % rtype)
            for rid, n in entries(t & 0x7FFFFFFF):
                if not n & 0x80000000:
                    raise Bad("resource %s/%s is a leaf, not a folder of languages" % (rtype, rid))
                for lang, leaf in entries(n & 0x7FFFFFFF):
                    if leaf & 0x80000000:
                        raise Bad("resource %s/%s/%s is a folder, not data" % (rtype, rid, lang))
                    data_rva, data_size = struct.unpack_from("<II", d, base + leaf)
                    o = self.offset(data_rva)
                    leaves.append((rtype, rid, lang, d[o:o + data_size]))
        return leaves


def local(tag):
    return tag.rsplit("}", 1)[-1]


def manifest_check(leaves):
    """What the program's manifest says, or Bad."""
    manifests = [(i, data) for t, i, _, data in leaves if t == RT_MANIFEST]
    if len(manifests) != 1 or manifests[0][0] != 1:
        raise Bad("has %d manifests (%s), not one with id 1"
                  % (len(manifests), ", ".join(str(i) for i, _ in manifests)))
    try:
        root = ElementTree.fromstring(manifests[0][1])
    except ElementTree.ParseError as e:
        raise Bad("its manifest is no XML: %s" % e)
    elements = list(root.iter())
    pages = [e for e in elements if e.tag == "{%s}activeCodePage" % WINDOWS_SETTINGS_2019]
    if [(e.text or "").strip() for e in pages] != [CODE_PAGE_LOCALE]:
        raise Bad("its manifest's activeCodePage (%s) is not one %s: %s"
                  % (WINDOWS_SETTINGS_2019, CODE_PAGE_LOCALE, [(e.tag, e.text) for e in elements
                                                                if local(e.tag) == "activeCodePage"]))
    levels = [e.get("level") for e in elements if local(e.tag) == "requestedExecutionLevel"]
    if levels != ["asInvoker"]:
        raise Bad("its manifest's requestedExecutionLevel is %s, not asInvoker" % levels)
    named = [e.get("name") for e in elements if e.get("name")]
    if any("common-controls" in n.lower() for n in named):
        raise Bad("its manifest depends on the common controls: %s" % named)
    dpi = [local(e.tag) for e in elements if local(e.tag).lower().startswith("dpiaware")]
    if dpi:
        raise Bad("its manifest declares DPI awareness: %s" % ", ".join(dpi))
    return "manifest: activeCodePage %s, asInvoker" % CODE_PAGE_LOCALE


def check(path, debug):
    name = os.path.basename(path)
    img = Image(path)
    sections = [n for n in img.section_names if n.startswith(".debug")]
    if debug is True and not sections:
        raise Bad("carries no debugging information")
    if debug is False and sections:
        raise Bad("carries debugging information: %s" % ", ".join(sections))
    if img.machine != MACHINE_I386:
        raise Bad("machine 0x%x, not i386" % img.machine)
    if img.subsystem != SUBSYSTEM_WINDOWS_GUI:
        raise Bad("subsystem %d, not the Windows GUI (2)" % img.subsystem)
    is_dll = bool(img.characteristics & FILE_DLL)
    if is_dll != name.lower().endswith(".dll"):
        raise Bad("the DLL flag is %s" % ("set" if is_dll else "clear"))

    imports = img.imports()
    lower = [n.lower() for n in imports]
    if "msvcrt.dll" not in lower:
        raise Bad("does not import the C runtime msvcrt.dll: %s" % ", ".join(imports))
    runtimes = [n for n in imports if n.lower().startswith(COMPILER_RUNTIMES)]
    if runtimes:
        raise Bad("needs the compiler's runtime DLLs %s" % ", ".join(runtimes))

    leaves = img.resources()
    if not leaves:
        raise Bad("has no resources")
    foreign = ["%s %s: 0x%04x" % (TYPE_NAMES.get(t, t), i, lang) for t, i, lang, _ in leaves if lang != RUSSIAN]
    if foreign:
        raise Bad("%d of %d resources are not Russian (0x%x): %s"
                  % (len(foreign), len(leaves), RUSSIAN, "; ".join(foreign[:8])))
    have = {(t, i) for t, i, _, _ in leaves}
    for rtype, ids in EXPECTED.get(name.lower(), {}).items():
        missing = [i for i in ids if (rtype, i) not in have]
        if missing:
            raise Bad("has no %s resource %s" % (TYPE_NAMES[rtype], ", ".join(map(str, missing))))
    manifest = manifest_check(leaves) if RT_MANIFEST in EXPECTED.get(name.lower(), {}) else "no manifest asked for"
    kinds = sorted({TYPE_NAMES.get(t, str(t)) for t, _, _, _ in leaves})
    print("%s: PE32 i386, %s, GUI subsystem; imports %s; %d resource%s (%s), all 0x%x; %s; %s"
          % (name, "DLL" if is_dll else "program", ", ".join(imports), len(leaves), "s"[:len(leaves) > 1],
             ", ".join(kinds), RUSSIAN, manifest,
             "debugging information in %d sections" % len(sections) if sections else "no debugging information"))


def main(args):
    if not [a for a in args if not a.startswith("--")]:
        print("usage: pe_images.py [--debug | --no-debug] FILE...", file=sys.stderr)
        return 2
    debug = None
    for p in args:
        if p in ("--debug", "--no-debug"):
            debug = p == "--debug"
            continue
        try:
            check(p, debug)
        except (Bad, OSError, struct.error, ValueError) as e:
            print("FAIL: %s: %s" % (p, e), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
