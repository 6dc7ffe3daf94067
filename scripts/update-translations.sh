#!/bin/sh
# Collects every translatable text of the program (sources and .ui forms) into both translation
# sources. Texts that left the code are dropped rather than kept as obsolete entries, and no
# line numbers are written, so a change in the code only shows up where a text changed.
#
#   scripts/update-translations.sh            updates resources/translations/*.ts in place
#   scripts/update-translations.sh FOLDER     copies them into FOLDER and updates the copies only,
#                                             to see what a real run would change (the
#                                             translations test does this)
#
# LUPDATE names the lupdate program to run (default: lupdate from PATH).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lupdate=${LUPDATE:-lupdate}

# Every folder holding texts the program shows, tr() calls, QT_TRANSLATE_NOOP tables and .ui
# forms alike. A folder left out here loses its texts from both files on the next run.
folders="base app session engine browser views export sites settings logging storage parsers records tools cli watch"
files="vorlent_en_US.ts vorlent_zh_CN.ts"

if [ $# -gt 1 ]; then
    echo "usage: $0 [output folder]" >&2
    exit 2
fi
target=resources/translations
if [ $# -eq 1 ]; then
    mkdir -p "$1"
    target=$(cd "$1" && pwd)
    for f in $files; do
        cp "resources/translations/$f" "$target/$f"
    done
fi

set --
for f in $files; do
    set -- "$@" "$target/$f"
done
# -I lets lupdate follow the project's "folder/Header.h" includes; without them it cannot tell
# which class a tr() call belongs to and files the text under the wrong context.
# shellcheck disable=SC2086
"$lupdate" -I "$root" $folders -no-obsolete -locations none -ts "$@"
