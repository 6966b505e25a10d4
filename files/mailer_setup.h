// SETUP.FD, the mail processor's setup: its origin lines, user slots and
// network addresses, to which folders refer by number.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/converter_settings.h"

constexpr std::uint16_t kMailerSetupSize = 14699;

// The reader's messages: its open and last close ring no bell.
inline constexpr std::string_view kCannotAccessSetup = "Unable to access SETUP.FD!";
inline constexpr std::string_view kCannotReadSetup = "\a\a\aUnable to read SETUP.FD!";
inline constexpr std::string_view kCannotCloseSetupAfterRead = "\a\a\aUnable to close SETUP.FD!";
inline constexpr std::string_view kCannotCloseSetup = "Unable to close SETUP.FD!";

struct MailerSetupRecord {
  std::uint8_t bytes[kMailerSetupSize];
};

constexpr int kOriginCount = 20;  // numbered 1 to 20
constexpr int kOriginSize = 61;
constexpr int kUserCount = 10;  // numbered 1 to 10
constexpr int kUserSize = 45;
constexpr int kAddressCount = 11;  // numbered 0 to 10
constexpr int kAddressSize = 8;

constexpr std::size_t OriginOffset(int n) { return 6499 + 61 * n; }
constexpr std::size_t UserOffset(int n) { return 10024 + 45 * n; }
constexpr std::size_t AddressOffset(int k) { return 9976 + 8 * k; }

// The texts and flags that the mapping uses, from one setup record.
void TakeMailerSetup(const MailerSetupRecord& record, ConverterSettings& settings);

// Reads FolderPath + "\SETUP.FD" into Origins, UserPresent and Addresses;
// ends the run on any failure.
void ReadMailerSetup(ConverterSettings& settings);
