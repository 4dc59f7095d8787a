#include "ui/dialog_text.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "ui/controls.h"

#include <climits>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The number in control id, in [least, most]: spaces around the decimal
// number are allowed in a box.
bool ReadDecimal(HWND dialog, int id, long long least, long long most, long long& value) {
    wchar_t text[64] = L"";
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    std::wstring_view number(text);
    size_t first = number.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return false;
    number = number.substr(first, number.find_last_not_of(L' ') - first + 1);
    return ParseDecimal(number, least, most, value);
}

} // namespace

bool ReadUnsigned(HWND dialog, int id, UINT* value) {
    long long number = 0;
    if (!ReadDecimal(dialog, id, 0, UINT_MAX, number))
        return false;
    *value = static_cast<UINT>(number);
    return true;
}

bool ReadSigned(HWND dialog, int id, INT* value) {
    long long number = 0;
    if (!ReadDecimal(dialog, id, INT_MIN, INT_MAX, number))
        return false;
    *value = static_cast<INT>(number);
    return true;
}

bool CheckOneLine(HWND dialog, const OneLineBox* boxes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        HWND box = GetDlgItem(dialog, boxes[i].id);
        if (!box)
            continue;
        std::wstring text = WindowText(box); // the whole text, whatever part of it the field keeps
        if (!FindLineBreak(text.c_str(), text.size()))
            continue;
        HWND owner = GetAncestor(dialog, GA_ROOT);
        wchar_t caption[128] = L"";
        GetWindowTextW(owner, caption, static_cast<int>(std::size(caption)));
        std::wstring message = std::wstring(boxes[i].name) +
                               L" holds a line break or control character. Remove it to keep the account.";
        MessageBoxW(owner, message.c_str(), caption, MB_OK | MB_ICONWARNING);
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
        return false;
    }
    return true;
}
