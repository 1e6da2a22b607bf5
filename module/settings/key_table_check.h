// The build's check of the settings table: every row of SettingsKeys stands
// at its key's place in enum SettingsKey, and a key of [Config] alone before
// LeverKey, a route's from there. The reader, the check and the report index
// the table by the enum, so a row one place off reads another key's field
// and kind, and a missing row has no name. Each key's enumerator is its
// row's name followed by "Key" (IgnoreClass1Key, "IgnoreClass1"); the
// compiler spells the enumerator in a template's signature, so a fault fails
// the build with the key named: "In instantiation of 'struct
// RowAgrees<NotchKey>'". One fault gives one error: a missing row shifts
// every row after it, and is said once, at the key that has none.
// Included by wheel_settings.cpp, after the table. Nothing of it reaches the
// module's code or data.
#pragma once

#include "module/settings/wheel_settings.h"

namespace key_table_check {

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

// Whether a row's name, then "Key", is the key's enumerator.
template <SettingsKey K>
constexpr bool NamesKey(const char* row) {
    const char* spelt = EnumeratorName<K>();
    if (!row)
        return false;  // past the rows given: the table is shorter than the enum
    for (; *row; ++row, ++spelt)
        if (*row != *spelt)
            return false;
    const char tail[] = "Key";
    for (const char* t = tail; *t; ++t, ++spelt)
        if (*t != *spelt)
            return false;
    return *spelt == ']' || *spelt == 0;
}

template <SettingsKey K>
constexpr bool RowNamesItsKey() {
    return NamesKey<K>(SettingsKeys[K].name);
}

// Whether any row of the table is the key's, at its place or another.
template <SettingsKey K>
constexpr bool HasARow() {
    for (const SettingsKeyInfo& row : SettingsKeys)
        if (NamesKey<K>(row.name))
            return true;
    return false;
}

// Whether a key before K has no row: then every row from there on stands
// one place off, and that one missing row is the fault said.
template <int K>
constexpr bool ARowMissingBefore() {
    if constexpr (K == 0)
        return false;
    else
        return !HasARow<SettingsKey(K - 1)>() || ARowMissingBefore<K - 1>();
}

// The module's own keys come first, up to LeverKey; the routes' from there
// (ReadWheelSettings and ReadRoute read them by those ranges).
template <SettingsKey K>
constexpr bool RowInItsRange() {
    return K < LeverKey ? SettingsKeys[K].place == ModuleKey : SettingsKeys[K].place != ModuleKey;
}

template <SettingsKey K>
struct RowAgrees {
    static_assert(HasARow<K>(),
                  "the table has no row for this key: add one where the key stands in enum "
                  "SettingsKey");
    static_assert(RowNamesItsKey<K>() || !HasARow<K>() || ARowMissingBefore<K>(),
                  "the row of SettingsKeys at this key's place is another key's: put each row "
                  "where its key stands in enum SettingsKey");
    static_assert(!RowNamesItsKey<K>() || RowInItsRange<K>(),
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

}  // namespace key_table_check
