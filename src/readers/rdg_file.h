// Reading a Remote Desktop Connection Manager file (.rdg, schema 3 of any
// program version) into accounts. Each server becomes an account with the
// values of a new account for what the file does not say: its display name
// (or its computer) as the account's name, the computer and port, the
// sign-in, the administrative session, the start program, the gateway, the
// screen, colours, sound, keyboard, shared local resources and server
// authentication. A settings block that is not the server's own (inherit
// "FromParent", or neither the attribute nor values) comes from the nearest
// group above that has one, then the file, then the program's defaults
// (port 3389, clipboard shared, sound brought here, a warning when the
// server's identity cannot be checked...). Groups become the accounts'
// Group paths, levels joined by '\'. Saved searches and the lists after the
// file's groups bring nothing.
//
// Sign-ins: a named credential profile of the file that a server or group
// uses becomes one of the list's sign-ins, which the account's SignIn names;
// custom credentials become the account's own User ("DOMAIN\user") and
// PasswordHash. A password is kept only when it decrypts for this Windows
// user (data protection, or the user's own certificate where the file says
// so), protected as Pelorin keeps passwords; every plain copy is wiped.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

// Reads the file at path into list (source: the file's name). false with
// list.refused set when the file is refused whole: damaged, truncated or
// hostile XML (xml_file.h), no Remote Desktop Connection Manager file, a
// schema other than 3, more servers than one import brings
// (reader_bounds.h), a value that
// cannot be stored as given (a line break or control character in a value
// that is kept, a computer or gateway name, a user or a program too long for
// its field), or a cancel through context.Continue ("cancelled"). Names only
// shown (an account's or a group's) are cut to their field. What could not
// come is in list.skipped: passwords that do not decrypt here
// (PasswordNotRead), settings accounts do not keep, such as a gateway's own
// credentials, audio capture, a list of some drives, load balancing
// information or a profile of the program's own settings (SettingNotKept).
// On refusal list holds no accounts, sign-ins or skips.
bool ReadRdgFile(const wchar_t* path, ImportedList& list, ImportContext& context);
