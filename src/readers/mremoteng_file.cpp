#include "readers/mremoteng_file.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "readers/group_path.h"
#include "readers/mremoteng_cipher.h"
#include "readers/mremoteng_fields.h"
#include "readers/reader_bounds.h"
#include "readers/xml_file.h"
#include "store/account_defaults.h"
#include "store/password.h"
#include "store/settings_file.h"

#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Field = MremotengField;

// Between connections told to the context.
constexpr unsigned kProgressStep = 16;
// Two sign-ins of folders whose paths differ only in case: "path (2)" and on.
constexpr unsigned kMaxSameNames = 100;

bool IsTrue(std::wstring_view value) {
    return value.size() == 4 && LowerAscii(value[0]) == L't' && LowerAscii(value[1]) == L'r' &&
           LowerAscii(value[2]) == L'u' && LowerAscii(value[3]) == L'e';
}

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// "2.6" and later: a major and a minor number.
bool VersionAtLeast(const std::wstring& text, int major, int minor) {
    size_t dot = text.find(L'.');
    long long givenMajor = 0;
    long long givenMinor = 0;
    if (dot == std::wstring::npos ||
        !ParseDecimal(std::wstring_view(text).substr(0, dot), 0, 1000, givenMajor) ||
        !ParseDecimal(std::wstring_view(text).substr(dot + 1), 0, 1000, givenMinor))
        return false;
    return givenMajor > major || (givenMajor == major && givenMinor >= minor);
}

std::wstring Trimmed(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return L"";
    size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

void WipeText(std::wstring& text) {
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}

// What an attribute of a Node is to the reader.
enum class Role { Field, Inherit, Name, Type, Protocol };
struct AttributeCode {
    Role role;
    Field field;
};
// Every attribute read, by its name: the fields, each field's
// Inherit<name>, and the node's own name, type and protocol.
const std::unordered_map<std::wstring_view, AttributeCode>& AttributeCodes() {
    static const std::vector<std::wstring> inheritNames = [] {
        std::vector<std::wstring> names;
        for (int i = 0; i < kMremotengFieldCount; ++i)
            names.push_back(std::wstring(L"Inherit") + MremotengFieldName(static_cast<Field>(i)));
        return names;
    }();
    static const std::unordered_map<std::wstring_view, AttributeCode> codes = [] {
        std::unordered_map<std::wstring_view, AttributeCode> made;
        for (int i = 0; i < kMremotengFieldCount; ++i) {
            Field field = static_cast<Field>(i);
            made.emplace(MremotengFieldName(field), AttributeCode{Role::Field, field});
            made.emplace(inheritNames[i], AttributeCode{Role::Inherit, field});
        }
        made.emplace(L"Name", AttributeCode{Role::Name, Field::Count});
        made.emplace(L"Type", AttributeCode{Role::Type, Field::Count});
        made.emplace(L"Protocol", AttributeCode{Role::Protocol, Field::Count});
        return made;
    }();
    return codes;
}

// One Node element as inheritance resolved it; its values point into its
// own and the folders' above, which stay open while it is read.
struct Node {
    std::array<std::wstring, kMremotengFieldCount> own;
    MremotengValues values;
    // The node whose attribute gave each value (its serial), or -1.
    std::array<int, kMremotengFieldCount> holder;
    std::wstring name;
    std::wstring type;
    std::wstring protocol;
    bool hasProtocol = false;
    // A folder's: its group path; a connection's: the entry that names it
    // ("Servers\web01").
    std::wstring path;
    int serial = -1;
    const Node* parent = nullptr;
};

class FileReader {
  public:
    FileReader(ImportedList& list, ImportContext& context) : list_(list), context_(context) {}

    bool Read(XmlFile& xml) {
        if (!ReadRoot(xml))
            return false;
        if (fullyEncrypted_)
            return ReadEncryptedBody(xml);
        return ReadChildren(xml, nullptr) && Finish(xml);
    }

    bool Refuse(const std::wstring& why) {
        list_.refused = why;
        list_.accounts.clear();
        list_.signIns.clear();
        return false;
    }

  private:
    bool RefuseXml(const XmlFile& xml) {
        return Refuse(xml.Failed() ? xml.Refusal() : L"the file's XML is damaged");
    }

    // After the root's end: the input's end.
    bool Finish(XmlFile& xml) {
        if (xml.Next() != XmlFile::Step::Done)
            return RefuseXml(xml);
        context_.Continue(done_, done_);
        return true;
    }

    bool ReadRoot(XmlFile& xml) {
        if (xml.Next() != XmlFile::Step::Start)
            return RefuseXml(xml);
        if (xml.Name() != L"Connections")
            return Refuse(L"it is no mRemoteNG connection file (its root element is \"" +
                          xml.Name().substr(0, 40) + L"\")");
        std::wstring version, engine, mode, full, kdf, check;
        bool hasVersion = xml.Attribute(L"ConfVersion", version, kMaxValueChars);
        bool hasEngine = xml.Attribute(L"EncryptionEngine", engine, kMaxValueChars);
        bool hasMode = xml.Attribute(L"BlockCipherMode", mode, kMaxValueChars);
        xml.Attribute(L"FullFileEncryption", full, kMaxValueChars);
        bool hasKdf = xml.Attribute(L"KdfIterations", kdf, kMaxValueChars);
        bool hasCheck = xml.Attribute(L"Protected", check, kMaxValueChars);
        if (xml.Failed())
            return RefuseXml(xml);
        if (!hasVersion)
            return Refuse(
                L"it is no mRemoteNG connection file of version 2.6 or later (it has no ConfVersion)");
        if (!VersionAtLeast(version, 2, 6))
            return Refuse(
                L"it was written by an older mRemoteNG (ConfVersion " + version.substr(0, 16) +
                L"), whose passwords are kept another way: save it again in mRemoteNG 1.76 or later");
        readable_ = (!hasEngine || engine == L"AES") && (!hasMode || mode == L"GCM");
        if (!readable_)
            cipherName_ = (hasEngine ? engine : L"AES") + L"-" + (hasMode ? mode : L"GCM");
        fullyEncrypted_ = IsTrue(full);
        if (fullyEncrypted_ && !readable_)
            return Refuse(L"it is encrypted whole with " + cipherName_.substr(0, 40) +
                          L", which Pelorin does not read (only AES-GCM)");
        long long iterations = kMinKdfIterations;
        if (hasKdf && !ParseDecimal(kdf, kMinKdfIterations, kMaxKdfIterations, iterations))
            return Refuse(L"its KdfIterations is no number from " + std::to_wstring(kMinKdfIterations) +
                          L" to " + std::to_wstring(kMaxKdfIterations));
        iterations_ = static_cast<unsigned long>(iterations);
        return readable_ ? FindPassword(hasCheck ? &check : nullptr) : true;
    }

    // The file's password: the default, or the user's until Protected
    // opens; none when the user gives none.
    bool FindPassword(const std::wstring* check) {
        cipher_.SetPassword(kMremotengDefaultPassword, iterations_);
        if (!check) {
            passwordKnown_ = true; // each value's tag still tells
            return true;
        }
        std::wstring sealed = Trimmed(*check);
        SecretText plain;
        UnsealResult result = cipher_.OpenText(sealed.c_str(), sealed.size(), plain);
        bool again = false;
        while (result == UnsealResult::TagFailed) {
            std::wstring password;
            bool given = context_.AskFilePassword(list_.source.c_str(), again, password);
            if (!given) {
                WipeText(password);
                if (fullyEncrypted_)
                    return Refuse(L"it is encrypted whole with a password that was not given");
                return true;
            }
            cipher_.SetPassword(password.c_str(), iterations_);
            WipeText(password);
            result = cipher_.OpenText(sealed.c_str(), sealed.size(), plain);
            again = true;
        }
        if (result == UnsealResult::Damaged)
            return Refuse(L"its password check (Protected) is damaged");
        if (result == UnsealResult::Failed)
            return Refuse(L"the system's cryptography failed");
        passwordKnown_ = true;
        return true;
    }

    // The root's text is the sealed XML of its children: read as the
    // children of a root of their own.
    bool ReadEncryptedBody(XmlFile& xml) {
        if (!passwordKnown_)
            return Refuse(L"it is encrypted whole with a password that was not given");
        std::wstring text;
        if (!xml.Text(text, kMaxXmlBytes) || xml.Next() != XmlFile::Step::End ||
            xml.Next() != XmlFile::Step::Done)
            return RefuseXml(xml);
        std::wstring sealed = Trimmed(text);
        text.clear();
        text.shrink_to_fit();
        SecretBytes plain;
        UnsealResult result = cipher_.OpenBytes(sealed.c_str(), sealed.size(), plain);
        if (result == UnsealResult::Damaged)
            return Refuse(L"its encrypted connections are damaged");
        if (result != UnsealResult::Opened)
            return Refuse(L"its encrypted connections fail their check: the file was changed or damaged");
        static const char kOpen[] = "<Connections>";
        static const char kClose[] = "</Connections>";
        SecretBytes document(sizeof kOpen - 1 + plain.size() + sizeof kClose - 1);
        memcpy(document.data(), kOpen, sizeof kOpen - 1);
        if (!plain.empty())
            memcpy(document.data() + sizeof kOpen - 1, plain.data(), plain.size());
        memcpy(document.data() + sizeof kOpen - 1 + plain.size(), kClose, sizeof kClose - 1);
        plain.Wipe();
        XmlFile body;
        bool read = body.OpenBytes(document.data(), document.size()) && body.Next() == XmlFile::Step::Start &&
                    ReadChildren(body, nullptr) && Finish(body);
        if (!read && (body.Failed() || list_.refused.empty()))
            return Refuse(L"its encrypted connections: " +
                          (body.Failed() ? body.Refusal() : std::wstring(L"the file's XML is damaged")));
        return read;
    }

    // The Node elements inside the element whose start was read last (the
    // root or a folder, parent), up to its end; every other element is
    // passed over.
    bool ReadChildren(XmlFile& xml, const Node* parent) {
        for (;;) {
            XmlFile::Step step = xml.Next();
            if (step == XmlFile::Step::End)
                return true;
            if (step != XmlFile::Step::Start)
                return RefuseXml(xml);
            if (xml.Name() != L"Node") {
                if (!xml.Skip() || xml.Next() != XmlFile::Step::End)
                    return RefuseXml(xml);
                continue;
            }
            Node node;
            if (!Resolve(xml, parent, node))
                return false;
            bool read = true;
            if (node.type == L"Container")
                read = ReadChildren(xml, &node);
            else if (node.type == L"Connection")
                read = ReadConnection(node) && PassOver(xml);
            else
                read = PassOver(xml);
            if (!read)
                return false;
        }
    }

    // At a start: past the element's content and its end.
    bool PassOver(XmlFile& xml) {
        if (!xml.Skip() || xml.Next() != XmlFile::Step::End)
            return RefuseXml(xml);
        return true;
    }

    // The node's attributes read, resolved against its parent's.
    bool Resolve(XmlFile& xml, const Node* parent, Node& node) {
        node.serial = nextSerial_++;
        node.parent = parent;
        node.holder.fill(-1);
        bool inherits[kMremotengFieldCount] = {};
        const auto& codes = AttributeCodes();
        bool read = xml.Attributes(kMaxValueChars, [&](std::wstring_view name, std::wstring_view value) {
            auto code = codes.find(name);
            if (code == codes.end())
                return true;
            int field = static_cast<int>(code->second.field);
            switch (code->second.role) {
            case Role::Field:
                node.own[field].assign(value);
                node.values.value[field] = &node.own[field];
                node.holder[field] = node.serial;
                break;
            case Role::Inherit:
                inherits[field] = IsTrue(value);
                break;
            case Role::Name:
                node.name.assign(value);
                break;
            case Role::Type:
                node.type.assign(value);
                break;
            case Role::Protocol:
                node.protocol.assign(value);
                node.hasProtocol = true;
                break;
            }
            return true;
        });
        if (!read)
            return RefuseXml(xml);
        for (int field = 0; field < kMremotengFieldCount; ++field)
            if (inherits[field]) {
                node.values.value[field] = parent ? parent->values.value[field] : nullptr;
                node.holder[field] = parent ? parent->holder[field] : -1;
            }
        const std::wstring& above = parent ? parent->path : std::wstring();
        if (FindLineBreak(node.name.c_str(), node.name.size()))
            return RefuseEntry(above, L"Name");
        if (node.type == L"Container")
            node.path = GroupPathWith(above, node.name);
        else
            node.path = above.empty() ? node.name : above + L"\\" + node.name;
        return true;
    }

    bool RefuseEntry(const std::wstring& entry, const wchar_t* field) {
        return Refuse((entry.empty() ? L"" : entry + L": ") + field + L" " + kBreaksLine);
    }

    bool ReadConnection(const Node& node) {
        if (done_ % kProgressStep == 0 && !context_.Continue(done_, 0))
            return Refuse(L"the import was cancelled");
        ++done_;
        if (!node.hasProtocol || node.protocol != L"RDP") {
            list_.skipped.push_back(
                {SkipReason::OtherProtocol,
                 node.path + L": " + (node.hasProtocol ? node.protocol.substr(0, 40) : L"no protocol")});
            return true;
        }
        if (list_.accounts.size() >= kMaxImportedAccounts)
            return Refuse(L"it holds more than " + std::to_wstring(kMaxImportedAccounts) +
                          L" Remote Desktop connections");
        for (int field = 0; field < kMremotengFieldCount; ++field) {
            const std::wstring* value = node.values.value[field];
            if (value && FindLineBreak(value->c_str(), value->size()))
                return RefuseEntry(node.path, MremotengFieldName(static_cast<Field>(field)));
        }
        AccountReference account(CreateNewAccount());
        if (!account)
            return Refuse(L"there is not enough memory");
        std::wstring why;
        if (!MapMremotengFields(node.values, node.path, *account, list_, why))
            return Refuse(why);
        CopyText(account->AccountName, !node.name.empty() ? node.name.c_str() : account->ComputerName);
        SetGroupPath(*account, node.parent ? node.parent->path : std::wstring());
        if (!ReadSignIn(node, *account))
            return false;
        list_.accounts.push_back(std::move(account));
        return true;
    }

    // The user as an account keeps it: DOMAIN\user, unless it names a domain itself.
    static std::wstring UserOf(const Node& node) {
        const std::wstring* user = node.values[Field::Username];
        const std::wstring* domain = node.values[Field::Domain];
        std::wstring text = user ? *user : L"";
        if (!text.empty() && domain && !domain->empty() && text.find(L'\\') == std::wstring::npos &&
            text.find(L'@') == std::wstring::npos)
            text = *domain + L"\\" + text;
        return text;
    }

    static bool Given(const Node& node, Field field) {
        const std::wstring* value = node.values[field];
        return value && !value->empty();
    }

    // The password's stored text into hash (empty when there is none or it
    // is not read, which is noted).
    template <size_t N> void ReadPassword(const Node& node, const std::wstring& entry, WCHAR (&hash)[N]) {
        hash[0] = 0;
        const std::wstring* sealed = node.values[Field::Password];
        if (!sealed || sealed->empty())
            return;
        SecretText plain;
        bool read = readable_ && passwordKnown_ &&
                    cipher_.OpenText(sealed->c_str(), sealed->size(), plain) == UnsealResult::Opened;
        // A password longer than an account keeps is not cut: it would not sign in.
        if (read && !plain.empty() && plain.size() < kPasswordChars)
            ProtectPassword(plain.c_str(), hash);
        if (!hash[0])
            list_.skipped.push_back({SkipReason::PasswordNotRead, entry + L": Password"});
    }

    // A user and password taken from one folder above become that folder's
    // shared sign-in; any other the account's own.
    bool ReadSignIn(const Node& node, _ACCOUNT_DATA& account) {
        int holder = node.holder[static_cast<int>(Field::Username)];
        auto sameHolder = [&](Field field) {
            return node.holder[static_cast<int>(field)] == holder || !Given(node, field);
        };
        bool shared = Given(node, Field::Username) && holder >= 0 && holder != node.serial &&
                      sameHolder(Field::Password) && sameHolder(Field::Domain);
        if (!shared) {
            std::wstring user = UserOf(node);
            if (user.size() >= std::size(account.User))
                return Refuse(node.path + L": Username is too long for the user's field");
            CopyText(account.User, user.c_str());
            ReadPassword(node, node.path, account.PasswordHash);
            return true;
        }
        auto made = signInOf_.find(holder);
        if (made == signInOf_.end()) {
            const Node* holding = node.parent;
            while (holding && holding->serial != holder)
                holding = holding->parent;
            if (!holding)
                return Refuse(L"the file's XML is damaged");
            const Node& folder = *holding;
            SignInSettings signIn;
            const std::wstring* user = folder.values[Field::Username];
            const std::wstring* domain = folder.values[Field::Domain];
            if (user->size() >= std::size(signIn.User) ||
                (domain && domain->size() >= std::size(signIn.Domain)))
                return Refuse(folder.path + L": Username is too long for the user's field");
            CopyText(signIn.User, user->c_str());
            CopyText(signIn.Domain, domain ? domain->c_str() : L"");
            ReadPassword(folder, folder.path, signIn.PasswordHash);
            CopyText(signIn.Name, UniqueSignInName(folder.path).c_str());
            list_.signIns.push_back(signIn);
            SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
            made = signInOf_.emplace(holder, list_.signIns.back().Name).first;
        }
        CopyText(account.SignIn, made->second.c_str());
        return true;
    }

    std::wstring UniqueSignInName(const std::wstring& path) {
        WCHAR cut[std::size(SignInSettings{}.Name)];
        CopyText(cut, path.c_str());
        std::wstring name = cut;
        for (unsigned n = 2; n < kMaxSameNames; ++n) {
            bool taken = false;
            for (const SignInSettings& each : list_.signIns)
                taken = taken || SameNoCase(each.Name, name);
            if (!taken)
                break;
            std::wstring suffix = L" (" + std::to_wstring(n) + L")";
            name = std::wstring(cut).substr(0, std::size(cut) - 1 - suffix.size()) + suffix;
        }
        return name;
    }

    ImportedList& list_;
    ImportContext& context_;
    int nextSerial_ = 0;
    unsigned done_ = 0; // connections read
    // The sign-in of each folder (by its serial) that gave one.
    std::map<int, std::wstring> signInOf_;
    MremotengCipher cipher_;
    unsigned long iterations_ = kMinKdfIterations;
    bool readable_ = true;
    bool passwordKnown_ = false;
    bool fullyEncrypted_ = false;
    std::wstring cipherName_;
};

std::wstring FileNameOf(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            name = at + 1;
    return name;
}

} // namespace

namespace {

// Reads the file whose input xml holds; every failure leaves list refused.
bool ReadXml(XmlFile& xml, bool opened, ImportedList& list, ImportContext& context) {
    list.refused.clear();
    try {
        FileReader reader(list, context);
        if (!opened)
            return reader.Refuse(xml.Refusal());
        return reader.Read(xml);
    } catch (const std::exception&) {
        // Memory ran short (or a length overflowed) on the way.
        list.accounts.clear();
        list.signIns.clear();
        list.refused = L"there is not enough memory";
        return false;
    }
}

} // namespace

bool ReadMremotengBytes(const BYTE* bytes, size_t count, ImportedList& list, ImportContext& context) {
    XmlFile xml;
    bool opened = xml.OpenBytes(bytes, count);
    return ReadXml(xml, opened, list, context);
}

bool ReadMremotengFile(const wchar_t* path, ImportedList& list, ImportContext& context) {
    if (list.source.empty() && path)
        list.source = FileNameOf(path);
    XmlFile xml;
    bool opened = xml.OpenFile(path);
    return ReadXml(xml, opened, list, context);
}
