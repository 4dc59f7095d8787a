// Accounts as the tests need them: a new account's values, as the Add button
// gives them, with only what a test sets differing. Texts are cut to their
// field's own room, so no test spells a field's size.
//
//   test::Account work = test::AccountBuilder().Name(L"Work").Computer(L"host").Port(3390).Build();
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "ground/account.h"
#include "ground/text.h"

namespace test {

// One reference to an account, dropped with the owner.
using Account = AccountReference;

class AccountBuilder {
  public:
    AccountBuilder();

    AccountBuilder& Name(const std::wstring& text) { return Text(&_ACCOUNT_DATA::AccountName, text); }
    AccountBuilder& Image(const std::wstring& text) { return Text(&_ACCOUNT_DATA::BackgroundImage, text); }
    AccountBuilder& Computer(const std::wstring& text) { return Text(&_ACCOUNT_DATA::ComputerName, text); }
    AccountBuilder& Port(INT port) { return Number(&_ACCOUNT_DATA::Port, port); }
    AccountBuilder& User(const std::wstring& text) { return Text(&_ACCOUNT_DATA::User, text); }
    AccountBuilder& Group(const std::wstring& text) { return Text(&_ACCOUNT_DATA::Group, text); }

    // Any text setting, named as &_ACCOUNT_DATA::Field, cut to its field.
    template <typename Record, size_t N>
    AccountBuilder& Text(WCHAR (Record::*field)[N], const std::wstring& text) {
        CopyText(account_.get()->*field, text.c_str());
        return *this;
    }
    // Any number setting, named as &_ACCOUNT_DATA::Field.
    template <typename Record> AccountBuilder& Number(INT Record::*field, INT value) {
        account_.get()->*field = value;
        return *this;
    }

    // The account, once; the builder holds nothing after.
    Account Build() { return std::move(account_); }

  private:
    Account account_;
};

} // namespace test
