// The Remote Desktop connection file (.rdp) written for each launch: UTF-16LE
// with its byte-order mark, one "key:type:value" line per setting, composed
// in memory as an ordered list of lines and then written whole. Each launch
// writes a file of its own in ConnectionFolder, under a name IsLaunchFileName
// recognises, which is all that the sweep of files left behind removes
// (launch/connection_sweep.h).
//
// Every value written is one line: an account any of whose written values
// holds a character that BreaksLine (ground/text.h) gives no file at all,
// signed or not, whichever way the value came in, and the launch starts no
// client; the reason, naming the field and never its value, is noted for the
// Connection Files page (NoteFileNotWritten). An account name that is no
// plain file name (IsPlainFileName), or a DesktopSize or DesktopBpp outside
// its table, gives no file either.
#pragma once
#include <windows.h>

#include "certs/signing_certificate.h"
#include "rdp/rdp_keys.h"

#include <memory>
#include <string>
#include <vector>

struct _ACCOUNT_DATA;

constexpr size_t kConnectionPathChars = 261; // at most 260 characters and the terminator

// One setting line before it is written: its key, which gives the line's name
// and type letter, and its value as the file holds it.
struct ConnectionLine {
    RdpKey key;
    std::wstring value;
};

// The lines of one file, in the order they are written. Their values are wiped
// when they go, as one may be the saved password's text.
struct ConnectionLines {
    std::vector<ConnectionLine> lines;

    ConnectionLines() = default;
    ConnectionLines(const ConnectionLines&) = delete;
    ConnectionLines& operator=(const ConnectionLines&) = delete;
    ~ConnectionLines();
};

// "key:type:value" of line, without its line end.
std::wstring ConnectionLineText(const ConnectionLine& line);

// The lines of account's file into lines, replacing what they held. false,
// with lines empty, when DesktopSize or DesktopBpp is outside its table or
// memory runs out. A gateway address that is not one is no gateway: its value
// is not written.
bool ComposeConnectionLines(const _ACCOUNT_DATA& account, ConnectionLines& lines);

// The byte-order mark and every line with its CR LF, in one write, into the
// file at path, which is replaced when it exists, and the file closed. false
// when path is missing or empty, or when the file cannot be created, written
// or closed (a file already created stays with what had been written).
bool WriteConnectionLinesTo(const ConnectionLines& lines, const wchar_t* path);

// Writes and closes a new file for account, "<AccountName> (Pelorin
// <number>).rdp" in ConnectionFolder, created with CREATE_NEW: a name already
// taken, by another launch or by the user, is left alone and the next number
// tried, so that launches of accounts with the same name never share a file.
// The client shows the file's name, so the account's name leads it, shortened
// when the path would not fit kConnectionPathChars. path is emptied on entry
// and, on success, receives a buffer of kConnectionPathChars holding the
// file's full path. On failure path stays empty; a file already created stays
// on disk with what had been written. No existing file is ever opened.
//
// With a signing thumbprint (see SignConnectionLines), the file is signed by
// that certificate of the user's personal store: the drive list is written as
// the text line it is ("drivestoredirect:s:") so that the signature covers
// it, the alternate address is added, and the scope and signature lines come
// last. The key signs silently (KeyPrompt::Never; this runs on the launch
// worker) and is kept for the next launch (SigningKeyFor) unless era, the key
// era the launch began in, has been ended by a stop. A certificate that
// is gone, expired, cannot sign or would ask for a PIN leaves the file
// unsigned, exactly as without a thumbprint, and is noted for the Connection
// Files page (NoteSigningFailure). Without a thumbprint none of this applies.
void WriteConnectionFile(const _ACCOUNT_DATA& account, std::unique_ptr<wchar_t[]>& path,
                         const wchar_t* signingThumbprint = nullptr, KeyEra era = kCurrentKeyEra);

// The same lines into the file at path, which is replaced when it exists, and
// the file closed: what the launch writes, for a file the user named; the
// lines composed and written as above, the key acquired as prompt says (Export
// runs with a window and allows its prompt). false when DesktopSize or
// DesktopBpp is outside its table, when a written value is not one line, or
// when the file cannot be created, written or closed (a file already created
// stays, as above).
bool WriteConnectionFileTo(const _ACCOUNT_DATA& account, const wchar_t* path,
                           const wchar_t* signingThumbprint = nullptr, KeyPrompt prompt = KeyPrompt::Never);

// The lines as signing takes them, each as "key:type:value" without its line
// end: the drive list as the text line it is ("drivestoredirect:s:").
void SignableText(const ConnectionLines& lines, std::vector<std::wstring>& text);

// The lines signed by the certificate with signingThumbprint, each as
// "key:type:value" without its line end; false, with the reason noted, when
// it cannot sign (the lines are then not given). A signature that fails drops
// the kept key (ForgetSigningKey); era is passed to SigningKeyFor.
bool SignedConnectionText(const ConnectionLines& lines, const wchar_t* signingThumbprint, KeyPrompt prompt,
                          std::vector<std::wstring>& text, KeyEra era = kCurrentKeyEra);

// "<local application data>\Pelorin", where the launches' files go (the
// folder may not exist yet); false when it cannot be named.
bool ConnectionFolder(wchar_t (&folder)[kConnectionPathChars]);

// True when every value of lines is one line; otherwise false with the
// sentence for the Connection Files page in problem, naming the account and
// the field.
bool EveryValueIsOneLine(const _ACCOUNT_DATA& account, const ConnectionLines& lines,
                         wchar_t (&problem)[kSigningMessageChars]);

// True when name can be the file's name directly in the connection folder:
// false for a name that could put the file anywhere else or is no plain file
// name (a separator, ':', "..", a device name such as CON or LPT1, a
// character that file names cannot hold, a trailing dot or space, an empty
// name).
bool IsPlainFileName(const wchar_t* name);
// True when name (no folder) is of the form a launch's file takes:
// "<anything> (Pelorin " and eight upper-case hexadecimal digits, then ")"
// and the extension .rdp in either case.
bool IsLaunchFileName(const wchar_t* name);
