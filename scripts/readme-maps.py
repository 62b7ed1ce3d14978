#!/usr/bin/env python3
"""Writes the map that opens every library folder's README: the names a folder's headers declare
(types, free routines, document and provider names) and the file each is in, so that a newcomer
goes from a name to its code in one step. Run from the project root after adding or renaming
headers; the text below the map is the folder's own and is kept."""
import os, re, sys

BEGIN, END = "<!-- names map: begin -->", "<!-- names map: end -->"
TYPE = re.compile(r'^(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Z]\w*)\b(?![^;{]*;\s*$)', re.M)
ENUM = re.compile(r'^enum(?:\s+class)?\s+([A-Z]\w*)', re.M)
ALIAS = re.compile(r'^using\s+([A-Z]\w*)\s*=', re.M)
ROUTINE = re.compile(r'^(?!\s)(?!return|using|namespace|class|struct|enum|template|typedef|#|//)[\w:<>,*& ]+?[\s*&]([A-Z]\w*)\(', re.M)
CONST = re.compile(r'^inline constexpr (?:TprotProvider|TprotCall|TprotModule|TprotSecurityObject|char)\s+(\w+)(?:\[\])?\s*[{=]', re.M)


def libraries(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in ("build", "tests", ".git") and not d.startswith("."))
        if "CMakeLists.txt" in filenames and "voya_library(" in open(os.path.join(dirpath, "CMakeLists.txt")).read():
            yield os.path.relpath(dirpath, root)


def names_of(path):
    text = open(path, encoding="utf-8").read()
    body = re.sub(r'//[^\n]*', '', text)
    types = [n for n in dict.fromkeys(TYPE.findall(body) + ENUM.findall(body) + ALIAS.findall(body)) if len(n) > 2]
    routines = [n for n in dict.fromkeys(ROUTINE.findall(body)) if n not in types]
    consts = []
    if "/protocol/" in "/" + path.replace(os.sep, "/"):
        consts = [n for n in dict.fromkeys(CONST.findall(body)) if n.startswith(("vk", "ad", "as", "pul")) and len(n) > 4]
    return types, routines, consts


def title_of(folder):
    cm = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read().splitlines()
    words = []
    for line in cm:
        if line.startswith("#"):
            words.append(line.lstrip("# ").rstrip())
        elif words:
            break
    return " ".join(words)


def map_text(folder):
    rows = []
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".h"):
            continue
        types, routines, consts = names_of(os.path.join(folder, f))
        cells = []
        if types:
            cells.append(", ".join(f"`{n}`" for n in types))
        if consts:
            cells.append("names: " + ", ".join(f"`{n}`" for n in consts))
        if routines:
            cells.append("routines: " + ", ".join(f"`{n}`" for n in routines))
        if cells:
            rows.append(f"| `{f}` | {'; '.join(cells)} |")
    if not rows:
        return ""
    return "\n".join([BEGIN, "## Names and files", "", "| file | declares |", "|---|---|", *rows, END, ""])


def main(root):
    for folder in libraries(root):
        m = map_text(os.path.join(root, folder))
        if not m:
            continue
        readme = os.path.join(root, folder, "README.md")
        if os.path.exists(readme):
            text = open(readme, encoding="utf-8").read()
        else:
            text = f"# {folder}\n\n{title_of(os.path.join(root, folder))}\n"
        if BEGIN in text:
            text = re.sub(re.escape(BEGIN) + ".*?" + re.escape(END) + "\n?", m, text, flags=re.S)
        else:
            lines = text.split("\n")
            head = 1 if lines and lines[0].startswith("# ") else 0
            # the map follows the title and its first paragraph
            i = head
            while i < len(lines) and lines[i].strip() == "":
                i += 1
            while i < len(lines) and lines[i].strip() != "" and not lines[i].startswith("#"):
                i += 1
            text = "\n".join(lines[:i] + ["", m] + lines[i:]).replace("\n\n\n", "\n\n")
        open(readme, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
