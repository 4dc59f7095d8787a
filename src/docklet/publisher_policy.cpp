// The entry point the Connection Files page runs with administrator rights:
// rundll32 "<Pelorin.dll>",AllowPublisherThumbprint <thumbprint>
//
// It lists the thumbprint in the machine's policy value of trusted .rdp
// publishers, keeping every thumbprint already there. Its argument must be
// exactly 40 hexadecimal digits: anything else, which no page of this docklet
// passes, changes nothing. The page reads the value afterwards to tell
// whether the write was made.
#include "docklet/exports.h"
#include "launch/signing_certificate.h"
#include "ui/publisher_trust.h"

void __stdcall AllowPublisherThumbprint(HWND, HINSTANCE, LPSTR arguments, int) {
    Contained([&] {
        if (!arguments)
            return;
        wchar_t thumbprint[kThumbprintChars] = L"";
        size_t i = 0;
        for (; arguments[i] && i < 40; ++i)
            thumbprint[i] = static_cast<unsigned char>(arguments[i]);
        if (arguments[i] != 0)
            return;
        thumbprint[i] = 0;
        if (!IsThumbprint(thumbprint))
            return;
        for (wchar_t& c : thumbprint)
            c = static_cast<wchar_t>(towupper(c));
        AllowThumbprintInPolicy(HKEY_LOCAL_MACHINE, thumbprint);
    });
}
