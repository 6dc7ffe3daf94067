#!/usr/bin/env python3
# Writes the offline manual (resources/help/manual.html) from the user sections of README.md:
#   python3 scripts/manual-from-readme.py README.md > resources/help/manual.html
# It knows only the Markdown the README uses: headings, paragraphs, tables, lists and indented
# code. The developer sections stay out; a contents list and the online documentation link
# (the dialog puts the address in place of @DOCUMENTATION@) are added.
import html
import re
import sys

DEVELOPER_SECTIONS = {'Set-up on a fresh Debian/Ubuntu machine', 'vorlent-parse', 'Installing', 'Licence'}


def inline(text):
    text = html.escape(text, quote=False)
    return re.sub(r'`([^`]+)`', r'<code>\1</code>', text)


def anchor(title):
    return re.sub(r'[^a-z0-9]+', '-', title.lower()).strip('-')


def convert(lines):
    out, sections, paragraph = [], [], []
    keep = True

    def flush():
        if paragraph and keep:
            out.append('<p>' + inline(' '.join(paragraph)) + '</p>')
        paragraph.clear()

    i = 0
    while i < len(lines):
        line = lines[i]
        heading = re.match(r'^(#+) (.*)', line)
        if heading:
            flush()
            level, title = len(heading.group(1)), heading.group(2)
            if level == 2:
                keep = title not in DEVELOPER_SECTIONS
            if level > 1 and keep:
                if level == 2:
                    sections.append((anchor(title), title))
                out.append('<h%d><a name="%s"></a>%s</h%d>' % (level, anchor(title), inline(title), level))
            i += 1
        elif line.startswith('![') or line.startswith('The pictures of the window'):
            i += 1  # the screenshots live in the source tree, not in the program
        elif line.startswith('|'):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith('|'):
                rows.append([cell.strip() for cell in lines[i].strip('|').split('|')])
                i += 1
            if keep:
                out.append('<table border="1" cellspacing="0" cellpadding="4">')
                out.append('<tr>' + ''.join('<th align="left">%s</th>' % inline(c) for c in rows[0]) + '</tr>')
                for row in rows[2:]:
                    out.append('<tr>' + ''.join('<td>%s</td>' % inline(c) for c in row) + '</tr>')
                out.append('</table>')
        elif line.startswith('    '):
            flush()
            block = []
            while i < len(lines) and (lines[i].startswith('    ') or lines[i] == ''):
                block.append(lines[i][4:])
                i += 1
            while block and block[-1] == '':
                block.pop()
            if keep:
                out.append('<pre>' + html.escape('\n'.join(block), quote=False) + '</pre>')
        elif line.startswith('- '):
            flush()
            items = []
            while i < len(lines) and (lines[i].startswith('- ') or lines[i].startswith('  ')):
                if lines[i].startswith('- '):
                    items.append(lines[i][2:])
                else:
                    items[-1] += ' ' + lines[i].strip()
                i += 1
            if keep:
                out.append('<ul>' + ''.join('<li>%s</li>' % inline(item) for item in items) + '</ul>')
        elif line.strip() == '':
            flush()
            i += 1
        else:
            paragraph.append(line.strip())
            i += 1
    flush()
    return '\n'.join(out), sections


def main():
    body, sections = convert(open(sys.argv[1], encoding='utf-8').read().split('\n'))
    contents = '<ul>' + ''.join('<li><a href="#%s">%s</a></li>' % (a, inline(t)) for a, t in sections)
    contents += '<li><a href="#online">Online documentation</a></li></ul>'
    first = body.index('<h2>')
    print('<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8">\n<title>VORLENT manual</title>\n</head>\n'
          '<body>\n<h1>VORLENT</h1>')
    print(body[:first])
    print('<h3>Contents</h3>\n' + contents)
    print(body[first:])
    print('<h2><a name="online"></a>Online documentation</h2>\n'
          '<p>The newest version of this manual is on the web at <a href="@DOCUMENTATION@">@DOCUMENTATION@</a>;\n'
          'the link opens in your web browser.</p>\n</body>\n</html>')


if __name__ == '__main__':
    main()
