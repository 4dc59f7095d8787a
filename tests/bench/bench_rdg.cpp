// Reading a Remote Desktop Connection Manager file of 2,000 servers in 100
// groups into accounts, next to its floor: one pass of the system's XML
// reader over the same file (read whole from disk, every node visited and
// every value looked at), as any reader of the file must make. Both are the
// fastest of their runs.
#include "bench.h"
#include "ground/handles.h"
#include "readers/rdg_file.h"
#include "test_support.h"

#include <objbase.h>
#include <xmllite.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 100;
constexpr int kServersPerGroup = 20;

std::string MakeFile() {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RDCMan programVersion=\"2.90\" "
                       "schemaVersion=\"3\">\n<file>\n<credentialsProfiles />\n<properties>\n"
                       "<expanded>True</expanded>\n<name>Bench</name>\n</properties>\n"
                       "<localResources inherit=\"None\">\n<redirectClipboard>True</redirectClipboard>\n"
                       "<redirectPrinters>False</redirectPrinters>\n</localResources>\n";
    for (int g = 0; g < kGroups; ++g) {
        text +=
            "<group>\n<properties>\n<expanded>False</expanded>\n<name>Site " + std::to_string(g) +
            "</name>\n</properties>\n<logonCredentials inherit=\"None\">\n<profileName scope=\"Local\">Custom"
            "</profileName>\n<userName>admin" +
            std::to_string(g) +
            "</userName>\n<password />\n<domain>CORP</domain>\n</logonCredentials>\n"
            "<securitySettings inherit=\"None\">\n<authentication>Warn</authentication>\n"
            "</securitySettings>\n";
        for (int s = 0; s < kServersPerGroup; ++s) {
            std::string name = "srv" + std::to_string(g) + "-" + std::to_string(s) + ".corp.example";
            text += "<server>\n<properties>\n<displayName>Server " +
                    std::to_string(g * kServersPerGroup + s) + "</displayName>\n<name>" + name +
                    "</name>\n<comment>rack 4</comment>\n</properties>\n"
                    "<connectionSettings inherit=\"None\">\n<connectToConsole>False</connectToConsole>\n"
                    "<startProgram />\n<workingDir />\n<port>3389</port>\n<loadBalanceInfo />\n"
                    "</connectionSettings>\n<remoteDesktop inherit=\"None\">\n<sameSizeAsClientArea>False"
                    "</sameSizeAsClientArea>\n<fullScreen>True</fullScreen>\n<colorDepth>32</colorDepth>\n"
                    "</remoteDesktop>\n</server>\n";
        }
        text += "</group>\n";
    }
    return text + "</file>\n<connected />\n<favorites />\n<recentlyUsed />\n</RDCMan>\n";
}

class Quiet : public ImportContext {
  public:
    bool Continue(unsigned, unsigned) override { return true; }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override { return false; }
};

using CreateReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The file read whole and every node of it visited by XmlLite.
size_t PlainPass(const std::wstring& path, CreateReaderFunction createReader) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD size = GetFileSize(file.get(), nullptr);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, size));
    DWORD read = 0;
    void* place = GlobalLock(memory.get());
    ReadFile(file.get(), place, size, &read, nullptr);
    GlobalUnlock(memory.get());
    ComOwner<IStream> stream;
    CreateStreamOnHGlobal(memory.release(), TRUE, stream.put());
    ComOwner<IXmlReader> reader;
    createReader(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr);
    reader.get()->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader.get()->SetInput(stream.get());
    XmlNodeType type = XmlNodeType_None;
    size_t chars = 0;
    while (reader.get()->Read(&type) == S_OK) {
        const wchar_t* value = nullptr;
        UINT length = 0;
        if (type == XmlNodeType_Text && SUCCEEDED(reader.get()->GetValue(&value, &length)))
            chars += length;
    }
    return chars;
}

} // namespace

namespace bench {

void RdgImport() {
    test::TempFolder folder;
    std::wstring path = folder.File(L"bench.rdg");
    std::string text = MakeFile();
    test::WriteBytes(path, text);
    HMODULE xmllite = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto createReader = reinterpret_cast<CreateReaderFunction>(
        reinterpret_cast<void*>(GetProcAddress(xmllite, "CreateXmlReader")));
    size_t accounts = 0;
    double import = FastestMicroseconds(5, [&] {
        ImportedList list;
        Quiet context;
        ReadRdgFile(path.c_str(), list, context);
        accounts = list.accounts.size();
    });
    size_t chars = 0;
    double floor = FastestMicroseconds(5, [&] { chars = PlainPass(path, createReader); });
    std::printf(".rdg import, %d servers in %d groups (%zu KB): %zu accounts in %.1f ms; one XmlLite pass "
                "(%zu characters of text) %.1f ms; %.2f times the pass\n",
                kGroups * kServersPerGroup, kGroups, text.size() / 1024, accounts, import / 1000, chars,
                floor / 1000, import / floor);
}

} // namespace bench
