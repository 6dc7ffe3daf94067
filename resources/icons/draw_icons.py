#!/usr/bin/env python3
"""Draws the program's button icons as SVG, one black and one white variant of each.

The pictures are simple strokes on a 24 x 24 grid; run this script again after changing one.
The .qrc gives each file its resource name (":/images/<name>_<colour>.ico").
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {"black": "#1A1A1A", "white": "#FFFFFF"}

# name -> SVG body; "C" is replaced by the colour. Strokes use the group's settings.
ICONS = {
    "download": '<path d="M12 3v12"/><path d="M7 10l5 5 5-5"/><path d="M4 19h16"/>',
    "menu": '<path d="M4 6h16"/><path d="M4 12h16"/><path d="M4 18h16"/>',
    "list": '<rect x="4" y="4" width="16" height="16" rx="2"/><path d="M8 9h8"/><path d="M8 13h8"/><path d="M8 17h5"/>',
    "todo_list": '<path d="M4 6l1.5 1.5L8 5"/><path d="M4 12l1.5 1.5L8 11"/><path d="M4 18l1.5 1.5L8 17"/>'
                 '<path d="M11 6h9"/><path d="M11 12h9"/><path d="M11 18h9"/>',
    "data_sheet": '<rect x="3" y="4" width="18" height="16" rx="1.5"/><path d="M3 9h18"/><path d="M3 14.5h18"/><path d="M9 4v16"/>',
    "xlarge_icons": '<rect x="4" y="4" width="7" height="7" rx="1"/><rect x="13" y="4" width="7" height="7" rx="1"/>'
                    '<rect x="4" y="13" width="7" height="7" rx="1"/><rect x="13" y="13" width="7" height="7" rx="1"/>',
    "bulleted_list": '<circle cx="5" cy="6" r="1.2" fill="C"/><circle cx="5" cy="12" r="1.2" fill="C"/><circle cx="5" cy="18" r="1.2" fill="C"/>'
                     '<path d="M9 6h11"/><path d="M9 12h11"/><path d="M9 18h11"/>',
    "thumbnails": '<rect x="3" y="3" width="5" height="5"/><rect x="10" y="3" width="5" height="5"/><rect x="17" y="3" width="4" height="5"/>'
                  '<rect x="3" y="10" width="5" height="5"/><rect x="10" y="10" width="5" height="5"/><rect x="17" y="10" width="4" height="5"/>'
                  '<rect x="3" y="17" width="5" height="4"/><rect x="10" y="17" width="5" height="4"/><rect x="17" y="17" width="4" height="4"/>',
    "rotate_right": '<path d="M19 12a7 7 0 1 1-2.05-4.95"/><path d="M19 4v5h-5"/>',
    "finish_flag": '<path d="M5 21V4"/><path d="M5 4h12l-2.5 4L17 12H5"/>',
    "error": '<circle cx="12" cy="12" r="8.5"/><path d="M12 7.5v5.5"/><circle cx="12" cy="16.5" r="0.8" fill="C"/>',
    "trash": '<path d="M4 7h16"/><path d="M9 7V4h6v3"/><path d="M6 7l1 13h10l1-13"/><path d="M10 11v6"/><path d="M14 11v6"/>',
    "play": '<path d="M7 4.5v15l12-7.5z"/>',
    "stop": '<rect x="6" y="6" width="12" height="12" rx="1"/>',
    "delete": '<path d="M6 6l12 12"/><path d="M18 6L6 18"/>',
    "search": '<circle cx="10.5" cy="10.5" r="6"/><path d="M15 15l5.5 5.5"/>',
    "filter": '<path d="M3.5 5h17l-6.5 7.5V19l-4 2v-8.5z"/>',
    "skip_to_start": '<path d="M6 5v14"/><path d="M18 5l-9 7 9 7z"/>',
    "fast_forward": '<path d="M3 6l8 6-8 6z"/><path d="M12 6l8 6-8 6z"/>',
    "rewind": '<path d="M21 6l-8 6 8 6z"/><path d="M12 6l-8 6 8 6z"/>',
    "end": '<path d="M18 5v14"/><path d="M6 5l9 7-9 7z"/>',
    "go": '<path d="M4 12h14"/><path d="M13 6l6 6-6 6"/>',
    "export": '<path d="M14 4h6v6"/><path d="M20 4l-9 9"/><path d="M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5"/>',
    "settings": '<circle cx="12" cy="12" r="3"/>'
                '<path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/>'
                '<circle cx="12" cy="12" r="6.5"/>',
    "info": '<circle cx="12" cy="12" r="8.5"/><path d="M12 11v6"/><circle cx="12" cy="7.8" r="0.8" fill="C"/>',
    "help": '<circle cx="12" cy="12" r="8.5"/><path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.5"/><circle cx="12" cy="17" r="0.8" fill="C"/>',
    "restore_window": '<rect x="4" y="8" width="12" height="12" rx="1"/><path d="M8 8V4h12v12h-4"/>',
    "shutdown": '<path d="M12 3v9"/><path d="M7 5.8a8 8 0 1 0 10 0"/>',
    "up": '<path d="M6 15l6-6 6 6"/>',
    "down": '<path d="M6 9l6 6 6-6"/>',
    "left": '<path d="M15 6l-6 6 6 6"/>',
    "right": '<path d="M9 6l6 6-6 6"/>',
    "clock": '<circle cx="12" cy="12" r="8.5"/><path d="M12 7v5l3.5 2"/>',
}

TEMPLATE = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 24 24">'
            '<g fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">{body}</g></svg>\n')


def main():
    for name, body in ICONS.items():
        for colour, value in COLOURS.items():
            path = os.path.join(HERE, "%s_%s.svg" % (name, colour))
            with open(path, "w", encoding="utf-8") as f:
                f.write(TEMPLATE.format(c=value, body=body.replace('"C"', '"%s"' % value)))


if __name__ == "__main__":
    main()
