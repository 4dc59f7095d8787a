// The Experience page of the account editor: the visual features the session
// allows, a performance list of ready-made combinations, and reconnection.
//
// The eight check boxes are the authority: AllowOptions is stored from them.
// The list only shows which preset the boxes match, or "Custom", which stands
// for the last set of boxes that matched no preset.
#include "ground/account.h"
#include "res/resource.h"
#include "store/option_tables.h"
#include "ui/account_editor.h"
#include "ui/controls.h"
#include "ui/property_page.h"

namespace {

const int kCustomEntry = kPerformanceCount - 1;
// What "Custom" stands for when the stored value matched a preset: the
// second modem preset.
const int& kCustomAfterPreset = PerformancePresets[1];

struct OptionBox {
    int id;
    int bit;
};

const OptionBox kOptionBoxes[] = {
    {IDC_EXPERIENCE_BACKGROUND, AllowDesktopBackground},
    {IDC_EXPERIENCE_FONT_SMOOTHING, AllowFontSmoothing},
    {IDC_EXPERIENCE_COMPOSITION, AllowDesktopComposition},
    {IDC_EXPERIENCE_DRAG_CONTENTS, AllowFullWindowDrag},
    {IDC_EXPERIENCE_ANIMATION, AllowMenuAnimation},
    {IDC_EXPERIENCE_THEMES, AllowThemes},
    {IDC_EXPERIENCE_BITMAP_CACHING, AllowBitmapCaching},
    {IDC_EXPERIENCE_CURSOR_BLINKING, AllowCursorBlinking},
};

void CheckOptionBoxes(HWND page, int value) {
    for (const OptionBox& box : kOptionBoxes)
        SetChecked(page, box.id, (value & box.bit) != 0);
}

int CheckedOptions(HWND page) {
    int value = 0;
    for (const OptionBox& box : kOptionBoxes)
        if (IsChecked(page, box.id))
            value |= box.bit;
    return value;
}

bool IsOptionBox(WORD id) {
    for (const OptionBox& box : kOptionBoxes)
        if (box.id == id)
            return true;
    return false;
}

class ExperiencePage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        current_ = account.AllowOptions;
        FillPerformanceList(GetDlgItem(page, IDC_EXPERIENCE_PERFORMANCE), current_, &custom_);
        CheckOptionBoxes(page, current_);
        SetChecked(page, IDC_EXPERIENCE_RECONNECT, account.Reconnect);
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        edit.Account->AllowOptions = CheckedOptions(page);
        edit.Account->Reconnect = IsChecked(page, IDC_EXPERIENCE_RECONNECT) ? 1 : 0;
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA&, WORD id, WORD code) override {
        if (id == IDC_EXPERIENCE_PERFORMANCE && code == CBN_SELCHANGE) {
            PresetChosen(page);
            return true;
        }
        if (IsOptionBox(id) && code == BN_CLICKED) {
            BoxesChanged(page);
            return true;
        }
        return false;
    }

  private:
    void PresetChosen(HWND page) {
        HWND list = GetDlgItem(page, IDC_EXPERIENCE_PERFORMANCE);
        LRESULT chosen = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (chosen == CB_ERR)
            return;
        current_ = chosen == kCustomEntry ? custom_
                                          : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, chosen, 0));
        CheckOptionBoxes(page, current_);
    }

    // The first preset the boxes match is shown; none makes them the custom
    // set. All boxes clear match "Custom" itself (preset 0), which keeps the
    // custom set it had.
    void BoxesChanged(HWND page) {
        int value = CheckedOptions(page);
        int entry = kCustomEntry;
        for (int i = 0; i < kPerformanceCount; ++i) {
            if (PerformancePresets[i] == value) {
                entry = i;
                break;
            }
        }
        if (PerformancePresets[entry] != value)
            custom_ = value;
        SendDlgItemMessageW(page, IDC_EXPERIENCE_PERFORMANCE, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    }

    int current_ = 0;
    int custom_ = kCustomAfterPreset;
};

} // namespace

void FillPerformanceList(HWND list, int value, int* rememberedCustom) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    bool matched = false;
    for (int i = 0; i < kPerformanceCount; ++i) {
        SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(PerformanceLabels[i]));
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(i),
                     static_cast<LPARAM>(PerformancePresets[i]));
        if (PerformancePresets[i] == value) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            matched = true;
        }
    }
    if (matched) {
        *rememberedCustom = kCustomAfterPreset;
    } else {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(kCustomEntry), 0);
        *rememberedCustom = value;
    }
}

INT_PTR CALLBACK ExperiencePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<ExperiencePage>(window, message, wParam, lParam);
}
