#include "readers/rdg_file.h"
#include "readers/rdg_tree.h"
#include "readers/reader_bounds.h"
#include "readers/xml_file.h"

#include <cwchar>
#include <memory>
#include <utility>
#include <vector>

namespace {

// ---- Reading the file into a tree of groups and servers

class TreeReader {
  public:
    TreeReader(XmlFile& xml, ImportContext& context) : xml_(xml), context_(context) {}

    // The file's element and everything in it into root.
    bool Read(Group& root, std::vector<Profile>& profiles) {
        profiles_ = &profiles;
        if (xml_.Next() != XmlFile::Step::Start)
            return false;
        if (xml_.Name() != L"RDCMan")
            return xml_.Fail(L"the file is no Remote Desktop Connection Manager file");
        std::wstring schema;
        std::wstring version;
        xml_.Attribute(L"schemaVersion", schema, 16);
        xml_.Attribute(L"programVersion", version, 16);
        if (xml_.Failed())
            return false;
        if (schema != L"3")
            return xml_.Fail(L"the file is of schema " + (schema.empty() ? L"(none)" : schema) +
                             (version.empty() ? L"" : L", written by version " + version) +
                             L" of Remote Desktop Connection Manager, which Pelorin does not read (it reads "
                             L"schema 3: save the file in version 2.7 or later)");
        bool sawFile = false;
        bool read = Children([&] {
            if (xml_.Name() != L"file" || sawFile)
                return Pass();
            sawFile = true;
            return ReadGroupBody(root);
        });
        if (!read)
            return false;
        if (!sawFile)
            return xml_.Fail(L"the file holds no <file> element");
        return xml_.Next() == XmlFile::Step::Done;
    }

    bool Cancelled() const { return cancelled_; }

  private:
    // At an element's start: the text of the element, bounded.
    bool Text(std::wstring& text) { return xml_.Text(text, kMaxValueChars) && Close(); }
    // Passes over the element at its start, to its end.
    bool Pass() { return xml_.Skip() && Close(); }
    bool Close() { return xml_.Next() == XmlFile::Step::End; }

    // The child elements of the element just started, up to its end: child
    // is called at each child's start and reads it to its end. false when the
    // XML fails or child does.
    template <typename Child> bool Children(Child child) {
        for (;;) {
            XmlFile::Step step = xml_.Next();
            if (step == XmlFile::Step::End)
                return true;
            if (step != XmlFile::Step::Start || !child())
                return false;
        }
    }

    // The children of a <file> or <group>, up to its end.
    bool ReadGroupBody(Group& group) {
        return Children([&] {
            const std::wstring& name = xml_.Name();
            bool read = true;
            if (name == L"properties") {
                read = ReadProperties(group.name, nullptr);
            } else if (name == L"group") {
                group.groups.push_back(std::make_unique<Group>());
                group.order.push_back(true);
                read = ReadGroupBody(*group.groups.back());
            } else if (name == L"server") {
                read = ReadServer(group);
            } else if (name == L"credentialsProfiles") {
                read = ReadProfiles(group);
            } else if (!ReadBlock(group.settings, read)) {
                read = Pass(); // smartGroup and whatever else the file holds
            }
            return read;
        });
    }

    // <properties>: <name> into name, <displayName> into display.
    bool ReadProperties(std::wstring& name, std::wstring* display) {
        return Children([&] {
            if (xml_.Name() == L"name")
                return Text(name);
            if (display && xml_.Name() == L"displayName")
                return Text(*display);
            return Pass();
        });
    }

    bool ReadServer(Group& group) {
        if (++servers_ > kMaxImportedAccounts)
            return xml_.Fail(L"the file holds more than " + std::to_wstring(kMaxImportedAccounts) +
                             L" servers");
        if (servers_ % 100 == 0 && !context_.Continue(static_cast<unsigned>(servers_), 0)) {
            cancelled_ = true;
            return false;
        }
        Server server;
        server.line = xml_.Line();
        bool body = Children([&] {
            bool read = true;
            if (xml_.Name() == L"properties")
                read = ReadProperties(server.computer, &server.display);
            else if (!ReadBlock(server.settings, read))
                read = Pass();
            return read;
        });
        if (!body)
            return false;
        group.servers.push_back(std::move(server));
        group.order.push_back(false);
        return true;
    }

    // A settings block at its start into settings: false when the element is
    // none (read untouched); read tells whether it was read.
    bool ReadBlock(Settings& settings, bool& read) {
        int kind = -1;
        for (int k = 0; k < kKinds; ++k)
            if (xml_.Name() == kRdgBlockNames[k])
                kind = k;
        if (kind < 0)
            return false;
        std::wstring inherit;
        xml_.Attribute(L"inherit", inherit, 32);
        auto block = std::make_shared<Block>();
        read = ReadValues(*block);
        // Its own values when it says so, or holds some without saying.
        bool own = SameWord(inherit, L"None") ||
                   (inherit.empty() && (!block->values.empty() || !block->drives.empty()));
        if (read && own)
            settings[kind] = std::move(block);
        return true;
    }

    // The child elements of a block, up to its end.
    bool ReadValues(Block& block) {
        return Children([&] {
            std::wstring name = xml_.Name();
            if (name == L"redirectDrivesList")
                return ReadItems(block.drives);
            if (name == L"credentialData" || name == L"comment")
                return Pass();
            if (name == L"profileName" && !xml_.Attribute(L"scope", block.scope, 32) && xml_.Failed())
                return false;
            std::wstring text;
            bool read = Text(text);
            block.values.emplace_back(std::move(name), std::move(text));
            return read;
        });
    }

    bool ReadItems(std::vector<std::wstring>& items) {
        return Children([&] {
            std::wstring text;
            if (!Text(text))
                return false;
            items.push_back(std::move(text));
            return true;
        });
    }

    bool ReadProfiles(Group& owner) {
        return Children([&] {
            if (xml_.Name() != L"credentialsProfile")
                return Pass();
            Block values;
            if (!ReadValues(values))
                return false;
            Profile profile;
            profile.owner = &owner;
            auto take = [&values](const wchar_t* name, std::wstring& field) {
                if (const std::wstring* value = values.Find(name))
                    field = *value;
            };
            take(L"profileName", profile.name);
            take(L"userName", profile.user);
            take(L"domain", profile.domain);
            take(L"password", profile.password);
            if (!profile.name.empty())
                profiles_->push_back(std::move(profile));
            return true;
        });
    }

    XmlFile& xml_;
    ImportContext& context_;
    std::vector<Profile>* profiles_ = nullptr;
    size_t servers_ = 0;
    bool cancelled_ = false;
};

} // namespace

const wchar_t* const kRdgBlockNames[kKinds] = {
    L"logonCredentials", L"connectionSettings", L"gatewaySettings",    L"remoteDesktop",
    L"localResources",   L"securitySettings",   L"encryptionSettings",
};

// What the program takes for a value that no block above gives.
const wchar_t* RdgProgramDefault(Kind kind, const wchar_t* name) {
    struct Default {
        Kind kind;
        const wchar_t* name;
        const wchar_t* value;
    };
    static const Default kProgramDefaults[] = {
        {Logon, L"profileName", L"Custom"},
        {Connection, L"connectToConsole", L"False"},
        {Connection, L"port", L"3389"},
        {Gateway, L"enabled", L"False"},
        {Gateway, L"logonMethod", L"Any"},
        {Gateway, L"localBypass", L"True"},
        {Gateway, L"credSharing", L"True"},
        {Display, L"size", L"1024 x 768"},
        {Display, L"sameSizeAsClientArea", L"False"},
        {Display, L"fullScreen", L"False"},
        {Display, L"colorDepth", L"24"},
        {Resources, L"audioRedirection", L"Client"},
        {Resources, L"audioCaptureRedirection", L"DoNotRecord"},
        {Resources, L"keyboardHook", L"FullScreenClient"},
        {Resources, L"redirectClipboard", L"True"},
        {Resources, L"redirectDrives", L"False"},
        {Resources, L"redirectPrinters", L"False"},
        {Resources, L"redirectPorts", L"False"},
        {Resources, L"redirectSmartCards", L"False"},
        {Resources, L"redirectPnpDevices", L"False"},
        {Security, L"authentication", L"Warn"},
        {Encryption, L"encryptionMethod", L"LogonCredentials"},
    };

    for (const Default& row : kProgramDefaults)
        if (row.kind == kind && wcscmp(row.name, name) == 0)
            return row.value;
    return nullptr;
}

bool ReadRdgFile(const wchar_t* path, ImportedList& list, ImportContext& context) {
    list = ImportedList();
    std::wstring name = path ? path : L"";
    size_t slash = name.find_last_of(L"\\/");
    list.source = slash == std::wstring::npos ? name : name.substr(slash + 1);
    XmlFile xml;
    Group root;
    std::vector<Profile> profiles;
    TreeReader reader(xml, context);
    bool read = xml.OpenFile(path) && reader.Read(root, profiles);
    if (!read)
        list.refused = reader.Cancelled() ? L"cancelled"
                       : xml.Failed()     ? xml.Refusal()
                                          : L"the file's XML is damaged";
    else
        read = MakeRdgAccounts(root, profiles, list, context);
    if (!read) {
        std::wstring refused = list.refused;
        std::wstring source = list.source;
        list = ImportedList();
        list.source = source;
        list.refused = refused;
    }
    return read;
}
