// The build's check that every row of SettingsKeys stands at its key's place
// in enum SettingsKey: the reader, the check and the report index the table
// by the enum, so a row one place off reads another key's field and kind, and
// a missing row has no name. Each key's enumerator is its row's name followed
// by "Key" (IgnoreClass1Key, "IgnoreClass1"); the compiler spells the
// enumerator in a template's signature, so a row out of place fails the build
// with the key named: "In instantiation of 'struct RowAgrees<NotchKey>'".
// Included by wheel_settings.cpp, after the table. Nothing of it reaches the
// module's code or data.
#pragma once

#include "module/settings/wheel_settings.h"

namespace settings_key_order {

// The enumerator as this function's signature spells it: the text after the
// last "= " ("... [with SettingsKey K = NotchKey]"; GCC and Clang alike).
template <SettingsKey K>
constexpr const char* EnumeratorName() {
    const char* spelt = __PRETTY_FUNCTION__;
    const char* name = spelt;
    for (const char* p = spelt; *p; ++p)
        if (p[0] == '=' && p[1] == ' ')
            name = p + 2;
    return name;
}

// The row's name, then "Key", then the signature's end.
template <SettingsKey K>
constexpr bool RowNamesItsKey() {
    const char* row = SettingsKeys[K].name;
    const char* spelt = EnumeratorName<K>();
    if (!row)
        return false;  // no row at all: the table is shorter than the enum
    for (; *row; ++row, ++spelt)
        if (*row != *spelt)
            return false;
    const char tail[] = "Key";
    for (const char* t = tail; *t; ++t, ++spelt)
        if (*t != *spelt)
            return false;
    return *spelt == ']' || *spelt == 0;
}

// The module's own keys come first, up to LeverKey; the routes' from there
// (ReadWheelSettings and ReadRoute read them by those ranges).
template <SettingsKey K>
constexpr bool RowInItsRange() {
    return K < LeverKey ? SettingsKeys[K].place == ModuleKey : SettingsKeys[K].place != ModuleKey;
}

template <SettingsKey K>
struct RowAgrees {
    static_assert(RowNamesItsKey<K>(),
                  "the row of SettingsKeys at this key's place is another key's, or missing: "
                  "put each row where its key stands in enum SettingsKey");
    static_assert(RowInItsRange<K>(),
                  "a key of [Config] alone (ModuleKey) stands before LeverKey in enum "
                  "SettingsKey, a route's or an area's key (RouteKey, AreaKey) from LeverKey on");
    static constexpr bool agrees = true;
};

// Every row from K on: the build fails naming each key whose row is out of
// place (used once, after the table, as RowsFrom<0>()).
template <int K>
constexpr bool RowsFrom() {
    if constexpr (K == SettingsKeyCount)
        return true;
    else
        return RowAgrees<SettingsKey(K)>::agrees && RowsFrom<K + 1>();
}

}  // namespace settings_key_order
