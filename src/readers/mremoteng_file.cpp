#include "readers/mremoteng_file.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "readers/element_tree.h"
#include "readers/mremoteng_cipher.h"
#include "readers/mremoteng_fields.h"
#include "store/account_defaults.h"
#include "store/password.h"
#include "store/settings_file.h"

#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>

namespace {

using Field = MremotengField;

// Each attribute's value, and each element's text but the encrypted root's.
constexpr size_t kMaxValueChars = 4096;
// Between connections told to the context.
constexpr unsigned kProgressStep = 16;
// Two sign-ins of folders whose paths differ only in case: "path (2)" and on.
constexpr unsigned kMaxSameNames = 100;

const wchar_t kBreaksLine[] = L"holds a line break or control character";

bool IsTrue(const std::wstring* value) {
    return value && value->size() == 4 && LowerAscii((*value)[0]) == L't' &&
           LowerAscii((*value)[1]) == L'r' && LowerAscii((*value)[2]) == L'u' &&
           LowerAscii((*value)[3]) == L'e';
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

// The name of every attribute read and of its Inherit<name>: the field, and
// whether it is the inheritance flag.
struct AttributeCode {
    Field field;
    bool inherit;
};
const std::unordered_map<std::wstring, AttributeCode>& AttributeCodes() {
    static const std::unordered_map<std::wstring, AttributeCode> codes = [] {
        std::unordered_map<std::wstring, AttributeCode> made;
        for (int i = 0; i < kMremotengFieldCount; ++i) {
            Field field = static_cast<Field>(i);
            made.emplace(MremotengFieldName(field), AttributeCode{field, false});
            made.emplace(std::wstring(L"Inherit") + MremotengFieldName(field), AttributeCode{field, true});
        }
        return made;
    }();
    return codes;
}

// One Node element as inheritance resolved it.
struct ResolvedNode {
    MremotengValues values;
    // The element whose attribute gave each value, or -1.
    std::array<int, kMremotengFieldCount> holder;
    std::wstring path; // its folder's path and its name, levels joined by '\'
};

class FileReader {
  public:
    FileReader(ImportedList& list, ImportContext& context) : list_(list), context_(context) {}

    bool Read(const BYTE* bytes, size_t count) {
        if (count > kMaxMremotengBytes)
            return Refuse(L"it is larger than " + std::to_wstring(kMaxMremotengBytes / (1024 * 1024)) +
                          L" MiB");
        XmlLimits limits;
        limits.maxDepth = kMaxMremotengDepth;
        limits.maxValueChars = kMaxValueChars;
        limits.maxTextChars = kMaxMremotengBytes;
        std::wstring why;
        if (!ReadElementTree(bytes, count, limits, elements_, why))
            return Refuse(why);
        if (!ReadRoot())
            return false;
        if (fullyEncrypted_ && !ReadEncryptedBody(limits))
            return false;
        return ReadNodes();
    }

    bool Refuse(const std::wstring& why) {
        list_.refused = why;
        list_.accounts.clear();
        list_.signIns.clear();
        return false;
    }

  private:
    bool ReadRoot() {
        const XmlElement& root = elements_[0];
        if (root.name != L"Connections")
            return Refuse(L"it is no mRemoteNG connection file (its root element is \"" +
                          root.name.substr(0, 40) + L"\")");
        const std::wstring* version = root.Attribute(L"ConfVersion");
        if (!version)
            return Refuse(
                L"it is no mRemoteNG connection file of version 2.6 or later (it has no ConfVersion)");
        if (!VersionAtLeast(*version, 2, 6))
            return Refuse(
                L"it was written by an older mRemoteNG (ConfVersion " + version->substr(0, 16) +
                L"), whose passwords are kept another way: save it again in mRemoteNG 1.76 or later");
        const std::wstring* engine = root.Attribute(L"EncryptionEngine");
        const std::wstring* mode = root.Attribute(L"BlockCipherMode");
        readable_ = (!engine || *engine == L"AES") && (!mode || *mode == L"GCM");
        if (!readable_)
            cipherName_ = (engine ? *engine : L"AES") + L"-" + (mode ? *mode : L"GCM");
        fullyEncrypted_ = IsTrue(root.Attribute(L"FullFileEncryption"));
        if (fullyEncrypted_ && !readable_)
            return Refuse(L"it is encrypted whole with " + cipherName_.substr(0, 40) +
                          L", which Pelorin does not read (only AES-GCM)");
        long long iterations = kMinKdfIterations;
        if (const std::wstring* text = root.Attribute(L"KdfIterations"))
            if (!ParseDecimal(*text, kMinKdfIterations, kMaxKdfIterations, iterations))
                return Refuse(L"its KdfIterations is no number from " + std::to_wstring(kMinKdfIterations) +
                              L" to " + std::to_wstring(kMaxKdfIterations));
        iterations_ = static_cast<unsigned long>(iterations);
        return readable_ ? FindPassword(root.Attribute(L"Protected")) : true;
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
    bool ReadEncryptedBody(const XmlLimits& limits) {
        if (!passwordKnown_)
            return Refuse(L"it is encrypted whole with a password that was not given");
        std::wstring sealed = Trimmed(elements_[0].text);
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
        std::wstring why;
        std::vector<XmlElement> body;
        if (!ReadElementTree(document.data(), document.size(), limits, body, why))
            return Refuse(L"its encrypted connections: " + why);
        elements_.swap(body);
        return true;
    }

    // Every attribute read of element, resolved against its parent's.
    bool Resolve(int index, ResolvedNode& node) {
        const XmlElement& element = elements_[index];
        const ResolvedNode* parent = nullptr;
        if (element.parent >= 0 && slots_[element.parent] >= 0)
            parent = &nodes_[slots_[element.parent]];
        bool inherits[kMremotengFieldCount] = {};
        node.holder.fill(-1);
        const auto& codes = AttributeCodes();
        for (const auto& attribute : element.attributes) {
            auto code = codes.find(attribute.first);
            if (code == codes.end())
                continue;
            int field = static_cast<int>(code->second.field);
            if (code->second.inherit)
                inherits[field] = IsTrue(&attribute.second);
            else {
                node.values.value[field] = &attribute.second;
                node.holder[field] = index;
            }
        }
        for (int field = 0; field < kMremotengFieldCount; ++field)
            if (inherits[field]) {
                node.values.value[field] = parent ? parent->values.value[field] : nullptr;
                node.holder[field] = parent ? parent->holder[field] : -1;
            }
        const std::wstring* name = element.Attribute(L"Name");
        std::wstring own = name ? *name : L"";
        if (FindLineBreak(own.c_str(), own.size()))
            return RefuseEntry(parent ? parent->path : L"", L"Name");
        node.path = parent && !parent->path.empty() ? parent->path + L"\\" + own : own;
        return true;
    }

    bool RefuseEntry(const std::wstring& entry, const wchar_t* field) {
        return Refuse((entry.empty() ? L"" : entry + L": ") + field + L" " + kBreaksLine);
    }

    bool ReadNodes() {
        unsigned total = 0;
        for (const XmlElement& element : elements_)
            if (element.name == L"Node" && element.Attribute(L"Type") &&
                *element.Attribute(L"Type") == L"Connection")
                ++total;
        slots_.assign(elements_.size(), -1);
        nodes_.clear();
        nodes_.reserve(elements_.size());
        unsigned done = 0;
        for (int index = 1; index < static_cast<int>(elements_.size()); ++index) {
            const XmlElement& element = elements_[index];
            // Only Nodes inside the root or inside folders count.
            bool inside = element.parent == 0 || (element.parent > 0 && slots_[element.parent] >= 0 &&
                                                  IsFolder(elements_[element.parent]));
            if (element.name != L"Node" || !inside)
                continue;
            slots_[index] = static_cast<int>(nodes_.size());
            nodes_.emplace_back();
            if (!Resolve(index, nodes_.back()))
                return false;
            const std::wstring* type = element.Attribute(L"Type");
            if (!type || *type != L"Connection")
                continue;
            if (done % kProgressStep == 0 && !context_.Continue(done, total))
                return Refuse(L"the import was cancelled");
            ++done;
            if (!ReadConnection(index, nodes_.back()))
                return false;
        }
        context_.Continue(total, total);
        return true;
    }

    static bool IsFolder(const XmlElement& element) {
        const std::wstring* type = element.Attribute(L"Type");
        return element.name == L"Node" && type && *type == L"Container";
    }

    bool ReadConnection(int index, const ResolvedNode& node) {
        const XmlElement& element = elements_[index];
        const std::wstring* protocol = element.Attribute(L"Protocol");
        if (!protocol || *protocol != L"RDP") {
            list_.skipped.push_back(
                {SkipReason::OtherProtocol,
                 node.path + L": " + (protocol ? protocol->substr(0, 40) : L"no protocol")});
            return true;
        }
        if (list_.accounts.size() >= kMaxAccounts)
            return Refuse(L"it holds more than " + std::to_wstring(kMaxAccounts) +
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
        const std::wstring* name = element.Attribute(L"Name");
        CopyText(account->AccountName, name && !name->empty() ? name->c_str() : account->ComputerName);
        size_t slash = node.path.rfind(L'\\');
        CopyText(account->Group, slash == std::wstring::npos ? L"" : node.path.substr(0, slash).c_str());
        if (!ReadSignIn(index, node, *account))
            return false;
        list_.accounts.push_back(std::move(account));
        return true;
    }

    // The user as an account keeps it: DOMAIN\user, unless it names a domain itself.
    static std::wstring UserOf(const ResolvedNode& node) {
        const std::wstring* user = node.values[Field::Username];
        const std::wstring* domain = node.values[Field::Domain];
        std::wstring text = user ? *user : L"";
        if (!text.empty() && domain && !domain->empty() && text.find(L'\\') == std::wstring::npos &&
            text.find(L'@') == std::wstring::npos)
            text = *domain + L"\\" + text;
        return text;
    }

    static bool Given(const ResolvedNode& node, Field field) {
        const std::wstring* value = node.values[field];
        return value && !value->empty();
    }

    // The password's stored text into hash (empty when there is none or it
    // is not read, which is noted).
    template <size_t N>
    void ReadPassword(const ResolvedNode& node, const std::wstring& entry, WCHAR (&hash)[N]) {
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
    bool ReadSignIn(int index, const ResolvedNode& node, _ACCOUNT_DATA& account) {
        int holder = node.holder[static_cast<int>(Field::Username)];
        auto sameHolder = [&](Field field) {
            return node.holder[static_cast<int>(field)] == holder || !Given(node, field);
        };
        bool shared = Given(node, Field::Username) && holder >= 0 && holder != index &&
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
            const ResolvedNode& folder = nodes_[slots_[holder]];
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
    std::vector<XmlElement> elements_;
    // Each element's place in nodes_, or -1 for an element that is no Node.
    std::vector<int> slots_;
    std::vector<ResolvedNode> nodes_;
    // The sign-in of each folder element that gave one.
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

bool ReadMremotengBytes(const BYTE* bytes, size_t count, ImportedList& list, ImportContext& context) {
    list.refused.clear();
    try {
        FileReader reader(list, context);
        return reader.Read(bytes, count);
    } catch (const std::exception&) {
        // Memory ran short (or a length overflowed) on the way.
        list.accounts.clear();
        list.signIns.clear();
        list.refused = L"there is not enough memory";
        return false;
    }
}

bool ReadMremotengFile(const wchar_t* path, ImportedList& list, ImportContext& context) {
    if (!path || !path[0]) {
        list.refused = L"it has no name";
        return false;
    }
    if (list.source.empty())
        list.source = FileNameOf(path);
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size)) {
        list.refused = L"it cannot be read";
        return false;
    }
    if (size.QuadPart > kMaxMremotengBytes) {
        list.refused = L"it is larger than " + std::to_wstring(kMaxMremotengBytes / (1024 * 1024)) + L" MiB";
        return false;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        list.refused = L"it cannot be read";
        return false;
    }
    return ReadMremotengBytes(bytes.data(), bytes.size(), list, context);
}
