#pragma once

#include "settings/Settings.h"

#include <QVariant>

#include <climits>

// One row per setting: everything the load, the save, the defaults, the validation and the
// settings page need to know about a key. A new setting is a row here plus its use.
struct SettingRow
{
    // How a value is read, checked, kept and written.
    enum class Type
    {
        Name,    // an entry of its list (nameList); a name outside the list changes nothing
        Choice,  // an entry of its list; anything else reads as the list's first entry
        Flag,    // a boolean
        Number,  // an integer within minimum..maximum; outside, refused with a warning
        Port,    // an integer within minimum..maximum; outside, read as 0 without a warning
        Headers, // a name-to-value map, stored and shown as indented JSON
        Agents,  // a list of lines, stored and shown joined with "\n", never empty
        Path,    // a folder: an empty text changes nothing, a trailing "/" is dropped
        Text,    // a trimmed text
        Places,  // storefront code -> delivery place, stored as JSON, shown one "CODE: place" a line
    };
    enum class List
    {
        None,
        Sites,
        Languages,
        Themes,
        ProxyTypes,
    };

    Settings::Key key;
    const char* storedName; // the key in the settings store
    Type type;
    QVariant defaultValue; // for a Path: none, the folder the program chose (setDefaultFolders)
    int minimum = 0;
    int maximum = INT_MAX;
    // The sentences of a refused number, followed by the bound: "%1 %2 !" (the proxy's host: its
    // sentence alone, "%1 !").
    const char* belowText = nullptr;
    const char* aboveText = nullptr;
    // The sentence of a refused text ("%1": what was refused).
    const char* refusedText = nullptr;
    List nameList = List::None;
    // The settings page: the field of SettingsPageValues that shows the value (exactly one is set
    // for a key on the page), and applyPage()'s result when the page's value is refused.
    int SettingsPageValues::*pageIndex = nullptr;
    bool SettingsPageValues::*pageFlag = nullptr;
    QString SettingsPageValues::*pageText = nullptr;
    int pageRejection = 0;

    bool onPage() const { return pageIndex || pageFlag || pageText; }
    bool hasCeiling() const { return maximum != INT_MAX; }
    // A number as typed or stored. Text that is no decimal integer (an emptied field, too many
    // digits) counts as 0; a number with a ceiling is read wide instead, so a run of digits too
    // long for an integer is above it.
    int parsedNumber(const QVariant& raw) const;
};

namespace settingstable {

// Every row, in the order of Settings::Key (the order the store is read and written in).
const QVector<SettingRow>& rows();
const SettingRow& row(Settings::Key key);
// The rows of the settings page, in the order the page is applied.
const QVector<const SettingRow*>& pageRows();

} // namespace settingstable
