// The attributes of an mRemoteNG connection that accounts keep, and how each
// goes into an account's fields (the same settings as in a .rdp file, read
// in rdp/rdp_import.cpp). The reader of the file (readers/mremoteng_file.h)
// resolves inheritance and the passwords; this maps the values it found.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

#include <string>

// The attributes read, each also inherited as Inherit<name>.
#define PELORIN_MREMOTENG_FIELDS(FIELD)                                                                      \
    FIELD(Hostname)                                                                                          \
    FIELD(Port)                                                                                              \
    FIELD(Username)                                                                                          \
    FIELD(Domain)                                                                                            \
    FIELD(Password)                                                                                          \
    FIELD(ConnectToConsole)                                                                                  \
    FIELD(RDPAuthenticationLevel)                                                                            \
    FIELD(LoadBalanceInfo)                                                                                   \
    FIELD(Colors)                                                                                            \
    FIELD(Resolution)                                                                                        \
    FIELD(RedirectDiskDrives)                                                                                \
    FIELD(RedirectPorts)                                                                                     \
    FIELD(RedirectPrinters)                                                                                  \
    FIELD(RedirectSmartCards)                                                                                \
    FIELD(RedirectClipboard)                                                                                 \
    FIELD(RedirectSound)                                                                                     \
    FIELD(RedirectAudioCapture)                                                                              \
    FIELD(RedirectKeys)                                                                                      \
    FIELD(DisplayWallpaper)                                                                                  \
    FIELD(DisplayThemes)                                                                                     \
    FIELD(EnableFontSmoothing)                                                                               \
    FIELD(EnableDesktopComposition)                                                                          \
    FIELD(CacheBitmaps)                                                                                      \
    FIELD(RDGatewayUsageMethod)                                                                              \
    FIELD(RDGatewayHostname)                                                                                 \
    FIELD(RDGatewayUseConnectionCredentials)                                                                 \
    FIELD(RDGatewayUsername)                                                                                 \
    FIELD(RDGatewayPassword)                                                                                 \
    FIELD(RDGatewayDomain)                                                                                   \
    FIELD(UseRCG)                                                                                            \
    FIELD(UseRestrictedAdmin)                                                                                \
    FIELD(MacAddress)                                                                                        \
    FIELD(PreExtApp)                                                                                         \
    FIELD(PostExtApp)

#define PELORIN_MREMOTENG_ENUM(name) name,
enum class MremotengField { PELORIN_MREMOTENG_FIELDS(PELORIN_MREMOTENG_ENUM) Count };
#undef PELORIN_MREMOTENG_ENUM
constexpr int kMremotengFieldCount = static_cast<int>(MremotengField::Count);

// The attribute's name in the file.
const wchar_t* MremotengFieldName(MremotengField field);
// The field of an attribute's name (matched as written), or Count.
MremotengField FindMremotengField(const wchar_t* name);

// One connection's values as inheritance resolved them: null for an
// attribute the file does not give it.
struct MremotengValues {
    const std::wstring* value[kMremotengFieldCount] = {};

    const std::wstring* operator[](MremotengField field) const { return value[static_cast<int>(field)]; }
};

// Puts every value but the user, the domain and the passwords into account
// (which holds a new account's values): entry names the connection in notes
// and refusals ("Servers\web01"). A value an account holds only in part, or
// not at all, is noted in list.skipped (SettingNotKept), a program the
// manager runs as Command. false, with refused naming the entry and the
// field, for a value that cannot be stored as given: a computer or gateway
// that is no computer name or too long for its field, a port that is no
// port.
bool MapMremotengFields(const MremotengValues& values, const std::wstring& entry, _ACCOUNT_DATA& account,
                        ImportedList& list, std::wstring& refused);
