#include "ui/import_report.h"

namespace {

const struct {
    SkipReason reason;
    const wchar_t* heading;
} kReasons[] = {
    {SkipReason::OtherProtocol, L"Connections of other protocols"},
    {SkipReason::PasswordNotRead, L"Passwords that do not decrypt for this Windows user"},
    {SkipReason::SettingNotKept, L"Settings that accounts do not keep"},
    {SkipReason::Command, L"Programs the other manager runs, never carried over"},
    {SkipReason::FileNotRead, L"Files that gave no account"},
    {SkipReason::EntryNotRead, L"Entries that name no computer Pelorin can keep"},
};

std::wstring Counted(size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

} // namespace

std::wstring ImportReport(const std::vector<ImportedList>& lists, unsigned added) {
    std::wstring refused, skipped;
    for (const ImportedList& list : lists)
        if (!list.refused.empty())
            refused += list.source + L": nothing imported, " + list.refused + L".\r\n";
    for (const auto& kind : kReasons) {
        std::wstring entries;
        size_t count = 0;
        for (const ImportedList& list : lists)
            for (const ImportSkip& skip : list.skipped)
                if (skip.reason == kind.reason && count++ < kReportEntries)
                    entries += L"    " + skip.entry + L"\r\n";
        if (!count)
            continue;
        if (count > kReportEntries)
            entries += L"    and " + std::to_wstring(count - kReportEntries) + L" more\r\n";
        skipped +=
            L"\r\n" + std::wstring(kind.heading) + L" (" + std::to_wstring(count) + L"):\r\n" + entries;
    }
    if (refused.empty() && skipped.empty() && added)
        return L"";
    std::wstring text = added ? L"Imported " + Counted(added, L"connection.", L"connections.")
                              : std::wstring(L"No connection was imported.");
    text += L"\r\n";
    if (!refused.empty())
        text += L"\r\n" + refused;
    if (!skipped.empty())
        text += L"\r\nLeft out:\r\n" + skipped;
    return text;
}
