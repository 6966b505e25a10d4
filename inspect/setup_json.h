// JSON pieces shared by the tree report and the file dump: code page 437
// texts, and the origin lines, user slots and addresses of SETUP.FD.
#pragma once

#include <string_view>

#include "files/converter_settings.h"
#include "files/mailer_setup.h"
#include "inspect/json_writer.h"

// A text of the BBS's files, as UTF-8.
void Cp437Field(JsonWriter& w, std::string_view key, std::string_view text);

// The arrays "origins", "user_slots" and "addresses" as the run takes them;
// with the record, its raw bytes beside them (first bytes, address words).
void SetupTablesJson(JsonWriter& w, const ConverterSettings& settings,
                     const MailerSetupRecord* record);
