// The Font page of the settings sheet: the label's font face and size, the
// text and box colours and their transparencies, and a live sample of the
// label box drawn as the overlay draws it.
//
// The page edits its own copy of the six values and shows the sample from
// that copy after every change; the working copy takes them each time the
// page is left. Each sample bitmap belongs to the picture control, which
// gives the previous one back to be deleted; the last one goes when the page
// closes.
#include "ui/font_page.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "render/label_overlay.h"
#include "res/resource.h"
#include "ui/dialog_text.h"
#include "ui/image_preview.h"
#include "ui/property_page.h"
#include "ui/settings_sheet.h"

#include <commdlg.h>

#include <iterator>

namespace {

const int kDefaultSize = 12;  // for a size box without a number
const int kMaxArrowSize = 72; // the up-down's upper end; typed sizes may exceed it
const int kAlphaPage = 15;    // trackbar page size and tick distance
const int kSampleWidth = 150;
const int kSampleHeight = 60;
const wchar_t kSampleText[] = L"Sample Text";

// The size box as a number, 12 when it holds none.
int ReadSize(HWND page) {
    UINT value = 0;
    return ReadUnsigned(page, IDC_FONT_SIZE, &value) ? static_cast<int>(value) : kDefaultSize;
}

// The selected face of the list; empty without a selection.
void SelectedFace(HWND page, wchar_t (&face)[32]) {
    face[0] = 0;
    HWND combo = GetDlgItem(page, IDC_FONT_FACE);
    LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    wchar_t text[256] = L"";
    if (length == CB_ERR || length >= static_cast<LRESULT>(std::size(text)))
        return;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    CopyText(face, text);
}

void ShowPercent(HWND page, int id, int alpha) {
    wchar_t text[16];
    FormatText(text, std::size(text), L"%d%%", alpha * 100 / 255);
    SetDlgItemTextW(page, id, text);
}

void SetUpAlphaBar(HWND page, int id, int alpha) {
    HWND bar = GetDlgItem(page, id);
    SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, kAlphaPage);
    SendMessageW(bar, TBM_SETTICFREQ, kAlphaPage, 0);
    SendMessageW(bar, TBM_SETPOS, TRUE, alpha);
}

int AlphaBarPosition(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0)) & 0xFF;
}

class FontPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND page, _SETTINGS_EDIT_DATA& context) override {
        const _DOCKLET_DATA& docklet = *context.Docklet;
        loading_ = true;
        HWND combo = GetDlgItem(page, IDC_FONT_FACE);
        FillFontList(&docklet, combo);
        CopyText(face_, docklet.FontName);
        if (face_[0]) {
            // The first entry beginning with the name; none found selects none.
            LRESULT found =
                SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face_));
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        }
        size_ = docklet.FontSize;
        SetDlgItemInt(page, IDC_FONT_SIZE, static_cast<UINT>(size_), FALSE);
        SendDlgItemMessageW(page, IDC_FONT_SIZE_SPIN, UDM_SETRANGE, 0, MAKELPARAM(kMaxArrowSize, 0));

        textColor_ = docklet.FontColor;
        textAlpha_ = docklet.FontAlpha & 0xFF;
        SetUpAlphaBar(page, IDC_FONT_ALPHA, textAlpha_);
        ShowPercent(page, IDC_FONT_ALPHA_TEXT, textAlpha_);
        boxColor_ = docklet.BackgroundColor;
        boxAlpha_ = docklet.BackgroundAlpha & 0xFF;
        SetUpAlphaBar(page, IDC_FONT_BACK_ALPHA, boxAlpha_);
        ShowPercent(page, IDC_FONT_BACK_ALPHA_TEXT, boxAlpha_);
        loading_ = false;
        Redraw(page);
    }

    void Store(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        wchar_t face[32];
        SelectedFace(page, face);
        if (face[0])
            CopyText(docklet.FontName, face);
        docklet.FontSize = ReadSize(page);
        docklet.FontColor = textColor_;
        docklet.FontAlpha = AlphaBarPosition(page, IDC_FONT_ALPHA);
        docklet.BackgroundColor = boxColor_;
        docklet.BackgroundAlpha = AlphaBarPosition(page, IDC_FONT_BACK_ALPHA);
    }

    bool Command(HWND page, _SETTINGS_EDIT_DATA&, WORD id, WORD code) override {
        switch (id) {
        case IDC_FONT_COLOR:
            PickColor(page, textColor_);
            return true;
        case IDC_FONT_BACK_COLOR:
            PickColor(page, boxColor_);
            return true;
        case IDC_FONT_FACE:
            if (code != CBN_SELENDOK)
                return false;
            {
                wchar_t face[32];
                SelectedFace(page, face);
                if (face[0])
                    CopyText(face_, face);
            }
            Redraw(page);
            return true;
        case IDC_FONT_SIZE:
            if (code != EN_CHANGE || loading_)
                return false;
            size_ = ReadSize(page);
            Redraw(page);
            return true;
        default:
            return false;
        }
    }

    bool Message(HWND page, _SETTINGS_EDIT_DATA&, UINT message, WPARAM wParam, LPARAM lParam,
                 INT_PTR& result) override {
        if (message == kDpiChangedAfterParent) { // the sheet took another monitor's scale
            Redraw(page);
            return false;
        }
        if (message != WM_HSCROLL || !lParam)
            return false;
        WORD code = LOWORD(wParam);
        if (code != TB_THUMBTRACK && code != TB_ENDTRACK)
            return false;
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (id == IDC_FONT_ALPHA) {
            textAlpha_ = AlphaBarPosition(page, id);
            ShowPercent(page, IDC_FONT_ALPHA_TEXT, textAlpha_);
        } else if (id == IDC_FONT_BACK_ALPHA) {
            boxAlpha_ = AlphaBarPosition(page, id);
            ShowPercent(page, IDC_FONT_BACK_ALPHA_TEXT, boxAlpha_);
        } else {
            return false;
        }
        // The sample keeps the face and size being edited: it shows what the
        // page will store.
        Redraw(page);
        result = 0;
        return true;
    }

    void Closing(HWND page) override { ClearImagePreview(page, IDC_FONT_SAMPLE); }

  private:
    void Redraw(HWND page) {
        ShowFontSample(page, IDC_FONT_SAMPLE, face_, size_, textColor_, boxColor_, textAlpha_, boxAlpha_);
    }

    // The colour dialog belongs to the sheet, which it disables while it runs:
    // the sheet's own owners stay as the sheet left them.
    void PickColor(HWND page, COLORREF& color) {
        COLORREF custom[16] = {};
        CHOOSECOLORW choice{};
        choice.lStructSize = sizeof choice;
        choice.hwndOwner = GetParent(page);
        choice.rgbResult = color;
        choice.lpCustColors = custom;
        choice.Flags = CC_FULLOPEN | CC_RGBINIT;
        SystemDialogDpiScope dpi; // the colour dialog does not follow a change of scale
        if (!ChooseColorW(&choice))
            return;
        color = choice.rgbResult;
        Redraw(page);
    }

    wchar_t face_[32] = L"";
    int size_ = kDefaultSize;
    COLORREF textColor_ = 0;
    int textAlpha_ = 0;
    COLORREF boxColor_ = 0;
    int boxAlpha_ = 0;
    bool loading_ = false; // the size box is being filled: no sample yet
};

} // namespace

INT_PTR CALLBACK FontPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<FontPage>(window, message, wParam, lParam);
}

void ShowFontSample(HWND dialog, int controlId, const wchar_t* fontName, int fontSize, COLORREF fontColor,
                    COLORREF backgroundColor, int fontAlpha, int backgroundAlpha) {
    HBITMAP sample = nullptr;
    {
        // Drawn at the page's scale: every length, the text's size included,
        // in proportion to 96 dpi.
        const UINT dpi = DpiOf(dialog);
        Gdiplus::Bitmap picture(AtDpi(kSampleWidth, dpi), AtDpi(kSampleHeight, dpi), PixelFormat32bppARGB);
        Gdiplus::Color backdrop(ColorRefToArgb(GetSysColor(COLOR_MENU), 255));
        {
            Gdiplus::Graphics graphics(&picture);
            // The sample stands on the menu colour. The conversion below takes
            // it as background too, but not every GDI+ blends with it.
            graphics.Clear(backdrop);
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
            graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
            graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            if (dpi != 96)
                graphics.ScaleTransform(dpi / 96.0f, dpi / 96.0f);
            DrawLabelBox(&graphics, kSampleText, fontName, fontColor, fontAlpha, backgroundColor,
                         backgroundAlpha, static_cast<float>(fontSize), Gdiplus::Rect(5, 5, 140, 50));
        }
        if (picture.GetHBITMAP(backdrop, &sample) != Gdiplus::Ok)
            sample = nullptr;
    }
    ShowPictureBitmap(dialog, controlId, sample);
}
