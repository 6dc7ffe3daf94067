#!/bin/sh
# Collects every translatable text of the program (sources and .ui forms) into both translation
# sources. Texts that left the code are dropped rather than kept as obsolete entries, and no
# line numbers are written, so a change in the code only shows up where a text changed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# -I lets lupdate follow the project's "folder/Header.h" includes; without them it cannot tell
# which class a tr() call belongs to and files the text under the wrong context.
lupdate -I "$root" app engine views export sites settings logging storage parsers \
    -no-obsolete -locations none \
    -ts resources/translations/vorlent_en_US.ts resources/translations/vorlent_zh_CN.ts
