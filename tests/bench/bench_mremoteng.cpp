// The read of an mRemoteNG file of 2,000 Remote Desktop connections in 100
// folders, each with a password of its own salt, beside the floor measured
// in the same run: one pass of the system's XML reader over the same bytes
// (every node and attribute value fetched), the key derivations the file's
// passwords need, and the protection of each password for this Windows user
// as accounts keep it. The derivations and the protections are both work
// the import must do: goal, the read less both within twice the pass.
#include "bench.h"
#include "ground/handles.h"
#include "readers/imported_list.h"
#include "readers/mremoteng_cipher.h"
#include "readers/mremoteng_file.h"
#include "store/password.h"
#include "test_support.h"

#include <objbase.h>
#include <xmllite.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFolders = 100;
constexpr int kPerFolder = 20;
constexpr int kRuns = 3;

class QuietContext : public ImportContext {
  public:
    bool Continue(unsigned, unsigned) override { return true; }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override { return false; }
};

// A salt and nonce of their own for each value.
void Fresh(BYTE (&salt)[kMremotengSaltBytes], BYTE (&nonce)[kMremotengNonceBytes], unsigned& counter) {
    for (size_t i = 0; i < kMremotengSaltBytes; ++i) {
        salt[i] = static_cast<BYTE>((counter >> ((i % 4) * 8)) + i);
        nonce[i] = static_cast<BYTE>((counter * 7 >> ((i % 4) * 8)) + 3 * i);
    }
    ++counter;
}

std::wstring Sealed(MremotengCipher& cipher, const char* text, unsigned& counter) {
    BYTE salt[kMremotengSaltBytes];
    BYTE nonce[kMremotengNonceBytes];
    Fresh(salt, nonce, counter);
    return cipher.Seal(reinterpret_cast<const BYTE*>(text), strlen(text), salt, nonce);
}

// The attributes mRemoteNG writes on every node besides those read here:
// their inheritance flags, all off.
std::wstring InheritFlags() {
    static const wchar_t* const kNames[] = {
        L"CacheBitmaps",
        L"Colors",
        L"Description",
        L"DisplayThemes",
        L"DisplayWallpaper",
        L"EnableFontSmoothing",
        L"EnableDesktopComposition",
        L"Domain",
        L"Icon",
        L"Password",
        L"Port",
        L"Protocol",
        L"RDPAuthenticationLevel",
        L"LoadBalanceInfo",
        L"RedirectDiskDrives",
        L"RedirectKeys",
        L"RedirectPorts",
        L"RedirectPrinters",
        L"RedirectSmartCards",
        L"RedirectSound",
        L"Resolution",
        L"UseConsoleSession",
        L"UseCredSsp",
        L"Username",
        L"RDGatewayUsageMethod",
        L"RDGatewayHostname",
        L"RDGatewayUsername",
        L"RDGatewayPassword",
        L"RDGatewayDomain",
        L"MacAddress",
        L"UserField",
        L"PreExtApp",
        L"PostExtApp",
        L"UseRCG",
        L"UseRestrictedAdmin",
        L"Panel",
    };
    std::wstring flags;
    for (const wchar_t* name : kNames)
        flags += std::wstring(L" Inherit") + name + L"=\"False\"";
    return flags;
}

std::string MakeFile(unsigned& sealedValues) {
    MremotengCipher cipher;
    cipher.SetPassword(kMremotengDefaultPassword, kMinKdfIterations);
    unsigned counter = 1;
    std::wstring flags = InheritFlags();
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mrng:Connections "
                       L"xmlns:mrng=\"http://mremoteng.org\" Name=\"Connections\" Export=\"False\" "
                       L"EncryptionEngine=\"AES\" BlockCipherMode=\"GCM\" KdfIterations=\"1000\" "
                       L"FullFileEncryption=\"False\" Protected=\"" +
                       Sealed(cipher, "ThisIsNotProtected", counter) + L"\" ConfVersion=\"2.6\">\n";
    for (int f = 0; f < kFolders; ++f) {
        xml += L"  <Node Name=\"Site " + std::to_wstring(f) + L"\" Type=\"Container\" Expanded=\"True\"" +
               flags + L">\n";
        for (int c = 0; c < kPerFolder; ++c) {
            std::wstring host = L"srv" + std::to_wstring(f) + L"-" + std::to_wstring(c) + L".example.test";
            xml +=
                L"    <Node Name=\"" + host +
                L"\" Type=\"Connection\" Descr=\"\" Icon=\"mRemoteNG\" "
                L"Panel=\"General\" Id=\"" +
                std::to_wstring(f * 1000 + c) + L"\" Username=\"admin\" Domain=\"CORP\" Password=\"" +
                Sealed(cipher, "Pa55-word!", counter) + L"\" Hostname=\"" + host +
                L"\" Protocol=\"RDP\" Port=\"3389\" ConnectToConsole=\"False\" UseCredSsp=\"True\" "
                L"RenderingEngine=\"IE\" RDPAuthenticationLevel=\"WarnOnFailedAuth\" LoadBalanceInfo=\"\" "
                L"Colors=\"Colors32Bit\" Resolution=\"Res1280x1024\" AutomaticResize=\"True\" "
                L"DisplayWallpaper=\"False\" DisplayThemes=\"False\" EnableFontSmoothing=\"True\" "
                L"EnableDesktopComposition=\"False\" CacheBitmaps=\"True\" RedirectDiskDrives=\"False\" "
                L"RedirectPorts=\"False\" RedirectPrinters=\"True\" RedirectSmartCards=\"False\" "
                L"RedirectClipboard=\"True\" RedirectSound=\"DoNotPlay\" RedirectAudioCapture=\"False\" "
                L"RedirectKeys=\"False\" Connected=\"False\" PreExtApp=\"\" PostExtApp=\"\" "
                L"MacAddress=\"00-11-22-33-44-55\" UserField=\"\" RDGatewayUsageMethod=\"Never\" "
                L"RDGatewayHostname=\"\" RDGatewayUseConnectionCredentials=\"Yes\" RDGatewayUsername=\"\" "
                L"RDGatewayPassword=\"\" RDGatewayDomain=\"\" UseRCG=\"False\" UseRestrictedAdmin=\"False\"" +
                flags + L" />\n";
        }
        xml += L"  </Node>\n";
    }
    xml += L"</mrng:Connections>\n";
    sealedValues = counter - 1;
    return test::Utf8(xml);
}

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// One pass of XmlLite over the bytes: every node read, every attribute's
// name and value fetched.
bool XmlPass(const std::string& bytes, CreateReader create, unsigned& attributes) {
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory)
        return false;
    memcpy(GlobalLock(memory.get()), bytes.data(), bytes.size());
    GlobalUnlock(memory.get());
    ComOwner<IStream> stream;
    ComOwner<IXmlReader> reader;
    if (FAILED(CreateStreamOnHGlobal(memory.get(), FALSE, stream.put())) ||
        FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr)) ||
        FAILED(reader.get()->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader.get()->SetInput(stream.get())))
        return false;
    XmlNodeType type;
    attributes = 0;
    const wchar_t* text = nullptr;
    UINT chars = 0;
    while (reader.get()->Read(&type) == S_OK) {
        if (type != XmlNodeType_Element)
            continue;
        reader.get()->GetLocalName(&text, &chars);
        for (HRESULT at = reader.get()->MoveToFirstAttribute(); at == S_OK;
             at = reader.get()->MoveToNextAttribute()) {
            reader.get()->GetLocalName(&text, &chars);
            reader.get()->GetValue(&text, &chars);
            ++attributes;
        }
        reader.get()->MoveToElement();
    }
    return true;
}

// The derivations alone: count PBKDF2 keys of as many salts.
double DerivationsMicroseconds(unsigned count) {
    UniqueBCryptAlgorithm hmac;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(hmac.put(), BCRYPT_SHA1_ALGORITHM, nullptr,
                                                    BCRYPT_ALG_HANDLE_HMAC_FLAG)))
        return -1;
    BYTE password[] = {'m', 'R', '3', 'm'};
    return bench::FastestMicroseconds(kRuns, [&] {
        for (unsigned i = 0; i < count; ++i) {
            BYTE salt[kMremotengSaltBytes] = {};
            memcpy(salt, &i, sizeof i);
            BYTE key[kMremotengKeyBytes];
            BCryptDeriveKeyPBKDF2(hmac.get(), password, sizeof password, salt, sizeof salt, kMinKdfIterations,
                                  key, sizeof key, 0);
        }
    });
}

// The protections alone: one password protected count times.
double ProtectionsMicroseconds(unsigned count) {
    return bench::FastestMicroseconds(1, [&] {
        for (unsigned i = 0; i < count; ++i) {
            wchar_t hash[kPasswordHashChars];
            ProtectPassword(L"Pa55-word!", hash);
        }
    });
}

} // namespace

void bench::Mremoteng() {
    unsigned sealedValues = 0;
    std::string bytes = MakeFile(sealedValues);
    std::printf("mremoteng: a file of %d connections in %d folders, %u sealed values, %.1f MB\n",
                kFolders * kPerFolder, kFolders, sealedValues, bytes.size() / 1e6);
    UniqueModule library(LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    auto create = library ? reinterpret_cast<CreateReader>(
                                reinterpret_cast<void*>(GetProcAddress(library.get(), "CreateXmlReader")))
                          : nullptr;
    unsigned attributes = 0;
    bool passed = create != nullptr;
    double pass = FastestMicroseconds(kRuns, [&] { passed = passed && XmlPass(bytes, create, attributes); });
    size_t accounts = 0;
    bool read = true;
    double import = FastestMicroseconds(kRuns, [&] {
        QuietContext context;
        ImportedList list;
        read = read &&
               ReadMremotengBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), list, context);
        accounts = list.accounts.size();
    });
    double derivations = DerivationsMicroseconds(sealedValues);
    double protections = ProtectionsMicroseconds(static_cast<unsigned>(accounts));
    const char* mark = passed && read && derivations >= 0 ? "" : "  (STOPPED SHORT)";
    std::printf("mremoteng: XmlLite pass %.1f ms (%u attributes)%s\n", pass / 1000, attributes, mark);
    std::printf("mremoteng: floors of required work: %u derivations %.1f ms, %zu password protections for "
                "this user %.1f ms; the import less both is judged%s\n",
                sealedValues, derivations / 1000, accounts, protections / 1000, mark);
    double rest = import - derivations - protections;
    std::printf(
        "mremoteng: import %.1f ms (%zu accounts); less the derivations and the protections %.1f ms = "
        "%.2f x the pass (goal: within 2)%s\n",
        import / 1000, accounts, rest / 1000, rest / pass, mark);
}
