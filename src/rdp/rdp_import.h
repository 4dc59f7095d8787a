// Reading a Remote Desktop connection file (.rdp) that someone else wrote into
// an account: the system client's saved connections, an administrator's
// files, or a file exported from Pelorin. The keys the connection file writer
// writes are read back into the fields they come from, so a file exported
// from an account gives that account again in every field the file carries.
//
// The file is outside input: what fits no field is left at the value of a new
// account, or takes the nearest sound choice, and is noted (RdpImportNotes);
// a file that cannot stand for an account gives none, with the reason.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct _ACCOUNT_DATA;

constexpr DWORD kMaxImportBytes = 1024 * 1024;

// What one file's import left out.
struct RdpImportNotes {
    // Why the file gave no account; empty when it gave one.
    std::wstring refused;
    // Settings read only in part, or not at all: "key: what became of it".
    std::vector<std::wstring> fields;
    // Lines with a setting that accounts do not keep.
    unsigned otherSettings = 0;
    // Lines that are no "key:type:value" with a known type.
    unsigned badLines = 0;

    bool Empty() const { return refused.empty() && fields.empty() && otherSettings == 0 && badLines == 0; }
};

// The file's bytes as text: UTF-16LE with its byte-order mark, UTF-8 with or
// without one, or in the ANSI code page, with CR LF or LF line ends. false,
// with the reason in refused, for bytes beyond kMaxImportBytes, a binary file
// (NUL bytes) or one that is not valid in its encoding.
bool DecodeConnectionBytes(const std::vector<char>& bytes, std::wstring& text, std::wstring& refused);

// Reads the lines of text, each "key:type:value" with the type i, s or b,
// into account, which holds the values of a new account on entry. Noted:
// numbers that overflow or lie outside their table, texts cut at their
// fields, lists of drives or devices that only "all" or "none" can stand for,
// and a saved password that does not unprotect for this Windows user (left
// out: only a password this user can unprotect is kept, as the protected text
// it is). false when the text gives no account (notes.refused says why): an
// empty text, control characters on a line of no known setting, no usable
// computer address (characters no computer name has, or too long for its
// field), or a setting of the table of .rdp keys (rdp/rdp_keys.h) whose value
// holds a character that BreaksLine (ground/text.h), the refusal naming the
// setting. account may then hold part
// of the file and is to be dropped.
bool ReadConnectionText(const std::wstring& text, _ACCOUNT_DATA& account, RdpImportNotes& notes);

// Reads the file at path whole into account as above, and names the account after the
// file, without its extension (cut at the field); a name that BreaksLine
// gives no account.
bool ReadConnectionFile(const wchar_t* path, _ACCOUNT_DATA& account, RdpImportNotes& notes);
