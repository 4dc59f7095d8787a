// The docklet settings sheet, "Configure Pelorin": General, Icons, Font,
// Connection Files and Sign-ins pages over a working copy of the instance,
// committed only when the sheet is closed with OK.
//
// The working copy shares the account records with the live instance but
// holds references of its own (see docklet/configure.cpp): an account edited in place
// stays edited whatever the sheet's outcome, while accounts added, removed or
// moved exist only in the working list until OK. A record that no list refers
// to any more is freed by its last release; a launch worker holds its own.
#pragma once
#include <windows.h>

#include "ground/account.h"

#include <string>
#include <vector>

struct _DOCKLET_DATA;

// An account of the working list whose SignIn the Sign-ins page changed
// from before to after (empty: the sign-in was deleted).
struct SignInNameChange {
    AccountReference account;
    std::wstring before;
    std::wstring after;
};

struct _SETTINGS_EDIT_DATA {
    // None (0) when the sheet opens; kEditAccepted once a page has been left
    // (OK too), kEditCancelled after Cancel (ui/edit_result.h). After the
    // sheet has closed, kEditAccepted means it was accepted.
    INT Result;
    _DOCKLET_DATA* Docklet; // the working copy
    // Whether the live instance signed its connection files as the sheet
    // opened: a sheet that turns signing on has OK review every account
    // whose signed values the user has not seen (ui/account_review.h).
    BOOL SignedBefore = FALSE;
    // In the order made; Cancel undoes them (docklet/configure.cpp).
    std::vector<SignInNameChange> SignInNamesChanged{};
    // Whether the General page offers the lists found on this computer
    // (ui/import_export.h) as the sheet opens; the page clears it.
    BOOL OfferFoundSources = FALSE;
};

void ShowSettingsSheet(HINSTANCE module, HWND parent, _SETTINGS_EDIT_DATA* context);
int CALLBACK SettingsSheetCallback(HWND window, UINT message, LPARAM parameter);

INT_PTR CALLBACK GeneralSettingsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IconsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FontPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ConnectionFilesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SignInsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Empties the list box and adds, in list order, each account that find
// matches (store/account_groups.h; null or empty: every account): its name,
// and after a dash its group when it has one, with its place in the list as
// the entry's data. Selects the entry of the account at selection (-1, an
// index past the end or an account left out selects none).
void FillAccountList(const _DOCKLET_DATA* docklet, HWND list, int selection, const wchar_t* find = nullptr);
