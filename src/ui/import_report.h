// The one message at the end of an import: what came, and what could not,
// grouped by why.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

#include <string>
#include <vector>

// How many entries of each reason the report names before "and N more".
constexpr size_t kReportEntries = 5;

// "Imported N connections." then each refused source ("<source>: nothing
// imported, <why>."), then one block per SkipReason that occurs, in the
// enum's order: its heading with the count, then its first kReportEntries
// entries, indented. Empty when nothing was refused or left out and
// something came.
std::wstring ImportReport(const std::vector<ImportedList>& lists, unsigned added);
